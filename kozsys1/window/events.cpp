/*
 * Supplies the default event handlers and connects cursors, drags, mouse capture and input queries
 * to the one Screen. The handler defaults return 0, so a derived class overrides just the events
 * it wants. Drags record themselves in two process-wide values, the newest drag and a running
 * count.
 */
#include "kozsys1/window/events.h"

#include "kozsys1/window/screen.h"
#include "kozsys1/window/window.h"

// The handlers take points by value, as the interface gives them.
// NOLINTBEGIN(performance-unnecessary-value-param)
TBOOLEAN TPAINTEVENTHANDLER::PAINT(TRECTANGLE &, TWINDOW *) { return 0; }

TBOOLEAN TMOUSEEVENTHANDLER::MOVETO(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::BUTTONDOWN(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::BUTTONUP(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::BUTTONDBCLK(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::OTHERBUTTONDOWN(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::OTHERBUTTONUP(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::OTHERBUTTONDBCLK(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::CHILDMOVETO(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::CHILDBUTTONDOWN(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::CHILDBUTTONUP(TPOINT) { return 0; }
TBOOLEAN TMOUSEEVENTHANDLER::CHILDBUTTONDBCLK(TPOINT) { return 0; }

TBOOLEAN TCONTROLEVENTHANDLER::EXECUTE(unsigned short, NOTIFICATIONCODES) { return 0; }
// NOLINTEND(performance-unnecessary-value-param)

namespace koz {

// Arrow is the answer for CURSORARROW and also for numbers outside the list, so 42 gives an arrow.
CursorShape cursor_shape(long number)
{
    switch (number) {
    case CURSORIBEAM: return CursorShape::ibeam;
    case CURSORWAIT: return CursorShape::wait;
    case CURSORCROSS: return CursorShape::cross;
    case CURSORUPARROW: return CursorShape::up_arrow;
    case CURSORSIZE: return CursorShape::size_all;
    case CURSORSIZENWSE: return CursorShape::size_nwse;
    case CURSORSIZEWE: return CursorShape::size_we;
    case CURSORSIZENS: return CursorShape::size_ns;
    case CURSORSIZENESW: return CursorShape::size_nesw;
    case CURSORNO: return CursorShape::no;
    case CURSORHAND: return CursorShape::drag;
    default: return CursorShape::arrow;
    }
}

} // namespace koz

TCURSOR::TCURSOR(long number)
    : m_number(number)
{
}

koz::CursorShape TCURSOR::shape() const { return koz::cursor_shape(m_number); }

void TCURSOR::SHOW() const { koz::Screen::get().backend().set_cursor(shape()); }

namespace {
TDRAG *&newest_drag()
{
    static TDRAG *drag = nullptr;
    return drag;
}
// The count only grows; destroying a drag does not lower it. Comparing it before and after a call
// therefore shows whether a drag was constructed in between.
unsigned long &drags_made()
{
    static unsigned long made = 0;
    return made;
}
} // namespace

TDRAG::TDRAG(short id, TMEMBLOCK *data, TCURSOR *refused_cursor, TCURSOR *accepted_cursor)
    : m_id(id)
    , m_data(data)
    , m_refused_cursor(refused_cursor)
    , m_accepted_cursor(accepted_cursor)
{
    newest_drag() = this;
    ++drags_made();
}

// Destroying an older drag leaves the newest one registered. When the newest goes, the entry
// becomes null rather than falling back to an older drag.
TDRAG::~TDRAG()
{
    if (newest_drag() == this)
        newest_drag() = nullptr;
}

TDRAG *TDRAG::newest() { return newest_drag(); }
unsigned long TDRAG::made() { return drags_made(); }

// The window that held the capture before is remembered for the destructor. Without the capture
// flag or a window, m_captured stays false and the destructor does nothing.
TMOUSECONTROLLER::TMOUSECONTROLLER(TWINDOW *window, TBOOLEAN capture)
    : m_window(window)
{
    if (capture && window) {
        m_previous = koz::Screen::get().set_capture(window);
        m_captured = true;
    }
}

// The screen may be gone before the controller is, so its existence is checked before
// Screen::get() is called. Nested controllers have to be destroyed in reverse order, as each one
// knows only the window it replaced.
TMOUSECONTROLLER::~TMOUSECONTROLLER()
{
    if (!m_captured || !koz::screen_exists())
        return;
    koz::Screen &screen = koz::Screen::get();
    // Give the capture back only if it is still ours; a window destroyed
    // meanwhile has already dropped it.
    if (screen.capture() == m_window)
        screen.set_capture(m_previous);
}

TBOOLEAN TKEYBOARDSTATUS::KEYPRESSED(long key) const { return koz::Screen::get().key_down(static_cast<int>(key)); }

long TSCREENSTATUS::GETWIDTH() const { return koz::Screen::get().width(); }
long TSCREENSTATUS::GETHEIGHT() const { return koz::Screen::get().height(); }
