/*
 * Gives each control a window of its own and carries out the painting, focus and dialog-key
 * behaviour that the control kinds share. Window events arrive at ControlWindow, which hands them
 * to its TCONTROL; the virtual paint, mouse, key and focus_changed do the specific work, and
 * notify reports to the owner window by id. The constructor enters the control in a shared list
 * and the destructor takes it out; Tab order and the Return and Escape lookups walk that list.
 */
#include "kozsys1/controls/control.h"

#include "kozsys1/window/screen.h"

#include <algorithm>
#include <cstring>

namespace koz {

namespace {

// Every control in creation order, for Tab and for the dialog keys.
std::vector<TCONTROL *> &all_controls()
{
    // Built on first use, so a control constructed during static initialisation still finds the
    // list ready.
    static std::vector<TCONTROL *> controls;
    return controls;
}

} // namespace

std::string control_text(const char *text)
{
    if (!text)
        return {};
    // The limit also bounds the scan: a text without its zero within
    // reach is not read past it.
    std::size_t n = strnlen(text, control_text_limit);
    return std::string(text, n);
}

ControlWindow::ControlWindow(TCONTROL &control, TWINDOW *owner)
    : TWINDOW(owner, owner ? WINDOWCHILD : WINDOWPOPUP)
    , m_control(control)
{
    NOBACKCOLOR();
}

ControlWindow::~ControlWindow() = default;

TBOOLEAN ControlWindow::PAINT(TRECTANGLE &area)
{
    // A held paint counts as done although nothing is drawn. ENABLEUPDATE invalidates the whole
    // window when the last hold ends, which makes up for it.
    if (m_control.updates_held()) {
        m_control.m_update_missed = true;
        return 1;
    }
    m_control.paint(area);
    // Runs after the control's own painting, so whatever it draws lies on top.
    if (paint_handler())
        paint_handler()->PAINT(area, this);
    return 1;
}

bool ControlWindow::handle_mouse(const Event &event, const TPOINT &client)
{
    // Reported as taken, so the owner's mouse handlers do not hear of clicks on a disabled
    // control.
    if (!m_control.enabled())
        return true;
    ControlMouse m;
    m.type = event.type;
    m.button = event.button;
    m.x = client.x;
    m.y = client.y;
    m.wheel = event.wheel;
    // The right and bottom edges are exclusive: in a client area 100 wide, x = 99 is inside and x
    // = 100 is not.
    m.inside = client.x >= 0 && client.y >= 0 && client.x < client_width() && client.y < client_height();
    // The focus is asked for before the press is handed on, so a control that selects its text on
    // gaining the focus can still place its caret from this click.
    if ((event.type == EventType::button_down || event.type == EventType::double_click) && event.button == MouseButton::left
        && m_control.takes_focus() && !m_control.focused())
        m_control.SETFOCUS();
    // What the control does not take, the owner's mouse handlers hear of
    // as a child's event. A control that took the event may be gone now
    // (its owner's handler may delete it), so nothing of it is touched.
    return m_control.mouse(m);
}

bool ControlWindow::handle_key(const Event &event)
{
    // A disabled control skips its own key handling, but the dialog keys still work from it.
    if (m_control.enabled() && m_control.key(event))
        return true;
    return m_control.dialog_key(event);
}

void ControlWindow::focus_changed(bool gained) { m_control.focus_changed(gained); }

bool ControlWindow::accepts_focus() const
{
    // The filter behind tab_chain. A click needs only enabled and takes_focus; tab_stop matters to
    // keyboard traversal alone.
    return m_control.enabled() && m_control.takes_focus() && m_control.tab_stop() && shown_on_screen();
}

TCONTROL *control_of(TWINDOW *window)
{
    // The cast gives null both for a null window and for a window of another kind.
    auto *w = dynamic_cast<ControlWindow *>(window);
    return w ? &w->control() : nullptr;
}

} // namespace koz

