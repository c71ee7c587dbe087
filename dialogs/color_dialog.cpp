/*
 * Passes a colour to the colour chooser and back, with one set of custom colours shared by all
 * dialogs.
 */
#include "dialogs/color_dialog.h"

#include <optional>

#include "kozsys1/controls/color_chooser.h"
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
    // Runs for the first dialog only; filling again would wipe the user's custom colours.
    if (!custom_colours_ready) {
        koz::shared_custom_colours().fill(0xFFFFFF);
        custom_colours_ready = true;
    }
}

TCOLORDIALOG::~TCOLORDIALOG() = default;

TBOOLEAN TCOLORDIALOG::GETCOLOR(TRGB *colour, char *title)
{
    std::optional<std::uint32_t> chosen;
    if (colour) {
        koz::ColorChooserRequest request;
        request.owner = m_owner;
        request.title = title;
        request.colour = colour->packed();
        request.custom = &koz::shared_custom_colours();
        chosen = koz::choose_color(request);
    }
    // Also reached when colour is null.
    if (m_owner)
        m_owner->SETWINDOWFOCUS();
    // A null colour leaves chosen empty, so the write below is not reached. The lowest byte comes
    // first: 0xFF8040 gives TRGB(64, 128, 255).
    if (!chosen)
        return 0;
    *colour = TRGB(static_cast<long>(*chosen & 0xFF), static_cast<long>((*chosen >> 8) & 0xFF), static_cast<long>((*chosen >> 16) & 0xFF));
    return 1;
}
