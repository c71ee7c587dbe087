/*
 * Push buttons, check boxes and radio buttons share one class here, told apart by m_kind, together
 * with the groups that keep one button on at a time. Mouse and keyboard input move m_pressed and,
 * when a press ends validly, meet in click, which changes the state, tells the group and then
 * notifies the owner. Painting reads the same fields, either through a borrowed drawer or with the
 * button's own look. Button and group point at each other, so adding, removing and both
 * destructors must keep the two sides in step.
 */
#include "kozsys1/controls/button.h"

#include "kozsys1/window/look_3d.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>
#include <cctype>

// The drawer base draws nothing; the drawers of the framework override all
// seven operations.
TBUTTONDRAWER::~TBUTTONDRAWER() = default;
// The button ignores the results of all seven operations, so the 1 returned here has no effect on
// how a repaint goes on.
TBOOLEAN TBUTTONDRAWER::DRAWBACKGROUND(TBUTTONDRAWERINFO *) { return 1; }
TBOOLEAN TBUTTONDRAWER::DRAWBUTTONUP(TBUTTONDRAWERINFO *) { return 1; }
TBOOLEAN TBUTTONDRAWER::DRAWBUTTONDOWN(TBUTTONDRAWERINFO *) { return 1; }
TBOOLEAN TBUTTONDRAWER::DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *) { return 1; }
TBOOLEAN TBUTTONDRAWER::DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *) { return 1; }
TBOOLEAN TBUTTONDRAWER::DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *) { return 1; }
TBOOLEAN TBUTTONDRAWER::DRAWFOCUS(TBUTTONDRAWERINFO *) { return 1; }

namespace {

// The match is exact once every & is dropped and the case is folded: "&Cancel" becomes "cancel"
// and matches, while "Cancel all" does not.
bool is_cancel_caption(const std::string &text)
{
    std::string plain;
    for (char c : text)
        if (c != '&')
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return plain == "cancel";
}

} // namespace

TBUTTON::TBUTTON(TWINDOW *owner, long x, long y, long width, long height, const char *text, unsigned short id)
    : TCONTROL(owner, x, y, width, height, id)
{
    set_text(text);
}

// Leaving the group here keeps it from holding a pointer to a dead button. The group's own
// destructor clears m_group, so either of the two may go first.
TBUTTON::~TBUTTON()
{
    if (m_group)
        m_group->remove(this);
}

void TBUTTON::SETPUSHBUTTON()
{
    m_kind = koz::ButtonKind::push;
    INVALIDATE();
}

void TBUTTON::SETDEFAULTPUSHBUTTON()
{
    m_kind = koz::ButtonKind::default_push;
    INVALIDATE();
}

void TBUTTON::SETAUTOCHECKBOX()
{
    m_kind = koz::ButtonKind::check_box;
    // A three-state box may stand at 2, which a check box does not have; it becomes 1. The field
    // is set directly, so nobody is notified.
    m_state = std::min<short>(m_state, 1);
    INVALIDATE();
}

void TBUTTON::SETAUTO3STATE()
{
    m_kind = koz::ButtonKind::three_state;
    INVALIDATE();
}

void TBUTTON::SETAUTORADIOBUTTON()
{
    m_kind = koz::ButtonKind::radio;
    m_state = std::min<short>(m_state, 1);
    INVALIDATE();
}

void TBUTTON::SETBUTTONBKCOLOR(TRGB &colour)
{
    // The colour is copied, so the caller's object need not outlive the call. Once set, it
    // outranks every system or owner colour in background_colour.
    m_back = colour;
    INVALIDATE();
}

void TBUTTON::ENABLEBUTTONDRAWER(TBUTTONDRAWER *drawer)
{
    m_drawer = drawer;
    INVALIDATE();
}

void TBUTTON::set_state(short state)
{
    // A value out of range turns into 1 before the kind is looked at: 3 gives 1 on a three-state
    // box, 2 gives 1 on a check box, and a push button ends at 0 whatever was asked.
    short limit = m_kind == koz::ButtonKind::three_state ? 2 : 1;
    if (state < 0 || state > limit)
        state = 1;
    if (!is_mark_kind())
        state = 0;
    if (state != m_state) {
        m_state = state;
        INVALIDATE();
    }
    // The group is told even when the state was already on, after m_state is final. turned_on
    // writes the other buttons' fields itself and does not come back through here.
    if (m_state != 0 && m_group)
        m_group->turned_on(this);
}

