// TBUTTONDRAWER and TBUTTONDRAWERINFO: a button given a drawer does not
// paint itself; it fills the record and calls the drawer's operations.
//
// The calling order, fixed here:
// * A full repaint calls DRAWBACKGROUND, then exactly one state operation:
//   DRAWBUTTONDISABLED for a disabled button, else DRAWBUTTONHIGHLIGHTED
//   while the button is held down, else DRAWBUTTONDOWN when the state is
//   not 0, else DRAWBUTTONUP. Then DRAWFOCUS when the button has the focus
//   and is neither disabled nor held down (the highlighted operation draws
//   the focus mark itself, moved with the pressed face).
// * When a press ends (the mouse button or Space let go, inside or not,
//   or the pointer leaving the button while held), the button repaints
//   with DRAWBUTTONUNHIGHLIGHTED alone, after any change of state.
// * The record: origin (0, 0) and the size of the button's client area;
//   the caption in a memory block with its zero; the button's font; its
//   text and background colours (the background: SETBUTTONBKCOLOR's
//   colour, else COLOR_BTNFACE for push buttons and the owner's background
//   for the others). Drawers move origin themselves (by (+2, +2) while
//   pressed) and put it back; the button restores origin after each call
//   all the same, so a drawer that forgets does not shift the next one.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/picture/font.h"

#include <cstdint>

class TWINDOW;
class TBUTTON;

struct TBUTTONDRAWERINFO : TKOZLIBSTRUCT {
    TWINDOW *window { nullptr }; // every drawing tool is made on it
    std::uint16_t disabled { 0 };
    TRGB text_color;
    TRGB back_color;
    TMEMBLOCK *caption { nullptr }; // zero-terminated; may be null
    // Further fields that the drawers do not need.
    TBUTTON *button { nullptr };
    std::uint16_t focused { 0 };
    std::uint16_t pressed { 0 };
    std::uint16_t default_button { 0 };
    std::uint16_t state { 0 }; // 0 off, 1 on, 2 indeterminate
    TPOINT origin;
    TPOINT size;
    TFONT font;
};

class TBUTTONDRAWER : public TKOZLIBCLASS {
public:
    TBUTTONDRAWER() = default;
    ~TBUTTONDRAWER() override;
    TBUTTONDRAWER(const TBUTTONDRAWER &) = default;
    TBUTTONDRAWER &operator=(const TBUTTONDRAWER &) = default;

    virtual TBOOLEAN DRAWBACKGROUND(TBUTTONDRAWERINFO *info);
    virtual TBOOLEAN DRAWBUTTONUP(TBUTTONDRAWERINFO *info);
    virtual TBOOLEAN DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info);
    virtual TBOOLEAN DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info);
    virtual TBOOLEAN DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info);
    virtual TBOOLEAN DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info);
    virtual TBOOLEAN DRAWFOCUS(TBUTTONDRAWERINFO *info);

    // Whether the drawer holds a mask picture (set by the bitmap drawers).
    bool has_mask() const { return m_mask != 0; }

protected:
    std::uint16_t m_mask { 0 };
};
