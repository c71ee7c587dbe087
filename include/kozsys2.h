// The framework: everything an application uses, the companion included.
#pragma once

#include <kozsys1.h>

#include "frame/entry/library.h"
#include "resource/compression.h"
