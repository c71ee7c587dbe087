/*
 * Paints check boxes and radio buttons with pens and brushes, in coordinates counted from a mark
 * at the left of the record's area. DRAWBACKGROUND comes first: it fills the whole area and writes
 * the caption, and for a disabled button it also paints the grey mark. The up and down operations
 * then repaint just the mark, the highlight goes over a mark already drawn, and taking the
 * highlight away means drawing the mark again from info->state. Both classes hold nothing but
 * their style, so what is shown comes from the record passed to each call.
 */
#include "dialogs/button_drawer_check.h"

#include "dialogs/button_drawer_push.h"
#include "kozsys1/picture/font.h"
#include "kozsys1/window/gdi.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

const TRGB black(0, 0, 0);
const TRGB white(255, 255, 255);
const TRGB light_grey(192, 192, 192);
// Serves as the shadow side of the bevels and also as the colour of disabled marks and captions.
const TRGB dark_grey(128, 128, 128);

// The mark's frame of reference: X and the box top Y' = Y + H/2 - 7.
struct Mark {
    // With origin.y 0 and a height of 20 the box top is 0 + 10 - 7 = 3. A height below 14 gives a
    // top above the origin.
    long x;
    long y;
    explicit Mark(const TBUTTONDRAWERINFO *info)
        : x(info->origin.x)
        , y(info->origin.y + info->size.y / 2 - 7)
    {
    }
};

using Points = std::initializer_list<std::pair<long, long>>;

// Draws one connected line through the points, which count from the mark. The list needs at least
// one point, because the first is read before the loop tests for the end.
void lines(TWINDOW *window, const Mark &m, const TRGB &colour, Points points)
{
    TPEN pen(window);
    pen.SETCOLOR(colour);
    auto it = points.begin();
    pen.MOVETO(m.x + it->first, m.y + it->second);
    for (++it; it != points.end(); ++it)
        pen.LINETO(m.x + it->first, m.y + it->second);
}

void pixels(TWINDOW *window, const Mark &m, const TRGB &colour, Points points)
{
    TPEN pen(window);
    for (const auto &p : points) {
        TPOINT at(m.x + p.first, m.y + p.second);
        pen.SETPIXEL(at, colour);
    }
}

// A null colour leaves the brush in the colour it was made with. The indeterminate flat box relies
// on this for its pattern.
void fill(TWINDOW *window, const Mark &m, const TRGB *colour, long l, long t, long r, long b, const unsigned short *pattern = nullptr)
{
    TBRUSH brush(window);
    if (colour)
        brush.SETCOLOR(*colour);
    brush.RECTANGLE(m.x + l, m.y + t, m.x + r, m.y + b, pattern);
}

void outline(TWINDOW *window, const Mark &m, const TRGB &colour, long l, long t, long r, long b, bool ellipse = false)
{
    TPEN pen(window);
    pen.SETCOLOR(colour);
    if (ellipse)
        pen.ELLIPSE(m.x + l, m.y + t, m.x + r, m.y + b);
    else
        pen.RECTANGLE(m.x + l, m.y + t, m.x + r, m.y + b);
}

// The background, and the caption in the text colour or, disabled, in
// dark grey; the disabled mark is drawn in between.
template <class DisabledMark> void background(TBUTTONDRAWERINFO *info, DisabledMark disabled_mark)
{
    {
        // The brush lives in its own block so that it is gone before the caption's text object is
        // made on the same window.
        TBRUSH brush(info->window);
        brush.SETCOLOR(info->back_color);
        brush.RECTANGLE(info->origin, info->size);
    }
    // Without a caption object the work ends at the fill, so the disabled mark is not drawn
    // either.
    if (!info->caption)
        return;
    koz::DrawerCaption caption(info);
    TTEXT text(info->window);
    text.SETFONT(info->font);
    text.SETCOLOR(info->text_color);
    Mark m(info);
    if (info->disabled) {
        // The mark's drawing code comes from the calling class, which is how check boxes and radio
        // buttons share this function.
        disabled_mark(m);
        text.SETCOLOR(dark_grey);
    }
    // The marks reach to x + 13, so starting at x + 20 leaves a gap before the text. The text's
    // top is level with the box top, not centred by itself.
    TPOINT at(m.x + 20, m.y);
    text.DRAWAT(caption.text, at, TEXTLEFT, TEXTTOP, 0.0F);
}

