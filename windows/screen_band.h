// Inverting a band straight on the screen, over whatever windows lie
// there (a split window's bar is dragged across its panes this way).
// Inverting the same band twice gives the screen back as it was.
#pragma once

#include <kozsys1.h>

namespace koz {

// Inverts the part of the rectangle, given in the window's client
// coordinates, that lies on the screen.
void invert_screen_band(const TWINDOW &window, const TRECTANGLE &area);

} // namespace koz
