/*
 * Lets the user select, move and resize a chain of rectangles drawn in a window. The rectangle
 * that gets BUTTONDOWN runs the drag for itself and those after it: it holds the mode, anchor,
 * last point, target and controller, while each rectangle has its own outline and grab offset.
 * BUTTONDOWN picks the mode, MOVETO shows and snaps the outlines, and BUTTONUP writes them into
 * the rectangles. Handles, outlines and bands are drawn by inverting, so a second drawing removes
 * the first. Whatever is on the screen must therefore be drawn again, unchanged, before the state
 * behind it changes.
 */
#include "windows/tracking_rect.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr long shift_key = 16;

bool within(long a, long b, long reach) { return std::labs(a - b) <= reach; }

// Snaps a coordinate to the grid: true, with the new value, when it lies
// within reach of a grid line.
bool snap_to_grid(long &c, long origin, long grid, long reach)
{
    // A grid of 0 or less turns snapping off and keeps the division below from a zero divisor. A
    // negative sum is left out because its remainder would be negative too and would pass the
    // first test.
    if (grid <= 0 || c + origin < 0)
        return false;
    // With grid 10, reach 2 and origin 0, 21 goes back to 20, 28 goes on to 30, and 25 stays.
    long r = (c + origin) % grid;
    if (r <= reach) {
        c -= r;
        return true;
    }
    if (r >= grid - reach) {
        c += grid - r;
        return true;
    }
    return false;
}

bool shift_held() { return TKEYBOARDSTATUS().KEYPRESSED(shift_key) != 0; }

// The four handle corners in drawing order: top-left, top-right,
// bottom-left, bottom-right.
void corners_of(const TRECTANGLE &r, TPOINT out[4])
{
    long right = long { r.left } + r.width;
    long bottom = long { r.top } + r.height;
    out[0].SET(r.left, r.top);
    out[1].SET(right, r.top);
    out[2].SET(r.left, bottom);
    out[3].SET(right, bottom);
}

bool on_handle(const TPOINT &corner, const TPOINT &p)
{
    // Two pixels to each side make a square of 5 by 5, the size INVERTHANDLES fills for an
    // unlocked rectangle.
    return p.x >= corner.x - 2 && p.x <= corner.x + 2 && p.y >= corner.y - 2 && p.y <= corner.y + 2;
}

} // namespace

// Guidelines.

TTRACKINGGUIDELINE::TTRACKINGGUIDELINE(TTRACKINGGUIDELINETYPE type_, long position_, long reach_)
    : type(type_)
    , position(static_cast<std::int32_t>(position_))
    , reach(static_cast<std::int32_t>(reach_))
{
}

TTRACKINGGUIDELINE::~TTRACKINGGUIDELINE()
{
    TTRACKINGGUIDELINE *g = next;
    next = nullptr;
    while (g) {
        // The link is read first and then cleared, so each deleted guideline finds an empty chain
        // and the destructors do not nest.
        TTRACKINGGUIDELINE *after = g->next;
        g->next = nullptr;
        delete g;
        g = after;
    }
}

// Rectangles.

TTRACKINGRECT::TTRACKINGRECT(TWINDOW *window, TRECTANGLE &rectangle)
    : m_pattern { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA }
    , m_window(window)
    , m_rect(rectangle)
{
}

TTRACKINGRECT::~TTRACKINGRECT()
{
    TTRACKINGRECT *r = next;
    next = nullptr;
    while (r) {
        // As with the guidelines, a cleared link keeps a long chain from being destroyed by
        // recursion.
        TTRACKINGRECT *after = r->next;
        r->next = nullptr;
        delete r;
        r = after;
    }
}

TBOOLEAN TTRACKINGRECT::SELECTED() { return m_selected; }
TBOOLEAN TTRACKINGRECT::LOCKED() { return m_locked; }

void TTRACKINGRECT::SELECT(TBOOLEAN selected)
{
    // INVERTHANDLES toggles what is on the screen, so a call that changes nothing must not reach
    // it, or the handles would vanish from a selected rectangle.
    if (m_selected == selected)
        return;
    m_selected = selected;
    INVERTHANDLES();
}

