// TBASICWINDOW, TWINDOW and TDIALOG: windows on the virtual screen.
//
// The screen is one framebuffer. The window system draws the frames and
// captions of top-level windows itself, in the old platform's look; each
// window paints its client area straight into the framebuffer, clipped to
// what of it is visible: children clip their parents' painting, windows
// in front clip those behind.
//
// Choices made here:
// * TWINDOW(parent, 0): a child of parent; with a null parent a top-level
//   window with a caption and a frame. TWINDOWCHILDTYPE 1 with a null
//   parent is a top-level window without caption (a pop-up); other values
//   behave as 0.
// * Frames: a top-level window has a 4-pixel frame and an 18-pixel caption
//   with a 1-pixel line under it (its client area starts 4 pixels in from
//   the left and 23 down from the top); a child with ENABLEBORDER has a
//   1-pixel black border.
// * PAINT draws the background (when the invalidation that led to it asked
//   for erasing and NOBACKCOLOR was not called), the display elements in
//   the order added, then calls the paint handler. The background is
//   COLOR_WINDOW (white) unless BACKCOLOR sets another; a TDIALOG with its
//   grey-look flag starts with COLOR_BTNFACE.
// * Resizing: with ENABLERESIZEREDRAW the whole client area is repainted,
//   otherwise only the part that is new. SIZE runs on every change of
//   size with the client rectangle; the base SIZE moves and stretches the
//   attached children and display elements (an attached edge keeps its
//   distance from the same edge of the parent; both edges of an axis
//   attached stretch, only the far one moves). While minimised the base
//   SIZE leaves the attachments alone.
// * The display state: 0 normal, 1 minimised (not shown; SIZE is called
//   with an empty client rectangle), 2 maximised (the whole screen).
// * MODALLOOP shows the window and runs events until end_modal_loop is
//   called for it (by a control, a handler, or the window system: the
//   caption's close box, or Escape in a TDIALOG, end it with 2, Return in a
//   TDIALOG with 1). The window stays as it is afterwards, so a later call
//   continues the same dialog. On the headless screen, when the scripted
//   input runs out before the loop ends, the loop ends with 0.
// * YIELDS(1) handles every pending event without waiting and paints;
//   it returns 0 when the user asked to close the screen or this window
//   (then the request is taken as one to stop), else 1.
// * TDIALOG's flags: the first (1) gives the dialog a caption (0: a pop-up
//   without one), the second (1) centres it on the screen when shown,
//   the third is the grey look (COLOR_BTNFACE background). A dialog with a
//   parent stays in front of the parent's top-level window (raising the
//   parent raises the dialog with it); while it runs modally the other
//   windows get no mouse input and the keys go to the dialog.
// * MODALLOOP moves the focus into the window (to the first window of it
//   that accepts the focus, a control) unless it is there already, and
//   gives it back to the window that had it when the loop ends.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/draw/geometry.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/window/events.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TELEMENT;
class TPALETTE;
struct HWND__;
using HWND = HWND__ *;

enum TWINDOWCHILDTYPE : std::uint16_t { WINDOWCHILD = 0, WINDOWPOPUP = 1 };

namespace koz {
class Screen;
struct Event;
} // namespace koz

class TBASICWINDOW : public TKOZLIBCLASS {
public:
    TBASICWINDOW() = default;
    ~TBASICWINDOW() override = default;
    TBASICWINDOW(const TBASICWINDOW &) = delete;
    TBASICWINDOW &operator=(const TBASICWINDOW &) = delete;

    HWND GETHWND() const;
    TBOOLEAN SETWINDOWFOCUS();
};

class TWINDOW : public TBASICWINDOW {
public:
    TWINDOW(TWINDOW *parent, TWINDOWCHILDTYPE type);
    ~TWINDOW() override;

protected:
    virtual TBOOLEAN PAINT(TRECTANGLE &area);
    virtual TBOOLEAN SIZE(TRECTANGLE &client);

public:
    virtual void USESPALETTE(TBOOLEAN uses);

