/*
 * Paints buttons from pictures in two variants, one holding a picture for each of three looks and
 * one that also tells an on state from an off state. The constructors load the pictures by
 * resource number or take over pointers. A draw method then picks a picture, with a fallback where
 * one is missing, stretches it over the button with blit, and puts the caption on top. Caption and
 * focus mark take their place from the origin in the info record, so a temporary Shift of that
 * origin moves them, while the picture is drawn before the shift starts.
 */
#include "dialogs/button_drawer_bitmap.h"

#include "dialogs/button_drawer_push.h"
#include "kozsys1/picture/font.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/gdi.h"

#include <cstring>

namespace {

constexpr unsigned short no_picture = 0xFFFF;
const TRGB dark_grey(128, 128, 128);

// With always set, 0xFFFF is passed on as an ordinary resource number, so the result is never
// null. Without it, 0xFFFF gives null, which the draw methods test to choose a fallback.
std::unique_ptr<TPICTURE> load(unsigned short id, bool always = false)
{
    if (!always && id == no_picture)
        return nullptr;
    return std::make_unique<TPICTURE>(id, 1);
}

// Moves the record's origin by (+2, +2) for as long as it lives, when asked.
class Shift {
public:
    // Changes the caller's record itself, so info must outlive this object, and two shifts alive
    // at once add up to 4.
    Shift(TBUTTONDRAWERINFO *info, bool shift)
        : m_info(info)
        , m_shift(shift)
    {
        if (m_shift) {
            m_info->origin.x += 2;
            m_info->origin.y += 2;
        }
    }
    ~Shift()
    {
        // Tests the stored flag rather than info->state, so the origin is restored exactly even if
        // the state changes in between.
        if (m_shift) {
            m_info->origin.x -= 2;
            m_info->origin.y -= 2;
        }
    }
    // A copy would take the 2 off a second time when it is destroyed.
    Shift(const Shift &) = delete;
    Shift &operator=(const Shift &) = delete;

private:
    TBUTTONDRAWERINFO *m_info;
    bool m_shift;
};

// Draws a picture over the button at (x, y), through the mask if any.
void blit(TBUTTONDRAWERINFO *info, TPICTURE *picture, TPICTURE *mask, long x, long y)
{
    TFRAME frame(info->window);
    TRECTANGLE area(x, y, info->size.x, info->size.y);
    // The mask has to go down before the picture that is combined with it. It is drawn even when
    // there is no picture.
    if (mask) {
        frame.SETMODE(FRAMEMASK);
        frame.STRETCH(mask, area, FRAMESTRETCHED, FRAMEEFFECTNONE);
        frame.SETMODE(FRAMEAND);
    }
    if (picture && !picture->bitmap().empty())
        frame.STRETCH(picture, area, FRAMESTRETCHED, FRAMEEFFECTNONE);
}

void caption(TBUTTONDRAWERINFO *info, bool wanted, bool masked, const TRGB &colour)
{
    if (!wanted)
        return;
    koz::DrawerCaption text_of(info);
    TTEXT text(info->window);
    if (masked)
        text.SETMODE(GDIMODETRANSPARENT);
    text.SETCOLOR(colour);
    text.SETFONT(info->font);
    // The centre follows the origin: with origin.x 10 and width 75 the caption is centred on 10 +
    // 37 = 47, or on 49 under a Shift.
    TPOINT centre(info->origin.x + info->size.x / 2, info->origin.y + info->size.y / 2);
    text.DRAWAT(text_of.text, centre, TEXTCENTER, TEXTMIDDLE, 0.0F);
}

void focus(TBUTTONDRAWERINFO *info, bool wanted, bool masked)
{
    // Must come before the origin is read below. The early return is harmless, since the
    // destructor puts the origin back.
    Shift shift(info, info->state != 0);
    koz::DrawerCaption text_of(info);
    // A masked button gets no focus mark, nor does one without a visible caption.
    if (!wanted || text_of.empty() || masked)
        return;
    TFONTSTATUS status(info->font);
    long tw = status.STRINGWIDTH(text_of.text, static_cast<long>(std::strlen(text_of.text)));
    long lh = status.LINEHEIGHT();
    long cx = info->origin.x + info->size.x / 2;
    long cy = info->origin.y + info->size.y / 2;
    TPEN pen(info->window);
    pen.SETCOLOR(TRGB(0, 0, 0));
    // The frame is given by its corners, 3 outside the text on each side: text 40 wide and 16 high
    // centred on (50, 20) gives (27, 9) to (73, 31).
    pen.RECTANGLE(cx - tw / 2 - 3, cy - lh / 2 - 3, cx + tw / 2 + 3, cy + lh / 2 + 3, koz::checkerboard_b);
}

} // namespace

