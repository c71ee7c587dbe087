#include "kozsys1/window/system_colors.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace koz {

namespace {

std::array<TRGB, 21> &scheme()
{
    static std::array<TRGB, 21> colours = {
        TRGB(192, 192, 192), // scroll bar
        TRGB(0, 128, 128), // desktop
        TRGB(0, 0, 128), // active caption
        TRGB(255, 255, 255), // inactive caption
        TRGB(255, 255, 255), // menu
        TRGB(255, 255, 255), // window
        TRGB(0, 0, 0), // window frame
        TRGB(0, 0, 0), // menu text
        TRGB(0, 0, 0), // window text
        TRGB(255, 255, 255), // caption text
        TRGB(192, 192, 192), // active border
        TRGB(192, 192, 192), // inactive border
        TRGB(255, 255, 255), // application workspace
        TRGB(0, 0, 128), // highlight
        TRGB(255, 255, 255), // highlighted text
        TRGB(192, 192, 192), // button face
        TRGB(128, 128, 128), // button shadow
        TRGB(128, 128, 128), // grey text
        TRGB(0, 0, 0), // button text
        TRGB(0, 0, 0), // inactive caption text
        TRGB(255, 255, 255), // button highlight
    };
    return colours;
}

DialogBaseUnits &base_units()
{
    static DialogBaseUnits units;
    return units;
}

} // namespace

TRGB system_color(int index)
{
    if (index < 0 || index >= static_cast<int>(scheme().size()))
        return TRGB(0L);
    return scheme()[static_cast<std::size_t>(index)];
}

void set_system_color(int index, const TRGB &colour)
{
    if (index >= 0 && index < static_cast<int>(scheme().size()))
        scheme()[static_cast<std::size_t>(index)] = colour;
}

DialogBaseUnits dialog_base_units() { return base_units(); }
void set_dialog_base_units(DialogBaseUnits units)
{
    if (units.width > 0 && units.height > 0)
        base_units() = units;
}

void screen_size_setting(int &width, int &height)
{
    width = 1024;
    height = 768;
    if (const char *s = std::getenv("KOZ_SCREEN_SIZE")) {
        int w = 0;
        int h = 0;
        if (std::sscanf(s, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 8192 && h <= 8192) {
            width = w;
            height = h;
        }
    }
}

} // namespace koz
