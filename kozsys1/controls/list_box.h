// TLISTBOX: a list of text lines, with single or multiple selection,
// keyboard and mouse navigation, scrolling, owner drawing and dragging
// lines to any list box of the program.
//
// Choices made here:
// * Items are numbered from 0 in 16 bits: at most 32,767 lines. ADDITEM
//   gives the new line's number, or −1 when the list is full (nothing is
//   added). Texts are copied and cut to 255 characters; a null text is an
//   empty line. ADDITEM(text, at) inserts before line at; an at outside
//   0 … count appends.
// * REMOVEITEM(text, line) removes that line when line is a line number;
//   with line −1 it removes the first line whose text equals text (exactly)
//   and nothing when none does. Its result says whether a line went.
// * GETITEM and GETSELECTION copy a line (at most 255 characters and the
//   zero, so a 256-byte buffer always holds it) into the buffer; for a
//   line number out of range, or fewer selected lines than asked for, the
//   buffer gets the empty text and the result is 0. A null buffer gets
//   nothing. GETSELECTION(text, n) is the n-th selected line counted from
//   the top.
// * SETSELECTION(line) makes that line the only selected one and the
//   focused one, scrolling it into view; −1 clears the selection; other
//   numbers out of range change nothing. Like the other calls of the
//   program it notifies nothing.
// * What the user does goes through the virtual EXECUTE: 24 after the
//   selection changed, 22 on a double click on a line or Return, 26 after
//   the list scrolled. The base EXECUTE tells the owner's control handler
//   (control id, code) and gives 0.
// * Selection by the user: single lists select the line clicked or moved
//   to. Multiple selection lists: a click selects only that line (on a
//   line already selected, when the button is let go without a drag),
//   Ctrl+click toggles a line, Shift+click and Shift+arrows select from
//   the anchor to the line; Ctrl+arrows move the focus without selecting,
//   Space (with or without Ctrl) toggles the focused line. Dragging the
//   mouse over the lines selects as it goes, scrolling when the pointer
//   leaves the list.
// * Keys: Up, Down, Page Up, Page Down (a page less one line), Home, End;
//   typed characters find the next line that starts with them (letter case
//   of A to Z ignored): characters typed within a second of each other
//   make one prefix, and the same character again goes to the next line
//   with that initial. The wheel scrolls three lines a notch.
// * Line height: the font's line height, or the height ENABLEOWNERDRAW
//   gave. Without USEACTUALSIZE the list's height is cut to a whole
//   number of lines when it is created or placed.
// * USETABSTOPS: tab characters go to the next stop, every 8 average
//   character widths of the font; without it a tab shows as a space.
// * ENABLEBORDER: a one-pixel black frame. ENABLEVERTICALSCROLLING: a
//   scroll bar at the right, shown only while the lines do not all fit.
//   While updates are held (DISABLEUPDATE) the bar is brought up to date
//   once, when the last ENABLEUPDATE lets them go.
// * Owner drawing (ENABLEOWNERDRAW): for each visible line the list calls
//   DRAWSELECTEDITEM for a selected line and DRAWITEM for the others, and
//   DRAWFOCUS after it for the focused line while the list has the focus.
//   The rectangle is the line's, in the owner window's client coordinates,
//   and drawing tools made on the owner window draw into the list while
//   these calls run (clipped to the line). Without an owner the rectangle
//   is in the list's own coordinates. The part below the last line is
//   filled with COLOR_WINDOW by the list.
// * Dragging: pressing on a line and moving the pointer 4 pixels away
//   calls DRAGITEM(line) once; when it gives 1 having made a TDRAG, the
//   list runs the drag: over any list box of the program it asks that
//   list's DRAGGING (the base asks DRAGGINGOVERITEM for the line under the
//   pointer, 0 below the last line) and shows the drag's second cursor
//   where the answer is 1 and its first where it is 0 or over no list;
//   near the top or bottom edge (8 pixels) of the list under it, that list
//   scrolls a line every 100 ms. Letting go where the answer is 1 calls
//   that list's DROP (the base calls DROPONITEM for the line under the
//   pointer). Escape ends the drag without a drop. The TDRAG stays the
//   maker's. When DRAGITEM gives 0 the move selects as above.
#pragma once

#include "kozsys1/controls/control.h"
#include "kozsys1/controls/scroll_bar.h"

#include <memory>
#include <string>
#include <vector>

class TLISTBOX : public TCONTROL {
public:
    TLISTBOX(TWINDOW *owner, long x, long y, long width, long height, unsigned short id);
    ~TLISTBOX() override;
    TLISTBOX(const TLISTBOX &) = delete;
    TLISTBOX &operator=(const TLISTBOX &) = delete;

    virtual unsigned short EXECUTE(NOTIFICATIONCODES code);
    virtual TBOOLEAN DRAGGING(TDRAG *drag);
    virtual void DROP(TDRAG *drag);
    virtual TBOOLEAN DRAGITEM(short line);
    virtual TBOOLEAN DRAGGINGOVERITEM(short line, TDRAG *drag);
    virtual void DROPONITEM(short line, TDRAG *drag);
    virtual TBOOLEAN DRAWFOCUS(short line, TRECTANGLE rect);
    virtual TBOOLEAN DRAWITEM(short line, TRECTANGLE rect);
    virtual TBOOLEAN DRAWSELECTEDITEM(short line, TRECTANGLE rect);

