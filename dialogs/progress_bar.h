// TPROGRESSBAR: a child window showing a fraction between 0 and 1 as a
// coloured bar in a framed grey trough.
//
// The constructor changes the caller's rectangle: first to the trough,
// (0, 0, width - 1, height - 1), then to the room for the bar inside it,
// (2, 2, width - 5, height - 5).
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/window/window.h"

class TELEMENTRECTANGLE;

class TPROGRESSBAR : public TWINDOW {
public:
    TPROGRESSBAR(TWINDOW *parent, TRECTANGLE &area, TRGB &colour, TBOOLEAN show);
    ~TPROGRESSBAR() override;

    // Limited to 0 to 1 (a value that does not compare, such as a NaN,
    // counts as 0); the bar is one pixel wide at 0.
    void SETPERCENT(float fraction);

    // Our own: the bar's rectangle now.
    TRECTANGLE bar_rect() const;

private:
    // Both elements belong to the window.
    TELEMENTRECTANGLE *m_frame { nullptr };
    TELEMENTRECTANGLE *m_bar { nullptr };
};
