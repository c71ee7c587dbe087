/*
 * Runs an edit box on top of a text model: the model keeps the text, caret, selection and undo,
 * while this code turns mouse, keys and spin buttons into edits and draws the result. The layout
 * is worked out afresh from the window size, border, font and spin setting, and painting and
 * hit-testing both use it, so they agree. Typed and pasted edits end in changed_by_user, which
 * repaints and notifies the owner; text set by the program only repaints. The number in m_value is
 * brought in line with the typed text on leaving the box, on Return and before a spin step.
 */
#include "kozsys1/controls/edit_box.h"

#include "kozsys1/platform/clipboard.h"
#include "kozsys1/window/look_3d.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>

namespace {

constexpr int spin_width = 15;
// Half a blink cycle: the caret shows for this long, then is hidden for as long.
constexpr std::uint32_t blink_ms = 530;

bool key_held(int key) { return koz::screen_exists() && koz::Screen::get().key_down(key); }

} // namespace

TEDITBOX::TEDITBOX(TWINDOW *parent, long x, long y, long width, long height, const char *text, unsigned short id)
    : TCONTROL(parent, x, y, width, height, id)
    , m_given(text ? text : "")
{
    // m_given keeps the text as handed over, because the one-line model may cut it and
    // ENABLEMULTIPLELINES starts again from the whole.
    m_model.set_text(m_given);
    m_model.set_caret(0, false);
    window()->SETCURSOR(CURSORIBEAM);
}

TEDITBOX::~TEDITBOX()
{
    // The ticker's callback holds this, so it must be gone before the box is.
    if (m_ticker >= 0 && koz::screen_exists())
        koz::Screen::get().remove_ticker(m_ticker);
}

TBOOLEAN TEDITBOX::CREATE()
{
    TBOOLEAN made = TCONTROL::CREATE();
    grow_to_font();
    return made;
}

void TEDITBOX::SETFONT(TFONT &font)
{
    TCONTROL::SETFONT(font);
    grow_to_font();
    keep_caret_in_view();
}

// Raises a one-line box to the height its font needs and never lowers it. With a line height of 16
// and a border, 23 is wanted: a box 20 high grows to 23, one 30 high stays.
void TEDITBOX::grow_to_font()
{
    if (m_model.multiline())
        return;
    long wanted = line_height() + (m_border ? 7 : 2);
    if (GETHEIGHT() < wanted) {
        TPOINT at = GETPOSITION();
        SETPOSITION(at.x, at.y, window()->GETWIDTH(), wanted, 1);
    }
}

void TEDITBOX::ENABLEBORDER()
{
    // The height is not adjusted here; the next CREATE or SETFONT counts the border in.
    m_border = true;
    INVALIDATE();
}
void TEDITBOX::ENABLEHORIZONTALSCROLL() { m_hscroll = true; }
void TEDITBOX::ENABLEVERTICALSCROLL() { m_vscroll = true; }

void TEDITBOX::ENABLEMULTIPLELINES()
{
    if (m_model.multiline())
        return;
    // The style comes before the text is edited: the text given keeps the
    // lines that a one-line box had cut off.
    m_model = koz::EditText(true);
    // The new model starts from m_given, which only the constructor and set_text fill. Call this
    // before SETPOINTS or any typing, whose text would be replaced.
    m_model.set_text(m_given);
    m_model.set_caret(0, false);
    INVALIDATE();
}

void TEDITBOX::ENABLERETURNKEY() { m_return_key = true; }
void TEDITBOX::ENABLELOCKEDTEXT() { m_locked = true; }

void TEDITBOX::ENABLEPASSWORD()
{
    m_password = true;
    INVALIDATE();
}

void TEDITBOX::ENABLESPINBUTTON()
{
    m_spin = true;
    INVALIDATE();
}

void TEDITBOX::SETVALUE(double value) { SETPOINTS(value, MEASUREMENTNONE); }

void TEDITBOX::SETPOINTS(double points, TEDITBOXMEASUREMENT measurement)
{
    // The unit is stored first because the formatting below and later parsing use it. The owner is
    // not notified, since the program itself set the value.
    m_unit = measurement;
    m_value = m_range.clamp(points);
    m_model.set_text(koz::format_value(m_value, m_unit));
    m_model.set_caret(0, false);
    refresh();
}

