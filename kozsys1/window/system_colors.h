// System colours in the default scheme of the old platform, looked up by
// index, and the few settings of the window system.
#pragma once

#include "kozsys1/memory/primitives.h"

namespace koz {

enum SystemColor : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
};

// The colour of an index; black for an index outside the table.
TRGB system_color(int index);
// Changes one colour of the scheme (for applications and tests).
void set_system_color(int index, const TRGB &colour);

// The dialog base units, 8 x 16 unless changed: one horizontal layout unit
// is base width / 8 pixels and one vertical unit base height / 16, so with
// the defaults a layout unit is one pixel.
struct DialogBaseUnits {
    long width { 8 };
    long height { 16 };
};
DialogBaseUnits dialog_base_units();
void set_dialog_base_units(DialogBaseUnits units);

// The virtual screen's size: KOZ_SCREEN_SIZE ("1024x768") when set and
// sensible, else 1024 x 768.
void screen_size_setting(int &width, int &height);

} // namespace koz
