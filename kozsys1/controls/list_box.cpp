/*
 * Shows a scrollable list of text or owner-drawn lines, selects them by mouse and keyboard, and
 * lets lines be dragged from one list to another. The caret marks the current line and the anchor
 * the fixed end of a range; most clicks and keys go through move_caret, which updates both,
 * scrolls, and then notifies. The top line changes through scroll_to, apart from resets and the
 * clamp in update_bar, which also keeps the scroll bar in step. Painting goes line by line, either
 * straight to the list's canvas or through the draw operations with rectangles in the owner's
 * coordinates. During a drag the source list holds all the drag state, while the list under the
 * pointer is only asked whether it accepts and, at the end, given the drop.
 */
#include "kozsys1/controls/list_box.h"

#include "kozsys1/window/look_3d.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int bar_width = 16;
constexpr int drag_distance = 4;
constexpr int edge_band = 8;
constexpr std::uint32_t edge_scroll_ms = 100;
constexpr std::uint32_t typing_pause_ms = 1000;

// Without a screen there is no clock, and the time stays at 0.
std::uint32_t now() { return koz::screen_exists() ? koz::Screen::get().backend().milliseconds() : 0; }

// Folds the letters A to Z only; other bytes, accented letters included, compare as they are.
unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// The prefix must be folded already, as find_typed does when it collects characters; only the
// text's side is folded here.
bool starts_with_folded(const std::string &text, const std::string &prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (fold(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

// The buffer needs room for control_text_limit characters plus the closing zero, since its size is
// not passed. Longer text is cut to the limit.
void copy_out(char *buffer, const std::string &text)
{
    if (!buffer)
        return;
    std::size_t n = std::min(text.size(), koz::control_text_limit);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// The list box whose window (or a window inside it) is at a screen point.
TLISTBOX *list_at(int x, int y)
{
    // Climbs from the innermost window to its parents, so that a point on a list's own scroll bar
    // still finds the list.
    for (TWINDOW *w = koz::Screen::get().window_at(x, y); w; w = w->GETPARENT())
        if (auto *list = dynamic_cast<TLISTBOX *>(koz::control_of(w)))
            return list;
    return nullptr;
}

// The string is static because item_text and its callers hold a reference, which must outlive the
// call.
const std::string &empty_text()
{
    static const std::string empty;
    return empty;
}

} // namespace

// The bar has already moved when this runs, so the list just follows its position. The two codes
// passed over end a movement. The owner hears of a scroll only if the top line really changed.
TBOOLEAN TLISTBOX::BarEvents::EXECUTE(unsigned short, NOTIFICATIONCODES code)
{
    if (code == NOTIFY_SCROLLEND || code == NOTIFY_SCROLLTHUMBPOSITION)
        return 1;
    if (m_list.scroll_to(static_cast<short>(m_list.m_bar->position())))
        m_list.EXECUTE(NOTIFY_LISTSCROLLED);
    return 1;
}

TLISTBOX::TLISTBOX(TWINDOW *owner, long x, long y, long width, long height, unsigned short id)
    : TCONTROL(owner, x, y, width, height, id)
{
    window()->SETCONTROLEVENTHANDLER(&m_bar_events);
}

// A drag still running is cancelled first, while the window and the screen's ticker can still be
// reached; the ticker's function holds this list's address.
TLISTBOX::~TLISTBOX()
{
    if (m_drag)
        drag_end(false);
    // Another list's drag may still point here.
    if (koz::screen_exists())
        for (TCONTROL *c : controls_of(window()->top_level()))
            if (auto *list = dynamic_cast<TLISTBOX *>(c); list && list->m_drag_target == this)
                list->m_drag_target = nullptr;
    m_bar.reset();
    window()->SETCONTROLEVENTHANDLER(nullptr);
}

// The base operations of the list.

unsigned short TLISTBOX::EXECUTE(NOTIFICATIONCODES code)
{
    notify(code);
    return 0;
}

// The point was stored here by the source list's drag_to just before the call. Places without a
// line, such as the space below the last one, refuse the drag.
TBOOLEAN TLISTBOX::DRAGGING(TDRAG *drag)
{
    short line = line_at(m_drag_point.x, m_drag_point.y);
    return line >= 0 ? DRAGGINGOVERITEM(line, drag) : TBOOLEAN(0);
}

void TLISTBOX::DROP(TDRAG *drag)
{
    short line = line_at(m_drag_point.x, m_drag_point.y);
    if (line >= 0)
        DROPONITEM(line, drag);
}

// Goes by way of screen coordinates. With the list at (20, 30) in its owner, borders aside, the
// owner's point (20, 62) becomes (0, 32) here.
TPOINT TLISTBOX::owner_to_list(const TPOINT &point)
{
    TWINDOW *owner = GETOWNER();
    return owner ? koz::screen_to_client(window(), koz::client_to_screen(owner, point)) : point;
}

// With this answer start_drag finds no drag, and moving the mouse with the button down only
// selects.
TBOOLEAN TLISTBOX::DRAGITEM(short) { return 0; }
TBOOLEAN TLISTBOX::DRAGGINGOVERITEM(short, TDRAG *) { return 0; }
void TLISTBOX::DROPONITEM(short, TDRAG *) { }

// The base drawing operations get rectangles in the owner's coordinates,
// as an owner-drawn list passes them, and draw on the list itself.
// NOLINTBEGIN(performance-unnecessary-value-param): the interface passes rectangles by value
TBOOLEAN TLISTBOX::DRAWFOCUS(short line, TRECTANGLE rect)
{
    (void)line;
    koz::WindowCanvas canvas(window());
    if (!canvas.ok())
        return 1;
    TPOINT at = owner_to_list(TPOINT(rect.left, rect.top));
    koz::look::focus_rect(canvas.painter(), { at.x, at.y, rect.width, rect.height });
    return 1;
}

TBOOLEAN TLISTBOX::DRAWITEM(short line, TRECTANGLE rect)
{
    koz::WindowCanvas canvas(window());
    if (!canvas.ok())
        return 1;
    TPOINT at = owner_to_list(TPOINT(rect.left, rect.top));
    draw_line_text(canvas.painter(), line, { at.x, at.y, rect.width, rect.height }, false);
    return 1;
}

TBOOLEAN TLISTBOX::DRAWSELECTEDITEM(short line, TRECTANGLE rect)
{
    koz::WindowCanvas canvas(window());
    if (!canvas.ok())
        return 1;
    TPOINT at = owner_to_list(TPOINT(rect.left, rect.top));
    draw_line_text(canvas.painter(), line, { at.x, at.y, rect.width, rect.height }, true);
    return 1;
}
// NOLINTEND(performance-unnecessary-value-param)

// Styles.

void TLISTBOX::ENABLEBORDER()
{
    window()->ENABLEBORDER();
    layout();
}

// A second call changes nothing. A bar added before the window exists is created later, by CREATE.
void TLISTBOX::ENABLEVERTICALSCROLLING()
{
    if (m_bar)
        return;
    m_bar = std::make_unique<TSCROLLBAR>(window(), 0, 0, bar_width, 10, 0);
    m_bar->set_embedded(true);
    m_bar->set_range(0, 0);
    if (window()->created())
        m_bar->CREATE();
    layout();
}

void TLISTBOX::USETABSTOPS()
{
    m_tabs = true;
    INVALIDATE();
}

// Only stops later trimming in fit_height: height already cut off is not given back.
void TLISTBOX::USEACTUALSIZE() { m_actual_size = true; }

void TLISTBOX::ENABLEOWNERDRAW(short item_height)
{
    m_owner_draw = true;
    // At least 1, because rows are found by dividing by the height of a line.
    m_owner_height = std::max<short>(item_height, 1);
    layout();
}

void TLISTBOX::ENABLEMULTIPLESELECTION() { m_multiple = true; }

TBOOLEAN TLISTBOX::CREATE()
{
    TBOOLEAN made = TCONTROL::CREATE();
    if (m_bar)
        m_bar->CREATE();
    // The height is trimmed before layout so that the bar is measured against the final size.
    fit_height();
    layout();
    return made;
}

void TLISTBOX::SETFONT(TFONT &font)
{
    TCONTROL::SETFONT(font);
    layout();
}

void TLISTBOX::SETPOSITION(long x, long y, long width, long height, TBOOLEAN repaint)
{
    TCONTROL::SETPOSITION(x, y, width, height, repaint);
    fit_height();
    layout();
}

// Trims the list so that no partial line shows at the bottom. With lines of 16 and a height of
// 100, six rows fit and the 4 left over are cut off. A list lower than one line keeps its height.
void TLISTBOX::fit_height()
{
    if (m_actual_size)
        return;
    int h = item_height();
    int rows = std::max(1, height() / h);
    int excess = height() - rows * h;
    if (excess <= 0)
        return;
    // The excess is measured inside the window but taken from its outer height, which leaves the
    // border as it was. The window is moved directly, since the list's own SETPOSITION would call
    // back here.
    TWINDOW *w = window();
    koz::Rect r = w->outer_rect();
    w->SETPOSITION(r.x, r.y, r.w, r.h - excess, 1);
}

void TLISTBOX::layout()
{
    update_bar();
    INVALIDATE();
}

int TLISTBOX::item_height() const { return m_owner_draw ? m_owner_height : std::max(1, font().font().line_height()); }

// Counts whole rows only, and at least one, so that paging and the last top line stay meaningful
// in a very low list.
int TLISTBOX::rows_shown() const { return std::max(1, height() / item_height()); }

int TLISTBOX::text_width() const { return std::max(0, width() - (m_bar_shown ? bar_width : 0)); }

// Keeps the top line in range and makes the bar match the list. With 10 lines and 4 rows the last
// top line is 6, so the bar runs from 0 to 6 with a page of 4. The clamp comes before the early
// returns, so it holds for lists without a bar and while updates are held.
void TLISTBOX::update_bar()
{
    int count = static_cast<int>(m_items.size());
    int rows = rows_shown();
    short last_top = static_cast<short>(std::max(0, count - rows));
    if (m_top > last_top)
        m_top = last_top;
    if (!m_bar)
        return;
    // While updates are held the bar is brought up to date once, when
    // they are let go.
    if (updates_held()) {
        m_bar_stale = true;
        return;
    }
    m_bar_stale = false;
    bool needed = count > rows;
    m_bar->set_range(0, last_top);
    m_bar->set_page(rows);
    m_bar->set_line(1);
    m_bar->set_position(m_top);
    koz::Rect r = m_bar->window()->outer_rect();
    koz::Rect wanted { width() - bar_width, 0, bar_width, height() };
    if (r != wanted)
        m_bar->SETPOSITION(wanted.x, wanted.y, wanted.w, wanted.h, 1);
    // Showing or hiding the bar changes text_width, so every line has to be repainted, not just
    // the strip under the bar.
    if (needed != m_bar_shown) {
        m_bar_shown = needed;
        if (needed)
            m_bar->SHOW();
        else
            m_bar->hide();
        INVALIDATE();
    }
}

// Lines.

short TLISTBOX::ADDITEM(const char *text) { return ADDITEM(text, -1); }

// A position below 0 or past the end appends. Returns the new line's number, or -1 when the list
// is full.
short TLISTBOX::ADDITEM(const char *text, short at)
{
    // Line numbers are 16-bit: the list refuses the line that would need
    // number 32,767 + 1 rather than let numbers wrap negative.
    if (m_items.size() >= static_cast<std::size_t>(max_items))
        return -1;
    short count = GETITEMCOUNT();
    if (at < 0 || at > count)
        at = count;
    // The line is made empty in its place and filled afterwards, so the text goes straight into
    // it. The reference holds because nothing else is inserted in between.
    Item &added = at == count ? m_items.emplace_back() : *m_items.emplace(m_items.begin() + at);
    set_text(added.text, text);
    // Caret and anchor stay with their lines: with the caret on 3, inserting at 1 moves it to 4. A
    // caret of -1 is never moved, since the position is at least 0 here.
    if (m_caret >= at)
        ++m_caret;
    if (m_anchor >= at)
        ++m_anchor;
    // A held list is repainted whole when updates are let go, and a line
    // more never moves the top line: while held only the bar is marked.
    if (updates_held()) {
        m_bar_stale = m_bar != nullptr;
        return at;
    }
    // Only lines from here down that can be seen change.
    if (at < m_top + rows_shown() + 1)
        INVALIDATE();
    update_bar();
    return at;
}

// A null text gives an empty line. The length is measured only up to the limit, so a longer text
// is not read to its end.
void TLISTBOX::set_text(std::string &out, const char *text)
{
    // The same cut as every control text, into a string kept from the
    // lines a held reset let go when there is one (no allocation then).
    std::size_t n = text ? strnlen(text, koz::control_text_limit) : 0;
    if (!m_spare.empty()) {
        out = std::move(m_spare.back().text);
        m_spare.pop_back();
    }
    out.assign(text ? text : "", n);
}

void TLISTBOX::ENABLEUPDATE()
{
    // The base goes first, because update_bar would only mark the bar stale again while updates
    // are still held. If they are held even after this, the spare strings are kept too.
    TCONTROL::ENABLEUPDATE();
    if (updates_held())
        return;
    if (m_bar_stale)
        update_bar();
    // Lines a held reset let go whose strings the rebuild did not take
    // back (the room for them is kept, as the lines' own is).
    m_spare.clear();
}

// With -1 as the line, the first line whose whole text matches is removed, case included;
// otherwise the text is ignored and the number decides. Returns 0 when nothing was removed.
TBOOLEAN TLISTBOX::REMOVEITEM(const char *text, short line)
{
    if (line == -1) {
        std::string wanted = koz::control_text(text);
        auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item &i) { return i.text == wanted; });
        if (it == m_items.end())
            return 0;
        line = static_cast<short>(it - m_items.begin());
    }
    if (line < 0 || line >= GETITEMCOUNT())
        return 0;
    m_items.erase(m_items.begin() + line);
    short count = GETITEMCOUNT();
    // Runs after the erase. An index behind the removed line moves up with its line; one on the
    // removed line passes to the next line, or to the new last one. With three lines and the caret
    // on 2, removing 2 leaves it on 1; removing the only line leaves -1.
    auto adjust = [&](short &n) {
        if (n > line || n >= count)
            --n;
    };
    adjust(m_caret);
    adjust(m_anchor);
    if (m_press_line >= line)
        m_press_line = -1;
    update_bar();
    INVALIDATE();
    return 1;
}

void TLISTBOX::RESETLISTBOX()
{
    // A list rebuilt while updates are held keeps the old lines' strings
    // for the new ones until updates are let go.
    if (updates_held()) {
        // The swap hands over all the lines at once when nothing is kept yet. A second reset under
        // the same hold adds its lines to those still waiting, so neither set of strings is lost.
        if (m_spare.empty())
            m_spare.swap(m_items);
        else
            std::move(m_items.begin(), m_items.end(), std::back_inserter(m_spare));
    }
    m_items.clear();
    m_top = 0;
    m_caret = -1;
    m_anchor = -1;
    m_press_line = -1;
    m_pending_single = -1;
    update_bar();
    INVALIDATE();
}

short TLISTBOX::GETITEMCOUNT() const { return static_cast<short>(m_items.size()); }

// The reference is good only until the list changes. A number out of range gives the empty text.
const std::string &TLISTBOX::item_text(short line) const
{
    if (line < 0 || line >= GETITEMCOUNT())
        return empty_text();
    return m_items[static_cast<std::size_t>(line)].text;
}

// The buffer is written even for a line that does not exist: it then gets an empty string and the
// answer is 0.
TBOOLEAN TLISTBOX::GETITEM(char *buffer, short line) const
{
    copy_out(buffer, item_text(line));
    return line >= 0 && line < GETITEMCOUNT();
}

short TLISTBOX::GETSELECTIONCOUNT() const
{
    return static_cast<short>(std::count_if(m_items.begin(), m_items.end(), [](const Item &i) { return i.selected; }));
}

TBOOLEAN TLISTBOX::GETSELECTION(char *buffer, short n) const
{
    if (n >= 0) {
        short seen = 0;
        // The counter goes up only for selected lines, since the right side of the && is skipped
        // for the others.
        for (const Item &i : m_items)
            if (i.selected && seen++ == n) {
                copy_out(buffer, i.text);
                return 1;
            }
    }
    copy_out(buffer, empty_text());
    return 0;
}

// -1 clears the selection but leaves caret and anchor where they are. The owner is not notified,
// unlike with a change made by the user.
void TLISTBOX::SETSELECTION(short line)
{
    if (line < -1 || line >= GETITEMCOUNT())
        return;
    select_only(line);
    if (line >= 0) {
        m_caret = line;
        m_anchor = line;
        ensure_visible(line);
    }
}

TBOOLEAN TLISTBOX::ITEMISSELECTED(short line) const
{
    return line >= 0 && line < GETITEMCOUNT() && m_items[static_cast<std::size_t>(line)].selected;
}

void TLISTBOX::set_top_line(short line)
{
    scroll_to(line);
    // scroll_to moves the bar only when the top line changes; this also covers the case where it
    // was there already.
    if (m_bar)
        m_bar->set_position(m_top);
}

short TLISTBOX::line_at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= text_width() || y >= height())
        return -1;
    int line = m_top + y / item_height();
    return line < GETITEMCOUNT() ? static_cast<short>(line) : static_cast<short>(-1);
}