// Frames the caption with a dotted rectangle. It measures the same shortened copy of the caption
// that background draws, so the two agree for long captions.
void focus(TBUTTONDRAWERINFO *info)
{
    if (!info->caption)
        return;
    koz::DrawerCaption caption(info);
    TFONTSTATUS status(info->font);
    long tw = status.STRINGWIDTH(caption.text, static_cast<long>(std::strlen(caption.text)));
    long lh = status.LINEHEIGHT();
    Mark m(info);
    TPEN pen(info->window);
    pen.SETCOLOR(black);
    // The caption starts at x + 20, so the frame keeps 3 pixels free on both sides: a text 50 wide
    // runs from 20 to 70 and its frame from 17 to 73.
    pen.RECTANGLE(m.x + 17, m.y - 1, m.x + 23 + tw, m.y + lh + 1, koz::checkerboard_b);
}

// Check box pieces
void cross(TWINDOW *w, const Mark &m, const TRGB &colour)
{
    TPEN pen(w);
    // Two diagonals are set row by row: i = 1 gives (2, 2) and (12, 2), i = 11 gives (12, 12) and
    // (2, 12), and both meet at (7, 7) when i = 6. The outline at 1 and 13 is not touched.
    for (long i = 1; i <= 11; ++i) {
        TPOINT a(m.x + 1 + i, m.y + 1 + i);
        TPOINT b(m.x + 13 - i, m.y + 1 + i);
        pen.SETPIXEL(a, colour);
        pen.SETPIXEL(b, colour);
    }
}
// White before dark grey looks raised; passing the two the other way round gives the sunken look.
// The second line is drawn over the first where they share a corner.
void raised_edges(TWINDOW *w, const Mark &m, const TRGB &top_left, const TRGB &bottom_right)
{
    lines(w, m, top_left, { { 1, 13 }, { 1, 1 }, { 13, 1 } });
    lines(w, m, bottom_right, { { 1, 13 }, { 13, 13 }, { 13, 1 } });
}
void tick(TWINDOW *w, const Mark &m, const TRGB &colour)
{
    // The second stroke runs beside the first, one pixel to the left, to make the tick thicker.
    lines(w, m, colour, { { 11, 4 }, { 4, 12 }, { 4, 6 } });
    lines(w, m, colour, { { 10, 4 }, { 3, 11 }, { 3, 7 } });
}

// Radio pieces
void diamond(TWINDOW *w, const Mark &m)
{
    TPOLYGON polygon;
    // The first entry names the pair type so that the others can be plain braces. The top point
    // comes again at the end to close the shape.
    for (auto [x, y] : { std::pair { 7L, 1L }, { 1L, 7L }, { 7L, 13L }, { 13L, 7L }, { 7L, 1L } })
        polygon.ADDPOINT(new TPOLYGONPOINT(m.x + x, m.y + y)); // the polygon takes the point over
    TBRUSH brush(w);
    brush.SETCOLOR(light_grey);
    brush.POLYGON(polygon);
}
// Both lines run from the top point to the bottom one, so the light and dark sides part at the
// tips. Swapping the colours makes the diamond look pressed in.
void diamond_edges(TWINDOW *w, const Mark &m, const TRGB &left, const TRGB &right)
{
    lines(w, m, left, { { 7, 1 }, { 1, 7 }, { 7, 13 } });
    lines(w, m, right, { { 7, 1 }, { 13, 7 }, { 7, 13 } });
}
// Four short strokes trace a small diamond around (7, 7), and the strokes across the middle and
// down column 7 fill it.
void dot(TWINDOW *w, const Mark &m, const TRGB &colour)
{
    lines(w, m, colour, { { 7, 5 }, { 5, 7 } });
    lines(w, m, colour, { { 7, 9 }, { 5, 7 } });
    lines(w, m, colour, { { 7, 5 }, { 9, 7 } });
    lines(w, m, colour, { { 7, 9 }, { 9, 7 }, { 5, 7 } });
    lines(w, m, colour, { { 7, 10 }, { 7, 5 } });
}

} // namespace

// Check boxes

TBUTTONDRAWERCHECK::TBUTTONDRAWERCHECK(TBUTTONDRAWERCHECKTYPE style)
    : m_style(style)
{
}

TBUTTONDRAWERCHECK::~TBUTTONDRAWERCHECK() = default;

