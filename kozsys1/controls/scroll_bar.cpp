/*
 * Draws a scroll bar, turns mouse and key input into position changes, and reports those changes
 * through notify. Geometry flows from thumb_span to part_rect, which both paint and the hit test
 * in part_at use, so what is drawn and what reacts stay in step. User moves go through move_to,
 * which clamps, stores and notifies; set_range and set_position change the position silently. A
 * press records the held part and captures the mouse; arrows and page areas then repeat from a
 * screen ticker until the button is let go. Lengths along the bar count from its drawn end, which
 * lies m_bleed pixels before the client area.
 */
#include "kozsys1/controls/scroll_bar.h"

#include "kozsys1/window/look_3d.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>

namespace {

// A press steps at once, again after 400 ms and then every 60 ms, so holding for 520 ms gives
// steps at 0, 400, 460 and 520.
constexpr std::uint32_t first_repeat_ms = 400;
constexpr std::uint32_t repeat_ms = 60;
constexpr int shortest_thumb = 8;

std::uint32_t now() { return koz::screen_exists() ? koz::Screen::get().backend().milliseconds() : 0; }

} // namespace

TSCROLLBAR::TSCROLLBAR(TWINDOW *owner, long x, long y, long width, long height, unsigned short id)
    : TCONTROL(owner, x, y, width, height, id)
{
}

// The ticker's callback holds this object's address, so it has to be removed before the object
// goes.
TSCROLLBAR::~TSCROLLBAR() { stop_repeat(); }

void TSCROLLBAR::ENABLEVERTICAL()
{
    m_vertical = true;
    INVALIDATE();
}

void TSCROLLBAR::ENABLEHORIZONTAL()
{
    m_vertical = false;
    INVALIDATE();
}

void TSCROLLBAR::set_range(long minimum, long maximum)
{
    // A maximum below the minimum collapses the range to one value, which keeps m_min <= m_max as
    // std::clamp requires.
    maximum = std::max(minimum, maximum);
    if (minimum == m_min && maximum == m_max)
        return;
    m_min = minimum;
    m_max = maximum;
    m_pos = std::clamp(m_pos, m_min, m_max);
    INVALIDATE();
}

void TSCROLLBAR::set_page(long page)
{
    page = std::max(0L, page);
    if (page == m_page)
        return;
    m_page = page;
    INVALIDATE();
}

// At least 1, so that an arrow always has a distance to move.
void TSCROLLBAR::set_line(long line) { m_line = std::max(1L, line); }

void TSCROLLBAR::set_position(long position)
{
    long p = std::clamp(position, m_min, m_max);
    if (p != m_pos) {
        m_pos = p;
        INVALIDATE();
    }
}

// Half the length at most, so the two arrows never overlap on a very short bar; the track between
// them may then shrink to nothing.
int TSCROLLBAR::arrow_length() const { return std::min(thickness(), length() / 2); }

// Positions run up to m_max inclusive and a page extends beyond that, so the whole content is span
// + page. With a track of 100, a range of 0 to 300, a page of 100 and position 40, the size is 100
// * 100 / 400 = 25, the room left is 75 and the offset is 75 * 40 / 300 = 10.
void TSCROLLBAR::thumb_span(int &start, int &size) const
{
    int track = length() - 2 * arrow_length();
    // The span of positions is a 64-bit sum so that any range of longs
    // keeps its proportions without overflowing.
    long long span = static_cast<long long>(m_max) - m_min;
    if (m_page > 0)
        size = static_cast<int>(std::min<long long>(track, track * static_cast<long long>(m_page) / (span + m_page)));
    else
        size = thickness();
    // A huge range would shrink the thumb to nothing, so it keeps 8 pixels, or the whole track
    // where that is shorter.
    size = std::max(size, std::min(shortest_thumb, track));
    int room = track - size;
    int offset = span > 0 ? static_cast<int>(room * (static_cast<long long>(m_pos) - m_min) / span) : 0;
    start = arrow_length() + offset;
}

// The inverse of thumb_span: takes where the thumb should start and gives the position, rounded to
// the nearest. With room 75 and span 300, an offset of 10 gives (3000 + 37) / 75 = 40.
long TSCROLLBAR::position_at(int along) const
{
    int start = 0;
    int size = 0;
    thumb_span(start, size);
    int room = length() - 2 * arrow_length() - size;
    // A thumb that fills the track cannot move, and the division below needs a room above zero.
    if (room <= 0)
        return m_min;
    long long span = static_cast<long long>(m_max) - m_min;
    long long offset = std::clamp(along - arrow_length(), 0, room);
    return static_cast<long>(m_min + (offset * span + room / 2) / room);
}