void TBUTTON::set_text(const char *text)
{
    m_text = koz::control_text(text);
    // The block is emptied first, so the new caption replaces the old one instead of being added
    // to it. Drawers read m_caption while paint_own reads m_text, so both must change together.
    m_caption.SETMEMLENGTH(0);
    m_caption.APPENDNSTRING(m_text.c_str(), 1);
    INVALIDATE();
}

TRGB TBUTTON::text_colour() const { return koz::system_color(is_mark_kind() ? koz::COLOR_WINDOWTEXT : koz::COLOR_BTNTEXT); }

TRGB TBUTTON::background_colour() const
{
    if (m_back)
        return *m_back;
    if (!is_mark_kind())
        return koz::system_color(koz::COLOR_BTNFACE);
    // A check box, three-state box or radio button blends into its owner; without an owner, or
    // with one that has no colour of its own, it takes the window colour.
    TWINDOW *owner = window()->GETPARENT();
    return owner && owner->has_back_color() ? owner->back_color() : koz::system_color(koz::COLOR_WINDOW);
}

void TBUTTON::click()
{
    switch (m_kind) {
    case koz::ButtonKind::check_box: set_state(m_state ? 0 : 1); break;
    // From 2 the sum is 3, and 3 % 3 brings the box back to 0.
    case koz::ButtonKind::three_state: set_state(static_cast<short>((m_state + 1) % 3)); break;
    // A radio button that is already on stays on, yet the owner is still notified below.
    case koz::ButtonKind::radio: set_state(1); break;
    case koz::ButtonKind::push:
    case koz::ButtonKind::default_push: break;
    }
    INVALIDATE();
    // The handler may destroy the button's dialog, so nothing of the
    // button is touched after it unless the loop is still there.
    TWINDOW *top = window()->top_level();
    // The kind and the id are read before notify, because afterwards the button may no longer
    // exist to be asked.
    bool push = !is_mark_kind();
    unsigned short button_id = id();
    TBOOLEAN handled = notify(NOTIFY_CLICKED);
    // Only the pointer value of top is compared until it proves to be the window still running
    // modally. An unhandled push button then ends the loop with its id as the answer; a handler
    // that returns nonzero keeps the loop going.
    if (top && push && !handled && koz::screen_exists() && koz::Screen::get().modal() == top)
        top->end_modal_loop(button_id);
}

void TBUTTON::set_pressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    // The next full repaint through a drawer uses this to call the unhighlight operation alone.
    // The early return above means it is set only when a press really ends.
    if (!pressed)
        m_unhighlight = true;
    INVALIDATE();
}

bool TBUTTON::mouse(const koz::ControlMouse &event)
{
    if (event.button != koz::MouseButton::left)
        return false;
    switch (event.type) {
    case koz::EventType::button_down:
    // The second press of a quick pair arrives as a double click and counts as a press too, so
    // each of two fast clicks is acted on.
    case koz::EventType::double_click:
        m_tracking = true;
        capture_mouse(true);
        set_pressed(true);
        return true;
    case koz::EventType::mouse_move:
        if (m_tracking)
            set_pressed(event.inside);
        return m_tracking;
    case koz::EventType::button_up: {
        if (!m_tracking)
            return false;
        m_tracking = false;
        capture_mouse(false);
        // Taken before set_pressed clears m_pressed. Tracking and capture are also ended before
        // click, since its handler may destroy the button.
        bool clicks = m_pressed && event.inside;
        set_pressed(false);
        if (clicks)
            click();
        return true;
    }
    default: return false;
    }
}

bool TBUTTON::key(const koz::Event &event)
{
    using koz::EventType;
    // The press itself is handled by key_down and key_up; the character a space also produces is
    // only swallowed here.
    if (event.type == EventType::text)
        return event.character == ' ';
    if (event.type == EventType::key_up && event.key == koz::key_space && m_space_down) {
        m_space_down = false;
        bool clicks = m_pressed;
        set_pressed(false);
        if (clicks)
            click();
        return true;
    }
    if (event.type != EventType::key_down)
        return false;
    switch (event.key) {
    case koz::key_space:
        // A held key may repeat key_down; m_space_down makes the repeats do nothing. A press
        // already held by the mouse is not taken over either.
        if (!m_space_down && !m_tracking) {
            m_space_down = true;
            set_pressed(true);
        }
        return true;
    case koz::key_return:
        if (is_mark_kind())
            return false;
        click();
        return true;
    case koz::key_left:
    case koz::key_up: return move_in_group(true);
    case koz::key_right:
    case koz::key_down: return move_in_group(false);
    default: return false;
    }
}

