// TCONTROL: the base of the controls. A control is a child window of its
// owner: it takes the mouse and the keyboard focus and paints itself, and
// tells its owner what happened through the owner's control event handler
// as (control id, notification code).
//
// Choices made here:
// * The control's window is a TWINDOW of our own kind, made by the
//   constructor as an uncreated child of the owner; CREATE creates it and
//   SHOW shows it. With a null owner the control lives in a pop-up window
//   of its own on the screen (for drop-down lists).
// * GETHEIGHT is the control's outer height, GETPOSITION its top-left
//   corner in the owner's client area.
// * A click gives the control the focus (when it takes the focus at all);
//   a disabled control takes neither the mouse nor the focus, and a
//   control disabled while it holds the focus passes it on as Tab would.
// * DISABLEUPDATE holds the control's painting (calls nest) until the
//   matching ENABLEUPDATE, which repaints it whole.
// * Keys in dialogs, after the focused control has passed on a key: Tab
//   and Shift+Tab move the focus through the controls of the same
//   top-level window in creation order, skipping hidden and disabled
//   ones (and, of a button group, every button but the checked one);
//   Return presses the default push button (the focused push button when
//   the focus is on one); Escape presses the cancel button, the push
//   button captioned "Cancel" (letter case and & ignored), else the one
//   with id 2. Without such a button the key goes on to the dialog, which
//   ends its modal loop with 1 for Return and 2 for Escape.
// * A pressed push button notifies its owner with code 1 (NOTIFY_CLICKED);
//   when the owner's handler does not answer 1 and the button's window
//   runs a modal loop, the loop ends with the button's id.
// * Texts handed to controls are copied; a null text counts as empty.
//   Control texts are limited to 255 characters; longer ones are cut.
#pragma once

#include "kozsys1/backend/backend.h"
#include "kozsys1/core/types.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/picture/font.h"
#include "kozsys1/window/events.h"
#include "kozsys1/window/window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCONTROL;

namespace koz {

// The longest text a control keeps.
constexpr std::size_t control_text_limit = 255;
// A text as a control keeps it: null as empty, cut to the limit.
std::string control_text(const char *text);

// The keys the controls know, by their virtual key codes.
enum Key : int {
    key_backspace = 8,
    key_tab = 9,
    key_return = 13,
    key_shift = 16,
    key_control = 17,
    key_alt = 18,
    key_escape = 27,
    key_space = 32,
    key_page_up = 33,
    key_page_down = 34,
    key_end = 35,
    key_home = 36,
    key_left = 37,
    key_up = 38,
    key_right = 39,
    key_down = 40,
    key_delete = 46,
};

// What a control is to the keys of its dialog.
enum class DialogRole { none, push, default_push, cancel };

// A mouse event as a control gets it, in its client coordinates.
struct ControlMouse {
    EventType type { EventType::none };
    MouseButton button { MouseButton::left };
    int x { 0 };
    int y { 0 };
    // Whether the point lies inside the control's client area.
    bool inside { false };
    int wheel { 0 }; // notches of a wheel event, positive away from the user
};

// The window that a control lives in: it hands painting, mouse, keys and
// focus to its control.
class ControlWindow final : public TWINDOW {
public:
    ControlWindow(TCONTROL &control, TWINDOW *owner);
    ~ControlWindow() override;
    ControlWindow(const ControlWindow &) = delete;
    ControlWindow &operator=(const ControlWindow &) = delete;
    TCONTROL &control() const { return m_control; }

protected:
    TBOOLEAN PAINT(TRECTANGLE &area) override;

public:
    bool handle_mouse(const Event &event, const TPOINT &client) override;
    bool handle_key(const Event &event) override;
    void focus_changed(bool gained) override;
    bool accepts_focus() const override;

private:
    TCONTROL &m_control;
};

// The control whose window this is, or null.
TCONTROL *control_of(TWINDOW *window);

} // namespace koz

class TCONTROL : public TKOZLIBCLASS {
public:
    TCONTROL(TWINDOW *owner, long x, long y, long width, long height, unsigned short id);
    ~TCONTROL() override;
    TCONTROL(const TCONTROL &) = delete;
    TCONTROL &operator=(const TCONTROL &) = delete;

    virtual TBOOLEAN CREATE();
    virtual void SETFONT(TFONT &font);
    virtual TBOOLEAN SHOW();
    virtual TBOOLEAN SETFOCUS();
    virtual long GETHEIGHT();
    virtual TPOINT GETPOSITION();
    virtual void SETPOSITION(long x, long y, long width, long height, TBOOLEAN repaint);
    virtual TWINDOW *GETOWNER();
    virtual void INVALIDATE();
    virtual void DISABLEUPDATE();
    virtual void ENABLEUPDATE();
    virtual TBOOLEAN HASFOCUS();
    virtual void ENABLECONTROL();
    virtual void DISABLECONTROL();

    // Our own machinery.
    unsigned short id() const { return m_id; }
    TWINDOW *window() const { return m_window.get(); }
    TWINDOW *owner() const { return m_owner; }
    const TFONT &font() const { return m_font; }
    bool enabled() const { return m_enabled; }
    bool focused() const;
    bool updates_held() const { return m_update_hold > 0; }
    // Hides the control (it keeps its state).
    void hide();
    int width() const;
    int height() const;
    // Tells the owner's control handler; its answer.
    TBOOLEAN notify(NOTIFICATIONCODES code);
    // The controls that take the focus in this control's top-level
    // window, in creation order.
    std::vector<TCONTROL *> tab_chain() const;
    // Moves the focus to the next (or previous) control of the chain.
    bool move_focus(bool backwards);
    // The controls of a top-level window, in creation order.
    static std::vector<TCONTROL *> controls_of(const TWINDOW *top_level);
    // Paints the control now if it has a pending invalid area.
    void update_now();

    // The parts a control kind supplies.
    virtual void paint(const TRECTANGLE &area);
    virtual bool mouse(const koz::ControlMouse &event);
    virtual bool key(const koz::Event &event);
    virtual void focus_changed(bool gained);
    virtual bool takes_focus() const;
    // Whether Tab stops at the control (a button group stops only at its
    // checked button).
    virtual bool tab_stop() const;
    virtual void enabled_changed();
    virtual koz::DialogRole dialog_role() const;
    // What pressing the control with Return or Escape does.
    virtual void press();
    // The keys of dialogs, after the control has passed on a key.
    bool dialog_key(const koz::Event &event);

protected:
    // Starts or ends the mouse capture by the control's window.
    void capture_mouse(bool on);
    bool mouse_captured() const { return m_capturing; }
    TWINDOW *m_owner;

private:
    std::unique_ptr<koz::ControlWindow> m_window;
    unsigned short m_id;
    TFONT m_font;
    bool m_enabled { true };
    int m_update_hold { 0 };
    bool m_update_missed { false };
    bool m_capturing { false };
    TWINDOW *m_capture_before { nullptr };
    friend class koz::ControlWindow;
};