    TBOOLEAN CREATE();
    TBOOLEAN SHOW();
    TBOOLEAN HIDE();
    void SETPOSITION(long x, long y, long width, long height, TBOOLEAN repaint);
    void SETCLIENTPOSITION(long x, long y, long width, long height, TBOOLEAN repaint);
    void GETCLIENTPOSITION(TRECTANGLE *client) const;
    long GETWIDTH() const;
    long GETHEIGHT() const;
    TPOINT GETPOSITION() const;
    void ENABLEBORDER();
    void ENABLERESIZEREDRAW();
    void BACKCOLOR(TRGB colour);
    void NOBACKCOLOR();
    void ADDELEMENT(TELEMENT *element);
    void INVALIDATE(TBOOLEAN erase);
    void INVALIDATE(TRECTANGLE &area, TBOOLEAN erase);
    void UPDATE();
    TPAINTEVENTHANDLER *SETPAINTEVENTHANDLER(TPAINTEVENTHANDLER *handler);
    TMOUSEEVENTHANDLER *SETMOUSEEVENTHANDLER(TMOUSEEVENTHANDLER *handler);
    TCONTROLEVENTHANDLER *SETCONTROLEVENTHANDLER(TCONTROLEVENTHANDLER *handler);
    void SETCURSOR(TCURSORTYPE type);
    void SETWAITCURSOR();
    void RESTORECURSOR();
    void ATTACH(TBOOLEAN left, TBOOLEAN top, TBOOLEAN right, TBOOLEAN bottom);
    TWINDOW *GETPARENT() const { return m_parent; }
    void BRINGTOFRONT();
    short GETDISPLAYSTATE() const { return m_display_state; }
    void SETDISPLAYSTATE(short state);
    long MODALLOOP();
    TBOOLEAN YIELDS(TBOOLEAN process);

    // Our own machinery, for the controls and the window system.
    void set_title(const char *title);
    const std::string &title() const { return m_title; }
    void end_modal_loop(long id);
    // Reports a control's notification to this window's control handler.
    TBOOLEAN notify_control(unsigned short id, NOTIFICATIONCODES code);
    bool created() const { return m_created; }
    bool visible() const { return m_visible && m_created && m_display_state != 1; }
    bool shown_on_screen() const; // visible, and every ancestor too
    bool has_caption() const { return m_caption; }
    bool has_border() const { return m_border; }
    TRGB back_color() const { return m_back; }
    bool has_back_color() const { return m_has_back; }
    const std::vector<TWINDOW *> &children() const { return m_children; }
    // The elements, still the window's.
    std::vector<TELEMENT *> elements() const;
    TPAINTEVENTHANDLER *paint_handler() const { return m_paint_handler; }
    TMOUSEEVENTHANDLER *mouse_handler() const { return m_mouse_handler; }
    TCONTROLEVENTHANDLER *control_handler() const { return m_control_handler; }
    TCURSORTYPE cursor() const { return m_cursor_stack.empty() ? m_cursor : CURSORWAIT; }
    bool uses_palette() const { return m_uses_palette; }
    // The outer rectangle in the parent's client coordinates (the screen's
    // for a top-level window), and the client area's offset inside it.
    koz::Rect outer_rect() const { return m_rect; }
    int client_dx() const;
    int client_dy() const;
    int client_bottom() const;
    int client_width() const;
    int client_height() const;
    TWINDOW *top_level();
    // Whether PAINT was asked to erase the background first.
    bool paint_erases() const { return m_paint_erase; }
    // Screen positions of the outer rectangle and of the client area.
    koz::Rect screen_outer_rect() const;
    koz::Rect screen_client_rect() const;
    // The pending invalid area (client coordinates) and whether to erase.
    const koz::Region &invalid_region() const { return m_invalid; }
    // The area that painting is limited to while PAINT runs (screen
    // coordinates), and the clip that a TCLIP set (client coordinates).
    const koz::Region *paint_clip() const
    {
        if (m_lent_clip)
            return m_lent_clip;
        return m_painting ? &m_paint_clip : nullptr;
    }
    // While a child control paints for its owner (owner-drawn lines), the
    // owner's drawing tools draw into this screen region; null ends it.
    void lend_paint_clip(const koz::Region *clip) { m_lent_clip = clip; }
    const koz::Rect *user_clip() const { return m_has_user_clip ? &m_user_clip : nullptr; }
    void set_user_clip(const koz::Rect *clip);
    // Window system hooks for controls: a mouse or key event that the
    // window handles itself (return true to stop the normal handling).
    virtual bool handle_mouse(const koz::Event &event, const TPOINT &client);
    virtual bool handle_key(const koz::Event &event);
    // Called when the window gains (true) or loses the keyboard focus.
    virtual void focus_changed(bool gained);
    // Whether the window takes the focus when its dialog opens or when
    // Tab comes to it (controls that are shown and enabled do).
    virtual bool accepts_focus() const;
    // The window a TDIALOG was made for (it stays in front of it), or null.
    TWINDOW *dialog_parent() const { return m_dialog_parent; }
    // Makes a top-level window (a pop-up list) belong to another one: it
    // stays in front of it and takes input while that one runs modally.
    void set_dialog_parent(TWINDOW *parent) { m_dialog_parent = parent ? parent->top_level() : nullptr; }
    // The first window of this tree, in creation order, that accepts the
    // focus; null when none does.
    TWINDOW *first_focusable();
    // Windows are numbered as they are made, so creation order survives
    // changes of stacking order.
    std::uint64_t creation_number() const { return m_creation_number; }

private:
    friend class koz::Screen;
    void size_changed(int old_client_w, int old_client_h, bool repaint);
    void paint_now(const koz::Region &region_on_screen, bool erase);
    // What the screen asks of a window:
    // the user closed it (a double click on its system menu box): YIELDS
    // answers 0 from now on, and a modal loop it runs ends with 2;
    void request_close();
    // a key its modal loop did not use: in a dialog Escape ends the loop
    // with 2 and Return with 1;
    void modal_key(int key);
    // a part of its client area (client coordinates) to erase and repaint.
    void invalidate_client(const koz::Rect &area);