void TTRACKINGRECT::SELECTALL(TBOOLEAN selected)
{
    for (TTRACKINGRECT *r = this; r; r = r->next)
        if (r->m_selected != selected) {
            r->INVERTHANDLES();
            r->m_selected = selected;
        }
}

void TTRACKINGRECT::LOCK(TBOOLEAN locked)
{
    if (m_locked == locked)
        return;
    // The handles change their look with the lock: off in the old style,
    // on in the new one.
    INVERTHANDLES();
    m_locked = locked;
    INVERTHANDLES();
}

void TTRACKINGRECT::LOCKSELECTED(TBOOLEAN locked)
{
    for (TTRACKINGRECT *r = this; r; r = r->next)
        if (r->m_selected)
            r->LOCK(locked);
}

void TTRACKINGRECT::invalidate_around(const TRECTANGLE &r) const
{
    if (!m_window)
        return;
    TRECTANGLE area = r;
    // Handles stick out 2 pixels past the corners, so the repainted area has to be larger than the
    // rectangle.
    area.INFLATE(4, 4);
    m_window->INVALIDATE(area, 1);
}

void TTRACKINGRECT::place(const TRECTANGLE &r)
{
    // Inverts the handles at the old place while m_rect still holds it. Both places are then
    // invalidated, so that painting clears the old one and draws the new one with its handles.
    // Telling RESIZED is left to the caller.
    INVERTHANDLES();
    invalidate_around(m_rect);
    m_rect = r;
    invalidate_around(m_rect);
}

void TTRACKINGRECT::NUDGESELECTED(long dx, long dy)
{
    for (TTRACKINGRECT *r = this; r; r = r->next) {
        if (!r->active())
            continue;
        // Works on a copy, because place still needs the old m_rect.
        TRECTANGLE moved = r->m_rect;
        moved.left = static_cast<std::int32_t>(moved.left + dx);
        moved.top = static_cast<std::int32_t>(moved.top + dy);
        r->place(moved);
        r->RESIZED(1);
    }
}

void TTRACKINGRECT::BRINGSELECTEDTOFRONT() { }
void TTRACKINGRECT::BRINGSELECTEDCLOSER() { }
void TTRACKINGRECT::SENDSELECTEDTOBACK() { }
void TTRACKINGRECT::SENDSELECTEDFARTHER() { }
void TTRACKINGRECT::DISTRIBUTESELECTEDHORIZONTALLY() { }
void TTRACKINGRECT::DISTRIBUTESELECTEDVERTICALLY() { }
void TTRACKINGRECT::ORDER() { }
// NUDGESELECTED, align_selected and BUTTONUP call this once m_rect holds the new place or size;
// here it does nothing.
void TTRACKINGRECT::RESIZED(TBOOLEAN) { }

void TTRACKINGRECT::align_selected(Align how)
{
    // The reference line: the outermost edge, or the mean of the centres.
    long reference = 0;
    long count = 0;
    long sum = 0;
    switch (how) {
    case align_lefts:
    // A start value beyond ordinary coordinates, so the first active rectangle replaces it; the
    // right and bottom edges start from the other end.
    case align_tops: reference = 999999; break;
    case align_rights:
    case align_bottoms: reference = -999999; break;
    default: break;
    }
    for (TTRACKINGRECT *r = this; r; r = r->next) {
        if (!r->active())
            continue;
        const TRECTANGLE &q = r->m_rect;
        ++count;
        switch (how) {
        case align_lefts: reference = std::min<long>(reference, q.left); break;
        case align_rights: reference = std::max<long>(reference, long { q.left } + q.width); break;
        case align_tops: reference = std::min<long>(reference, q.top); break;
        case align_bottoms: reference = std::max<long>(reference, long { q.top } + q.height); break;
        // Centres are summed here and averaged below. Lefts 10 and 50 with widths 20 and 40 have
        // centres 20 and 70, mean 45, and the new lefts are 35 and 25.
        case align_hcenters: sum += q.left + q.width / 2; break;
        case align_vcenters: sum += q.top + q.height / 2; break;
        }
    }
    // With no active rectangle there is nothing to move, and the mean would divide by zero.
    if (count == 0)
        return;
    if (how == align_hcenters || how == align_vcenters)
        reference = sum / count;
    // A second pass is needed because the reference is known only after every active rectangle has
    // been looked at.
    for (TTRACKINGRECT *r = this; r; r = r->next) {
        if (!r->active())
            continue;
        TRECTANGLE q = r->m_rect;
        switch (how) {
        case align_lefts: q.left = static_cast<std::int32_t>(reference); break;
        case align_rights: q.left = static_cast<std::int32_t>(reference - q.width); break;
        // Dividing by -2 rounds toward zero just as the first pass did: a width of 5 counts as 2
        // both times, so a rectangle already on the line stays put.
        case align_hcenters: q.left = static_cast<std::int32_t>(reference + q.width / -2); break;
        case align_tops: q.top = static_cast<std::int32_t>(reference); break;
        case align_bottoms: q.top = static_cast<std::int32_t>(reference - q.height); break;
        case align_vcenters: q.top = static_cast<std::int32_t>(reference + q.height / -2); break;
        }
        r->place(q);
        r->RESIZED(1);
    }
}