void TBUTTON::focus_changed(bool gained)
{
    if (!gained) {
        // A press held by the keyboard ends without a click.
        m_space_down = false;
        // While the mouse is still tracking, the press survives the loss of focus and its release
        // decides about the click.
        if (!m_tracking)
            set_pressed(false);
    }
    INVALIDATE();
}

// Every member runs the same search, so at most one of them answers true. A checked button that is
// disabled or hidden is passed over: with A on but disabled and B and C off, B is the stop. With
// no usable button none is.
bool TBUTTON::tab_stop() const
{
    if (!m_group)
        return true;
    TBUTTON *first_usable = nullptr;
    for (TBUTTON *b : m_group->buttons()) {
        if (!b->enabled() || !b->window()->shown_on_screen())
            continue;
        if (b->m_state != 0)
            return b == this;
        if (!first_usable)
            first_usable = b;
    }
    return first_usable == this;
}

koz::DialogRole TBUTTON::dialog_role() const
{
    // The kind comes before the caption: a default push button that reads "Cancel" still has the
    // default role.
    switch (m_kind) {
    case koz::ButtonKind::default_push: return koz::DialogRole::default_push;
    case koz::ButtonKind::push: return is_cancel_caption(m_text) ? koz::DialogRole::cancel : koz::DialogRole::push;
    default: return koz::DialogRole::none;
    }
}

void TBUTTON::press() { click(); }

bool TBUTTON::move_in_group(bool backwards)
{
    if (!m_group)
        return false;
    const auto &list = m_group->buttons();
    auto at = std::find(list.begin(), list.end(), this);
    // With no other button to go to, false leaves the arrow key unused. If others exist but none
    // is usable, the key is swallowed by the true at the end.
    if (at == list.end() || list.size() < 2)
        return false;
    std::size_t n = list.size();
    std::size_t i = static_cast<std::size_t>(at - list.begin());
    for (std::size_t step = 1; step < n; ++step) {
        // Adding n before subtracting keeps the unsigned index from passing below zero: with three
        // buttons, going back from 0 gives (0 + 3 - 1) % 3 = 2. Steps stop short of n, so the
        // search does not return to this button.
        std::size_t j = backwards ? (i + n - step) % n : (i + step) % n;
        TBUTTON *b = list[j];
        if (!b->enabled() || !b->window()->shown_on_screen())
            continue;
        b->SETFOCUS();
        // Only a radio button is turned on by arriving; other kinds just get the focus.
        if (b->m_kind == koz::ButtonKind::radio && b->m_state == 0)
            b->click();
        return true;
    }
    return true;
}

void TBUTTON::paint(const TRECTANGLE &area)
{
    if (m_drawer)
        paint_with_drawer(area);
    else
        paint_own();
}

void TBUTTON::paint_with_drawer(const TRECTANGLE &area)
{
    TBUTTONDRAWERINFO info;
    info.window = window();
    info.disabled = enabled() ? 0 : 1;
    info.text_color = text_colour();
    info.back_color = background_colour();
    info.caption = &m_caption;
    info.button = this;
    info.focused = focused() ? 1 : 0;
    info.pressed = m_pressed ? 1 : 0;
    info.default_button = m_kind == koz::ButtonKind::default_push ? 1 : 0;
    info.state = static_cast<std::uint16_t>(m_state);
    info.origin = TPOINT(0, 0);
    info.size = TPOINT(width(), height());
    info.font = font();
    // The unhighlight operation stands alone, without a background call, so it is used only if the
    // area covers the whole button. For a button 80 by 24, an area starting at x 10 takes the full
    // sequence instead.
    bool whole = area.left <= 0 && area.top <= 0 && area.left + area.width >= width() && area.top + area.height >= height();
    auto restore = [&info] { info.origin = TPOINT(0, 0); };
    if (m_unhighlight && whole && enabled()) {
        m_unhighlight = false;
        m_drawer->DRAWBUTTONUNHIGHLIGHTED(&info);
        return;
    }
    // A partial or disabled repaint draws the current state in full, so a pending unhighlight is
    // dropped.
    m_unhighlight = false;
    m_drawer->DRAWBACKGROUND(&info);
    restore();
    if (!enabled())
        m_drawer->DRAWBUTTONDISABLED(&info);
    else if (m_pressed)
        m_drawer->DRAWBUTTONHIGHLIGHTED(&info);
    else if (m_state != 0)
        m_drawer->DRAWBUTTONDOWN(&info);
    else
        m_drawer->DRAWBUTTONUP(&info);
    restore();
    if (info.focused && enabled() && !m_pressed)
        m_drawer->DRAWFOCUS(&info);
}

