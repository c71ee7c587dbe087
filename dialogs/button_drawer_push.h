// TBUTTONDRAWERPUSH: a push button painted from six colours: a two-pixel
// bevel, a one-pixel frame, a caption wrapped and centred in the button, a
// half-tone caption when disabled, and a dotted focus rectangle.
//
// Choices made here:
// * Captions longer than 255 characters are cut at 255.
// * The palette given to the off-screen picture of the half-tone caption
//   belongs to that picture, which frees it.
#pragma once

#include "kozsys1/controls/button_drawer.h"
#include "kozsys1/window/gdi.h"

class TBUTTONDRAWERPUSH : public TBUTTONDRAWER {
public:
    TBUTTONDRAWERPUSH(TRGB &highlight, TRGB &shadow, TRGB &frame, TRGB &down_text, TRGB &down_face, TRGB &disabled_text, TBOOLEAN spare,
        TTEXTALIGN align);
    ~TBUTTONDRAWERPUSH() override;

    TBOOLEAN DRAWBACKGROUND(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUP(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info) override;
    TBOOLEAN DRAWFOCUS(TBUTTONDRAWERINFO *info) override;

private:
    // Draws the up or down look with a face and caption colour.
    void draw_raised(TBUTTONDRAWERINFO *info, const TRGB &face, const TRGB &caption);

    TRGB m_highlight;
    TRGB m_shadow;
    TRGB m_frame;
    TRGB m_down_text;
    TRGB m_down_face;
    TRGB m_disabled_text;
    TBOOLEAN m_spare;
    TTEXTALIGN m_align;
};

namespace koz {

// What the drawers share: the caption of the record (at most 255
// characters), the white-face rules and the two checkerboards.
struct DrawerCaption {
    char text[256] {};
    explicit DrawerCaption(const TBUTTONDRAWERINFO *info);
    bool empty() const { return text[0] == '\0'; }
};
extern const unsigned short checkerboard_a[8];
extern const unsigned short checkerboard_b[8];
bool is_white(const TRGB &colour);

} // namespace koz
