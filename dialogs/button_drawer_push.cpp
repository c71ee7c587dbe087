/*
 * Paints push buttons and supplies the caption copy, white test and dot patterns that the check
 * box drawer uses too. Each up or down drawing covers the whole face, then adds frame, bevel and
 * caption, so no separate background step is needed. The disabled and unhighlighted looks build on
 * those two drawings and add to them. Every caption is placed by the same measuring helper, which
 * keeps the text, its overlays and the focus rectangle in step.
 */
#include "dialogs/button_drawer_push.h"

#include "kozsys1/picture/font.h"
#include "kozsys1/picture/palette.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/window.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace koz {

const unsigned short checkerboard_a[8] = { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA };
// Has the rows of checkerboard_a in the opposite order, so the two patterns are one row out of
// step.
const unsigned short checkerboard_b[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };

bool is_white(const TRGB &colour) { return colour.red == 255 && colour.green == 255 && colour.blue == 255; }

// With no record, no caption or an empty block, text keeps its initial zeros and empty() is true.
DrawerCaption::DrawerCaption(const TBUTTONDRAWERINFO *info)
{
    if (!info || !info->caption || info->caption->GETMEMLENGTH() <= 0)
        return;
    const char *source = info->caption->PTR(0);
    long length = info->caption->GETMEMLENGTH();
    std::size_t n = 0;
    // Stops at 255 bytes, at the end of the block or at a zero byte, whichever comes first. The
    // length is tested before the byte is read, so a block without a closing zero is not overrun.
    while (n < sizeof text - 1 && static_cast<long>(n) < length && source[n] != '\0')
        ++n;
    std::memcpy(text, source, n);
    text[n] = '\0';
}

} // namespace koz

namespace {

const TRGB light_grey(192, 192, 192);

// A face of pure white is painted light grey.
TRGB face_of(const TRGB &colour) { return koz::is_white(colour) ? light_grey : colour; }

// A button on a white background does not realise a palette.
void white_rule(TBUTTONDRAWERINFO *info)
{
    if (koz::is_white(info->back_color) && info->window)
        info->window->USESPALETTE(0);
}

void line(TPEN &pen, std::initializer_list<std::pair<long, long>> points)
{
    // The list must hold at least one point, as the first is used without a test.
    auto it = points.begin();
    pen.MOVETO(it->first, it->second);
    for (++it; it != points.end(); ++it)
        pen.LINETO(it->first, it->second);
}

// The text area centred vertically on the wrapped caption.
TRECTANGLE caption_area(TTEXT &text, const char *caption, long x, long y, long w, long h, TTEXTALIGN align)
{
    // Leaves a margin of 4 pixels on each side. The caller must have set the font on the text
    // object, because the height measured next depends on it.
    TRECTANGLE area(x + 4, y + 4, w - 8, h - 8);
    long height = text.DRAWINTO(caption, area, align, 1);
    // Half of the spare height goes above the text: a button 40 high gives an area of 32, and a
    // caption of 16 is inset by (32 - 16) / 2 = 8. A caption taller than the area gives a negative
    // inset.
    area.INSET(0, (area.height - height) / 2);
    return area;
}

} // namespace

// The colours come in by reference but are kept as copies, so the caller's objects need not
// outlive the constructor.
TBUTTONDRAWERPUSH::TBUTTONDRAWERPUSH(
    TRGB &highlight, TRGB &shadow, TRGB &frame, TRGB &down_text, TRGB &down_face, TRGB &disabled_text, TBOOLEAN spare, TTEXTALIGN align)
    : m_highlight(highlight)
    , m_shadow(shadow)
    , m_frame(frame)
    , m_down_text(down_text)
    , m_down_face(down_face)
    , m_disabled_text(disabled_text)
    , m_spare(spare)
    , m_align(align)
{
}

TBUTTONDRAWERPUSH::~TBUTTONDRAWERPUSH() = default;

TBOOLEAN TBUTTONDRAWERPUSH::DRAWBACKGROUND(TBUTTONDRAWERINFO * /*info*/) { return 1; }