// The lambda runs only for a disabled button that has a caption object, after the fill and before
// the caption.
TBOOLEAN TBUTTONDRAWERCHECK::DRAWBACKGROUND(TBUTTONDRAWERINFO *info)
{
    TWINDOW *w = info->window;
    background(info, [&](const Mark &m) {
        if (m_style == CHECKFLAT) {
            fill(w, m, &info->back_color, 1, 1, 13, 13);
            outline(w, m, dark_grey, 1, 1, 13, 13);
            // The flat box tells all three states apart: 0 stays empty, 1 has a cross and 2 a
            // checkerboard starting one pixel inside the outline.
            if (info->state == 2)
                fill(w, m, &dark_grey, 2, 2, 13, 13, koz::checkerboard_a);
            else if (info->state == 1)
                cross(w, m, dark_grey);
        } else if (m_style == CHECKRAISED) {
            fill(w, m, &light_grey, 1, 1, 13, 13);
            // The raised box shows states 1 and 2 alike when disabled: sunken edges and a grey
            // tick.
            raised_edges(w, m, info->state ? dark_grey : white, info->state ? white : dark_grey);
            if (info->state)
                tick(w, m, dark_grey);
        }
    });
    return 1;
}

// Filling the box first wipes an earlier cross, tick, pattern or highlight. The caption is left
// alone.
TBOOLEAN TBUTTONDRAWERCHECK::DRAWBUTTONUP(TBUTTONDRAWERINFO *info)
{
    Mark m(info);
    if (m_style == CHECKFLAT) {
        fill(info->window, m, &info->back_color, 1, 1, 13, 13);
        outline(info->window, m, black, 1, 1, 13, 13);
    } else if (m_style == CHECKRAISED) {
        fill(info->window, m, &light_grey, 1, 1, 13, 13);
        raised_edges(info->window, m, white, dark_grey);
    }
    return 1;
}

TBOOLEAN TBUTTONDRAWERCHECK::DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info)
{
    Mark m(info);
    if (m_style == CHECKFLAT) {
        // Starts from an empty box so that a cross does not stay under the pattern, or the pattern
        // under a cross, when the state changes between 1 and 2.
        DRAWBUTTONUP(info);
        if (info->state == 2)
            fill(info->window, m, nullptr, 2, 2, 13, 13, koz::checkerboard_a);
        else
            cross(info->window, m, black);
    } else if (m_style == CHECKRAISED) {
        fill(info->window, m, &light_grey, 1, 1, 13, 13);
        raised_edges(info->window, m, dark_grey, white);
        // The third state differs from the checked one just in the colour of its tick.
        tick(info->window, m, info->state == 2 ? dark_grey : black);
    }
    return 1;
}

// Nothing is left to paint here, as DRAWBACKGROUND has already drawn the grey mark for the current
// state.
TBOOLEAN TBUTTONDRAWERCHECK::DRAWBUTTONDISABLED(TBUTTONDRAWERINFO * /*info*/) { return 1; }

TBOOLEAN TBUTTONDRAWERCHECK::DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    Mark m(info);
    if (m_style == CHECKFLAT) {
        // A second outline inside the first makes the border look two pixels thick. Nothing is
        // cleared, so the mark must be there already.
        outline(info->window, m, black, 2, 2, 12, 12);
    } else if (m_style == CHECKRAISED) {
        // Both rings are needed here because the raised box has a bevel instead of a black
        // outline; the outer one covers that bevel.
        outline(info->window, m, black, 1, 1, 13, 13);
        outline(info->window, m, black, 2, 2, 12, 12);
    }
    return 1;
}

TBOOLEAN TBUTTONDRAWERCHECK::DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    // A full redraw of the mark removes the highlight. States 1 and 2 both go to DRAWBUTTONDOWN,
    // which tells them apart.
    return info->state ? DRAWBUTTONDOWN(info) : DRAWBUTTONUP(info);
}

TBOOLEAN TBUTTONDRAWERCHECK::DRAWFOCUS(TBUTTONDRAWERINFO *info)
{
    focus(info);
    return 1;
}

// Radio buttons

TBUTTONDRAWERRADIO::TBUTTONDRAWERRADIO(TBUTTONDRAWERRADIOTYPE style)
    : m_style(style)
{
}

TBUTTONDRAWERRADIO::~TBUTTONDRAWERRADIO() = default;

TBOOLEAN TBUTTONDRAWERRADIO::DRAWBACKGROUND(TBUTTONDRAWERINFO *info)
{
    TWINDOW *w = info->window;
    // As with the check boxes, this runs only for a disabled button with a caption object. Radio
    // buttons have no third look: a state other than 0 counts as chosen.
    background(info, [&](const Mark &m) {
        if (m_style == RADIOROUND) {
            TBRUSH brush(w);
            brush.SETCOLOR(info->back_color);
            brush.ELLIPSE(m.x + 1, m.y + 1, m.x + 13, m.y + 13);
            outline(w, m, dark_grey, 1, 1, 13, 13, true);
            if (info->state) {
                TBRUSH inner(w);
                inner.SETCOLOR(dark_grey);
                inner.ELLIPSE(m.x + 4, m.y + 4, m.x + 11, m.y + 11);
            }
        } else if (m_style == RADIODIAMOND) {
            diamond(w, m);
            diamond_edges(w, m, info->state ? dark_grey : white, info->state ? white : dark_grey);
            if (info->state)
                dot(w, m, dark_grey);
        }
    });
    return 1;
}

