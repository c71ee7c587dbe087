// TEDITBOX: one line or many lines of editable text, optionally a value
// box with a spin button.
//
// Choices made here:
// * The look: with ENABLEBORDER a sunken two-pixel frame (dark grey and
//   black above and left, white and COLOR_BTNFACE below and right) around
//   a COLOR_WINDOW field; disabled, the field is COLOR_BTNFACE and the
//   text COLOR_GRAYTEXT. The selection shows in COLOR_HIGHLIGHT while the
//   box has the focus; the caret is a one-pixel black bar the height of a
//   line. With a display the caret blinks (530 ms on, 530 ms off, shown
//   again whenever it moves); on the headless screen it stays on, so that
//   pictures of the screen are always the same.
// * A one-line box is at least as high as a line of its font plus 7
//   pixels with the border (plus 2 without); CREATE and SETFONT grow it.
// * Lines are not wrapped: ENABLEHORIZONTALSCROLL and ENABLEVERTICALSCROLL
//   let the text scroll to keep the caret in view (a one-line box always
//   does; the old platform's boxes without the style refused text that did
//   not fit, which loses typing silently).
// * Keys: arrows, Home, End (with Ctrl: the whole text), Page Up and Page
//   Down (many lines), with Shift to select; Ctrl+arrows by word;
//   Backspace and Delete (with Ctrl: a word); Ctrl+A selects all; Ctrl+C or
//   Ctrl+Insert copies, Ctrl+X or Shift+Delete cuts, Ctrl+V or Shift+Insert
//   pastes, Ctrl+Z or Alt+Backspace undoes. Return makes a new line in a
//   box of many lines with ENABLERETURNKEY (Ctrl+Return in one without);
//   otherwise Return goes on to the dialog. A password box shows one '*'
//   for each character and neither copies nor cuts. Locked text can be
//   selected and copied but not changed.
// * The owner hears NOTIFY_CHANGED (5) after each change the user makes.
// * The initial text and text set later are kept up to the box's length
//   limit (see EditText), not cut at 255 characters as captions are; a
//   null text is the empty text.
// * Value boxes (ENABLESPINBUTTON): a spin button of two arrows at the
//   right; a click on an arrow or the Up and Down keys add or take away one
//   step; the text is read back (see edit_value.h) when the box loses the
//   focus, on Return, and before each step: a text that is no number is
//   replaced by the last value, a value out of range by the nearest end of
//   the range, and the box shows what it took. Without SPIN the range is
//   -1e9 to 1e9 with step 1.
#pragma once

#include "kozsys1/controls/control.h"
#include "kozsys1/controls/edit_text.h"
#include "kozsys1/controls/edit_value.h"

#include <cstdint>
#include <string>

class TEDITBOX : public TCONTROL {
public:
    TEDITBOX(TWINDOW *parent, long x, long y, long width, long height, const char *text, unsigned short id);
    ~TEDITBOX() override;
    TEDITBOX(const TEDITBOX &) = delete;
    TEDITBOX &operator=(const TEDITBOX &) = delete;

    TBOOLEAN CREATE() override;
    void SETFONT(TFONT &font) override;

    void ENABLEBORDER();
    void ENABLEHORIZONTALSCROLL();
    void ENABLEVERTICALSCROLL();
    void ENABLEMULTIPLELINES();
    void ENABLERETURNKEY();
    void ENABLELOCKEDTEXT();
    void ENABLEPASSWORD();
    void ENABLESPINBUTTON();

    virtual void SETVALUE(double value);
    virtual void SETPOINTS(double points, TEDITBOXMEASUREMENT measurement);
    virtual void SPIN(double step, double minimum, double maximum);

    // Our own machinery.
    const std::string &text() const { return m_model.text(); }
    void set_text(const char *text);
    // The value box's value (in points when measured), as last taken.
    double value() const { return m_value; }
    const koz::EditText &model() const { return m_model; }
    long first_line() const { return static_cast<long>(m_first_line); }
    int scroll_x() const { return m_scroll_x; }
    // Whether the caret is drawn now (it blinks with a display).
    bool caret_shown() const;

    void paint(const TRECTANGLE &area) override;
    bool mouse(const koz::ControlMouse &event) override;
    bool key(const koz::Event &event) override;
    void focus_changed(bool gained) override;
    void enabled_changed() override;

private:
    struct Layout {
        koz::Rect field; // inside the border
        koz::Rect text; // where text is drawn
        koz::Rect spin_up;
        koz::Rect spin_down;
    };
    Layout layout() const;
    int line_height() const;
    int text_x(std::size_t line, std::size_t position) const;
    std::size_t position_at(int x, int y) const;
    std::string shown_line(std::size_t line) const;
    void keep_caret_in_view();
    void changed_by_user();
    void refresh();
    void grow_to_font();
    bool handle_key_down(int key);
    void take_value(bool notify_change);
    void spin_by(int steps);
    void copy();
    void paste();
    void tick();

    koz::EditText m_model;
    std::string m_given; // the text last given by the program
    bool m_border { false };
    bool m_hscroll { false };
    bool m_vscroll { false };
    bool m_return_key { false };
    bool m_locked { false };
    bool m_password { false };
    bool m_spin { false };
    std::size_t m_first_line { 0 };
    int m_scroll_x { 0 };
    bool m_dragging { false };
    // The value box.
    double m_value { 0 };
    TEDITBOXMEASUREMENT m_unit { MEASUREMENTNONE };
    koz::SpinRange m_range;
    // The blink starts again whenever the caret moves.
    std::uint32_t m_blink_start { 0 };
    bool m_blink_on { true };
    int m_ticker { -1 };
};