void TEDITBOX::SPIN(double step, double minimum, double maximum)
{
    // Built with the unit in force now, so a unit set through SETPOINTS has to come first to count
    // here.
    m_range = koz::SpinRange::of(step, minimum, maximum, m_unit);
    // A text that holds a number is held to the new range at once.
    if (std::optional<double> v = koz::parse_value(m_model.text(), m_unit)) {
        m_value = m_range.clamp(*v);
        m_model.set_text(koz::format_value(m_value, m_unit));
        m_model.set_caret(0, false);
    } else {
        // The text holds no number and stays as it is; only the stored value is held to the range.
        m_value = m_range.clamp(m_value);
    }
    refresh();
}

void TEDITBOX::set_text(const char *text)
{
    // m_value is left alone here; take_value reads the new text later if the box has a spin
    // button.
    m_given = text ? text : "";
    m_model.set_text(m_given);
    m_model.set_caret(0, false);
    // Old scroll offsets could lie beyond the end of the new text.
    m_first_line = 0;
    m_scroll_x = 0;
    refresh();
}

// At least 1, because other methods divide by it.
int TEDITBOX::line_height() const { return std::max(1, font().font().line_height()); }

// Example: 100 by 23 with border, spin button and line height 16. The field is 96 by 19 at (2, 2).
// The spin buttons take its last 15 columns from x = 83, the upper 9 high and the lower 10, so an
// odd height leaves no gap. The text then starts at x = 4, is 77 wide, and its top is 2 + (19 -
// 16) / 2 = 3.
TEDITBOX::Layout TEDITBOX::layout() const
{
    Layout l;
    int w = width();
    int h = height();
    int b = m_border ? 2 : 0;
    l.field = { b, b, std::max(0, w - 2 * b), std::max(0, h - 2 * b) };
    koz::Rect area = l.field;
    if (m_spin) {
        int sw = std::min(spin_width, area.w);
        koz::Rect spin { area.right() - sw, area.y, sw, area.h };
        l.spin_up = { spin.x, spin.y, spin.w, spin.h / 2 };
        l.spin_down = { spin.x, spin.y + spin.h / 2, spin.w, spin.h - spin.h / 2 };
        area.w -= sw;
    }
    int lh = line_height();
    int top = m_model.multiline() ? area.y + 1 : area.y + std::max(0, (area.h - lh) / 2);
    l.text = { area.x + 2, top, std::max(0, area.w - 4), std::max(0, area.bottom() - top - (m_model.multiline() ? 1 : 0)) };
    return l;
}

std::string TEDITBOX::shown_line(std::size_t line) const
{
    std::size_t start = m_model.line_start(line);
    std::size_t length = m_model.line_length(line);
    // One star for each character keeps the positions equal to those in the real text, so caret
    // and selection need no conversion.
    if (m_password)
        return std::string(length, '*');
    return m_model.text().substr(start, length);
}

int TEDITBOX::text_x(std::size_t line, std::size_t position) const
{
    std::size_t start = m_model.line_start(line);
    // The inner min keeps the unsigned subtraction from wrapping. For a line starting at 10 with
    // length 5, position 8 gives 0, 12 gives 2 and 20 gives 5.
    std::size_t n = std::min(position - std::min(position, start), m_model.line_length(line));
    if (m_password)
        return font().font().text_width(std::string(n, '*').c_str(), static_cast<long>(n));
    return font().font().text_width(m_model.text().c_str() + start, static_cast<long>(n));
}