// Works from 0, 0 to the record's size and does not use info->origin. The face must go first, as
// it covers everything drawn before.
void TBUTTONDRAWERPUSH::draw_raised(TBUTTONDRAWERINFO *info, const TRGB &face, const TRGB &caption_colour)
{
    long w = info->size.x;
    long h = info->size.y;
    {
        TBRUSH brush(info->window);
        brush.SETCOLOR(face_of(face));
        brush.RECTANGLE(0L, 0L, w, h);
    }
    TPEN pen(info->window);
    pen.SETCOLOR(m_frame);
    pen.RECTANGLE(0L, 0L, w - 1, h - 1);
    pen.SETCOLOR(m_highlight);
    // Each bevel side is two nested corners. For a button of 80 by 24 the outer one runs (1, 22),
    // (1, 1), (78, 1), just inside the frame.
    line(pen, { { 1, h - 2 }, { 1, 1 }, { w - 2, 1 } });
    line(pen, { { 2, h - 3 }, { 2, 2 }, { w - 3, 2 } });
    // The shadow follows the highlight and so lies on top at the two corners where they meet.
    pen.SETCOLOR(m_shadow);
    line(pen, { { w - 2, 1 }, { w - 2, h - 2 }, { 1, h - 2 } });
    line(pen, { { w - 3, 2 }, { w - 3, h - 3 }, { 2, h - 3 } });

    koz::DrawerCaption caption(info);
    TTEXT text(info->window);
    text.SETFONT(info->font);
    text.SETCOLOR(caption_colour);
    TRECTANGLE area = caption_area(text, caption.text, 0, 0, w, h, m_align);
    text.DRAWINTO(caption.text, area, m_align, 0);
}

TBOOLEAN TBUTTONDRAWERPUSH::DRAWBUTTONUP(TBUTTONDRAWERINFO *info)
{
    white_rule(info);
    draw_raised(info, info->back_color, info->text_color);
    return 1;
}

TBOOLEAN TBUTTONDRAWERPUSH::DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info)
{
    white_rule(info);
    // The down look keeps the same raised bevel; just the face and the caption colour differ from
    // the up look.
    draw_raised(info, m_down_face, m_down_text);
    return 1;
}

// While highlighted, the button takes the colours of the state it is not in: an up button shows
// the down colours, a down button the normal ones.
TBOOLEAN TBUTTONDRAWERPUSH::DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    white_rule(info);
    long w = info->size.x;
    long h = info->size.y;
    {
        TBRUSH brush(info->window);
        brush.SETCOLOR(face_of(info->state ? info->back_color : m_down_face));
        brush.RECTANGLE(0L, 0L, w, h);
    }
    {
        TPEN pen(info->window);
        pen.SETCOLOR(m_frame);
        pen.RECTANGLE(0L, 0L, w - 1, h - 1);
        pen.SETCOLOR(m_shadow);
        // One shadow line at the top and left replaces the two-pixel bevel, and with the shifted
        // caption it gives the pressed look.
        line(pen, { { 1, h - 2 }, { 1, 1 }, { w - 2, 1 } });
    }
    {
        koz::DrawerCaption caption(info);
        TTEXT text(info->window);
        text.SETFONT(info->font);
        text.SETCOLOR(info->state ? info->text_color : m_down_text);
        TRECTANGLE area = caption_area(text, caption.text, 0, 0, w, h, m_align);
        area.left += 2;
        area.top += 2;
        text.DRAWINTO(caption.text, area, m_align, 0);
    }
    // DRAWFOCUS places its rectangle from the origin, so the origin moves along with the caption's
    // 2 pixels. It is put back afterwards because the record is the caller's.
    info->origin.x += 2;
    info->origin.y += 2;
    DRAWFOCUS(info);
    info->origin.x -= 2;
    info->origin.y -= 2;
    return 1;
}

TBOOLEAN TBUTTONDRAWERPUSH::DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    // The full repaint removes the pressed look and the old focus rectangle with it, so the focus
    // rectangle is drawn again at the end.
    if (info->state)
        DRAWBUTTONDOWN(info);
    else
        DRAWBUTTONUP(info);
    return DRAWFOCUS(info);
}