// Gives the part in client coordinates, empty when it has no extent. With length 132, arrows of 16
// and a thumb of 25 starting at 26, the back page covers 16 to 26, the thumb 26 to 51, the forward
// page 51 to 116 and the forward arrow 116 to 132.
koz::Rect TSCROLLBAR::part_rect(Part part) const
{
    int a = arrow_length();
    int len = length();
    int thick = thickness();
    int start = 0;
    int size = 0;
    thumb_span(start, size);
    int from = 0;
    int to = 0;
    switch (part) {
    case Part::back_arrow: to = a; break;
    case Part::forward_arrow:
        from = len - a;
        to = len;
        break;
    case Part::back_page:
        from = a;
        to = start;
        break;
    case Part::forward_page:
        from = start + size;
        to = len - a;
        break;
    case Part::thumb:
        // With nothing to scroll or the bar disabled there is no thumb, so part_at finds no part
        // in its place.
        if (m_max <= m_min || !enabled())
            return {};
        from = start;
        to = start + size;
        break;
    case Part::none: return {};
    }
    if (to <= from)
        return {};
    return m_vertical ? koz::Rect { 0, from - m_bleed, thick, to - from } : koz::Rect { from - m_bleed, 0, to - from, thick };
}

TSCROLLBAR::Part TSCROLLBAR::part_at(int x, int y) const
{
    for (Part p : { Part::thumb, Part::back_arrow, Part::forward_arrow, Part::back_page, Part::forward_page })
        if (part_rect(p).contains(x, y))
            return p;
    return Part::none;
}

bool TSCROLLBAR::move_to(long position, NOTIFICATIONCODES code)
{
    long p = std::clamp(position, m_min, m_max);
    // At an end of the range nothing changes, so no notification goes out and the false result
    // tells the wheel code to skip its end notice.
    if (p == m_pos)
        return false;
    // Stored before notify, so a handler that asks for the position gets the new one.
    m_pos = p;
    INVALIDATE();
    notify(code);
    return true;
}

bool TSCROLLBAR::step(Part part)
{
    // Without a page size a page step still moves by one.
    long page = std::max(1L, m_page);
    switch (part) {
    case Part::back_arrow: return move_to(m_pos - m_line, NOTIFY_SCROLLLINEBACK);
    case Part::forward_arrow: return move_to(m_pos + m_line, NOTIFY_SCROLLLINEFORWARD);
    case Part::back_page: return move_to(m_pos - page, NOTIFY_SCROLLPAGEBACK);
    case Part::forward_page: return move_to(m_pos + page, NOTIFY_SCROLLPAGEFORWARD);
    default: return false;
    }
}

void TSCROLLBAR::start_repeat()
{
    m_next_repeat = now() + first_repeat_ms;
    // One ticker at most: a further press while one is registered only resets the time of the
    // first repeat.
    if (m_ticker < 0 && koz::screen_exists())
        m_ticker = koz::Screen::get().add_ticker([this] { tick(); });
}

void TSCROLLBAR::stop_repeat()
{
    if (m_ticker >= 0 && koz::screen_exists())
        koz::Screen::get().remove_ticker(m_ticker);
    m_ticker = -1;
}

void TSCROLLBAR::tick()
{
    if (m_held == Part::none || m_held == Part::thumb)
        return;
    std::uint32_t t = now();
    // The clock may jump; each tick repeats at most a few steps.
    for (int i = 0; i < 4 && static_cast<std::int32_t>(t - m_next_repeat) >= 0; ++i) {
        // Advanced even when the step is skipped, so a pointer that returns to the part does not
        // set off a burst of missed steps.
        m_next_repeat += repeat_ms;
        // The page part repeats only while the pointer is still over it
        // (the thumb moves towards the pointer and stops under it).
        int x = m_vertical ? 0 : m_pointer_along - m_bleed;
        int y = m_vertical ? m_pointer_along - m_bleed : 0;
        if (!m_held_inside || part_at(x, y) != m_held)
            continue;
        step(m_held);
    }
    // Still behind after four steps, the backlog is dropped. A tick 1000 ms late makes four steps
    // and waits 60 ms from now.
    if (static_cast<std::int32_t>(t - m_next_repeat) >= 0)
        m_next_repeat = t + repeat_ms;
}

bool TSCROLLBAR::mouse(const koz::ControlMouse &event)
{
    using koz::EventType;
    if (event.type == EventType::wheel) {
        // Three lines a notch, away from the user scrolling back.
        long by = 3L * m_line * event.wheel;
        if (move_to(m_pos - by, by > 0 ? NOTIFY_SCROLLLINEBACK : NOTIFY_SCROLLLINEFORWARD))
            notify(NOTIFY_SCROLLEND);
        return true;
    }
    if (event.button != koz::MouseButton::left)
        return false;
    int along = (m_vertical ? event.y : event.x) + m_bleed;
    switch (event.type) {
    case EventType::button_down:
    // The second press of a fast pair arrives as a double click and has to act like any other
    // press.
    case EventType::double_click: {
        Part part = part_at(event.x, event.y);
        if (part == Part::none)
            return true;
        m_held = part;
        m_held_inside = true;
        m_pointer_along = along;
        capture_mouse(true);
        if (part == Part::thumb) {
            koz::Rect t = part_rect(Part::thumb);
            // Keeps the distance from the thumb's start to the pointer, so the thumb does not jump
            // when grabbed. Pressed at 40 on a thumb starting at 36, it stores 4, which each move
            // subtracts again.
            m_drag_offset = along - (m_vertical ? t.y : t.x) - m_bleed;
        } else {
            step(part);
            start_repeat();
        }
        INVALIDATE();
        return true;
    }
    case EventType::mouse_move:
        if (m_held == Part::none)
            return false;
        m_pointer_along = along;
        m_held_inside = event.inside;
        if (m_held == Part::thumb)
            move_to(position_at(along - m_drag_offset), NOTIFY_SCROLLTHUMBTRACK);
        // Needed even when the position stays, because a held arrow or page area looks different
        // once the pointer leaves it.
        INVALIDATE();
        return true;
    case EventType::button_up: {
        if (m_held == Part::none)
            return false;
        Part was = m_held;
        // The hold, the ticker and the capture all end before the notifications, so handlers find
        // the bar at rest.
        m_held = Part::none;
        stop_repeat();
        capture_mouse(false);
        INVALIDATE();
        if (was == Part::thumb)
            notify(NOTIFY_SCROLLTHUMBPOSITION);
        notify(NOTIFY_SCROLLEND);
        return true;
    }
    default: return false;
    }
}

