/*
 * Moves the rectangle from client to screen coordinates, clips it to the screen and inverts the
 * rest directly in the framebuffer.
 */
#include "windows/screen_band.h"

#include "kozsys1/draw/painter.h"
#include "kozsys1/window/screen.h"

namespace koz {

void invert_screen_band(const TWINDOW &window, const TRECTANGLE &area)
{
    Screen &screen = Screen::get();
    Rect client = window.screen_client_rect();
    Rect band
        = intersect({ client.x + area.left, client.y + area.top, area.width, area.height }, { 0, 0, screen.width(), screen.height() });
    if (band.empty())
        return;
    Painter painter(screen.framebuffer());
    painter.set_op(RasterOp::invert);
    painter.fill_rect(band, 0);
    // The painter worked on the framebuffer, so the screen is told which part has changed.
    screen.note_drawn(band);
}

} // namespace koz