    TWINDOW *m_parent;
    std::uint64_t m_creation_number;
    std::vector<TWINDOW *> m_children;
    std::vector<std::unique_ptr<TELEMENT>> m_elements;
    koz::Rect m_rect { 0, 0, 100, 100 };
    std::string m_title;
    bool m_created { false };
    bool m_visible { false };
    bool m_caption { false };
    bool m_border { false };
    bool m_resize_redraw { false };
    bool m_has_back { true };
    bool m_uses_palette { true };
    TRGB m_back;
    bool m_attach[4] { false, false, false, false };
    short m_display_state { 0 };
    koz::Rect m_restore_rect;
    int m_last_client_w { -1 };
    int m_last_client_h { -1 };
    koz::Region m_invalid;
    bool m_erase { false };
    bool m_painting { false };
    bool m_paint_erase { false };
    koz::Region m_paint_clip;
    const koz::Region *m_lent_clip { nullptr };
    bool m_orphan { false };
    bool m_has_user_clip { false };
    koz::Rect m_user_clip;
    TPAINTEVENTHANDLER *m_paint_handler { nullptr };
    TMOUSEEVENTHANDLER *m_mouse_handler { nullptr };
    TCONTROLEVENTHANDLER *m_control_handler { nullptr };
    TCURSORTYPE m_cursor { CURSORARROW };
    std::vector<TCURSORTYPE> m_cursor_stack;
    bool m_modal_running { false };
    bool m_modal_ended { false };
    long m_modal_result { 0 };
    bool m_close_requested { false };

protected:
    bool m_centre_on_show { false };
    bool m_dialog { false };
    TWINDOW *m_dialog_parent { nullptr };
};

class TDIALOG : public TWINDOW {
public:
    TDIALOG(TWINDOW *parent, TRECTANGLE &client, TBOOLEAN captioned, const char *title, TBOOLEAN centred, TBOOLEAN grey_look);
    ~TDIALOG() override;
};

namespace koz {
TWINDOW *window_from_hwnd(HWND hwnd);
}