TRECTANGLE TLISTBOX::line_rect(short line) const
{
    int h = item_height();
    return TRECTANGLE(0, static_cast<long>(line - m_top) * h, text_width(), h);
}

// Selection and scrolling.

bool TLISTBOX::scroll_to(short top)
{
    short last_top = static_cast<short>(std::max(0, GETITEMCOUNT() - rows_shown()));
    top = std::clamp<short>(top, 0, last_top);
    if (top == m_top)
        return false;
    m_top = top;
    if (m_bar)
        m_bar->set_position(m_top);
    INVALIDATE();
    return true;
}

bool TLISTBOX::ensure_visible(short line)
{
    if (line < 0)
        return false;
    if (line < m_top)
        return scroll_to(line);
    int rows = rows_shown();
    if (line >= m_top + rows)
        return scroll_to(static_cast<short>(line - rows + 1));
    return false;
}

void TLISTBOX::invalidate_line(short line)
{
    // One row more than the whole ones is let through, for a partial line at the bottom. A line of
    // -1 falls out here, so callers may pass an old caret unchecked.
    if (line < m_top || line > m_top + rows_shown())
        return;
    TRECTANGLE r = line_rect(line);
    window()->INVALIDATE(r, 1);
}

// With -1 no line matches and all are deselected. The answer tells whether anything changed, so
// that a click on the line already selected alone sends no notification.
bool TLISTBOX::select_only(short line)
{
    bool changed = false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        bool want = static_cast<short>(i) == line;
        if (m_items[i].selected != want) {
            m_items[i].selected = want;
            invalidate_line(static_cast<short>(i));
            changed = true;
        }
    }
    return changed;
}