TBOOLEAN TBUTTONDRAWERRADIO::DRAWBUTTONUP(TBUTTONDRAWERINFO *info)
{
    Mark m(info);
    TWINDOW *w = info->window;
    if (m_style == RADIOROUND) {
        {
            TBRUSH brush(w);
            brush.SETCOLOR(info->back_color);
            brush.ELLIPSE(m.x + 1, m.y + 1, m.x + 13, m.y + 13);
        }
        outline(w, m, black, 1, 1, 13, 13, true);
        // These four strokes reshape the circle. They cut the outline at columns and rows 5 and 9;
        // inside the circle they are invisible, being in the background colour.
        lines(w, m, info->back_color, { { 5, 1 }, { 5, 13 } });
        lines(w, m, info->back_color, { { 9, 1 }, { 9, 13 } });
        lines(w, m, info->back_color, { { 1, 5 }, { 13, 5 } });
        lines(w, m, info->back_color, { { 1, 9 }, { 13, 9 } });
        // Puts a black pixel back one step further in at each of the eight cuts, such as (5, 2)
        // below (5, 1). This must follow the strokes, since the pixels lie on those same columns
        // and rows.
        pixels(w, m, black, { { 5, 2 }, { 9, 2 }, { 5, 12 }, { 9, 12 }, { 2, 5 }, { 2, 9 }, { 12, 5 }, { 12, 9 } });
    } else if (m_style == RADIODIAMOND) {
        diamond(w, m);
        diamond_edges(w, m, white, dark_grey);
    }
    return 1;
}

TBOOLEAN TBUTTONDRAWERRADIO::DRAWBUTTONDOWN(TBUTTONDRAWERINFO *info)
{
    Mark m(info);
    TWINDOW *w = info->window;
    if (m_style == RADIOROUND) {
        DRAWBUTTONUP(info);
        // Three overlapping blocks build the round dot: their corners span 3 by 7, 5 by 5 and 7 by
        // 3, all around the same centre.
        fill(w, m, &black, 6, 4, 9, 11);
        fill(w, m, &black, 5, 5, 10, 10);
        fill(w, m, &black, 4, 6, 11, 9);
    } else if (m_style == RADIODIAMOND) {
        diamond(w, m);
        diamond_edges(w, m, dark_grey, white);
        dot(w, m, black);
    }
    return 1;
}

TBOOLEAN TBUTTONDRAWERRADIO::DRAWBUTTONDISABLED(TBUTTONDRAWERINFO * /*info*/) { return 1; }

TBOOLEAN TBUTTONDRAWERRADIO::DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    Mark m(info);
    TWINDOW *w = info->window;
    if (m_style == RADIOROUND) {
        outline(w, m, black, 2, 2, 12, 12, true);
        // Adds three pixels on a slant in each quarter of the ring: (3, 5), (4, 4), (5, 3) at the
        // top left, and the others mirrored about 7.
        pixels(w, m, black,
            { { 3, 5 }, { 4, 4 }, { 5, 3 }, { 11, 5 }, { 10, 4 }, { 9, 3 }, { 3, 9 }, { 4, 10 }, { 5, 11 }, { 11, 9 }, { 10, 10 },
                { 9, 11 } });
    } else if (m_style == RADIODIAMOND) {
        // Two closed diamonds, the inner one a pixel in from each tip. The outer one covers the
        // light and dark edges, which come back with the next up or down drawing.
        lines(w, m, black, { { 7, 1 }, { 1, 7 }, { 7, 13 }, { 13, 7 }, { 7, 1 } });
        lines(w, m, black, { { 7, 2 }, { 2, 7 }, { 7, 12 }, { 12, 7 }, { 7, 2 } });
    }
    return 1;
}

TBOOLEAN TBUTTONDRAWERRADIO::DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *info)
{
    // Drawing the mark afresh is what clears the highlight ring.
    return info->state ? DRAWBUTTONDOWN(info) : DRAWBUTTONUP(info);
}

TBOOLEAN TBUTTONDRAWERRADIO::DRAWFOCUS(TBUTTONDRAWERINFO *info)
{
    focus(info);
    return 1;
}