TBOOLEAN TBUTTONDRAWERPUSH::DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info)
{
    white_rule(info);
    // The normal look is painted first, caption included; the disabled caption then goes over it
    // at the same place.
    if (info->state)
        DRAWBUTTONDOWN(info);
    else
        DRAWBUTTONUP(info);
    long w = info->size.x;
    long h = info->size.y;
    koz::DrawerCaption caption(info);
    TTEXT text(info->window);
    text.SETFONT(info->font);
    text.SETCOLOR(m_disabled_text);
    TRECTANGLE area = caption_area(text, caption.text, 0, 0, w, h, m_align);
    // Exactly 192, 192, 192 asks for the half-tone caption. Another colour, even 191, 192, 192, is
    // simply used for the text.
    bool half_tone = m_disabled_text.red == 192 && m_disabled_text.green == 192 && m_disabled_text.blue == 192;
    if (!half_tone) {
        text.DRAWINTO(caption.text, area, m_align, 0);
        return 1;
    }

    // The half-tone caption: the plain caption is covered in the face
    // colour, then a picture of the caption thinned to a checkerboard of
    // dots is combined with the face.
    text.SETCOLOR(face_of(info->state ? m_down_face : info->back_color));
    text.DRAWINTO(caption.text, area, m_align, 0);
    TPOINT size(w, h);
    TPICTURE picture(size, PICTURESCREEN);
    auto palette = std::make_unique<TPALETTE>();
    // The active palette's entries are copied into a new palette, since the picture takes over the
    // one it is given. Without an active palette the new one stays as it was made.
    if (TPALETTE *active = _GETACTIVEPALETTE()) {
        TMEMBLOCK entries;
        active->GETPALETTE(entries);
        palette->SETPALETTE(entries);
    }
    picture.SETPALETTE(palette.release());
    {
        TBRUSH white(&picture);
        // White is the neutral value for the AND below: where the picture is white, the window
        // keeps its colour.
        white.SETCOLOR(TRGB(255, 255, 255));
        white.RECTANGLE(0L, 0L, w, h);
        TTEXT black(&picture);
        black.SETCOLOR(TRGB(0, 0, 0));
        black.DRAWINTO(caption.text, area, m_align, 0);
        TBRUSH dots(&picture);
        dots.SETCOLOR(TRGB(0, 0, 0));
        dots.SETMODE(GDIMODETRANSPARENT);
        dots.RECTANGLE(0L, 0L, w, h, koz::checkerboard_a);
    }
    TFRAME frame(info->window);
    frame.SETMODE(FRAMEAND);
    TPOINT origin(0, 0);
    frame.DRAWAT(&picture, origin, FRAMEEFFECTNONE);
    return 1;
}

TBOOLEAN TBUTTONDRAWERPUSH::DRAWFOCUS(TBUTTONDRAWERINFO *info)
{
    white_rule(info);
    koz::DrawerCaption caption(info);
    // An empty caption gets no focus rectangle, yet the call still counts as done.
    if (caption.empty())
        return 1;
    TTEXT text(info->window);
    text.SETFONT(info->font);
    TRECTANGLE area = caption_area(text, caption.text, info->origin.x, info->origin.y, info->size.x, info->size.y, m_align);
    TFONTSTATUS status(info->font);
    long measured = text.DRAWINTO(caption.text, area, m_align, 1);
    // Only a caption of a single line is framed at its own width. A wrapped one keeps the full
    // width of the text area.
    if (status.LINEHEIGHT() == measured) {
        long tw = status.STRINGWIDTH(caption.text, static_cast<long>(std::strlen(caption.text)));
        switch (m_align) {
        case TEXTLEFT: area.width = static_cast<std::int32_t>(tw); break;
        // With an area 72 wide and a text of 40, centring insets each side by (72 - 40) / 2 = 16.
        case TEXTCENTER: area.INSET((area.width - tw) / 2, 0); break;
        case TEXTRIGHT:
            // The left edge must move before the width is replaced, because the shift is worked
            // out from the old width: 72 - 40 = 32.
            area.left += static_cast<std::int32_t>(area.width - tw);
            area.width = static_cast<std::int32_t>(tw);
            break;
        }
    }
    // Widens the frame by 2 pixels on the left and 1 on the right: left 20 and width 40 become 18
    // and 43, so the right edge goes from 60 to 61.
    area.left -= 2;
    area.width += 3;
    TPEN pen(info->window);
    pen.SETCOLOR(TRGB(0, 0, 0));
    pen.RECTANGLE(area, koz::checkerboard_b);
    return 1;
}