bool TLISTBOX::select_range(short from, short to)
{
    if (from > to)
        std::swap(from, to);
    bool changed = false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        short n = static_cast<short>(i);
        bool want = n >= from && n <= to;
        if (m_items[i].selected != want) {
            m_items[i].selected = want;
            invalidate_line(n);
            changed = true;
        }
    }
    return changed;
}

void TLISTBOX::move_caret(short line, bool shift, bool ctrl)
{
    short count = GETITEMCOUNT();
    if (count == 0)
        return;
    line = std::clamp<short>(line, 0, static_cast<short>(count - 1));
    short old = m_caret;
    m_caret = line;
    invalidate_line(old);
    invalidate_line(line);
    bool changed = false;
    if (!m_multiple) {
        changed = select_only(line);
        m_anchor = line;
    } else if (shift) {
        if (m_anchor < 0)
            m_anchor = old >= 0 ? old : line;
        changed = select_range(m_anchor, line);
    } else if (!ctrl) {
        changed = select_only(line);
        m_anchor = line;
    }
    bool scrolled = ensure_visible(line);
    // Notifications go out last, so that the owner sees caret, selection and top line in their
    // final state.
    if (changed)
        EXECUTE(NOTIFY_LISTSELECTIONCHANGED);
    if (scrolled)
        EXECUTE(NOTIFY_LISTSCROLLED);
}

