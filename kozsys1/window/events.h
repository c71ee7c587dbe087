// Event handlers, cursors, drags and the input state.
//
// Choices made here:
// * Mouse handlers get points in the client coordinates of the window
//   they are installed on. A button event of a window is also reported to
//   the handlers of its ancestors through the CHILD operations, in each
//   ancestor's client coordinates, nearest ancestor first. The left button
//   is the button; the right and middle ones are the "other" button.
// * TCURSORTYPE: 0 arrow, 1 text beam, 2 wait, 3 cross, 4 up arrow,
//   5 four-way size, 6 diagonal size (north-west to south-east), 7 size
//   west-east (a vertical bar dragged sideways), 8 size north-south (a
//   horizontal bar dragged up or down), 9 the other diagonal, 10 no entry,
//   11 hand. TCURSOR numbers are the same; 10 and 11 are the two drag
//   cursors of the list boxes (dragging, and over no target), shown as
//   the drag hand and the no-entry shape.
// * NOTIFICATIONCODES: the list-box codes that the custom lists rely on
//   are 22 (an item double clicked: open or close), 24 (the selection
//   changed) and 26 (the list scrolled); 1 and 2 are a button's click and
//   double click. The controls give the rest.
#pragma once

#include "kozsys1/backend/backend.h"
#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/memory/primitives.h"

#include <cstdint>

class TWINDOW;

enum NOTIFICATIONCODES : std::uint16_t {
    NOTIFY_NONE = 0,
    NOTIFY_CLICKED = 1,
    NOTIFY_DOUBLECLICKED = 2,
    NOTIFY_SETFOCUS = 3,
    NOTIFY_KILLFOCUS = 4,
    NOTIFY_CHANGED = 5,
    NOTIFY_LISTDOUBLECLICK = 22,
    NOTIFY_LISTSELECTIONCHANGED = 24,
    NOTIFY_LISTSCROLLED = 26,
    // A scroll bar moved (by the part that moved it; its position has
    // changed already): a line back or forward, a page back or forward,
    // the thumb while dragged and where it was let go, and the end of a
    // scroll (the mouse or the key let go).
    NOTIFY_SCROLLLINEBACK = 40,
    NOTIFY_SCROLLLINEFORWARD = 41,
    NOTIFY_SCROLLPAGEBACK = 42,
    NOTIFY_SCROLLPAGEFORWARD = 43,
    NOTIFY_SCROLLTHUMBTRACK = 44,
    NOTIFY_SCROLLTHUMBPOSITION = 45,
    NOTIFY_SCROLLEND = 46,
    NOTIFY_SCROLLTOP = 47,
    NOTIFY_SCROLLBOTTOM = 48,
};

enum TCURSORTYPE : std::uint16_t {
    CURSORARROW = 0,
    CURSORIBEAM = 1,
    CURSORWAIT = 2,
    CURSORCROSS = 3,
    CURSORUPARROW = 4,
    CURSORSIZE = 5,
    CURSORSIZENWSE = 6,
    CURSORSIZEWE = 7,
    CURSORSIZENS = 8,
    CURSORSIZENESW = 9,
    CURSORNO = 10,
    CURSORHAND = 11,
};

class TPAINTEVENTHANDLER : public TKOZLIBCLASS {
public:
    TPAINTEVENTHANDLER() = default;
    ~TPAINTEVENTHANDLER() override = default;
    TPAINTEVENTHANDLER(const TPAINTEVENTHANDLER &) = default;
    TPAINTEVENTHANDLER &operator=(const TPAINTEVENTHANDLER &) = default;
    // The area to paint, in the window's client coordinates.
    virtual TBOOLEAN PAINT(TRECTANGLE &area, TWINDOW *window);
};