void TBUTTON::paint_own()
{
    // Cleared here too, so that a drawer enabled later does not begin with an unhighlight left
    // from an earlier press.
    m_unhighlight = false;
    koz::WindowCanvas canvas(window());
    if (!canvas.ok())
        return;
    koz::Painter &p = canvas.painter();
    const koz::Font &f = font().font();
    const char *s = m_text.c_str();
    long n = static_cast<long>(m_text.size());
    bool disabled = !enabled();
    koz::Rect all { 0, 0, width(), height() };
    std::uint32_t back = koz::look::colour(background_colour());
    std::uint32_t ink = koz::look::colour(text_colour());
    if (!is_mark_kind()) {
        TWINDOW *owner = window()->GETPARENT();
        // Kept apart from back, because SETBUTTONBKCOLOR changes the button's colour but not that
        // of the owner around it.
        std::uint32_t behind
            = koz::look::colour(owner && owner->has_back_color() ? owner->back_color() : koz::system_color(koz::COLOR_WINDOW));
        bool is_default = m_kind == koz::ButtonKind::default_push;
        koz::look::push_button(p, all, back, behind, is_default, m_pressed);
        koz::Rect t = koz::look::centred_text_rect(f, s, n, all);
        if (m_pressed)
            t = t.translated(1, 1);
        koz::look::text(p, f, s, n, t.x, t.y, ink, disabled);
        if (focused() && !disabled && n > 0) {
            int inset = is_default ? 4 : 3;
            // The ring follows the caption, shifted when pressed, but is cut to the inside of the
            // face. On a default button 80 by 24, a 90 wide caption still gets a ring no wider
            // than 80 - 2 * 4 = 72.
            koz::Rect ring = koz::intersect({ t.x - 2, t.y - 1, t.w + 4, t.h + 2 }, { inset, inset, all.w - 2 * inset, all.h - 2 * inset });
            koz::look::focus_rect(p, ring);
        }
        return;
    }
    p.fill_rect(all, back);
    bool radio = m_kind == koz::ButtonKind::radio;
    int mark = radio ? koz::look::radio_size : koz::look::check_size;
    int my = (all.h - mark) / 2;
    if (radio)
        koz::look::radio_mark(p, 0, my, m_state != 0, m_pressed, disabled);
    else
        koz::look::check_mark(p, 0, my, m_state, m_pressed, disabled);
    // Radio buttons use check_size here as well, so captions of mixed kinds line up in one column.
    int tx = koz::look::check_size + 5;
    int ty = (all.h - f.line_height()) / 2;
    koz::look::text(p, f, s, n, tx, ty, ink, disabled);
    if (focused() && !disabled) {
        int tw = n > 0 ? f.text_width(s, n) : 0;
        koz::look::focus_rect(p, { tx - 2, ty - 1, tw + 4, f.line_height() + 2 });
    }
}

// Buttons may outlive the group; with m_group cleared, their destructors do not call into it.
TBUTTONGROUP::~TBUTTONGROUP()
{
    for (TBUTTON *b : m_buttons)
        b->m_group = nullptr;
}

void TBUTTONGROUP::ADDBUTTON(TBUTTON *button)
{
    // Adding a member again is ignored, so no button is listed twice.
    if (!button || button->m_group == this)
        return;
    if (button->m_group)
        button->m_group->remove(button);
    m_buttons.push_back(button);
    button->m_group = this;
    // A button that arrives turned on wins over the members already on.
    if (button->m_state != 0)
        turned_on(button);
}

void TBUTTONGROUP::remove(TBUTTON *button)
{
    m_buttons.erase(std::remove(m_buttons.begin(), m_buttons.end(), button), m_buttons.end());
    if (button->m_group == this)
        button->m_group = nullptr;
}

// The fields are written directly: the buttons turned off send no notification, and set_state is
// not entered again.
void TBUTTONGROUP::turned_on(TBUTTON *button)
{
    for (TBUTTON *b : m_buttons)
        if (b != button && b->m_state != 0) {
            b->m_state = 0;
            b->INVALIDATE();
        }
}
