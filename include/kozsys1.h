// The companion library: memory blocks, geometry and colour values, the
// drawing tools, pictures and fonts, windows and dialogs, and the platform
// services that the framework builds on.
#pragma once

#include "frame/companion/memblock.h"
#include "frame/companion/primitives.h"
#include "frame/companion/system_status.h"
#include "frame/core/types.h"
#include "frame/picture/font.h"
#include "frame/picture/metafile_picture.h"
#include "frame/picture/palette.h"
#include "frame/picture/picture.h"
#include "frame/platform/clock.h"
#include "frame/platform/dos_name.h"
#include "frame/platform/drives.h"
#include "frame/platform/file_io.h"
#include "frame/platform/file_state.h"
#include "frame/platform/message_box.h"
#include "frame/window/elements.h"
#include "frame/window/events.h"
#include "frame/window/gdi.h"
#include "frame/window/system_colors.h"
#include "frame/window/window.h"
