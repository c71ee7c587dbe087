/*
 * Shows progress with two rectangle elements in a child window: a framed trough and a filled bar
 * lying two pixels inside it. The constructor creates both and hands them to the window, keeping
 * plain pointers for later use. SETPERCENT then works out the bar's width from the trough's
 * present size and draws it at once.
 */
#include "dialogs/progress_bar.h"

#include "kozsys1/window/elements.h"
#include "kozsys1/window/gdi.h"

#include <memory>

TPROGRESSBAR::TPROGRESSBAR(TWINDOW *parent, TRECTANGLE &area, TRGB &colour, TBOOLEAN show)
    : TWINDOW(parent, WINDOWCHILD)
{
    CREATE();
    // Saved first, because the caller's rectangle is overwritten below.
    long width = area.width;
    long height = area.height;
    SETCLIENTPOSITION(area.left, area.top, width, height, 1);

    area.SET(0, 0, width - 1, height - 1);
    auto frame = std::make_unique<TELEMENTRECTANGLE>(area);
    frame->SETCOLOR(TRGB(0, 0, 0));
    frame->SETFILLCOLOR(TRGB(192, 192, 192));
    m_frame = frame.get();
    ADDELEMENT(frame.release());
    m_frame->ATTACH(this, 1, 1, 1, 1);

    area.INSET(2, 2);
    TRECTANGLE empty(2, 2, 0, height - 4);
    auto bar = std::make_unique<TELEMENTRECTANGLE>(empty);
    bar->FILLONLY();
    bar->SETFILLCOLOR(colour);
    m_bar = bar.get();
    ADDELEMENT(bar.release());
    m_bar->ATTACH(this, 1, 1, 1, 1);

    if (show)
        SHOW();
}

TPROGRESSBAR::~TPROGRESSBAR() = default;

TRECTANGLE TPROGRESSBAR::bar_rect() const { return m_bar->GETRECTANGLE(); }

void TPROGRESSBAR::SETPERCENT(float fraction)
{
    // Written so that a NaN, which compares false both ways, becomes 0.
    float p = fraction > 0.0F ? (fraction < 1.0F ? fraction : 1.0F) : 0.0F;
    TRECTANGLE room = m_frame->GETRECTANGLE();
    room.INSET(2, 2);
    auto fill = static_cast<long>(static_cast<float>(room.width) * p);
    // A reference into the element, so setting the width below changes the bar itself.
    TRECTANGLE &bar = m_bar->GETRECTANGLE();
    // Drawing the bar does not clear what it no longer covers, so a shrinking bar needs this strip
    // repainted. From width 81 to a fill of 40, with the room starting at 2, the strip starts at
    // 42 and is 41 wide.
    if (bar.width > fill) {
        TRECTANGLE strip(room.left + fill, room.top, bar.width - fill, room.height);
        INVALIDATE(strip, 1);
    }
    bar.width = static_cast<std::int32_t>(fill + 1);
    TPEN pen(this);
    m_bar->DRAW(&pen);
}