// Collects typed characters into a prefix and moves to the next line beginning with it. The key
// counts as used even when no line matches; only an empty list passes it on.
bool TLISTBOX::find_typed(unsigned char c)
{
    short count = GETITEMCOUNT();
    if (count == 0)
        return false;
    std::uint32_t t = now();
    // The unsigned difference stays right when the millisecond clock wraps round to 0.
    if (m_typed.empty() || t - m_typed_at > typing_pause_ms)
        m_typed.clear();
    m_typed_at = t;
    m_typed += static_cast<char>(fold(c));
    // The same initial again steps to the next line that has it.
    bool repeated = m_typed.size() > 1 && std::all_of(m_typed.begin(), m_typed.end(), [&](char x) { return x == m_typed[0]; });
    std::string prefix = repeated ? m_typed.substr(0, 1) : m_typed;
    // A first or repeated letter starts behind the caret, so it steps on; a longer prefix starts
    // at the caret, so the line found by "r" stays while "re" still fits it. A start one past the
    // last line wraps to 0 through the remainder below.
    short start = m_caret < 0 ? 0 : static_cast<short>(m_typed.size() == 1 || repeated ? m_caret + 1 : m_caret);
    for (short i = 0; i < count; ++i) {
        short line = static_cast<short>((start + i) % count);
        if (starts_with_folded(m_items[static_cast<std::size_t>(line)].text, prefix)) {
            move_caret(line, false, false);
            return true;
        }
    }
    return true;
}

