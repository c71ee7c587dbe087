#include "dialogs/color_dialog.h"

#include "kozsys1/window/window.h"

namespace koz {

std::array<std::uint32_t, 16> &shared_custom_colours()
{
    static std::array<std::uint32_t, 16> colours {};
    return colours;
}

} // namespace koz

namespace {

bool custom_colours_ready = false;

} // namespace

TCOLORDIALOG::TCOLORDIALOG(TWINDOW *owner)
    : m_owner(owner)
{
    if (!custom_colours_ready) {
        koz::shared_custom_colours().fill(0xFFFFFF);
        custom_colours_ready = true;
    }
}

TCOLORDIALOG::~TCOLORDIALOG() = default;

TBOOLEAN TCOLORDIALOG::GETCOLOR(TRGB *colour, char * /*title*/)
{
    if (m_owner)
        m_owner->SETWINDOWFOCUS();
    (void)colour;
    return 0;
}

TBOOLEAN TCOLORDIALOG::GETPALETTE(TPALETTE * /*palette*/, char * /*title*/) { return 0; }