TCONTROL::TCONTROL(TWINDOW *owner, long x, long y, long width, long height, unsigned short id)
    : m_owner(owner)
    , m_window(std::make_unique<koz::ControlWindow>(*this, owner))
    , m_id(id)
{
    m_window->SETPOSITION(x, y, width, height, 0);
    // Listed before CREATE, so controls_of also returns controls whose window has not been created
    // yet.
    koz::all_controls().push_back(this);
}

TCONTROL::~TCONTROL()
{
    // Must come while m_window still exists, since the release compares the screen's capture with
    // it.
    capture_mouse(false);
    auto &all = koz::all_controls();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

TBOOLEAN TCONTROL::CREATE() { return m_window->CREATE(); }

void TCONTROL::SETFONT(TFONT &font)
{
    m_font = font;
    INVALIDATE();
}

TBOOLEAN TCONTROL::SHOW()
{
    TBOOLEAN shown = m_window->SHOW();
    INVALIDATE();
    return shown;
}

TBOOLEAN TCONTROL::SETFOCUS()
{
    if (!m_enabled || !takes_focus())
        return 0;
    koz::Screen::get().set_focus(m_window.get());
    return 1;
}

long TCONTROL::GETHEIGHT() { return m_window->GETHEIGHT(); }
TPOINT TCONTROL::GETPOSITION() { return m_window->GETPOSITION(); }

void TCONTROL::SETPOSITION(long x, long y, long width, long height, TBOOLEAN repaint)
{
    m_window->SETPOSITION(x, y, width, height, repaint);
    INVALIDATE();
}

TWINDOW *TCONTROL::GETOWNER() { return m_window->GETPARENT(); }

void TCONTROL::INVALIDATE() { m_window->INVALIDATE(1); }

void TCONTROL::DISABLEUPDATE() { ++m_update_hold; }

void TCONTROL::ENABLEUPDATE()
{
    // An unmatched call is ignored, so the count never drops below zero. After two DISABLEUPDATE
    // calls the first ENABLEUPDATE only takes it from 2 to 1; the second repaints.
    if (m_update_hold == 0)
        return;
    if (--m_update_hold == 0) {
        m_update_missed = false;
        INVALIDATE();
    }
}

TBOOLEAN TCONTROL::HASFOCUS() { return focused(); }

void TCONTROL::ENABLECONTROL()
{
    if (m_enabled)
        return;
    m_enabled = true;
    enabled_changed();
    INVALIDATE();
}

void TCONTROL::DISABLECONTROL()
{
    if (!m_enabled)
        return;
    // The focus leaves while the control still counts as enabled. If no other control can take it,
    // the top-level window gets it.
    if (focused() && !move_focus(false))
        koz::Screen::get().set_focus(m_window->top_level());
    capture_mouse(false);
    m_enabled = false;
    enabled_changed();
    INVALIDATE();
}

bool TCONTROL::focused() const { return koz::screen_exists() && koz::Screen::get().focus() == m_window.get(); }

void TCONTROL::hide()
{
    if (focused() && !move_focus(false))
        koz::Screen::get().set_focus(m_window->top_level());
    m_window->HIDE();
}

int TCONTROL::width() const { return m_window->client_width(); }
int TCONTROL::height() const { return m_window->client_height(); }

TBOOLEAN TCONTROL::notify(NOTIFICATIONCODES code)
{
    TWINDOW *owner = m_window->GETPARENT();
    return owner ? owner->notify_control(m_id, code) : TBOOLEAN(0);
}

std::vector<TCONTROL *> TCONTROL::controls_of(const TWINDOW *top_level)
{
    std::vector<TCONTROL *> out;
    // Controls are appended when made and std::remove keeps the order of the rest, so the result
    // stays in creation order.
    for (TCONTROL *c : koz::all_controls())
        if (c->m_window->top_level() == top_level)
            out.push_back(c);
    return out;
}

std::vector<TCONTROL *> TCONTROL::tab_chain() const
{
    std::vector<TCONTROL *> chain;
    for (TCONTROL *c : controls_of(m_window->top_level()))
        if (c->m_window->accepts_focus())
            chain.push_back(c);
    return chain;
}

bool TCONTROL::move_focus(bool backwards)
{
    std::vector<TCONTROL *> chain = tab_chain();
    // This control may be missing from the chain already, so its place is found by number. With 3,
    // 5 and 9 in the chain and this being 5, forwards gives 9 and backwards 3; from 9, forwards
    // finds nothing greater and wraps to 3.
    chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
    if (chain.empty())
        return false;
    // The chain is in creation order; find the neighbour of this control
    // by its place in that order, wrapping round at the ends.
    TCONTROL *target = nullptr;
    if (!backwards) {
        auto it = std::find_if(
            chain.begin(), chain.end(), [&](TCONTROL *c) { return c->m_window->creation_number() > m_window->creation_number(); });
        target = it != chain.end() ? *it : chain.front();
    } else {
        auto it = std::find_if(
            chain.rbegin(), chain.rend(), [&](TCONTROL *c) { return c->m_window->creation_number() < m_window->creation_number(); });
        target = it != chain.rend() ? *it : chain.back();
    }
    return target->SETFOCUS() != 0;
}

void TCONTROL::update_now()
{
    if (m_window->invalid_region().empty())
        return;
    m_window->UPDATE();
}

// Defaults for kinds that do not override them. False from mouse or key means not taken, which
// lets the event go on.
void TCONTROL::paint(const TRECTANGLE &) { }
bool TCONTROL::mouse(const koz::ControlMouse &) { return false; }
bool TCONTROL::key(const koz::Event &) { return false; }
void TCONTROL::focus_changed(bool) { INVALIDATE(); }
bool TCONTROL::takes_focus() const { return true; }
bool TCONTROL::tab_stop() const { return true; }
void TCONTROL::enabled_changed() { }
koz::DialogRole TCONTROL::dialog_role() const { return koz::DialogRole::none; }
void TCONTROL::press() { }

bool TCONTROL::dialog_key(const koz::Event &event)
{
    if (event.type != koz::EventType::key_down)
        return false;
    // With no other control to go to, move_focus returns false and Tab counts as not taken.
    if (event.key == koz::key_tab)
        return move_focus(koz::Screen::get().key_down(koz::key_shift));
    if (event.key != koz::key_return && event.key != koz::key_escape)
        return false;
    TCONTROL *chosen = nullptr;
    // Return stops at the first default button. Escape searches on for a cancel role even after
    // meeting id 2, so a cancel button created later still wins.
    for (TCONTROL *c : controls_of(m_window->top_level())) {
        if (!c->m_enabled || !c->m_window->shown_on_screen())
            continue;
        koz::DialogRole role = c->dialog_role();
        if (event.key == koz::key_return && role == koz::DialogRole::default_push) {
            chosen = c;
            break;
        }
        if (event.key == koz::key_escape) {
            if (role == koz::DialogRole::cancel) {
                chosen = c;
                break;
            }
            if (!chosen && c->m_id == 2 && role != koz::DialogRole::none)
                chosen = c;
        }
    }
    if (!chosen)
        return false;
    chosen->press();
    return true;
}

void TCONTROL::capture_mouse(bool on)
{
    // Repeated calls do nothing; a second start would otherwise store the control's own window as
    // the previous holder.
    if (!koz::screen_exists() || on == m_capturing)
        return;
    koz::Screen &screen = koz::Screen::get();
    if (on) {
        // set_capture returns the earlier holder, which gets the capture back at the end. If
        // another window has taken it meanwhile, it is left there and only the flag is cleared.
        m_capture_before = screen.set_capture(m_window.get());
    } else if (screen.capture() == m_window.get()) {
        screen.set_capture(m_capture_before);
    }
    m_capturing = on;
}