void TTRACKINGRECT::ALIGNSELECTEDLEFTS() { align_selected(align_lefts); }
void TTRACKINGRECT::ALIGNSELECTEDHCENTERS() { align_selected(align_hcenters); }
void TTRACKINGRECT::ALIGNSELECTEDRIGHTS() { align_selected(align_rights); }
void TTRACKINGRECT::ALIGNSELECTEDTOPS() { align_selected(align_tops); }
void TTRACKINGRECT::ALIGNSELECTEDVCENTERS() { align_selected(align_vcenters); }
void TTRACKINGRECT::ALIGNSELECTEDBOTTOMS() { align_selected(align_bottoms); }

// Painting.

void TTRACKINGRECT::PAINT(TRECTANGLE &area)
{
    // The chain is drawn from its end to the head, so that the head ends
    // on top; the head then puts the handles on.
    if (next) {
        // Tells the next rectangle that it is painted from within the chain, so it draws itself
        // and leaves the handles to the head. It clears the flag on its way out, so the flag has
        // to be set for every painting.
        next->m_painting = 1;
        next->PAINT(area);
    }
    DRAWRECT();
    if (m_painting) {
        m_painting = 0;
        return;
    }
    // Runs after the whole chain is drawn, so that no rectangle covers another's handles, and once
    // per rectangle, since a second inversion would take them off.
    for (TTRACKINGRECT *r = this; r; r = r->next)
        if (r->m_selected)
            r->INVERTHANDLES();
    m_painting = 0;
}

void TTRACKINGRECT::DRAWRECT()
{
    if (!m_window)
        return;
    TPEN pen(m_window);
    pen.SETCOLOR(TRGB(0, 0, 0));
    pen.RECTANGLE(m_rect, nullptr);
}

void TTRACKINGRECT::INVERTHANDLES()
{
    if (!m_window)
        return;
    TPOINT corner[4];
    corners_of(m_rect, corner);
    // Locked rectangles get hollow handles, others filled ones. Both are inverted, so taking
    // handles off needs the same m_locked and m_rect as putting them on.
    if (m_locked) {
        TPEN pen(m_window);
        pen.SETCOLOR(TRGB(0, 0, 0));
        pen.SETMODE(GDIMODEINVERT);
        for (TPOINT &c : corner) {
            TRECTANGLE handle(c.x - 2, c.y - 2, 4, 4);
            pen.RECTANGLE(handle, nullptr);
        }
    } else {
        TBRUSH brush(m_window);
        brush.SETCOLOR(TRGB(0, 0, 0));
        brush.SETMODE(GDIMODEINVERT);
        for (TPOINT &c : corner) {
            TRECTANGLE handle(c.x - 2, c.y - 2, 5, 5);
            brush.RECTANGLE(handle, nullptr);
        }
    }
}