std::size_t TEDITBOX::position_at(int x, int y) const
{
    Layout l = layout();
    int lh = line_height();
    std::size_t line = 0;
    if (m_model.multiline()) {
        // A point above the text counts as one row up, since plain division would round a small
        // negative offset to row 0. Dragging past the top or bottom can so reach lines out of
        // view, and the clamp stops at the first and last line.
        long row = y < l.text.y ? -1 : (y - l.text.y) / lh;
        long target = static_cast<long>(m_first_line) + row;
        line = static_cast<std::size_t>(std::clamp(target, 0L, static_cast<long>(m_model.line_count()) - 1));
    }
    std::string shown = shown_line(line);
    int want = x - l.text.x + m_scroll_x;
    int at = 0;
    const koz::Font &f = font().font();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // For a character 7 wide starting at 20 the border is 20 + (7 + 1) / 2 = 24: 23 gives the
        // place before it, 24 the one after. A point beyond the last character falls through to
        // the line's end.
        int w = f.text_width(shown.c_str() + i, 1);
        // The caret goes to the nearer side of the character.
        if (want < at + (w + 1) / 2)
            return m_model.line_start(line) + i;
        at += w;
    }
    return m_model.line_start(line) + shown.size();
}

void TEDITBOX::keep_caret_in_view()
{
    Layout l = layout();
    int lh = line_height();
    std::size_t line = m_model.line_of(m_model.caret());
    if (m_model.multiline()) {
        std::size_t rows = static_cast<std::size_t>(std::max(1, l.text.h / lh));
        if (line < m_first_line)
            m_first_line = line;
        else if (line >= m_first_line + rows)
            m_first_line = line - rows + 1;
    }
    // Measured from the start of the line, not of the view. With a view 90 wide and no scroll, a
    // caret at 100 scrolls to 100 - 90 + 1 + 30 = 41.
    int x = text_x(line, m_model.caret());
    int w = std::max(1, l.text.w);
    // The view jumps by a third of its width, so that typing at the edge
    // does not scroll on every key.
    if (x < m_scroll_x)
        m_scroll_x = std::max(0, x - w / 3);
    else if (x > m_scroll_x + w - 1)
        m_scroll_x = x - w + 1 + w / 3;
    // Keeps a one-line box from showing needless blank space on the right. If the text in that
    // example ends at 100, the 41 is cut to 11, which puts the caret in the last column of the
    // view.
    if (m_scroll_x > 0 && !m_model.multiline()) {
        int full = text_x(0, m_model.text().size());
        m_scroll_x = std::min(m_scroll_x, std::max(0, full - w + 1));
    }
}

bool TEDITBOX::caret_shown() const
{
    if (!focused() || !enabled())
        return false;
    return m_blink_on;
}

void TEDITBOX::refresh()
{
    keep_caret_in_view();
    // Restarting the blink keeps the caret visible right after each key or click.
    m_blink_start = koz::screen_exists() ? koz::Screen::get().backend().milliseconds() : 0;
    m_blink_on = true;
    INVALIDATE();
}

void TEDITBOX::changed_by_user()
{
    // The notification comes last, as the owner's handler may change the box.
    refresh();
    notify(NOTIFY_CHANGED);
}

void TEDITBOX::tick()
{
    if (!focused() || !koz::screen_exists() || !koz::Screen::get().backend().has_display())
        return;
    std::uint32_t ms = koz::Screen::get().backend().milliseconds() - m_blink_start;
    // Even half cycles show the caret: 600 ms gives 1, so off; 1100 ms gives 2, so on. A repaint
    // is asked for only when the state flips.
    bool on = (ms / blink_ms) % 2 == 0;
    if (on != m_blink_on) {
        m_blink_on = on;
        INVALIDATE();
    }
}