// Three pictures

TBUTTONDRAWERTHREEBITMAP::TBUTTONDRAWERTHREEBITMAP(
    unsigned short up, unsigned short down, unsigned short disabled, unsigned short mask, TBOOLEAN with_caption)
    : m_up(load(up, true))
    , m_down(load(down))
    , m_disabled(load(disabled))
    , m_mask_picture(load(mask))
    , m_caption(with_caption)
{
    m_mask = m_mask_picture ? 1 : 0;
}

// Each pointer goes to its own unique_ptr, so the same picture must not be passed for two
// parameters, and each must have been made with new.
TBUTTONDRAWERTHREEBITMAP::TBUTTONDRAWERTHREEBITMAP(TPICTURE *up, TPICTURE *down, TPICTURE *disabled, TPICTURE *mask, TBOOLEAN with_caption)
    : m_up(up)
    , m_down(down)
    , m_disabled(disabled)
    , m_mask_picture(mask)
    , m_caption(with_caption)
{
    m_mask = m_mask_picture ? 1 : 0;
}

// Defined here because the header only forward-declares TPICTURE, and unique_ptr needs the
// complete type to delete it.
TBUTTONDRAWERTHREEBITMAP::~TBUTTONDRAWERTHREEBITMAP() = default;

// Paints nothing, because the state methods cover the whole button with their picture.
TBOOLEAN TBUTTONDRAWERTHREEBITMAP::DRAWBACKGROUND(TBUTTONDRAWERINFO * /*info*/) { return 1; }

TBOOLEAN TBUTTONDRAWERTHREEBITMAP::DRAWBUTTONUP(TBUTTONDRAWERINFO *info)
{
    blit(info, m_up.get(), m_mask_picture.get(), info->origin.x, info->origin.y);
    Shift shift(info, info->state != 0);
    caption(info, m_caption, has_mask(), info->text_color);
    return 1;
}

TBOOLEAN TBUTTONDRAWERTHREEBITMAP::DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info) { return DRAWBUTTONHIGHLIGHTED(info); }

TBOOLEAN TBUTTONDRAWERTHREEBITMAP::DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    long x = info->origin.x;
    long y = info->origin.y;
    if (m_down) {
        blit(info, m_down.get(), m_mask_picture.get(), x, y);
    } else {
        // Without a down picture, the up picture moved by (2, 2) gives the pressed look. That
        // leaves strips 2 wide uncovered at the left and top, which are filled with the background
        // colour so the earlier image doesn't show through.
        blit(info, m_up.get(), m_mask_picture.get(), x + 2, y + 2);
        TBRUSH brush(info->window);
        brush.SETCOLOR(info->back_color);
        TRECTANGLE left(x, y, 2, info->size.y);
        brush.RECTANGLE(left);
        TRECTANGLE top(x, y, info->size.x, 2);
        brush.RECTANGLE(top);
    }
    Shift shift(info, true);
    caption(info, m_caption, has_mask(), info->text_color);
    DRAWFOCUS(info);
    return 1;
}

TBOOLEAN TBUTTONDRAWERTHREEBITMAP::DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info)
{
    // In this fallback the caption keeps its normal text colour instead of grey.
    if (!m_disabled)
        return DRAWBUTTONUP(info);
    blit(info, m_disabled.get(), m_mask_picture.get(), info->origin.x, info->origin.y);
    Shift shift(info, info->state != 0);
    caption(info, m_caption, has_mask(), dark_grey);
    return 1;
}

TBOOLEAN TBUTTONDRAWERTHREEBITMAP::DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    DRAWBUTTONUP(info);
    return DRAWFOCUS(info);
}