class TMOUSEEVENTHANDLER : public TKOZLIBCLASS {
public:
    TMOUSEEVENTHANDLER() = default;
    ~TMOUSEEVENTHANDLER() override = default;
    TMOUSEEVENTHANDLER(const TMOUSEEVENTHANDLER &) = default;
    TMOUSEEVENTHANDLER &operator=(const TMOUSEEVENTHANDLER &) = default;
    virtual TBOOLEAN MOVETO(TPOINT point);
    virtual TBOOLEAN BUTTONDOWN(TPOINT point);
    virtual TBOOLEAN BUTTONUP(TPOINT point);
    virtual TBOOLEAN BUTTONDBCLK(TPOINT point);
    virtual TBOOLEAN OTHERBUTTONDOWN(TPOINT point);
    virtual TBOOLEAN OTHERBUTTONUP(TPOINT point);
    virtual TBOOLEAN OTHERBUTTONDBCLK(TPOINT point);
    virtual TBOOLEAN CHILDMOVETO(TPOINT point);
    virtual TBOOLEAN CHILDBUTTONDOWN(TPOINT point);
    virtual TBOOLEAN CHILDBUTTONUP(TPOINT point);
    virtual TBOOLEAN CHILDBUTTONDBCLK(TPOINT point);
};

class TCONTROLEVENTHANDLER : public TKOZLIBCLASS {
public:
    TCONTROLEVENTHANDLER() = default;
    ~TCONTROLEVENTHANDLER() override = default;
    TCONTROLEVENTHANDLER(const TCONTROLEVENTHANDLER &) = default;
    TCONTROLEVENTHANDLER &operator=(const TCONTROLEVENTHANDLER &) = default;
    virtual TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code);
};

class TCURSOR : public TKOZLIBCLASS {
public:
    explicit TCURSOR(long number);
    ~TCURSOR() override = default;
    TCURSOR(const TCURSOR &) = default;
    TCURSOR &operator=(const TCURSOR &) = default;
    long GETNUMBER() const { return m_number; }
    // Shows this cursor now (until a window sets its own again).
    void SHOW() const;
    koz::CursorShape shape() const;

private:
    long m_number;
};

// The cursor shape of a cursor type or number.
namespace koz {
CursorShape cursor_shape(long number);
}

// A drag of data between list boxes. The first cursor shows where no list
// takes the drop, the second where one does (the list boxes make theirs
// with the numbers 10, no entry, and 11, the drag hand). The newest drag
// made is known to the list box that asked for it (see TLISTBOX).
class TDRAG : public TKOZLIBCLASS {
public:
    TDRAG(short id, TMEMBLOCK *data, TCURSOR *refused_cursor, TCURSOR *accepted_cursor);
    ~TDRAG() override;
    TDRAG(const TDRAG &) = default;
    TDRAG &operator=(const TDRAG &) = default;
    short GETID() const { return m_id; }
    TMEMBLOCK *GETDATA() const { return m_data; }
    TCURSOR *refused_cursor() const { return m_refused_cursor; }
    TCURSOR *accepted_cursor() const { return m_accepted_cursor; }

    // The drag made last and not yet destroyed, and how many were made.
    static TDRAG *newest();
    static unsigned long made();

private:
    short m_id;
    TMEMBLOCK *m_data;
    TCURSOR *m_refused_cursor;
    TCURSOR *m_accepted_cursor;
};

// With capture 1 every mouse event goes to the window, wherever the
// pointer is, until the controller is destroyed; controllers nest, and
// destroying one gives the capture back to the one made before it.
class TMOUSECONTROLLER : public TKOZLIBCLASS {
public:
    TMOUSECONTROLLER(TWINDOW *window, TBOOLEAN capture);
    ~TMOUSECONTROLLER() override;
    TMOUSECONTROLLER(const TMOUSECONTROLLER &) = delete;
    TMOUSECONTROLLER &operator=(const TMOUSECONTROLLER &) = delete;

private:
    TWINDOW *m_window;
    TWINDOW *m_previous { nullptr };
    bool m_captured { false };
};

class TKEYBOARDSTATUS : public TKOZLIBCLASS {
public:
    TKEYBOARDSTATUS() = default;
    ~TKEYBOARDSTATUS() override = default;
    TKEYBOARDSTATUS(const TKEYBOARDSTATUS &) = default;
    TKEYBOARDSTATUS &operator=(const TKEYBOARDSTATUS &) = default;
    // 1 while the key of that virtual key code is down (16 Shift, 17 Ctrl).
    TBOOLEAN KEYPRESSED(long key) const;
};

class TSCREENSTATUS : public TKOZLIBCLASS {
public:
    TSCREENSTATUS() = default;
    ~TSCREENSTATUS() override = default;
    TSCREENSTATUS(const TSCREENSTATUS &) = default;
    TSCREENSTATUS &operator=(const TSCREENSTATUS &) = default;
    long GETWIDTH() const;
    long GETHEIGHT() const;
};