// Painting.

int TLISTBOX::tab_stop_width() const
{
    static const char sample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int average = std::max(1, font().font().text_width(sample, 52) / 52);
    return 8 * average;
}

// Draws the text piece by piece between tabs. A disabled list shows its selection without the
// highlight colours.
void TLISTBOX::draw_line_text(koz::Painter &p, short line, const koz::Rect &r, bool selected)
{
    namespace look = koz::look;
    bool disabled = !enabled();
    bool lit = selected && !disabled;
    p.fill_rect(r, look::colour(lit ? koz::COLOR_HIGHLIGHT : koz::COLOR_WINDOW));
    const std::string &text = item_text(line);
    const koz::Font &f = font().font();
    std::uint32_t ink = look::colour(lit ? koz::COLOR_HIGHLIGHTTEXT : koz::COLOR_WINDOWTEXT);
    int y = r.y + (r.h - f.line_height()) / 2;
    int x = r.x + 2;
    int stop = tab_stop_width();
    std::size_t from = 0;
    // The test includes the end itself, so a text that ends in a tab, or is empty, still goes
    // through a last, empty piece.
    while (from <= text.size()) {
        std::size_t tab = text.find('\t', from);
        std::size_t end = tab == std::string::npos ? text.size() : tab;
        long n = static_cast<long>(end - from);
        look::text(p, f, text.c_str() + from, n, x, y, ink, disabled);
        if (tab == std::string::npos)
            break;
        x += n > 0 ? f.text_width(text.c_str() + from, n) : 0;
        if (m_tabs) {
            int column = x - (r.x + 2);
            // Moves to the next stop strictly to the right: with stops every 48, column 20 goes to
            // 48 and column 48 to 96. Stops are counted from the text's left margin, so columns
            // line up across lines.
            x = r.x + 2 + (column / stop + 1) * stop;
        } else {
            x += f.text_width(" ", 1);
        }
        from = tab + 1;
    }
}