void TEDITBOX::paint(const TRECTANGLE &)
{
    koz::WindowCanvas canvas(window());
    if (!canvas.ok())
        return;
    koz::Painter &p = canvas.painter();
    Layout l = layout();
    int w = width();
    int h = height();
    if (m_border) {
        // Two nested one-pixel frames give the sunken look. Bottom and right are filled after top
        // and left, so they own the corner pixels they share.
        p.fill_rect({ 0, 0, w, 1 }, koz::look::colour(koz::COLOR_BTNSHADOW));
        p.fill_rect({ 0, 0, 1, h }, koz::look::colour(koz::COLOR_BTNSHADOW));
        p.fill_rect({ 0, h - 1, w, 1 }, koz::white);
        p.fill_rect({ w - 1, 0, 1, h }, koz::white);
        p.fill_rect({ 1, 1, w - 2, 1 }, koz::black);
        p.fill_rect({ 1, 1, 1, h - 2 }, koz::black);
        p.fill_rect({ 1, h - 2, w - 2, 1 }, koz::look::colour(koz::COLOR_BTNFACE));
        p.fill_rect({ w - 2, 1, 1, h - 2 }, koz::look::colour(koz::COLOR_BTNFACE));
    }
    std::uint32_t field = koz::look::colour(enabled() ? koz::COLOR_WINDOW : koz::COLOR_BTNFACE);
    p.fill_rect(l.field, field);
    if (m_spin) {
        for (const koz::Rect &r : { l.spin_up, l.spin_down }) {
            p.fill_rect(r, koz::look::colour(koz::COLOR_BTNFACE));
            koz::look::raised_bevel(p, r, 1);
        }
        std::uint32_t arrows = koz::look::colour(enabled() ? koz::COLOR_BTNTEXT : koz::COLOR_GRAYTEXT);
        koz::look::arrow(p, l.spin_up, koz::look::Arrow::up, arrows);
        koz::look::arrow(p, l.spin_down, koz::look::Arrow::down, arrows);
    }
    // The text, clipped to its area.
    koz::Region clip = p.clip();
    // The layout is relative to the window, so it is shifted by the painter's origin before being
    // cut with the clip already in force. That clip is put back at the end.
    koz::Region text_clip(l.text.translated(p.origin_x(), p.origin_y()));
    text_clip.intersect(clip);
    p.set_clip(text_clip);
    const koz::Font &f = font().font();
    int lh = line_height();
    // One row more than fits, for a line partly visible at the bottom: height 40 with lines of 16
    // gives 3 rows, and the clip cuts the last.
    std::size_t rows = m_model.multiline() ? static_cast<std::size_t>(l.text.h / lh + 1) : 1;
    std::size_t sel_from = m_model.selection_start();
    std::size_t sel_to = m_model.selection_end();
    bool show_selection = focused() && m_model.has_selection();
    std::uint32_t ink = koz::look::colour(enabled() ? koz::COLOR_WINDOWTEXT : koz::COLOR_GRAYTEXT);
    for (std::size_t row = 0; row < rows; ++row) {
        std::size_t line = m_first_line + row;
        if (line >= m_model.line_count())
            break;
        int y = l.text.y + static_cast<int>(row) * lh;
        int x0 = l.text.x - m_scroll_x;
        std::string shown = shown_line(line);
        std::size_t start = m_model.line_start(line);
        std::size_t end = start + shown.size();
        // The selection is cut to this line. On a line covering 10 to 15, a selection from 12 to
        // 20 becomes 12 to 15; a line outside it gets a == b and is drawn plain.
        std::size_t a = std::clamp(sel_from, start, end);
        std::size_t b = std::clamp(sel_to, start, end);
        if (!show_selection || a == b) {
            f.draw(p, shown.c_str(), static_cast<long>(shown.size()), x0, y, ink);
        } else {
            int xa = x0 + f.text_width(shown.c_str(), static_cast<long>(a - start));
            int xb = x0 + f.text_width(shown.c_str(), static_cast<long>(b - start));
            f.draw(p, shown.c_str(), static_cast<long>(a - start), x0, y, ink);
            p.fill_rect({ xa, y, xb - xa, lh }, koz::look::colour(koz::COLOR_HIGHLIGHT));
            f.draw(p, shown.c_str() + (a - start), static_cast<long>(b - a), xa, y, koz::look::colour(koz::COLOR_HIGHLIGHTTEXT));
            f.draw(p, shown.c_str() + (b - start), static_cast<long>(end - b), xb, y, ink);
        }
        // A selection that runs over the line's end marks the break.
        if (show_selection && sel_from <= end && sel_to > end && m_model.multiline()) {
            int xe = x0 + f.text_width(shown.c_str(), static_cast<long>(shown.size()));
            p.fill_rect({ xe, y, std::max(2, f.text_width(" ", 1)), lh }, koz::look::colour(koz::COLOR_HIGHLIGHT));
        }
    }
    if (caret_shown()) {
        std::size_t line = m_model.line_of(m_model.caret());
        if (line >= m_first_line && line < m_first_line + rows) {
            int x = l.text.x - m_scroll_x + text_x(line, m_model.caret());
            int y = l.text.y + static_cast<int>(line - m_first_line) * lh;
            // A caret behind text that fills the view is pulled back to the last column, where the
            // clip would otherwise hide it.
            p.fill_rect({ std::min(x, l.text.right() - 1), y, 1, lh }, koz::black);
        }
    }
    p.set_clip(clip);
}

