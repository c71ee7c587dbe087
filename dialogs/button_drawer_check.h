// TBUTTONDRAWERCHECK and TBUTTONDRAWERRADIO: owner-drawn check boxes (also
// three-state ones) and radio buttons: a 14-pixel mark at the left, centred
// vertically, and the caption to its right. The caption and the disabled
// look are drawn by DRAWBACKGROUND; the state operations draw the mark.
//
// Styles: check box 0 a flat box with a diagonal cross, 1 a raised grey box
// with a tick; radio 0 round, 1 a diamond. Another style draws no mark, but
// the caption and the focus rectangle.
#pragma once

#include "kozsys1/controls/button_drawer.h"

#include <cstdint>

enum TBUTTONDRAWERCHECKTYPE : std::uint16_t { CHECKFLAT = 0, CHECKRAISED = 1 };
enum TBUTTONDRAWERRADIOTYPE : std::uint16_t { RADIOROUND = 0, RADIODIAMOND = 1 };

class TBUTTONDRAWERCHECK : public TBUTTONDRAWER {
public:
    explicit TBUTTONDRAWERCHECK(TBUTTONDRAWERCHECKTYPE style);
    ~TBUTTONDRAWERCHECK() override;

    TBOOLEAN DRAWBACKGROUND(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUP(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWFOCUS(TBUTTONDRAWERINFO *info) override;

private:
    TBUTTONDRAWERCHECKTYPE m_style;
};

class TBUTTONDRAWERRADIO : public TBUTTONDRAWER {
public:
    explicit TBUTTONDRAWERRADIO(TBUTTONDRAWERRADIOTYPE style);
    ~TBUTTONDRAWERRADIO() override;

    TBOOLEAN DRAWBACKGROUND(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUP(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWFOCUS(TBUTTONDRAWERINFO *info) override;

private:
    TBUTTONDRAWERRADIOTYPE m_style;
};
