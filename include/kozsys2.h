// The framework: everything an application uses, the companion included.
#pragma once

#include <kozsys1.h>

#include "frame/entry/library.h"
#include "resource/compression.h"
#include "resource/resource_check.h"
#include "resource/resource_file.h"
#include "system/disk.h"
#include "system/file.h"
#include "system/path.h"
#include "system/time.h"