bool TSCROLLBAR::key(const koz::Event &event)
{
    // The event type key_up is a key being released, while koz::key_up below is the Up arrow.
    // Releasing a scrolling key ends the scroll, whether or not the position changed.
    if (event.type == koz::EventType::key_up) {
        switch (event.key) {
        case koz::key_up:
        case koz::key_down:
        case koz::key_left:
        case koz::key_right:
        case koz::key_page_up:
        case koz::key_page_down:
        case koz::key_home:
        case koz::key_end: notify(NOTIFY_SCROLLEND); return true;
        default: return false;
        }
    }
    if (event.type != koz::EventType::key_down)
        return false;
    switch (event.key) {
    case koz::key_up:
    case koz::key_left: step(Part::back_arrow); return true;
    case koz::key_down:
    case koz::key_right: step(Part::forward_arrow); return true;
    case koz::key_page_up: step(Part::back_page); return true;
    case koz::key_page_down: step(Part::forward_page); return true;
    case koz::key_home: move_to(m_min, NOTIFY_SCROLLTOP); return true;
    case koz::key_end: move_to(m_max, NOTIFY_SCROLLBOTTOM); return true;
    default: return false;
    }
}

void TSCROLLBAR::paint(const TRECTANGLE &)
{
    koz::WindowCanvas canvas(window());
    if (!canvas.ok())
        return;
    koz::Painter &p = canvas.painter();
    namespace look = koz::look;
    std::uint32_t face = look::colour(koz::COLOR_BTNFACE);
    bool usable = enabled() && m_max > m_min;
    // The track first, then the arrows and the thumb over it.
    koz::Rect all = m_vertical ? koz::Rect { 0, -m_bleed, width() + m_bleed, height() + 2 * m_bleed }
                               : koz::Rect { -m_bleed, 0, width() + 2 * m_bleed, height() + m_bleed };
    p.fill_rect(all, look::colour(koz::COLOR_SCROLLBAR));
    for (Part page : { Part::back_page, Part::forward_page }) {
        koz::Rect r = part_rect(page);
        if (m_held == page && m_held_inside)
            p.fill_rect(r, koz::black);
    }
    std::uint32_t ink = usable ? koz::black : look::colour(koz::COLOR_GRAYTEXT);
    for (Part arrow : { Part::back_arrow, Part::forward_arrow }) {
        koz::Rect r = part_rect(arrow);
        if (r.empty())
            continue;
        bool held = m_held == arrow && m_held_inside;
        p.fill_rect(r, face);
        p.rect_outline(r, koz::black);
        koz::Rect inner { r.x + 1, r.y + 1, r.w - 2, r.h - 2 };
        if (held)
            p.rect_outline(inner, look::colour(koz::COLOR_BTNSHADOW));
        else
            look::raised_bevel(p, inner, 1);
        // A held arrow's glyph shifts by one pixel right and down to look pressed in.
        koz::Rect glyph = held ? inner.translated(1, 1) : inner;
        bool back = arrow == Part::back_arrow;
        look::Arrow dir = m_vertical ? (back ? look::Arrow::up : look::Arrow::down) : (back ? look::Arrow::left : look::Arrow::right);
        look::arrow(p, glyph, dir, ink);
    }
    koz::Rect thumb = part_rect(Part::thumb);
    if (usable && !thumb.empty()) {
        // The thumb's frame shares its edge with an arrow box it touches.
        thumb = m_vertical ? koz::Rect { thumb.x, thumb.y - 1, thumb.w, thumb.h + 2 }
                           : koz::Rect { thumb.x - 1, thumb.y, thumb.w + 2, thumb.h };
        p.fill_rect(thumb, face);
        p.rect_outline(thumb, koz::black);
        look::raised_bevel(p, { thumb.x + 1, thumb.y + 1, thumb.w - 2, thumb.h - 2 }, 1);
        if (focused())
            look::focus_rect(p, { thumb.x + 3, thumb.y + 3, thumb.w - 6, thumb.h - 6 });
    }
    // The bar's own frame along the track's sides.
    p.rect_outline(all, koz::black);
}
