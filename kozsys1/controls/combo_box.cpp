/*
 * Runs a combo box as two cooperating controls: the closed field, and a pop-up list that keeps no
 * items of its own but reads them, and the highlight, from the combo. While the list is open, keys
 * and pointer movement change m_highlight alone; closing it either hands the highlight to choose()
 * or puts it back to m_selection. choose() updates the field's text and tells the owner about a
 * change made by the user. The open list captures the mouse but takes no focus, so keys go on
 * reaching the combo, which steers the list.
 */
#include "kozsys1/controls/combo_box.h"

#include "kozsys1/platform/clipboard.h"
#include "kozsys1/window/look_3d.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int bar_width = 16;
constexpr short max_items = 32767;
constexpr int key_f4 = 0x73;

bool key_held(int key) { return koz::screen_exists() && koz::Screen::get().key_down(key); }

char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::uint32_t sys(int index) { return koz::look::colour(index); }

} // namespace

namespace koz {

// Runs while the combo is still being constructed, but after its TCONTROL base, so id() can be
// read. The size is a placeholder until open() sets the real one.
DropList::DropList(TCOMBOBOX &combo)
    : TCONTROL(nullptr, 0, 0, 10, 10, combo.id())
    , m_combo(combo)
{
}

// Counts whole lines only, and never gives 0, so paging and scrolling have at least one row to
// work with.
int DropList::rows() const
{
    int lh = std::max(1, font().font().line_height());
    return std::max(1, height() / lh);
}

bool DropList::has_scroll_bar() const { return m_combo.scrolling() && static_cast<int>(m_combo.items().size()) > rows(); }

// Without a bar this is an empty rectangle, whose width of 0 lets item_at() and item_rect()
// subtract it without a test.
Rect DropList::bar_rect() const { return has_scroll_bar() ? Rect { width() - bar_width, 0, bar_width, height() } : Rect {}; }

// The font and the size must be set before show_item(), because rows() is worked out from both.
void DropList::open()
{
    TFONT f = m_combo.font();
    SETFONT(f);
    int lh = std::max(1, f.font().line_height());
    Rect field = m_combo.window()->screen_outer_rect();
    // With a drop height of 120, a field 24 high and lines of 16, (120 - 24 - 2) / 16 gives 5
    // rows; a combo of 3 items shows 3.
    int wanted = static_cast<int>((m_combo.drop_height() - field.h - 2) / lh);
    // An empty combo counts as one item, so the clamp keeps a valid range and the list opens with
    // one blank row.
    int count = std::max<int>(1, static_cast<int>(m_combo.items().size()));
    int shown = std::clamp(wanted, 1, count);
    int h = shown * lh + 2;
    Screen &screen = Screen::get();
    int y = field.bottom();
    // The list goes above only if it fits there whole; with too little room on both sides it stays
    // below and runs past the screen's edge.
    if (y + h > screen.height() && field.y - h >= 0)
        y = field.y - h;
    window()->SETPOSITION(field.x, y, field.w, h, 1);
    window()->set_dialog_parent(m_combo.window());
    m_top = 0;
    show_item(std::max<short>(m_combo.highlighted(), 0));
    CREATE();
    SHOW();
    window()->BRINGTOFRONT();
    // The capture brings clicks outside the list to mouse(), which closes the list on them.
    capture_mouse(true);
    m_pressed_inside = false;
    m_dragging_thumb = false;
    INVALIDATE();
}

void DropList::close()
{
    capture_mouse(false);
    hide();
}

// Clamps top so that the last page stays full: with 20 items and 5 rows it stops at 15. Callers
// may therefore pass values past either end.
void DropList::scroll_to(int top)
{
    int count = static_cast<int>(m_combo.items().size());
    int most = std::max(0, count - rows());
    auto t = static_cast<short>(std::clamp(top, 0, most));
    if (t != m_top) {
        m_top = t;
        INVALIDATE();
    }
}

// Scrolls no further than needed: with 5 rows from item 0, showing item 7 makes item 3 the first.
// A negative item changes nothing.
void DropList::show_item(short item)
{
    if (item < 0)
        return;
    if (item < m_top)
        scroll_to(item);
    else if (item >= m_top + rows())
        scroll_to(item - rows() + 1);
}

// A line cut off at the bottom edge still counts as an item; the scroll bar and the space below
// the last item give -1.
short DropList::item_at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() - bar_rect().w || y >= height())
        return -1;
    int lh = std::max(1, font().font().line_height());
    int item = m_top + y / lh;
    return item < static_cast<int>(m_combo.items().size()) ? static_cast<short>(item) : -1;
}