void TLISTBOX::paint(const TRECTANGLE &area)
{
    if (m_owner_draw) {
        paint_owner_drawn(area);
        return;
    }
    koz::WindowCanvas canvas(window());
    if (!canvas.ok())
        return;
    koz::Painter &p = canvas.painter();
    int h = item_height();
    int w = text_width();
    int first = std::max(0, static_cast<int>(area.top) / h);
    // Rounding down and including this row covers a line only partly inside the area.
    int last = std::min(height(), static_cast<int>(area.top + area.height)) / h;
    for (int row = first; row <= last; ++row) {
        int line = m_top + row;
        koz::Rect r { 0, row * h, w, h };
        if (line >= GETITEMCOUNT()) {
            // The first row without a line clears everything down to the bottom, so the loop can
            // stop there.
            p.fill_rect({ 0, row * h, w, height() - row * h }, koz::look::colour(koz::COLOR_WINDOW));
            break;
        }
        short n = static_cast<short>(line);
        draw_line_text(p, n, r, ITEMISSELECTED(n) != 0);
        if (n == m_caret && focused())
            koz::look::focus_rect(p, r, ITEMISSELECTED(n) && enabled() ? koz::look::colour(koz::COLOR_HIGHLIGHTTEXT) : koz::black);
    }
}

void TLISTBOX::paint_owner_drawn(const TRECTANGLE &area)
{
    int h = item_height();
    int w = text_width();
    int first = std::max(0, static_cast<int>(area.top) / h);
    int last = std::min(height(), static_cast<int>(area.top + area.height)) / h;
    {
        // The block ends the list's own canvas before any line is drawn, since the draw operations
        // open canvases of their own.
        koz::WindowCanvas canvas(window());
        if (!canvas.ok())
            return;
        int below = std::max(0, GETITEMCOUNT() - m_top) * h;
        if (below < height())
            canvas.painter().fill_rect({ 0, below, w, height() - below }, koz::look::colour(koz::COLOR_WINDOW));
    }
    // The lines are drawn by the owner's tools, in the owner's coordinates,
    // into this list: the owner borrows the list's painting area, one
    // line at a time.
    TWINDOW *owner = GETOWNER();
    const koz::Region *painting = window()->paint_clip();
    TPOINT origin = owner ? koz::screen_to_client(owner, koz::client_to_screen(window(), TPOINT(0, 0))) : TPOINT(0, 0);
    koz::Rect client = window()->screen_client_rect();
    for (int row = first; row <= last; ++row) {
        int line = m_top + row;
        if (line >= GETITEMCOUNT())
            break;
        short n = static_cast<short>(line);
        // The clip is in screen coordinates, while the rectangle handed to the draw operation is
        // in the owner's. It is cut to this one row and to the area being painted, so a line
        // cannot draw over its neighbours.
        koz::Region clip(koz::Rect { client.x, client.y + row * h, w, h });
        if (painting)
            clip.intersect(*painting);
        if (clip.empty())
            continue;
        if (owner)
            owner->lend_paint_clip(&clip);
        TRECTANGLE r(origin.x, origin.y + row * h, w, h);
        if (ITEMISSELECTED(n))
            DRAWSELECTEDITEM(n, r);
        else
            DRAWITEM(n, r);
        if (n == m_caret && focused()) {
            TRECTANGLE f(origin.x, origin.y + row * h, w, h);
            DRAWFOCUS(n, f);
        }
        if (owner)
            owner->lend_paint_clip(nullptr);
    }
}

// Input.

bool TLISTBOX::mouse(const koz::ControlMouse &event)
{
    using koz::EventType;
    // Handled before the drag test, so the wheel scrolls during a drag too. One unit moves three
    // lines, and a positive one moves towards the top.
    if (event.type == EventType::wheel) {
        if (scroll_to(static_cast<short>(m_top - 3 * event.wheel)))
            EXECUTE(NOTIFY_LISTSCROLLED);
        return true;
    }
    if (m_drag) {
        mouse_while_dragging(event);
        return true;
    }
    if (event.button != koz::MouseButton::left)
        return false;
    switch (event.type) {
    case EventType::double_click: double_click_at(event.x, event.y); return true;
    case EventType::button_down: press_at(event.x, event.y); return true;
    case EventType::mouse_move:
        if (!m_tracking)
            return false;
        track_to(event.x, event.y);
        return true;
    case EventType::button_up:
        if (!m_tracking)
            return false;
        release();
        return true;
    default: return false;
    }
}

void TLISTBOX::mouse_while_dragging(const koz::ControlMouse &event)
{
    TPOINT s = koz::client_to_screen(window(), TPOINT(event.x, event.y));
    if (event.type == koz::EventType::mouse_move)
        drag_to(s.x, s.y);
    else if (event.type == koz::EventType::button_up) {
        // The target is asked once more at the point of release, so the drop goes by where the
        // button came up and not by the last move.
        drag_to(s.x, s.y);
        drag_end(true);
    }
}

void TLISTBOX::double_click_at(int x, int y)
{
    short line = line_at(x, y);
    if (line < 0)
        return;
    // Ending the tracking here makes the button-up that follows a double click go unused, and
    // moving the mouse before it selects nothing.
    m_tracking = false;
    capture_mouse(false);
    move_caret(line, false, false);
    EXECUTE(NOTIFY_LISTDOUBLECLICK);
}