bool TEDITBOX::mouse(const koz::ControlMouse &event)
{
    if (event.button != koz::MouseButton::left)
        return false;
    Layout l = layout();
    switch (event.type) {
    case koz::EventType::button_down:
        // The spin buttons return at once and start no drag, so holding one and moving the mouse
        // selects nothing.
        if (m_spin && l.spin_up.contains(event.x, event.y)) {
            spin_by(1);
            return true;
        }
        if (m_spin && l.spin_down.contains(event.x, event.y)) {
            spin_by(-1);
            return true;
        }
        // With Shift held the selection is extended to the clicked place instead of starting anew.
        m_model.set_caret(position_at(event.x, event.y), key_held(koz::key_shift));
        m_dragging = true;
        // Keeps moves and the release coming to this box when the pointer leaves it during a drag.
        capture_mouse(true);
        refresh();
        return true;
    case koz::EventType::mouse_move:
        if (!m_dragging)
            return false;
        m_model.set_caret(position_at(event.x, event.y), true);
        refresh();
        return true;
    case koz::EventType::button_up:
        if (!m_dragging)
            return false;
        m_dragging = false;
        capture_mouse(false);
        return true;
    case koz::EventType::double_click:
        // Fast clicks on a spin button can arrive as double clicks, and each has to count as a
        // step.
        if (m_spin && (l.spin_up.contains(event.x, event.y) || l.spin_down.contains(event.x, event.y))) {
            spin_by(l.spin_up.contains(event.x, event.y) ? 1 : -1);
            return true;
        }
        m_model.select_word_at(position_at(event.x, event.y));
        m_dragging = false;
        refresh();
        return true;
    default: return false;
    }
}

bool TEDITBOX::key(const koz::Event &event)
{
    if (event.type == koz::EventType::text) {
        // Swallowed without an edit: a locked box takes no typing, and characters typed with Ctrl
        // belong to the shortcuts in handle_key_down.
        if (m_locked || key_held(koz::key_control))
            return true;
        char c = static_cast<char>(event.character);
        if (m_model.insert(std::string_view(&c, 1)))
            changed_by_user();
        return true;
    }
    if (event.type != koz::EventType::key_down)
        return false;
    return handle_key_down(event.key);
}

bool TEDITBOX::handle_key_down(int key)
{
    bool shift = key_held(koz::key_shift);
    bool ctrl = key_held(koz::key_control);
    bool alt = key_held(koz::key_alt);
    bool many = m_model.multiline();
    auto moved = [&] {
        refresh();
        return true;
    };
    // The key counts as taken even when nothing changed, as with Backspace at the start of the
    // text or in a locked box; only a real change notifies the owner.
    auto edited = [&](bool changed) {
        if (changed)
            changed_by_user();
        return true;
    };
    std::size_t page = static_cast<std::size_t>(std::max(1, layout().text.h / line_height()));
    switch (key) {
    case koz::key_left: m_model.move_left(shift, ctrl); return moved();
    case koz::key_right: m_model.move_right(shift, ctrl); return moved();
    case koz::key_home: m_model.move_home(shift, ctrl); return moved();
    case koz::key_end: m_model.move_end(shift, ctrl); return moved();
    // Up and Down step the value in a one-line spin box and move the caret in a multi-line one. A
    // plain one-line box passes them on.
    case koz::key_up:
        if (m_spin && !many) {
            spin_by(1);
            return true;
        }
        if (!many)
            return false;
        m_model.move_up(shift);
        return moved();
    case koz::key_down:
        if (m_spin && !many) {
            spin_by(-1);
            return true;
        }
        if (!many)
            return false;
        m_model.move_down(shift);
        return moved();
    case koz::key_page_up:
        if (!many)
            return false;
        m_model.move_up(shift, page);
        return moved();
    case koz::key_page_down:
        if (!many)
            return false;
        m_model.move_down(shift, page);
        return moved();
    case koz::key_backspace:
        if (alt) {
            return edited(!m_locked && m_model.undo());
        }
        return edited(!m_locked && m_model.backspace(ctrl));
    case koz::key_delete:
        // Shift+Delete cuts, so the copy must come before the deletion. In a locked box only the
        // copy happens.
        if (shift) {
            copy();
            return edited(!m_locked && !m_password && m_model.delete_selection());
        }
        return edited(!m_locked && m_model.delete_forward(ctrl));
    case koz::key_return:
        if (many && !m_locked && (m_return_key || ctrl))
            return edited(m_model.insert("\r\n"));
        // The typed number is taken before Return goes on to the dialog, so the default button's
        // handler finds the value up to date.
        if (m_spin)
            take_value(true);
        return false;
    case 45: // Insert
        if (ctrl)
            copy();
        else if (shift && !m_locked)
            paste();
        return true;
    default: break;
    }
    // Letters without Ctrl are declined here, because typing comes in as separate text events.
    if (!ctrl)
        return false;
    switch (key) {
    case 'A': m_model.select_all(); return moved();
    case 'C': copy(); return true;
    case 'X': copy(); return edited(!m_locked && !m_password && m_model.delete_selection());
    case 'V':
        if (!m_locked)
            paste();
        return true;
    case 'Z': return edited(!m_locked && m_model.undo());
    default: return false;
    }
}

