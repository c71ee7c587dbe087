// The framework: everything an application uses, the companion included.
#pragma once

#include <kozsys1.h>

#include "frame/entry/library.h"
#include "frame/entry/shared_folder.h"
#include "resource/compression.h"
#include "resource/resource_check.h"
#include "resource/resource_file.h"
#include "system/disk.h"
#include "system/file.h"
#include "system/path.h"
#include "system/plugin.h"
#include "system/plugin_interface.h"
#include "system/preference_file.h"
#include "system/time.h"