    void ENABLEBORDER();
    void ENABLEVERTICALSCROLLING();
    void USETABSTOPS();
    void USEACTUALSIZE();
    void ENABLEOWNERDRAW(short item_height);
    void ENABLEMULTIPLESELECTION();

    short ADDITEM(const char *text);
    short ADDITEM(const char *text, short at);
    TBOOLEAN REMOVEITEM(const char *text, short line);
    void RESETLISTBOX();
    short GETITEMCOUNT() const;
    TBOOLEAN GETITEM(char *buffer, short line) const;
    short GETSELECTIONCOUNT() const;
    TBOOLEAN GETSELECTION(char *buffer, short n) const;
    void SETSELECTION(short line);
    TBOOLEAN ITEMISSELECTED(short line) const;

    TBOOLEAN CREATE() override;
    void ENABLEUPDATE() override;
    void SETFONT(TFONT &font) override;
    void SETPOSITION(long x, long y, long width, long height, TBOOLEAN repaint) override;

    // Our own machinery.
    static constexpr short max_items = 32767;
    short top_line() const { return m_top; }
    short focus_line() const { return m_caret; }
    // Scrolls so that line is the first shown (kept in range); notifies
    // nothing.
    void set_top_line(short line);
    int item_height() const;
    int rows_shown() const;
    // The line under a point of the list's client area, or −1.
    short line_at(int x, int y) const;
    // The line's rectangle in the list's client coordinates.
    TRECTANGLE line_rect(short line) const;
    // Where the pointer of a drag is over this list (client coordinates).
    TPOINT drag_point() const { return m_drag_point; }
    TDRAG *active_drag() const { return m_drag; }
    TSCROLLBAR *scroll_bar() const { return m_bar.get(); }
    const std::string &item_text(short line) const;

    void paint(const TRECTANGLE &area) override;
    bool mouse(const koz::ControlMouse &event) override;
    bool key(const koz::Event &event) override;
    void focus_changed(bool gained) override;

private:
    struct Item {
        std::string text;
        bool selected { false };
    };
    class BarEvents : public TCONTROLEVENTHANDLER {
    public:
        explicit BarEvents(TLISTBOX &list)
            : m_list(list)
        {
        }
        TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code) override;

    private:
        TLISTBOX &m_list;
    };

    void set_text(std::string &out, const char *text);
    int text_width() const;
    // A point of the owner's client area in the list's.
    TPOINT owner_to_list(const TPOINT &point);
    void layout();
    void fit_height();
    void update_bar();
    bool scroll_to(short top);
    bool ensure_visible(short line);
    void invalidate_line(short line);
    bool select_only(short line);
    bool select_range(short from, short to);
    void move_caret(short line, bool shift, bool ctrl);
    bool find_typed(unsigned char c);
    void draw_line_text(koz::Painter &p, short line, const koz::Rect &r, bool selected);
    void paint_owner_drawn(const TRECTANGLE &area);
    int tab_stop_width() const;
    // The mouse, by what the press or move does.
    void mouse_while_dragging(const koz::ControlMouse &event);
    void double_click_at(int x, int y);
    void press_at(int x, int y);
    void toggle_line(short line);
    void press_on_selected(short line);
    // A move with the button held: a drag of the pressed line or a selection.
    void track_to(int x, int y);
    // False when the pressed line cannot be dragged.
    bool start_drag(int x, int y);
    void release();
    // The drag loop.
    void drag_to(int screen_x, int screen_y);
    void drag_end(bool drop);
    void drag_tick();
    void edge_scroll(TLISTBOX *list);

    std::vector<Item> m_items;
    // The lines of a reset while updates are held, whose strings the new
    // lines take over; and whether the scroll bar waits for updates to
    // be let go.
    std::vector<Item> m_spare;
    bool m_bar_stale { false };
    short m_top { 0 };
    short m_caret { -1 };
    short m_anchor { -1 };
    short m_owner_height { 0 };
    bool m_owner_draw { false };
    bool m_multiple { false };
    bool m_tabs { false };
    bool m_actual_size { false };
    std::unique_ptr<TSCROLLBAR> m_bar;
    BarEvents m_bar_events { *this };
    bool m_bar_shown { false };
    // The mouse.
    bool m_tracking { false };
    short m_press_line { -1 };
    int m_press_x { 0 };
    int m_press_y { 0 };
    short m_pending_single { -1 };
    bool m_drag_tried { false };
    bool m_moved { false };
    // Typing to find.
    std::string m_typed;
    std::uint32_t m_typed_at { 0 };
    // The drag, while one runs from this list, and where one is over it.
    TDRAG *m_drag { nullptr };
    TLISTBOX *m_drag_target { nullptr };
    bool m_drag_accepted { false };
    int m_drag_ticker { -1 };
    std::uint32_t m_next_edge_scroll { 0 };
    int m_drag_screen_x { 0 };
    int m_drag_screen_y { 0 };
    TPOINT m_drag_point;
};
