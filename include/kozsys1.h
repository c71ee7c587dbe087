// The companion library: memory blocks, geometry and colour values, the
// drawing tools, pictures and fonts, windows and dialogs, and the platform
// services that the framework builds on.
#pragma once

#include "kozsys1/controls/button.h"
#include "kozsys1/controls/button_drawer.h"
#include "kozsys1/controls/combo_box.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/memory/system_status.h"
#include "kozsys1/picture/font.h"
#include "kozsys1/picture/metafile_picture.h"
#include "kozsys1/picture/palette.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/platform/clock.h"
#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/file_io.h"
#include "kozsys1/platform/file_state.h"
#include "kozsys1/platform/message_box.h"
#include "kozsys1/window/elements.h"
#include "kozsys1/window/events.h"
#include "kozsys1/window/gdi.h"
#include "kozsys1/window/system_colors.h"
#include "kozsys1/window/window.h"
