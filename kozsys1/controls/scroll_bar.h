// TSCROLLBAR: a vertical or horizontal scroll bar control.
//
// Choices made here:
// * A new scroll bar is vertical; ENABLEHORIZONTAL makes it horizontal.
//   Its range starts as 0 to 100 with a page of 10 and a line of 1, at 0.
// * Layout: an arrow box at each end, as long as the bar is thick (at most
//   half its length); the track between; the thumb as long as the page's
//   share of the track, never shorter than 8 pixels (the bar's thickness
//   when the page is 0).
// * The wheel moves three lines a notch.
// * The mouse: an arrow moves a line, the track beside the thumb a page
//   towards the pointer; held, each repeats after 400 ms, then every
//   60 ms (the track only while the thumb has not reached the pointer).
//   The thumb follows the pointer while dragged and snaps to the nearest
//   position. The keys (when the bar has the focus): the arrows a line,
//   Page Up and Page Down a page, Home and End the ends.
// * Each move changes the position first and then notifies the owner with
//   the NOTIFY_SCROLL… code of the move; letting go notifies
//   NOTIFY_SCROLLEND. Moves that change nothing notify nothing.
// * The look: arrow boxes as small raised buttons (sunken while held), the
//   track in COLOR_SCROLLBAR (black while a page part is held), the thumb a raised
//   button; a disabled bar, or one whose range is empty, has grey arrows
//   and no thumb.
#pragma once

#include "kozsys1/controls/control.h"

class TSCROLLBAR : public TCONTROL {
public:
    TSCROLLBAR(TWINDOW *owner, long x, long y, long width, long height, unsigned short id);
    ~TSCROLLBAR() override;
    TSCROLLBAR(const TSCROLLBAR &) = delete;
    TSCROLLBAR &operator=(const TSCROLLBAR &) = delete;

    void ENABLEVERTICAL();
    void ENABLEHORIZONTAL();

    // Our own machinery.
    bool vertical() const { return m_vertical; }
    // The range (a maximum below the minimum is taken as the minimum), the
    // page and line sizes (at least 0 and 1) and the position, kept in the
    // range. None of them notifies.
    void set_range(long minimum, long maximum);
    void set_page(long page);
    void set_line(long line);
    void set_position(long position);
    long minimum() const { return m_min; }
    long maximum() const { return m_max; }
    long page() const { return m_page; }
    long position() const { return m_pos; }
    // Part of another control (a list box's bar, inside its border): takes
    // no focus, and its frame lies under the border, one pixel outside.
    void set_embedded(bool embedded)
    {
        m_embedded = embedded;
        m_bleed = embedded ? 1 : 0;
    }

    // The parts of the bar, in client coordinates.
    enum class Part { none, back_arrow, forward_arrow, back_page, forward_page, thumb };
    koz::Rect part_rect(Part part) const;
    Part part_at(int x, int y) const;

    void paint(const TRECTANGLE &area) override;
    bool mouse(const koz::ControlMouse &event) override;
    bool key(const koz::Event &event) override;
    bool takes_focus() const override { return !m_embedded; }

private:
    // Moves by the part's step; true when the position changed.
    bool step(Part part);
    bool move_to(long position, NOTIFICATIONCODES code);
    void start_repeat();
    void stop_repeat();
    void tick();
    // The bar's length and thickness, with the frame that lies outside.
    int length() const { return (m_vertical ? height() : width()) + 2 * m_bleed; }
    int thickness() const { return (m_vertical ? width() : height()) + m_bleed; }
    int arrow_length() const;
    void thumb_span(int &start, int &size) const;
    long position_at(int along) const;

    bool m_vertical { true };
    bool m_embedded { false };
    int m_bleed { 0 };
    long m_min { 0 };
    long m_max { 100 };
    long m_page { 10 };
    long m_line { 1 };
    long m_pos { 0 };
    Part m_held { Part::none };
    bool m_held_inside { false };
    int m_drag_offset { 0 };
    int m_pointer_along { 0 };
    int m_ticker { -1 };
    std::uint32_t m_next_repeat { 0 };
};