void TEDITBOX::copy()
{
    // Hidden text never goes to the clipboard; without a selection the clipboard keeps what it
    // had.
    if (m_password || !m_model.has_selection())
        return;
    koz::set_clipboard_text(this, m_model.selected_text());
}

void TEDITBOX::paste()
{
    std::optional<std::string> text = koz::clipboard_text_of(this);
    if (text && m_model.insert(*text))
        changed_by_user();
}

// Turns the typed text into the value and writes it back in standard form. With a range of 0 to
// 100 and a value of 20, typing 250 gives 100, while text that is no number brings back 20.
void TEDITBOX::take_value(bool notify_change)
{
    if (!m_spin)
        return;
    double before = m_value;
    std::optional<double> v = koz::parse_value(m_model.text(), m_unit);
    if (v)
        m_value = m_range.clamp(*v);
    std::string shown = koz::format_value(m_value, m_unit);
    if (shown != m_model.text()) {
        bool had_focus = focused();
        m_model.set_text(shown);
        if (!had_focus)
            m_model.set_caret(0, false);
        refresh();
    }
    // Compares numbers, not texts, so a mere change of spelling does not notify the owner.
    if (notify_change && m_value != before)
        notify(NOTIFY_CHANGED);
}

void TEDITBOX::spin_by(int steps)
{
    // The typed text is taken first, and silently, so the step starts from what the user sees: 30
    // typed over 20 with a step of 5 goes up to 35 with a single notification.
    take_value(false);
    double before = m_value;
    m_value = m_range.clamp(m_value + steps * m_range.step);
    m_model.set_text(koz::format_value(m_value, m_unit));
    refresh();
    if (m_value != before)
        notify(NOTIFY_CHANGED);
}

void TEDITBOX::focus_changed(bool gained)
{
    if (gained) {
        // Coming in by the keyboard selects the whole of a one-line box;
        // a click then puts the caret where it points.
        if (!m_model.multiline())
            m_model.select_all();
        // The check keeps a repeated gain of the focus from adding a second ticker.
        if (m_ticker < 0 && koz::screen_exists())
            m_ticker = koz::Screen::get().add_ticker([this] { tick(); });
    } else {
        // Ends a drag cut short by the loss of focus, so later mouse moves do not go on selecting.
        m_dragging = false;
        take_value(true);
        if (m_ticker >= 0 && koz::screen_exists())
            koz::Screen::get().remove_ticker(m_ticker);
        m_ticker = -1;
    }
    // Needed both ways, since the caret and the selection are drawn only while the box has the
    // focus.
    refresh();
}

void TEDITBOX::enabled_changed() { INVALIDATE(); }
