#include "windows/auto_icon.h"

#include <cstdint>

TAUTOICON::TAUTOICON(TWINDOW *window)
    : TGDI(window)
{
}

TAUTOICON::~TAUTOICON() = default;

// The point comes by value, as the interface gives it.
void TAUTOICON::DRAWICON(HICON icon, TPOINT point) // NOLINT(performance-unnecessary-value-param)
{
    auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(point.x & 0xFFFF));
    auto y = static_cast<std::int16_t>(static_cast<std::uint16_t>(point.y & 0xFFFF));
    koz::draw_icon(*this, x, y, icon);
}
