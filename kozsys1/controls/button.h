// TBUTTON and TBUTTONGROUP: push buttons, default push buttons, check
// boxes, three-state boxes and radio buttons, and groups of buttons that
// exclude one another.
//
// Choices made here:
// * A new button is a push button. The style settings may be made at any
//   time; the last one holds.
// * Mouse: pressing the left button shows the button pressed and captures
//   the mouse; moving out shows it up again, moving back in pressed; only
//   a release over the button clicks it. Space pressed and let go clicks
//   too; Return clicks a focused push button (elsewhere it goes to the
//   dialog, which presses its default button).
// * A click: a check box toggles between 0 and 1, a three-state box goes
//   0, 1, 2, 0; a radio button turns on. Then the owner hears
//   NOTIFY_CLICKED (a push button may end the modal loop, see TCONTROL).
// * TBUTTONGROUP: when a button of the group turns on (by a click, the
//   keyboard or set_state) every other button of the group turns off.
//   The arrow keys move the focus within the group (Left and Up to the
//   previous button, Right and Down to the next, wrapping round, skipping
//   disabled and hidden ones) and turn on a radio button they land on,
//   which notifies as a click. Tab stops only at the group's checked
//   button (at its first usable button when none is). A button belongs to
//   at most one group; adding it to another moves it. A radio button
//   without a group only turns itself on.
// * Captions are one line (at most 255 characters, see TCONTROL), drawn
//   as they are, centred on a push button and to the right of the mark of
//   the other kinds.
// * With a drawer (ENABLEBUTTONDRAWER) the button paints only through it;
//   see button_drawer.h for the order of the calls. The button keeps the
//   pointer; the drawer stays its creator's. A null drawer goes back to
//   the button's own look.
#pragma once

#include "kozsys1/controls/button_drawer.h"
#include "kozsys1/controls/control.h"

#include <optional>
#include <string>
#include <vector>

class TBUTTONGROUP;

namespace koz {
enum class ButtonKind { push, default_push, check_box, three_state, radio };
}

class TBUTTON : public TCONTROL {
public:
    TBUTTON(TWINDOW *owner, long x, long y, long width, long height, const char *text, unsigned short id);
    ~TBUTTON() override;
    TBUTTON(const TBUTTON &) = delete;
    TBUTTON &operator=(const TBUTTON &) = delete;

    void SETPUSHBUTTON();
    void SETDEFAULTPUSHBUTTON();
    void SETAUTOCHECKBOX();
    void SETAUTO3STATE();
    void SETAUTORADIOBUTTON();
    void SETBUTTONBKCOLOR(TRGB &colour);
    void ENABLEBUTTONDRAWER(TBUTTONDRAWER *drawer);

    // Our own machinery.
    koz::ButtonKind kind() const { return m_kind; }
    short state() const { return m_state; }
    // Sets the state (0, 1 or 2 for a three-state box, else 0 or 1; other
    // values are taken as 1) without notifying.
    void set_state(short state);
    const std::string &text() const { return m_text; }
    void set_text(const char *text);
    bool pressed() const { return m_pressed; }
    TBUTTONDRAWER *drawer() const { return m_drawer; }
    TBUTTONGROUP *group() const { return m_group; }
    // What a click does: the state change, the group, the notification.
    void click();
    // The colours a drawer gets.
    TRGB text_colour() const;
    TRGB background_colour() const;

    void paint(const TRECTANGLE &area) override;
    bool mouse(const koz::ControlMouse &event) override;
    bool key(const koz::Event &event) override;
    void focus_changed(bool gained) override;
    bool tab_stop() const override;
    koz::DialogRole dialog_role() const override;
    void press() override;

private:
    friend class TBUTTONGROUP;
    void set_pressed(bool pressed);
    void paint_own();
    void paint_with_drawer(const TRECTANGLE &area);
    bool move_in_group(bool backwards);
    bool is_mark_kind() const
    {
        return m_kind == koz::ButtonKind::check_box || m_kind == koz::ButtonKind::three_state || m_kind == koz::ButtonKind::radio;
    }

    koz::ButtonKind m_kind { koz::ButtonKind::push };
    std::string m_text;
    TMEMBLOCK m_caption;
    short m_state { 0 };
    bool m_pressed { false };
    bool m_tracking { false };
    bool m_space_down { false };
    bool m_unhighlight { false };
    std::optional<TRGB> m_back;
    TBUTTONDRAWER *m_drawer { nullptr };
    TBUTTONGROUP *m_group { nullptr };
};

class TBUTTONGROUP : public TKOZLIBCLASS {
public:
    TBUTTONGROUP() = default;
    ~TBUTTONGROUP() override;
    TBUTTONGROUP(const TBUTTONGROUP &) = delete;
    TBUTTONGROUP &operator=(const TBUTTONGROUP &) = delete;

    void ADDBUTTON(TBUTTON *button);

    // Our own machinery.
    const std::vector<TBUTTON *> &buttons() const { return m_buttons; }
    void remove(TBUTTON *button);
    // Turns every button but this one off.
    void turned_on(TBUTTON *button);

private:
    std::vector<TBUTTON *> m_buttons;
};