// Starts tracking even on empty space, so that a press below the last line can still become a
// selection by dragging. With m_press_line at -1 it cannot start a drag of items.
void TLISTBOX::press_at(int x, int y)
{
    short line = line_at(x, y);
    m_tracking = true;
    m_moved = false;
    m_drag_tried = false;
    m_press_line = line;
    m_press_x = x;
    m_press_y = y;
    m_pending_single = -1;
    capture_mouse(true);
    if (line < 0)
        return;
    bool shift = koz::Screen::get().key_down(koz::key_shift);
    bool ctrl = koz::Screen::get().key_down(koz::key_control);
    if (m_multiple && ctrl)
        toggle_line(line);
    else if (m_multiple && !shift && ITEMISSELECTED(line))
        press_on_selected(line);
    else
        move_caret(line, shift, false);
}

// Ctrl and click flips one line and leaves the others alone. The line becomes the anchor for a
// later Shift selection.
void TLISTBOX::toggle_line(short line)
{
    m_items[static_cast<std::size_t>(line)].selected = !m_items[static_cast<std::size_t>(line)].selected;
    invalidate_line(line);
    short old = m_caret;
    m_caret = line;
    m_anchor = line;
    invalidate_line(old);
    EXECUTE(NOTIFY_LISTSELECTIONCHANGED);
}

void TLISTBOX::press_on_selected(short line)
{
    // Perhaps the start of a drag of all the selected lines: the selection
    // narrows only when the button comes up.
    m_pending_single = line;
    short old = m_caret;
    m_caret = line;
    m_anchor = line;
    invalidate_line(old);
    invalidate_line(line);
}

// Decides what a movement with the button down means: nothing yet, a drag of items, or selecting.
// Distances are compared as squares: 3 across and 2 down give 13, short of 16, while 3 and 3 give
// 18 and count as moved.
void TLISTBOX::track_to(int x, int y)
{
    int dx = x - m_press_x;
    int dy = y - m_press_y;
    bool far = dx * dx + dy * dy >= drag_distance * drag_distance;
    if (far && !m_drag_tried && m_press_line >= 0 && start_drag(x, y))
        return;
    if (!far && !m_moved)
        return;
    // From here on the press is a selection, so release must no longer narrow it to the pressed
    // line, and moving back near the start still selects.
    m_moved = true;
    m_pending_single = -1;
    // Selecting by dragging: past the edges the list scrolls.
    int h = item_height();
    // Division would round a small negative y to row 0; -1 makes the list scroll up above its
    // edge.
    int row = y < 0 ? -1 : y / h;
    short line = static_cast<short>(std::clamp(m_top + row, 0, std::max(0, GETITEMCOUNT() - 1)));
    if (GETITEMCOUNT() > 0 && line != m_caret)
        move_caret(line, m_multiple, false);
}

bool TLISTBOX::start_drag(int x, int y)
{
    // Set before asking, so DRAGITEM is called at most once for each press, whatever it answers.
    m_drag_tried = true;
    unsigned long made = TDRAG::made();
    TBOOLEAN started = DRAGITEM(m_press_line);
    TDRAG *drag = TDRAG::newest();
    // newest may return a drag from earlier, so the count of drags made must have changed during
    // DRAGITEM as well. The list keeps only a pointer to the drag and does not delete it.
    if (!started || !drag || TDRAG::made() == made)
        return false;
    m_drag = drag;
    m_pending_single = -1;
    TPOINT s = koz::client_to_screen(window(), TPOINT(x, y));
    m_drag_ticker = koz::Screen::get().add_ticker([this] { drag_tick(); });
    m_next_edge_scroll = now() + edge_scroll_ms;
    drag_to(s.x, s.y);
    return true;
}

void TLISTBOX::release()
{
    m_tracking = false;
    capture_mouse(false);
    short pending = m_pending_single;
    m_pending_single = -1;
    // The list may have become shorter since the press, hence the check against the count.
    if (pending >= 0 && pending < GETITEMCOUNT() && select_only(pending))
        EXECUTE(NOTIFY_LISTSELECTIONCHANGED);
}

