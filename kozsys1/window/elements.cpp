/*
 * Keeps simple display elements that redraw themselves from stored geometry and follow the size of
 * their window. DRAW takes only the target from the tool it is given: it builds a fresh pen,
 * brush, text or frame tool on the same picture or window and applies the element's own settings.
 * ATTACH records which edges are tied, and parent_resized later uses those flags to move or
 * stretch the geometry. Neither the setters nor parent_resized draws, so a change shows at the
 * next DRAW.
 */
#include "kozsys1/window/elements.h"

#include "kozsys1/draw/painter.h"

#include "kozsys1/window/window.h"

#include <algorithm>

void TELEMENT::SETCOLOR(TRGB colour) // NOLINT(performance-unnecessary-value-param): the interface passes it by value
{
    m_colour = colour;
}

void TELEMENT::SETFILLCOLOR(TRGB colour) // NOLINT(performance-unnecessary-value-param): the interface passes it by value
{
    m_fill = colour;
    m_filled = true;
}

// The fill colour is kept, so a later SETFILLCOLOR or FILLONLY brings the fill back.
void TELEMENT::OUTLINEONLY()
{
    m_outline = true;
    m_filled = false;
}

void TELEMENT::FILLONLY()
{
    m_outline = false;
    m_filled = true;
}

// The order left, top, right, bottom is what the parent_resized methods index by: 0 and 2 are
// horizontal, 1 and 3 vertical. The window argument is not used.
void TELEMENT::ATTACH(TWINDOW *, TBOOLEAN left, TBOOLEAN top, TBOOLEAN right, TBOOLEAN bottom)
{
    m_attach[0] = left;
    m_attach[1] = top;
    m_attach[2] = right;
    m_attach[3] = bottom;
}

// With start 10, size 50 and delta 20, near and far together give size 70, and far alone gives
// start 30. Without far nothing changes. A size never drops below 0: delta -60 gives 0, not -10.
void TELEMENT::adjust(std::int32_t &start, std::int32_t &size, bool near, bool far, int delta) const
{
    if (!far || delta == 0)
        return;
    if (near)
        size = std::max(0, size + delta);
    else
        start += delta;
}

// Lines.

TELEMENTLINE::TELEMENTLINE(TPOINT &from, TPOINT &to)
    : m_from(from)
    , m_to(to)
{
}
TELEMENTLINE::~TELEMENTLINE() = default;

void TELEMENTLINE::SETPOINTS(TPOINT &from, TPOINT &to)
{
    m_from = from;
    m_to = to;
}

void TELEMENTLINE::DRAW(TGDI *gdi)
{
    if (!gdi)
        return;
    TPEN pen = gdi->picture() ? TPEN(gdi->picture()) : TPEN(gdi->window());
    pen.SETCOLOR(m_colour);
    pen.MOVETO(m_from);
    pen.LINETO(m_to);
}

// Tied to both sides, only the end further right (or lower) moves, whichever end that is; on a tie
// it is m_to. From x 10 to x 60 with dw 20 becomes 10 to 80.
void TELEMENTLINE::parent_resized(int dw, int dh)
{
    // Each end point follows the far edges it is attached to.
    if (m_attach[2] && !m_attach[0]) {
        m_from.x += dw;
        m_to.x += dw;
    } else if (m_attach[2] && m_attach[0]) {
        (m_to.x >= m_from.x ? m_to.x : m_from.x) += dw;
    }
    if (m_attach[3] && !m_attach[1]) {
        m_from.y += dh;
        m_to.y += dh;
    } else if (m_attach[3] && m_attach[1]) {
        (m_to.y >= m_from.y ? m_to.y : m_from.y) += dh;
    }
}

// Rectangles.

TELEMENTRECTANGLE::TELEMENTRECTANGLE(TRECTANGLE &rectangle)
    : m_rect(rectangle)
{
}
TELEMENTRECTANGLE::~TELEMENTRECTANGLE() = default;