void TTRACKINGRECT::draw_dotted(const TRECTANGLE &outline) const
{
    if (!m_window)
        return;
    TPEN pen(m_window);
    pen.SETCOLOR(TRGB(0, 0, 0));
    // With a black pen this mode inverts the pixels, so the same outline drawn again disappears.
    pen.SETMODE(GDIMODENOTXOR);
    TRECTANGLE r = outline;
    pen.RECTANGLE(r, m_pattern);
}

void TTRACKINGRECT::draw_band() const
{
    if (!m_window)
        return;
    TPEN pen(m_window);
    pen.SETCOLOR(TRGB(0, 0, 0));
    pen.SETMODE(GDIMODENOTXOR);
    // The band is read from m_anchor and m_last, so neither may change between drawing it and
    // taking it off.
    TPOINT from = m_anchor;
    TPOINT to = m_last;
    pen.RECTANGLE(from, to, m_pattern);
}

// The drag.

namespace {

// Which coordinate a snap moves: x snaps to vertical guidelines, y to
// horizontal ones.
enum class Axis { x, y };

// A type other than GUIDELINEHORIZONTAL counts as vertical.
bool guides(const TTRACKINGGUIDELINE &g, Axis axis) { return (g.type != GUIDELINEHORIZONTAL) == (axis == Axis::x); }

// Where the near edge of a moved outline of the size given lands on one
// axis. The grid first: the far edge, else the near one; then the
// guidelines, each measured from the unsnapped place, a later one winning
// over an earlier one. True when anything snapped.
bool snap_moved_edge(long &near, long size, Axis axis, const TTRACKINGGUIDELINE *guidelines, long origin, long grid, long reach)
{
    // Guidelines measure from this value, so a grid snap can neither bring one into reach nor take
    // it out.
    const long free = near;
    bool snapped = false;
    long edge = near + size;
    // The far edge has first call: near 8 and size 23 with grid 10 and reach 2 put it at 31, which
    // snaps to 30, so near becomes 7 although 8 alone would go to 10. A guideline at 35 with reach
    // 4 then overrides this with 35 - 23 = 12.
    if (snap_to_grid(edge, origin, grid, reach)) {
        near = edge - size;
        snapped = true;
    } else if (snap_to_grid(near, origin, grid, reach)) {
        snapped = true;
    }
    for (const TTRACKINGGUIDELINE *g = guidelines; g; g = g->next) {
        if (!guides(*g, axis))
            continue;
        if (within(free + size, g->position, g->reach)) {
            near = g->position - size;
            snapped = true;
        } else if (within(free, g->position, g->reach)) {
            near = g->position;
            snapped = true;
        }
    }
    return snapped;
}

// A resizing point on one axis: the grid, then each guideline in turn
// from the place the ones before left it.
void snap_resize_point(long &c, Axis axis, const TTRACKINGGUIDELINE *guidelines, long origin, long grid, long reach)
{
    snap_to_grid(c, origin, grid, reach);
    // Snaps can follow one another: without a grid, 48 goes to a guideline at 50 and from there to
    // a later one at 52, each with reach 3.
    for (const TTRACKINGGUIDELINE *g = guidelines; g; g = g->next)
        if (guides(*g, axis) && within(c, g->position, g->reach))
            c = g->position;
}

} // namespace

// Returns a rectangle only when one of its handles was hit. A press inside a selected rectangle
// returns null but sets drag_move, and with shift it leaves the mode at drag_none, so that
// press_elsewhere can take the selection off. The first selected rectangle that matches wins, its
// handles before its inside.
TTRACKINGRECT *TTRACKINGRECT::press_on_selected(const TPOINT &point, bool shift)
{
    for (TTRACKINGRECT *r = this; r; r = r->next) {
        if (!r->m_selected)
            continue;
        TPOINT corner[4];
        corners_of(r->m_rect, corner);
        // Tried bottom-right, bottom-left, top-right, top-left; the anchor
        // is the opposite corner.
        static constexpr int order[4] = { 3, 2, 1, 0 };
        static constexpr DragMode modes[4] = { drag_bottom_right, drag_bottom_left, drag_top_right, drag_top_left };
        for (int i = 0; i < 4; ++i) {
            if (on_handle(corner[order[i]], point)) {
                m_drag_mode = modes[i];
                // Opposite corners have numbers that add up to 3, such as bottom-right 3 and
                // top-left 0. This replaces the anchor BUTTONDOWN set to the pressed point.
                m_anchor = corner[3 - order[i]];
                return r;
            }
        }
        if (r->m_rect.POINTIN(point)) {
            if (!shift)
                m_drag_mode = drag_move;
            return nullptr;
        }
    }
    return nullptr;
}