bool TLISTBOX::key(const koz::Event &event)
{
    using koz::EventType;
    // A drag takes every key, so the selection cannot change under it; Escape cancels it without a
    // drop.
    if (m_drag) {
        if (event.type == EventType::key_down && event.key == koz::key_escape)
            drag_end(false);
        return true;
    }
    if (event.type == EventType::text) {
        if (event.character < 0x20)
            return false;
        // Space flips the caret's line only with multiple selection; in a single-selection list it
        // is a typed character like any other.
        if (event.character == ' ' && m_multiple) {
            if (m_caret >= 0) {
                m_items[static_cast<std::size_t>(m_caret)].selected = !m_items[static_cast<std::size_t>(m_caret)].selected;
                invalidate_line(m_caret);
                m_anchor = m_caret;
                EXECUTE(NOTIFY_LISTSELECTIONCHANGED);
            }
            return true;
        }
        return find_typed(event.character);
    }
    if (event.type != EventType::key_down)
        return false;
    koz::Screen &screen = koz::Screen::get();
    bool shift = screen.key_down(koz::key_shift);
    bool ctrl = screen.key_down(koz::key_control);
    // One row less than is shown, so that a line of the old page stays in sight.
    short page = static_cast<short>(std::max(1, rows_shown() - 1));
    // Without a caret, Down should land on the first visible line: m_top - 1 plus 1.
    short from = m_caret < 0 ? static_cast<short>(m_top - 1) : m_caret;
    switch (event.key) {
    case koz::key_up: move_caret(static_cast<short>(std::max(0, from - 1)), shift, ctrl); return true;
    case koz::key_down: move_caret(static_cast<short>(from + 1), shift, ctrl); return true;
    case koz::key_page_up: move_caret(static_cast<short>(std::max(0, from - page)), shift, ctrl); return true;
    // The sum is capped as an int before it is narrowed, so a long list cannot wrap it negative.
    // move_caret then clamps it to the last line.
    case koz::key_page_down: move_caret(static_cast<short>(std::min<int>(max_items, from + page)), shift, ctrl); return true;
    case koz::key_home: move_caret(0, shift, ctrl); return true;
    case koz::key_end: move_caret(static_cast<short>(GETITEMCOUNT() - 1), shift, ctrl); return true;
    case koz::key_return: EXECUTE(NOTIFY_LISTDOUBLECLICK); return true;
    default: return false;
    }
}

void TLISTBOX::focus_changed(bool gained)
{
    // A drag cannot go on without the focus, where Escape would no longer reach it, so it ends
    // with no drop.
    if (!gained && m_drag)
        drag_end(false);
    if (m_caret >= 0)
        invalidate_line(m_caret);
    else
        INVALIDATE();
}

// The drag loop.

void TLISTBOX::drag_to(int screen_x, int screen_y)
{
    m_drag_screen_x = screen_x;
    m_drag_screen_y = screen_y;
    TLISTBOX *target = list_at(screen_x, screen_y);
    m_drag_target = target;
    m_drag_accepted = false;
    if (target) {
        target->m_drag_point = koz::screen_to_client(target->window(), TPOINT(screen_x, screen_y));
        m_drag_accepted = target->DRAGGING(m_drag) != 0;
    }
    // The drag (or the list asked) may have ended it meanwhile.
    if (!m_drag)
        return;
    TCURSOR *cursor = m_drag_accepted ? m_drag->accepted_cursor() : m_drag->refused_cursor();
    // A drag without a cursor of its own gets the standard shapes for accepted and refused.
    koz::CursorShape shape = cursor ? cursor->shape() : (m_drag_accepted ? koz::CursorShape::drag : koz::CursorShape::no);
    koz::Screen::get().set_cursor_override(shape, true);
}

// Works on the list under the pointer, not the one dragged from. In a list 100 high, y below 8
// scrolls up one line and y from 92 scrolls down one.
void TLISTBOX::edge_scroll(TLISTBOX *list)
{
    if (!list)
        return;
    int y = list->m_drag_point.y;
    short by = y < edge_band ? -1 : (y >= list->height() - edge_band ? 1 : 0);
    if (by != 0 && list->scroll_to(static_cast<short>(list->m_top + by)))
        list->EXECUTE(NOTIFY_LISTSCROLLED);
}

void TLISTBOX::drag_tick()
{
    if (!m_drag)
        return;
    std::uint32_t t = now();
    // The signed difference keeps the comparison right when the clock wraps round.
    if (static_cast<std::int32_t>(t - m_next_edge_scroll) < 0)
        return;
    // Counted from now and not from the time missed, so a late tick does not set off a run of
    // scrolls.
    m_next_edge_scroll = t + edge_scroll_ms;
    edge_scroll(m_drag_target);
    // What is under the pointer has moved: ask again.
    if (m_drag)
        drag_to(m_drag_screen_x, m_drag_screen_y);
}

// Ends the drag in every case: drop, Escape, lost focus or destruction. The target gets the drop
// only if it accepted at the last question.
void TLISTBOX::drag_end(bool drop)
{
    // Everything needed is copied and the state cleared first, so that a call coming back in from
    // releasing the mouse or from DROP finds no drag running and cannot end it twice.
    TDRAG *drag = m_drag;
    TLISTBOX *target = m_drag_target;
    bool accepted = m_drag_accepted;
    m_drag = nullptr;
    m_drag_target = nullptr;
    m_drag_accepted = false;
    m_tracking = false;
    capture_mouse(false);
    if (m_drag_ticker >= 0 && koz::screen_exists())
        koz::Screen::get().remove_ticker(m_drag_ticker);
    m_drag_ticker = -1;
    if (koz::screen_exists())
        koz::Screen::get().set_cursor_override(koz::CursorShape::arrow, false);
    // Comes last, with ticker and cursor already put back, because DROP may run the owner's code
    // and change either list.
    if (drop && accepted && target && drag)
        target->DROP(drag);
}