void TELEMENTRECTANGLE::DRAW(TGDI *gdi)
{
    if (!gdi)
        return;
    if (m_filled) {
        TBRUSH brush = gdi->picture() ? TBRUSH(gdi->picture()) : TBRUSH(gdi->window());
        brush.SETCOLOR(m_fill);
        brush.RECTANGLE(m_rect, nullptr);
    }
    // The outline comes after the fill, which would otherwise paint over it.
    if (m_outline) {
        TPEN pen = gdi->picture() ? TPEN(gdi->picture()) : TPEN(gdi->window());
        pen.SETCOLOR(m_colour);
        pen.RECTANGLE(m_rect, nullptr);
    }
}

void TELEMENTRECTANGLE::parent_resized(int dw, int dh)
{
    adjust(m_rect.left, m_rect.width, m_attach[0], m_attach[2], dw);
    adjust(m_rect.top, m_rect.height, m_attach[1], m_attach[3], dh);
}

// Texts.

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface passes the point by value
TELEMENTTEXT::TELEMENTTEXT(const char *text, TPOINT point, TFONT *font, TTEXTALIGN align, TTEXTPOSITION position)
    : m_point(point)
    , m_font(font ? std::make_shared<TFONT>(*font) : nullptr)
    , m_align(align)
    , m_position(position)
{
    // SETTEXT handles a null text and the length limit here too.
    SETTEXT(text);
}
TELEMENTTEXT::~TELEMENTTEXT() = default;

void TELEMENTTEXT::SETTEXT(const char *text)
{
    m_text = text ? text : "";
    if (m_text.size() > 255)
        m_text.resize(255);
}

void TELEMENTTEXT::DRAW(TGDI *gdi)
{
    if (!gdi)
        return;
    TTEXT text = gdi->picture() ? TTEXT(gdi->picture()) : TTEXT(gdi->window());
    text.SETCOLOR(m_colour);
    text.SETMODE(GDIMODETRANSPARENT);
    if (m_font)
        text.SETFONT(*m_font);
    text.DRAWAT(m_text.c_str(), m_point, m_align, m_position, 0.0F);
}

// A text has a point but no size to stretch, so one tied to both sides stays where it is.
void TELEMENTTEXT::parent_resized(int dw, int dh)
{
    if (m_attach[2] && !m_attach[0])
        m_point.x += dw;
    if (m_attach[3] && !m_attach[1])
        m_point.y += dh;
}

// Pictures.

TELEMENTPICTURE::TELEMENTPICTURE(TRECTANGLE &rectangle, TPICTURE *picture, TFRAMEMODE mode, TBOOLEAN keep_proportions)
    : m_rect(rectangle)
    , m_picture(picture)
    , m_mode(mode)
    , m_keep_proportions(keep_proportions)
{
}
TELEMENTPICTURE::~TELEMENTPICTURE() = default;

void TELEMENTPICTURE::DRAW(TGDI *gdi)
{
    if (!gdi || !m_picture)
        return;
    TFRAME frame = gdi->picture() ? TFRAME(gdi->picture()) : TFRAME(gdi->window());
    // Only this mode uses the rectangle's size and the proportions flag. The other modes draw at
    // natural size from the left top corner.
    if (m_mode == FRAMECOPY) {
        frame.STRETCH(m_picture, m_rect, m_keep_proportions ? FRAMEFIT : FRAMESTRETCHED, FRAMEEFFECTNONE);
        return;
    }
    frame.SETMODE(m_mode);
    TPOINT at(m_rect.left, m_rect.top);
    frame.DRAWAT(m_picture, at, FRAMEEFFECTNONE);
}

void TELEMENTPICTURE::parent_resized(int dw, int dh)
{
    adjust(m_rect.left, m_rect.width, m_attach[0], m_attach[2], dw);
    adjust(m_rect.top, m_rect.height, m_attach[1], m_attach[3], dh);
}