bool TTRACKINGRECT::press_elsewhere(const TPOINT &point, TTRACKINGGUIDELINE *guidelines, bool shift)
{
    TTRACKINGRECT *hit = nullptr;
    // The search starts at the head, which is painted last, so the rectangle on top is taken.
    for (TTRACKINGRECT *r = this; r && !hit; r = r->next)
        if (r->m_rect.POINTIN(point))
            hit = r;
    if (hit && hit->m_selected) {
        if (shift) {
            hit->SELECT(0);
            return false;
        }
        m_drag_mode = drag_move;
        return true;
    }
    if (hit) {
        // A click selects; a drag starts only with the next press.
        if (!shift)
            SELECTALL(0);
        hit->SELECT(1);
        return false;
    }
    for (TTRACKINGGUIDELINE *g = guidelines; g; g = g->next) {
        bool vertical = g->type != GUIDELINEHORIZONTAL;
        // A press within reach of a guideline starts no band and leaves the selection as it is.
        if (within(vertical ? point.x : point.y, g->position, g->reach))
            return false;
    }
    if (!shift)
        SELECTALL(0);
    // The mode stays drag_none; together with a controller that means a selection band is under
    // way. Anchor and last point are still equal here, so the band starts without extent.
    draw_band();
    m_controller = std::make_unique<TMOUSECONTROLLER>(m_window, 1);
    return false;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface passes points by value
void TTRACKINGRECT::BUTTONDOWN(TPOINT point, TTRACKINGGUIDELINE *guidelines)
{
    m_anchor = point;
    m_last = point;
    m_drag_mode = drag_none;
    m_target = nullptr;
    bool shift = shift_held();
    for (TTRACKINGRECT *r = this; r; r = r->next) {
        r->m_outline = r->m_rect;
        // The offset of the pointer inside the rectangle: a press at (30, 25) on one at (10, 20)
        // gives (20, 5). Every rectangle gets one, as several may move together.
        r->m_grab.SET(long { point.x } - r->m_rect.left, long { point.y } - r->m_rect.top);
        r->m_last = point;
    }

    // A handle of a selected rectangle, or the inside of one.
    TTRACKINGRECT *handled = press_on_selected(point, shift);
    if (m_drag_mode == drag_none && !press_elsewhere(point, guidelines, shift))
        return;

    if (m_drag_mode == drag_move) {
        for (TTRACKINGRECT *r = this; r; r = r->next)
            if (r->active())
                r->draw_dotted(r->m_outline);
        m_controller = std::make_unique<TMOUSECONTROLLER>(m_window, 1);
        return;
    }

    // A resize by a handle; a locked rectangle keeps its shape.
    if (handled && !handled->m_locked) {
        m_target = handled;
        handled->draw_dotted(handled->m_outline);
        m_controller = std::make_unique<TMOUSECONTROLLER>(m_window, 1);
    }
}

void TTRACKINGRECT::follow_move(const TPOINT &point, const TTRACKINGGUIDELINE *guidelines, const TPOINT &origin, long grid, long reach)
{
    TRECTANGLE &o = m_outline;
    draw_dotted(o);
    // The place comes from the pointer and the grab offset, not from the last outline, so snaps do
    // not add up and the outline comes loose once the pointer is far enough away. Each rectangle
    // snaps by itself, so their distances can change.
    long left = long { point.x } - m_grab.x;
    long top = long { point.y } - m_grab.y;
    const bool snapped_y = snap_moved_edge(top, o.height, Axis::y, guidelines, origin.y, grid, reach);
    const bool snapped_x = snap_moved_edge(left, o.width, Axis::x, guidelines, origin.x, grid, reach);
    o.left = static_cast<std::int32_t>(left);
    o.top = static_cast<std::int32_t>(top);
    if (!snapped_x)
        m_last.x = point.x;
    if (!snapped_y)
        m_last.y = point.y;
    draw_dotted(o);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface passes points by value
void TTRACKINGRECT::MOVETO(TPOINT point, TTRACKINGGUIDELINE *guidelines, TPOINT origin, long grid, long reach)
{
    if (!m_controller)
        return;
    if (m_drag_mode == drag_none) {
        // Off at the old point, then on at the new one.
        draw_band();
        m_last = point;
        draw_band();
        return;
    }
    if (m_drag_mode == drag_move) {
        for (TTRACKINGRECT *r = this; r; r = r->next)
            if (r->active())
                r->follow_move(point, guidelines, origin, grid, reach);
        return;
    }
    // Resizing by a handle: the point snaps, then the anchor and the point
    // span the new outline.
    long x = point.x;
    long y = point.y;
    snap_resize_point(y, Axis::y, guidelines, origin.y, grid, reach);
    snap_resize_point(x, Axis::x, guidelines, origin.x, grid, reach);
    if (m_target && !m_target->m_locked) {
        TRECTANGLE &o = m_target->m_outline;
        m_target->draw_dotted(o);
        // The minimum and the distance keep the size from going negative when the point crosses
        // the anchor: with the anchor at 10, a point at 30 gives left 10 and width 20, a point at
        // 4 gives left 4 and width 6.
        o.SET(std::min<long>(x, m_anchor.x), std::min<long>(y, m_anchor.y), std::labs(x - m_anchor.x), std::labs(y - m_anchor.y));
        m_target->draw_dotted(o);
    }
    m_last.SET(x, y);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface passes points by value
void TTRACKINGRECT::BUTTONUP(TPOINT point)
{
    if (!m_controller)
        return;
    if (m_drag_mode == drag_move) {
        for (TTRACKINGRECT *r = this; r; r = r->next) {
            if (!r->active())
                continue;
            r->draw_dotted(r->m_outline);
            // A press and release without movement reports nothing and repaints nothing.
            if (r->m_outline.left != r->m_rect.left || r->m_outline.top != r->m_rect.top) {
                r->place(r->m_outline);
                r->RESIZED(1);
            }
        }
    } else if (m_drag_mode == drag_none) {
        // The band has to come off before m_last and the anchor change, since it is drawn from
        // them.
        draw_band();
        m_last = point;
        // Sorts the two points so that the anchor is top-left, whichever way the band was drawn.
        if (m_anchor.x > m_last.x)
            std::swap(m_anchor.x, m_last.x);
        if (m_anchor.y > m_last.y)
            std::swap(m_anchor.y, m_last.y);
        bool shift = shift_held();
        for (TTRACKINGRECT *r = this; r; r = r->next) {
            const TRECTANGLE &q = r->m_rect;
            bool inside = q.left >= m_anchor.x && long { q.left } + q.width <= m_last.x && q.top >= m_anchor.y
                && long { q.top } + q.height <= m_last.y;
            // Only rectangles wholly inside the band count. Without shift a selected one stays
            // selected; with shift, read again at the release, each one inside changes over.
            if (inside && (!r->m_selected || shift)) {
                r->INVERTHANDLES();
                r->m_selected = r->m_selected ? 0 : 1;
            }
        }
    } else if (m_target && !m_target->m_locked) {
        TTRACKINGRECT *t = m_target;
        t->draw_dotted(t->m_outline);
        if (!(t->m_outline == t->m_rect))
            t->place(t->m_outline);
        // A corner released level with its anchor leaves a width or height of 0, which is raised
        // to 1 before RESIZED is called.
        t->m_rect.width = std::max<std::int32_t>(t->m_rect.width, 1);
        t->m_rect.height = std::max<std::int32_t>(t->m_rect.height, 1);
        t->RESIZED(1);
    }
    m_target = nullptr;
    // Ends the drag of whichever kind; later moves find no controller and are ignored.
    m_controller.reset();
}

// True for a move, a resize and a selection band alike, but only on the rectangle that received
// BUTTONDOWN, as the others hold no controller for it.
TBOOLEAN TTRACKINGRECT::TRACKING() { return m_controller ? 1 : 0; }