Rect DropList::item_rect(short item) const
{
    int lh = std::max(1, font().font().line_height());
    return { 0, (item - m_top) * lh, width() - bar_rect().w, lh };
}

void DropList::paint(const TRECTANGLE &)
{
    WindowCanvas canvas(window());
    if (!canvas.ok())
        return;
    Painter &p = canvas.painter();
    const Font &f = font().font();
    int lh = std::max(1, f.line_height());
    p.fill_rect({ 0, 0, width(), height() }, sys(COLOR_WINDOW));
    const auto &items = m_combo.items();
    // One row more than fits whole is tried, so that a partly visible last line is drawn too.
    for (int row = 0; row < rows() + 1; ++row) {
        int item = m_top + row;
        if (item >= static_cast<int>(items.size()))
            break;
        Rect r = item_rect(static_cast<short>(item));
        bool lit = item == m_combo.highlighted();
        if (lit)
            p.fill_rect(r, sys(COLOR_HIGHLIGHT));
        const std::string &text = items[static_cast<std::size_t>(item)];
        f.draw(p, text.c_str(), static_cast<long>(text.size()), r.x + 2, r.y, sys(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        (void)lh;
    }
    if (has_scroll_bar()) {
        Rect bar = bar_rect();
        // Each arrow button takes at most half the bar, so the track's height cannot become
        // negative in a very short list.
        Rect up { bar.x, bar.y, bar.w, std::min(bar_width, bar.h / 2) };
        Rect down { bar.x, bar.bottom() - up.h, bar.w, up.h };
        Rect track { bar.x, up.bottom(), bar.w, down.y - up.bottom() };
        p.fill_rect(track, sys(COLOR_BTNFACE));
        look::dither(p, track, white);
        for (const Rect &r : { up, down }) {
            p.fill_rect(r, sys(COLOR_BTNFACE));
            look::raised_bevel(p, r, 1);
        }
        look::arrow(p, up, look::Arrow::up, black);
        look::arrow(p, down, look::Arrow::down, black);
        int count = static_cast<int>(items.size());
        // The thumb is to the track as the rows are to the items. For a track of 50, 5 rows and 20
        // items it is 12 high, leaving 38 to travel; at the last top, 15, it sits 38 down, flush
        // with the track's end.
        int thumb_h = std::max(8, track.h * rows() / std::max(1, count));
        int room = std::max(0, track.h - thumb_h);
        int most = std::max(1, count - rows());
        Rect thumb { track.x, track.y + room * m_top / most, track.w, std::min(thumb_h, track.h) };
        p.fill_rect(thumb, sys(COLOR_BTNFACE));
        look::raised_bevel(p, thumb, 1);
    }
}

bool DropList::mouse(const ControlMouse &event)
{
    // Other buttons are swallowed without effect, while moves pass whatever button they carry.
    if (event.button != MouseButton::left && event.type != EventType::mouse_move)
        return true;
    Rect bar = bar_rect();
    int lh = std::max(1, font().font().line_height());
    switch (event.type) {
    case EventType::mouse_move:
        if (m_dragging_thumb) {
            int count = static_cast<int>(m_combo.items().size());
            int track = std::max(1, bar.h - 2 * bar_width);
            // The pointer's distance below the up arrow sets the first item: 25 pixels down a
            // track of 50 with 20 items gives item 10. Positions beyond the track are clamped by
            // scroll_to().
            scroll_to((event.y - m_thumb_grab) * count / track);
        } else if (short item = item_at(event.x, event.y); item >= 0) {
            m_combo.list_highlight(item);
        }
        return true;
    case EventType::button_down:
    case EventType::double_click:
        if (!event.inside) {
            // A click anywhere outside closes the list and does nothing else.
            m_combo.close_list(false);
            return true;
        }
        if (bar.contains(event.x, event.y)) {
            if (event.y < bar.y + bar_width)
                scroll_to(m_top - 1);
            else if (event.y >= bar.bottom() - bar_width)
                scroll_to(m_top + 1);
            else {
                // A press anywhere between the arrows starts a drag, not just one on the thumb;
                // the list follows from the next move on.
                m_dragging_thumb = true;
                m_thumb_grab = bar_width;
            }
            return true;
        }
        m_pressed_inside = true;
        if (short item = item_at(event.x, event.y); item >= 0)
            m_combo.list_highlight(item);
        (void)lh;
        return true;
    case EventType::button_up:
        // Ending a drag comes first, so that letting go of the thumb over an item doesn't choose
        // it.
        if (m_dragging_thumb) {
            m_dragging_thumb = false;
            return true;
        }
        // The choice is made on release: the press only highlights, and the user can slide to
        // another item before letting go.
        if (event.inside && !bar.contains(event.x, event.y))
            if (short item = item_at(event.x, event.y); item >= 0)
                m_combo.list_clicked(item);
        return true;
    default: return true;
    }
}

} // namespace koz

TCOMBOBOX::TCOMBOBOX(TWINDOW *parent, long x, long y, long width, long height, unsigned short id)
    : TCONTROL(parent, x, y, width, height, id)
    , m_drop_height(height)
    , m_list(std::make_unique<koz::DropList>(*this))
{
    // The base was given the full drop height; this shrinks the window to the closed field.
    place(x, y, width, height, 0);
}

// Closing releases the mouse capture before the list and the combo it refers to are gone.
TCOMBOBOX::~TCOMBOBOX()
{
    if (m_list)
        m_list->close();
}

int TCOMBOBOX::closed_height() const { return std::max(1, font().font().line_height()) + 8; }

TBOOLEAN TCOMBOBOX::CREATE()
{
    TBOOLEAN made = TCONTROL::CREATE();
    TPOINT at = GETPOSITION();
    // The stored drop height is passed, not the window's: place() keeps whatever height it gets as
    // the new drop height. SETFONT does the same, since a new font changes the closed height.
    SETPOSITION(at.x, at.y, window()->GETWIDTH(), m_drop_height, 0);
    return made;
}

void TCOMBOBOX::SETFONT(TFONT &font)
{
    TCONTROL::SETFONT(font);
    TPOINT at = GETPOSITION();
    SETPOSITION(at.x, at.y, window()->GETWIDTH(), m_drop_height, 1);
}

void TCOMBOBOX::SETPOSITION(long x, long y, long width, long height, TBOOLEAN repaint) { place(x, y, width, height, repaint); }

// The height never becomes the window's own. Passing the closed height back in would leave the
// list room for just one item.
void TCOMBOBOX::place(long x, long y, long width, long height, TBOOLEAN repaint)
{
    m_drop_height = height;
    TCONTROL::SETPOSITION(x, y, width, closed_height(), repaint);
}

void TCOMBOBOX::DISABLECONTROL()
{
    // Closed first, so that a disabled combo has no open list from which an item could still be
    // chosen.
    close_list(false);
    TCONTROL::DISABLECONTROL();
}

void TCOMBOBOX::DROPDOWNLIST() { m_editable = false; }
void TCOMBOBOX::EDITDROPDOWNLIST() { m_editable = true; }

void TCOMBOBOX::ENABLEBORDER()
{
    m_border = true;
    INVALIDATE();
}

void TCOMBOBOX::ENABLEVERTICALSCROLLING() { m_scrolling = true; }

short TCOMBOBOX::ADDITEM(const char *text)
{
    // Item numbers are 16-bit: past 32,767 items a new one has no number.
    if (!text || m_items.size() >= static_cast<std::size_t>(max_items))
        return -1;
    m_items.push_back(koz::control_text(text));
    // An open list is repainted but keeps its size; a new size waits for the next opening.
    if (is_open())
        m_list->INVALIDATE();
    return static_cast<short>(m_items.size() - 1);
}

// The cast cannot overflow, because ADDITEM stops at max_items.
short TCOMBOBOX::GETITEMCOUNT() const { return static_cast<short>(m_items.size()); }

TBOOLEAN TCOMBOBOX::GETITEM(char *buffer, short item) const
{
    if (!buffer || item < 0 || item >= GETITEMCOUNT())
        return 0;
    const std::string &text = m_items[static_cast<std::size_t>(item)];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}

// A number out of range clears the choice. The owner isn't told, as it made the change itself.
void TCOMBOBOX::SETSELECTION(short item) { choose(item >= 0 && item < GETITEMCOUNT() ? item : -1, false); }

short TCOMBOBOX::GETSELECTION() const { return m_selection; }

// The list is closed before the items go. An editable field keeps its text, which the user may
// have typed.
void TCOMBOBOX::reset_items()
{
    close_list(false);
    m_items.clear();
    m_selection = m_highlight = -1;
    if (!m_editable)
        m_field.set_text("");
    INVALIDATE();
}

const std::string &TCOMBOBOX::field_text() const { return m_field.text(); }

void TCOMBOBOX::set_field_text(const char *text)
{
    m_field.set_text(koz::control_text(text));
    m_scroll_x = 0;
    INVALIDATE();
}

// The list window's visibility is the sole record of being open; there is no separate flag to keep
// in step.
bool TCOMBOBOX::is_open() const { return m_list && m_list->window()->visible(); }

void TCOMBOBOX::open_list()
{
    if (is_open() || !enabled())
        return;
    // Set before the list opens, because open() scrolls to the highlighted item.
    m_highlight_before = m_highlight = m_selection;
    m_list->open();
    INVALIDATE();
}

void TCOMBOBOX::close_list(bool choose_it)
{
    if (!is_open())
        return;
    // The list is hidden before choose() runs, so choose() skips updating it. With item 2 chosen
    // and 5 highlighted, choosing makes 5 the selection, and otherwise the highlight returns to 2.
    m_list->close();
    if (choose_it && m_highlight >= 0)
        choose(m_highlight, true);
    else
        m_highlight = m_selection;
    INVALIDATE();
}

// Expects -1 or a valid item number and doesn't check it. The text is set even when the item is
// unchanged, so choosing it again restores a field that was typed over.
void TCOMBOBOX::choose(short item, bool notify_owner)
{
    m_highlight = item;
    bool changed = item != m_selection;
    m_selection = item;
    if (item >= 0) {
        m_field.set_text(m_items[static_cast<std::size_t>(item)]);
        if (focused())
            m_field.select_all();
    } else if (!m_editable) {
        m_field.set_text("");
    }
    m_scroll_x = 0;
    INVALIDATE();
    if (is_open()) {
        m_list->show_item(item);
        m_list->INVALIDATE();
    }
    // Told last, so that an owner who asks for the selection or the text in its handler gets the
    // new ones.
    if (changed && notify_owner)
        notify(NOTIFY_LISTSELECTIONCHANGED);
}

void TCOMBOBOX::list_clicked(short item)
{
    m_highlight = item;
    close_list(true);
}

void TCOMBOBOX::list_highlight(short item)
{
    // Pointer moves within one row end here, without a repaint.
    if (item == m_highlight)
        return;
    m_highlight = item;
    m_list->show_item(item);
    m_list->INVALIDATE();
}

void TCOMBOBOX::move_highlight(int delta, bool to_end)
{
    int count = GETITEMCOUNT();
    if (count == 0)
        return;
    int from = is_open() ? m_highlight : m_selection;
    // With nothing chosen, moving down starts at the first item and moving up at the last.
    // Otherwise the step is clamped below: from item 8 of 10, a step of 4 ends on 9.
    int target = to_end ? (delta < 0 ? 0 : count - 1) : from < 0 ? (delta > 0 ? 0 : count - 1) : from + delta;
    auto item = static_cast<short>(std::clamp(target, 0, count - 1));
    if (is_open())
        list_highlight(item);
    else
        choose(item, true);
}

bool TCOMBOBOX::first_letter(char c)
{
    int count = GETITEMCOUNT();
    if (count == 0)
        return false;
    int from = is_open() ? m_highlight : m_selection;
    for (int i = 1; i <= count; ++i) {
        // The search starts after the current item and tries that one last. Adding count keeps the
        // sum from going negative when from is -1: with 5 items the first try is (-1 + 1 + 5) % 5
        // = 0.
        int item = (from + i + count) % count;
        const std::string &text = m_items[static_cast<std::size_t>(item)];
        if (!text.empty() && fold(text[0]) == fold(c)) {
            if (is_open())
                list_highlight(static_cast<short>(item));
            else
                choose(static_cast<short>(item), true);
            return true;
        }
    }
    return false;
}

// The button is a square as high as the inside of the border, narrowed if the combo is too slim:
// 100 by 24 with a border gives 20 by 20 at x 78.
koz::Rect TCOMBOBOX::button_rect() const
{
    int b = m_border ? 2 : 0;
    int h = std::max(0, height() - 2 * b);
    int w = std::min(h, width() - 2 * b);
    return { width() - b - w, b, w, h };
}

// Scrolls a third of the room beyond the caret, so that the text doesn't shift at each keystroke.
// With room 90 and the caret at 100, the scroll becomes 41 and the caret shows at 59.
void TCOMBOBOX::keep_caret_in_view()
{
    const koz::Font &f = font().font();
    int b = m_border ? 2 : 0;
    int room = std::max(1, button_rect().x - b - 4);
    int x = f.text_width(m_field.text().c_str(), static_cast<long>(m_field.caret()));
    if (x < m_scroll_x)
        m_scroll_x = std::max(0, x - room / 3);
    else if (x > m_scroll_x + room - 1)
        m_scroll_x = x - room + 1 + room / 3;
}

void TCOMBOBOX::paint(const TRECTANGLE &)
{
    koz::WindowCanvas canvas(window());
    if (!canvas.ok())
        return;
    koz::Painter &p = canvas.painter();
    int w = width();
    int h = height();
    int b = m_border ? 2 : 0;
    if (m_border) {
        p.fill_rect({ 0, 0, w, 1 }, sys(koz::COLOR_BTNSHADOW));
        p.fill_rect({ 0, 0, 1, h }, sys(koz::COLOR_BTNSHADOW));
        p.fill_rect({ 0, h - 1, w, 1 }, koz::white);
        p.fill_rect({ w - 1, 0, 1, h }, koz::white);
        p.fill_rect({ 1, 1, w - 2, 1 }, koz::black);
        p.fill_rect({ 1, 1, 1, h - 2 }, koz::black);
        p.fill_rect({ 1, h - 2, w - 2, 1 }, sys(koz::COLOR_BTNFACE));
        p.fill_rect({ w - 2, 1, 1, h - 2 }, sys(koz::COLOR_BTNFACE));
    }
    koz::Rect button = button_rect();
    koz::Rect field { b, b, std::max(0, button.x - b), std::max(0, h - 2 * b) };
    p.fill_rect(field, sys(enabled() ? koz::COLOR_WINDOW : koz::COLOR_BTNFACE));
    // The drop button: raised, or pressed while the list is open.
    p.fill_rect(button, sys(koz::COLOR_BTNFACE));
    if (is_open()) {
        p.fill_rect({ button.x, button.y, button.w, 1 }, sys(koz::COLOR_BTNSHADOW));
        p.fill_rect({ button.x, button.y, 1, button.h }, sys(koz::COLOR_BTNSHADOW));
    } else {
        koz::look::raised_bevel(p, button, 2);
    }
    koz::Rect arrow = button;
    if (is_open())
        arrow = arrow.translated(1, 1);
    koz::look::arrow(p, arrow, koz::look::Arrow::down, sys(enabled() ? koz::COLOR_BTNTEXT : koz::COLOR_GRAYTEXT));

    const koz::Font &f = font().font();
    int lh = std::max(1, f.line_height());
    int ty = field.y + std::max(0, (field.h - lh) / 2);
    koz::Region clip = p.clip();
    // Scrolled text may begin left of the field or run under the button, so drawing is clipped to
    // the field. The field is moved by the painter's origin to match the clip's coordinates, and
    // the old clip is put back at the end.
    koz::Region inner(field.translated(p.origin_x(), p.origin_y()));
    inner.intersect(clip);
    p.set_clip(inner);
    std::uint32_t ink = sys(enabled() ? koz::COLOR_WINDOWTEXT : koz::COLOR_GRAYTEXT);
    const std::string &text = m_field.text();
    if (!m_editable) {
        // The chosen item, shown selected while the box has the focus.
        koz::Rect lit { field.x + 1, field.y + 1, field.w - 2, field.h - 2 };
        // While the list is open, its lit row marks the item instead.
        bool mark = focused() && !is_open();
        if (mark) {
            p.fill_rect(lit, sys(koz::COLOR_HIGHLIGHT));
            ink = sys(koz::COLOR_HIGHLIGHTTEXT);
        }
        f.draw(p, text.c_str(), static_cast<long>(text.size()), field.x + 3, ty, ink);
        if (mark)
            koz::look::focus_rect(p, lit);
    } else {
        int x0 = field.x + 2 - m_scroll_x;
        std::size_t a = m_field.selection_start();
        std::size_t z = m_field.selection_end();
        bool sel = focused() && a != z;
        if (!sel) {
            f.draw(p, text.c_str(), static_cast<long>(text.size()), x0, ty, ink);
        } else {
            // The text is drawn in three pieces, before, inside and after the selection, each
            // placed by the width of the text ahead of it.
            int xa = x0 + f.text_width(text.c_str(), static_cast<long>(a));
            int xz = x0 + f.text_width(text.c_str(), static_cast<long>(z));
            f.draw(p, text.c_str(), static_cast<long>(a), x0, ty, ink);
            p.fill_rect({ xa, ty, xz - xa, lh }, sys(koz::COLOR_HIGHLIGHT));
            f.draw(p, text.c_str() + a, static_cast<long>(z - a), xa, ty, sys(koz::COLOR_HIGHLIGHTTEXT));
            f.draw(p, text.c_str() + z, static_cast<long>(text.size() - z), xz, ty, ink);
        }
        if (focused() && enabled()) {
            int x = x0 + f.text_width(text.c_str(), static_cast<long>(m_field.caret()));
            p.fill_rect({ x, ty, 1, lh }, koz::black);
        }
    }
    p.set_clip(clip);
}

bool TCOMBOBOX::mouse(const koz::ControlMouse &event)
{
    if (event.button != koz::MouseButton::left)
        return false;
    if (event.type != koz::EventType::button_down && event.type != koz::EventType::double_click)
        return event.type == koz::EventType::button_up;
    bool on_button = button_rect().contains(event.x, event.y);
    if (m_editable && !on_button) {
        // The editable field places the caret as a one-line box does.
        const koz::Font &f = font().font();
        // Turns the click into a distance from the text's start. The border, the 2-pixel margin
        // and the scroll must match those paint() uses for x0.
        int want = event.x - (m_border ? 2 : 0) - 2 + m_scroll_x;
        std::size_t at = 0;
        int x = 0;
        const std::string &text = m_field.text();
        while (at < text.size()) {
            int cw = f.text_width(text.c_str() + at, 1);
            // The caret goes to the nearer side of a character: for one 7 wide, offsets 0 to 3 put
            // it before and 4 or more after.
            if (want < x + (cw + 1) / 2)
                break;
            x += cw;
            ++at;
        }
        if (event.type == koz::EventType::double_click)
            m_field.select_word_at(at);
        else
            m_field.set_caret(at, key_held(koz::key_shift));
        INVALIDATE();
        return true;
    }
    if (is_open())
        close_list(false);
    else
        open_list();
    return true;
}

// Returns false for a key it has no use for, leaving it unclaimed. Keys that only move or select
// are claimed without telling the owner of a change.
bool TCOMBOBOX::edit_key(int key, bool shift, bool ctrl)
{
    bool changed = false;
    switch (key) {
    case koz::key_left: m_field.move_left(shift, ctrl); break;
    case koz::key_right: m_field.move_right(shift, ctrl); break;
    case koz::key_home: m_field.move_home(shift, false); break;
    case koz::key_end: m_field.move_end(shift, false); break;
    case koz::key_backspace: changed = m_field.backspace(ctrl); break;
    case koz::key_delete: changed = m_field.delete_forward(ctrl); break;
    default:
        if (!ctrl)
            return false;
        if (key == 'A')
            m_field.select_all();
        else if (key == 'C' || key == 'X') {
            // With nothing selected, the clipboard keeps what it holds.
            if (m_field.has_selection())
                koz::set_clipboard_text(this, m_field.selected_text());
            if (key == 'X')
                changed = m_field.delete_selection();
        } else if (key == 'V') {
            if (std::optional<std::string> t = koz::clipboard_text_of(this))
                changed = m_field.insert(*t);
        } else if (key == 'Z') {
            changed = m_field.undo();
        } else {
            return false;
        }
    }
    // The scroll is settled before the owner is told, so that a handler which sets new text, and
    // with it a scroll of 0, has the last word.
    keep_caret_in_view();
    INVALIDATE();
    if (changed)
        notify(NOTIFY_CHANGED);
    return true;
}

bool TCOMBOBOX::key(const koz::Event &event)
{
    bool alt = key_held(koz::key_alt);
    bool shift = key_held(koz::key_shift);
    bool ctrl = key_held(koz::key_control);
    if (event.type == koz::EventType::text) {
        // Characters typed with Ctrl or Alt are dropped; the shortcuts are handled from their
        // key_down events.
        if (ctrl || alt)
            return true;
        char c = static_cast<char>(event.character);
        // The character is claimed whether or not an item matches it.
        if (!m_editable)
            return first_letter(c) || true;
        if (m_field.insert(std::string_view(&c, 1))) {
            keep_caret_in_view();
            INVALIDATE();
            notify(NOTIFY_CHANGED);
        }
        return true;
    }
    if (event.type != koz::EventType::key_down)
        return false;
    // A page in the open list is one row less than it shows, 4 for 5 rows, which keeps a line of
    // context; closed, it is a single item.
    int page = is_open() ? std::max(1, m_list->rows() - 1) : 1;
    switch (event.key) {
    case koz::key_up:
    case koz::key_down:
        if (alt) {
            is_open() ? close_list(true) : open_list();
            return true;
        }
        move_highlight(event.key == koz::key_up ? -1 : 1, false);
        return true;
    case key_f4: is_open() ? close_list(true) : open_list(); return true;
    case koz::key_page_up: move_highlight(-page, false); return true;
    case koz::key_page_down: move_highlight(page, false); return true;
    case koz::key_return:
        // With the list closed, Return and Escape are left unclaimed, so that they can serve
        // elsewhere.
        if (!is_open())
            return false;
        close_list(true);
        return true;
    case koz::key_escape:
        if (!is_open())
            return false;
        close_list(false);
        return true;
    case koz::key_home:
    case koz::key_end:
        // A static combo jumps to its first or last item; an editable one passes the key on to
        // edit_key(), which moves the caret.
        if (!m_editable) {
            move_highlight(event.key == koz::key_home ? -1 : 1, true);
            return true;
        }
        break;
    default: break;
    }
    if (m_editable)
        return edit_key(event.key, shift, ctrl);
    return false;
}

void TCOMBOBOX::focus_changed(bool gained)
{
    // Selecting everything lets the first character typed replace the old text.
    if (gained && m_editable)
        m_field.select_all();
    if (!gained)
        close_list(false);
    INVALIDATE();
}
