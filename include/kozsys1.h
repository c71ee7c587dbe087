// The companion library: memory blocks, geometry and colour values, and the
// platform services that the framework builds on.
#pragma once

#include "frame/companion/memblock.h"
#include "frame/companion/primitives.h"
#include "frame/companion/system_status.h"
#include "frame/core/types.h"
#include "frame/platform/clock.h"
#include "frame/platform/dos_name.h"
#include "frame/platform/drives.h"
#include "frame/platform/file_io.h"
#include "frame/platform/file_state.h"
#include "frame/platform/message_box.h"