TBOOLEAN TBUTTONDRAWERTHREEBITMAP::DRAWFOCUS(TBUTTONDRAWERINFO *info)
{
    focus(info, m_caption != 0, has_mask());
    return 1;
}

// Five pictures

TBUTTONDRAWERFIVEBITMAP::TBUTTONDRAWERFIVEBITMAP(unsigned short off, unsigned short off_pressed, unsigned short on,
    unsigned short on_pressed, unsigned short disabled, unsigned short mask, TBOOLEAN with_caption)
    : m_off(load(off, true))
    , m_off_pressed(load(off_pressed, true))
    , m_on(load(on, true))
    , m_on_pressed(load(on_pressed, true))
    , m_disabled(load(disabled))
    , m_mask_picture(load(mask))
    , m_caption(with_caption)
{
    m_mask = m_mask_picture ? 1 : 0;
}

TBUTTONDRAWERFIVEBITMAP::TBUTTONDRAWERFIVEBITMAP(
    TPICTURE *off, TPICTURE *off_pressed, TPICTURE *on, TPICTURE *on_pressed, TPICTURE *disabled, TPICTURE *mask, TBOOLEAN with_caption)
    : m_off(off)
    , m_off_pressed(off_pressed)
    , m_on(on)
    , m_on_pressed(on_pressed)
    , m_disabled(disabled)
    , m_mask_picture(mask)
    , m_caption(with_caption)
{
    m_mask = m_mask_picture ? 1 : 0;
}

TBUTTONDRAWERFIVEBITMAP::~TBUTTONDRAWERFIVEBITMAP() = default;

TPICTURE *TBUTTONDRAWERFIVEBITMAP::background_picture(const TBUTTONDRAWERINFO *info) const
{
    // m_on can be null when the pictures were given as pointers; the off picture then stands in.
    if (info->state && m_on)
        return m_on.get();
    return m_off.get();
}

TBOOLEAN TBUTTONDRAWERFIVEBITMAP::DRAWBACKGROUND(TBUTTONDRAWERINFO *info)
{
    blit(info, background_picture(info), m_mask_picture.get(), info->origin.x, info->origin.y);
    Shift shift(info, info->state != 0);
    caption(info, m_caption, has_mask(), info->text_color);
    return 1;
}

// Up and down look the same here: the picture depends on info->state, not on which method is
// called.
TBOOLEAN TBUTTONDRAWERFIVEBITMAP::DRAWBUTTONUP(TBUTTONDRAWERINFO *info) { return DRAWBACKGROUND(info); }
TBOOLEAN TBUTTONDRAWERFIVEBITMAP::DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info) { return DRAWBACKGROUND(info); }

TBOOLEAN TBUTTONDRAWERFIVEBITMAP::DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    TPICTURE *picture = nullptr;
    // The order of choice is on pressed, on, off pressed, off. With the state set and neither on
    // picture given, the off pair is used, just as when the state is 0.
    if (info->state)
        picture = m_on_pressed ? m_on_pressed.get() : m_on.get();
    if (!picture)
        picture = m_off_pressed ? m_off_pressed.get() : m_off.get();
    blit(info, picture, m_mask_picture.get(), info->origin.x, info->origin.y);
    {
        // The block ends this shift before DRAWFOCUS, which makes its own; otherwise the focus
        // mark would move by 4 while the caption moved by 2.
        Shift shift(info, info->state != 0);
        caption(info, m_caption, has_mask(), info->text_color);
    }
    return DRAWFOCUS(info);
}

TBOOLEAN TBUTTONDRAWERFIVEBITMAP::DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *info)
{
    // Unlike the three-picture drawer, a missing disabled picture changes only the picture, and
    // the caption is still grey.
    blit(info, m_disabled ? m_disabled.get() : background_picture(info), m_mask_picture.get(), info->origin.x, info->origin.y);
    Shift shift(info, info->state != 0);
    caption(info, m_caption, has_mask(), dark_grey);
    return 1;
}

TBOOLEAN TBUTTONDRAWERFIVEBITMAP::DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    DRAWBACKGROUND(info);
    return DRAWFOCUS(info);
}

TBOOLEAN TBUTTONDRAWERFIVEBITMAP::DRAWFOCUS(TBUTTONDRAWERINFO *info)
{
    focus(info, m_caption != 0, has_mask());
    return 1;
}
