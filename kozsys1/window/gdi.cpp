/*
 * Draws lines, shapes, text and pictures into a picture's bitmap, the whole screen or a window's
 * client area. A drawing method builds a Drawing, which asks TGDI::target for the bitmap, origin
 * and clip and sets up a Painter with them. If there is nothing to draw on, the method stops
 * there. Otherwise it paints and then calls drawn, which tells the Screen what area may have
 * changed. Shapes are given in the target's own coordinates, while clips are in bitmap
 * coordinates, so areas must be translated by the origin before they meet a clip.
 */
#include "kozsys1/window/gdi.h"

#include "kozsys1/draw/painter.h"

#include "kozsys1/window/screen.h"
#include "kozsys1/window/window.h"

#include <algorithm>
#include <cstring>

namespace koz {

// The reverse of GETHPS: the handle is the tool's own address, so it is good only as long as that
// tool lives.
TGDI *gdi_from_hdc(HDC hdc) { return reinterpret_cast<TGDI *>(hdc); }

// With no window the point passes through unchanged. For a client area at (30, 40), point (5, 5)
// becomes (35, 45), and screen_to_client turns it back.
TPOINT client_to_screen(const TWINDOW *window, const TPOINT &point)
{
    if (!window)
        return point;
    koz::Rect client = window->screen_client_rect();
    return TPOINT(point.x + client.x, point.y + client.y);
}

TPOINT screen_to_client(const TWINDOW *window, const TPOINT &point)
{
    if (!window)
        return point;
    koz::Rect client = window->screen_client_rect();
    return TPOINT(point.x - client.x, point.y - client.y);
}

// Takes one row from the low byte of each word and ignores the high byte. The caller must pass at
// least eight words and not null.
Pattern pattern_from_words(const unsigned short *words)
{
    Pattern p;
    for (int i = 0; i < 8; ++i)
        p.rows[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(words[i] & 0xFF);
    return p;
}

} // namespace koz

namespace {

// Coordinates are kept within half a billion pixels so that no edge sum
// overflows; nothing that far away is ever visible.
int limited(long v) { return static_cast<int>(std::clamp(v, -(1L << 29), 1L << 29)); }

// A negative width or height becomes 0, which gives an empty rectangle rather than a mirrored one.
koz::Rect rect_of(const TRECTANGLE &r)
{
    return { limited(r.left), limited(r.top), std::max(0, limited(r.width)), std::max(0, limited(r.height)) };
}

koz::Rect corners(long left, long top, long right, long bottom)
{
    return koz::Rect::from_corners(limited(left), limited(top), limited(right), limited(bottom));
}

// A painter set up from a tool's target.
struct Drawing {
    TGDI::Target target;
    std::unique_ptr<koz::Painter> painter;
    koz::Pattern pattern;

    // Returns false when nothing can be drawn; painter is then still null and must not be used.
    // The pattern is copied into a member because the painter is given its address, so it has to
    // last as long as the drawing does.
    bool begin(const TGDI &gdi, const unsigned short *pattern_words, koz::RasterOp op)
    {
        if (!gdi.target(target))
            return false;
        painter = std::make_unique<koz::Painter>(*target.bitmap);
        painter->set_origin(target.origin_x, target.origin_y);
        painter->set_clip(target.clip);
        painter->set_op(op);
        if (pattern_words) {
            pattern = koz::pattern_from_words(pattern_words);
            painter->set_pattern(&pattern);
        }
        return true;
    }
};

} // namespace

TGDI::TGDI(TWINDOW *window)
    : m_window(window)
    , m_colour(0L)
{
}

TGDI::TGDI(TPICTURE *picture)
    : m_picture(picture)
    , m_colour(0L)
{
}

TGDI::TGDI(koz::WholeScreen)
    : m_whole_screen(true)
    , m_colour(0L)
{
}

TGDI::~TGDI() = default;

HDC TGDI::GETHPS() { return reinterpret_cast<HDC>(this); }
void TGDI::SETCOLOR(TRGB colour) // NOLINT(performance-unnecessary-value-param): the interface passes it by value
{
    m_colour = colour;
}
void TGDI::SETMODE(TGDIMODE mode) { m_mode = mode; }
std::uint32_t TGDI::colour_value() const { return koz::rgb(m_colour.red, m_colour.green, m_colour.blue); }

// Modes without a case of their own draw as a plain copy. Text does not take its transparent mode
// from here; see text_op.
koz::RasterOp TGDI::raster_op(TGDIMODE mode)
{
    switch (mode) {
    case GDIMODEINVERT: return koz::RasterOp::invert;
    case GDIMODEXOR: return koz::RasterOp::xor_colour;
    case GDIMODENOTXOR: return koz::RasterOp::not_xor_colour;
    case GDIMODEAND: return koz::RasterOp::and_colour;
    case GDIMODETRANSPARENT: return koz::RasterOp::merge;
    default: return koz::RasterOp::copy;
    }
}

// A picture is tried first, then the whole screen, then the window. False means there is nothing
// to draw on: an empty bitmap, no window, a window not shown, or a clip with nothing left. The
// window's user clip applies to the window case only.
bool TGDI::target(Target &out) const
{
    if (m_picture) {
        koz::Bitmap &b = m_picture->bitmap();
        if (b.empty())
            return false;
        out.bitmap = &b;
        out.origin_x = 0;
        out.origin_y = 0;
        out.clip = koz::Region(koz::Rect { 0, 0, b.width(), b.height() });
        return true;
    }
    if (m_whole_screen) {
        koz::Screen &screen = koz::Screen::get();
        out.bitmap = &screen.framebuffer();
        out.origin_x = 0;
        out.origin_y = 0;
        out.clip = koz::Region(koz::Rect { 0, 0, screen.width(), screen.height() });
        return true;
    }
    if (!m_window || !m_window->shown_on_screen())
        return false;
    koz::Screen &screen = koz::Screen::get();
    koz::Rect client = m_window->screen_client_rect();
    out.bitmap = &screen.framebuffer();
    out.origin_x = client.x;
    out.origin_y = client.y;
    // While the window has a paint clip, drawing is held to that region; at other times it may
    // reach the whole visible part of the client area.
    if (const koz::Region *painting = m_window->paint_clip())
        out.clip = *painting;
    else
        out.clip = screen.visible_client_region(m_window);
    // The user clip is in client coordinates and the region in screen coordinates, hence the
    // translation.
    if (const koz::Rect *user = m_window->user_clip())
        out.clip.intersect(user->translated(client.x, client.y));
    return !out.clip.empty();
}

// Drawing into a picture changes nothing on screen, so it is not reported. The report is the
// bounding box of the clip, which can be larger than what was painted.
void TGDI::drawn(const Target &t) const
{
    if (m_window || m_whole_screen)
        koz::Screen::get().note_drawn(t.clip.bounds());
}

// Polygons.

TPOLYGON::~TPOLYGON() = default;

// Null points are dropped here, which lets points() dereference each entry without a check.
void TPOLYGON::ADDPOINT(TPOLYGONPOINT *point)
{
    if (point)
        m_points.emplace_back(point);
}

std::vector<koz::PointI> TPOLYGON::points() const
{
    std::vector<koz::PointI> out;
    out.reserve(m_points.size());
    for (const auto &p : m_points)
        out.push_back({ p->x, p->y });
    return out;
}

// Pens.

TPEN::~TPEN() = default;

void TPEN::MOVETO(TPOINT &point) { m_at = point; }
void TPEN::MOVETO(long x, long y) { m_at.SET(x, y); }

void TPEN::LINETO(TPOINT &point) { LINETO(point.x, point.y); }

// The position moves to the end point even when nothing could be drawn, so a chain of LINETO calls
// goes on from the right place once the window is visible.
void TPEN::LINETO(long x, long y)
{
    Drawing d;
    if (d.begin(*this, nullptr, raster_op(mode()))) {
        d.painter->line(m_at.x, m_at.y, static_cast<int>(x), static_cast<int>(y), colour_value(), static_cast<int>(m_size));
        drawn(d.target);
    }
    m_at.SET(x, y);
}

// Common end of the RECTANGLE and ELLIPSE forms. A null pattern means the painter is given none.
void TPEN::outline(const koz::Rect &r, const unsigned short *pattern, Shape shape)
{
    Drawing d;
    if (!d.begin(*this, pattern, raster_op(mode())))
        return;
    if (shape == Shape::ellipse)
        d.painter->ellipse_outline(r, colour_value(), static_cast<int>(m_size));
    else
        d.painter->rect_outline(r, colour_value(), static_cast<int>(m_size));
    drawn(d.target);
}

void TPEN::RECTANGLE(TPOINT &from, TPOINT &to, const unsigned short *pattern)
{
    outline(corners(from.x, from.y, to.x, to.y), pattern, Shape::rectangle);
}
void TPEN::RECTANGLE(TRECTANGLE &rectangle, const unsigned short *pattern) { outline(rect_of(rectangle), pattern, Shape::rectangle); }
void TPEN::RECTANGLE(long left, long top, long right, long bottom, const unsigned short *pattern)
{
    outline(corners(left, top, right, bottom), pattern, Shape::rectangle);
}
void TPEN::ELLIPSE(TPOINT &from, TPOINT &to, const unsigned short *pattern)
{
    outline(corners(from.x, from.y, to.x, to.y), pattern, Shape::ellipse);
}
void TPEN::ELLIPSE(TRECTANGLE &rectangle, const unsigned short *pattern) { outline(rect_of(rectangle), pattern, Shape::ellipse); }
void TPEN::ELLIPSE(long left, long top, long right, long bottom, const unsigned short *pattern)
{
    outline(corners(left, top, right, bottom), pattern, Shape::ellipse);
}

void TPEN::POLYGON(TPOLYGON &polygon, TBOOLEAN closed)
{
    Drawing d;
    if (!d.begin(*this, nullptr, raster_op(mode())))
        return;
    d.painter->polyline(polygon.points(), closed ? koz::Path::closed : koz::Path::open, colour_value(), static_cast<int>(m_size));
    drawn(d.target);
}

void TPEN::SETPIXEL(TPOINT &point, TRGB colour) // NOLINT(performance-unnecessary-value-param): the interface passes it by value
{
    Drawing d;
    if (!d.begin(*this, nullptr, raster_op(mode())))
        return;
    d.painter->set_pixel(point.x, point.y, koz::rgb(colour.red, colour.green, colour.blue));
    drawn(d.target);
}

// The size is kept from 1 to 1000 pixels: 0 becomes 1 and 5000 becomes 1000.
void TPEN::PENSIZE(long size) { m_size = std::clamp(size, 1L, 1000L); }

// Brushes.

TBRUSH::~TBRUSH() = default;

// The clip is narrowed after painting, purely for the report. With a client origin of (100, 50), a
// 20 by 20 figure at (10, 10) is reported as at most the 20 by 20 area at (110, 60), not the whole
// client area.
void TBRUSH::fill(const koz::Rect &r, const unsigned short *pattern, Shape shape)
{
    Drawing d;
    if (!d.begin(*this, pattern, raster_op(mode())))
        return;
    if (shape == Shape::ellipse)
        d.painter->ellipse_fill(r, colour_value());
    else
        d.painter->fill_rect(r, colour_value());
    // Only the figure's part of the target changed.
    d.target.clip.intersect(r.translated(d.target.origin_x, d.target.origin_y));
    drawn(d.target);
}

void TBRUSH::RECTANGLE(TPOINT &from, TPOINT &to, const unsigned short *pattern)
{
    fill(corners(from.x, from.y, to.x, to.y), pattern, Shape::rectangle);
}
void TBRUSH::RECTANGLE(TRECTANGLE &rectangle, const unsigned short *pattern) { fill(rect_of(rectangle), pattern, Shape::rectangle); }
void TBRUSH::RECTANGLE(long left, long top, long right, long bottom, const unsigned short *pattern)
{
    fill(corners(left, top, right, bottom), pattern, Shape::rectangle);
}
void TBRUSH::ELLIPSE(TPOINT &from, TPOINT &to, const unsigned short *pattern)
{
    fill(corners(from.x, from.y, to.x, to.y), pattern, Shape::ellipse);
}
void TBRUSH::ELLIPSE(TRECTANGLE &rectangle, const unsigned short *pattern) { fill(rect_of(rectangle), pattern, Shape::ellipse); }
void TBRUSH::ELLIPSE(long left, long top, long right, long bottom, const unsigned short *pattern)
{
    fill(corners(left, top, right, bottom), pattern, Shape::ellipse);
}

// No bounding box is worked out for the points, so the whole clip is reported as changed.
void TBRUSH::POLYGON(TPOLYGON &polygon, const unsigned short *pattern)
{
    Drawing d;
    if (!d.begin(*this, pattern, raster_op(mode())))
        return;
    d.painter->polygon_fill(polygon.points(), colour_value());
    drawn(d.target);
}

// Text.

TTEXT::~TTEXT() = default;

// The font is looked up now by face, size and style, so later changes to the TFONT do not reach
// this tool.
void TTEXT::SETFONT(TFONT &font) { m_font = koz::find_font(font.face().c_str(), font.points(), font.style()); }

namespace {

// Transparent text is drawn as a plain copy of the text colour; the merge that raster_op gives for
// this mode would mix the colour with what is underneath.
koz::RasterOp text_op(TGDIMODE mode) { return mode == GDIMODETRANSPARENT ? koz::RasterOp::copy : TGDI::raster_op(mode); }

// The default font is looked up only when none is set. The holder then owns it, so the caller must
// keep the holder for as long as it uses the returned reference.
const koz::Font &font_or_default(const std::shared_ptr<const koz::Font> &font, std::shared_ptr<const koz::Font> &holder)
{
    if (font)
        return *font;
    holder = koz::find_font(koz::default_font().face.c_str(), koz::default_font().points, koz::default_font().style);
    return *holder;
}

} // namespace

// Draws one line without wrapping. The result is 0 only for a null text; a window that cannot be
// drawn on still gives 1.
TBOOLEAN TTEXT::DRAWAT(const char *text, TPOINT &point, TTEXTALIGN align, TTEXTPOSITION position, float)
{
    if (!text)
        return 0;
    std::shared_ptr<const koz::Font> holder;
    const koz::Font &font = font_or_default(m_font, holder);
    long n = static_cast<long>(std::strlen(text));
    int w = font.text_width(text, n);
    int x = point.x;
    int y = point.y;
    // The middle position centres the text both ways and ignores align: a text 40 wide with line
    // height 16 at (100, 50) starts at (80, 42). Otherwise point.y is the top of the line, or its
    // baseline for TEXTBASELINE.
    if (position == TEXTMIDDLE) {
        x -= w / 2;
        y -= font.line_height() / 2;
    } else {
        if (align == TEXTCENTER)
            x -= w / 2;
        else if (align == TEXTRIGHT)
            x -= w;
        if (position == TEXTBASELINE)
            y -= font.ascent();
    }
    Drawing d;
    if (!d.begin(*this, nullptr, text_op(mode())))
        return 1;
    font.draw(*d.painter, text, n, x, y, colour_value());
    drawn(d.target);
    return 1;
}

// Lines are start and length pairs into the text, so the text must outlive them. Breaks in the
// text are honoured first, then each paragraph is broken to the width, at spaces where possible.
// An empty paragraph gives a line of length 0, which keeps its height.
std::vector<TTEXT::Line> TTEXT::wrap(const char *text, const koz::Font &font, int width)
{
    std::vector<Line> lines;
    long n = static_cast<long>(std::strlen(text));
    long at = 0;
    while (at < n) {
        long end = at;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        // One paragraph from at to end, broken to the width.
        long start = at;
        if (start == end)
            lines.push_back({ start, 0 });
        // With characters 10 pixels wide, "ab cd" in 40 pixels fits up to "ab c". The last space
        // is at 2, so the first line is "ab", the space is skipped, and "cd" follows.
        while (start < end) {
            long fit = start;
            long last_space = -1;
            while (fit < end && font.text_width(text + start, fit - start + 1) <= width) {
                if (text[fit] == ' ')
                    last_space = fit;
                ++fit;
            }
            if (fit >= end) {
                lines.push_back({ start, end - start });
                break;
            }
            // A space at the very start is no place to cut, as it would leave an empty line.
            // Without a usable space the word itself is split, and at least one character is
            // taken; otherwise a width smaller than one character would keep the loop from ever
            // ending.
            long cut = last_space > start ? last_space : std::max(fit, start + 1);
            lines.push_back({ start, cut - start });
            start = cut;
            while (start < end && text[start] == ' ')
                ++start;
        }
        // A carriage return followed by a line feed counts as one break, and either alone counts
        // too. A break at the very end of the text adds no empty line.
        at = end;
        if (at < n && text[at] == '\r')
            ++at;
        if (at < n && text[at] == '\n')
            ++at;
    }
    return lines;
}

// Returns the height of all the wrapped lines, even if the area is lower or nothing can be drawn.
// Measuring stops before a target is needed, so it works for a hidden window as well.
long TTEXT::DRAWINTO(const char *text, TRECTANGLE &area, TTEXTALIGN align, TBOOLEAN measure_only)
{
    if (!text || !*text)
        return 0;
    std::shared_ptr<const koz::Font> holder;
    const koz::Font &font = font_or_default(m_font, holder);
    std::vector<Line> lines = wrap(text, font, area.width);
    long height = static_cast<long>(lines.size()) * font.line_height();
    if (measure_only)
        return height;
    Drawing d;
    if (!d.begin(*this, nullptr, text_op(mode())))
        return height;
    koz::Region clip = d.target.clip;
    // Lines running past the area are cut off at its edges, within the clip the target already
    // had.
    clip.intersect(rect_of(area).translated(d.target.origin_x, d.target.origin_y));
    d.painter->set_clip(clip);
    int y = area.top;
    for (const Line &line : lines) {
        int w = font.text_width(text + line.start, line.length);
        int x = area.left;
        if (align == TEXTCENTER)
            x += (area.width - w) / 2;
        else if (align == TEXTRIGHT)
            x += area.width - w;
        font.draw(*d.painter, text + line.start, line.length, x, y, colour_value());
        y += font.line_height();
    }
    drawn(d.target);
    return height;
}

// Frames.

TFRAME::~TFRAME() = default;

void TFRAME::SETMODE(TFRAMEMODE mode) { m_frame_mode = mode; }

// The painter's own operation is always copy; how source and target combine is chosen by the frame
// mode, not by the mode set on TGDI.
void TFRAME::blit(const koz::Bitmap &bitmap, const koz::Rect &from, const koz::Rect &to, TFRAMEEFFECT effect)
{
    Drawing d;
    if (!d.begin(*this, nullptr, koz::RasterOp::copy))
        return;
    koz::BlitOp op = koz::BlitOp::copy;
    switch (m_frame_mode) {
    case FRAMEOR: op = koz::BlitOp::or_source; break;
    case FRAMEXOR: op = koz::BlitOp::xor_source; break;
    case FRAMEMASK: op = koz::BlitOp::merge_not_source; break;
    case FRAMEAND: op = koz::BlitOp::and_source; break;
    case FRAMEINVERTED: op = koz::BlitOp::not_copy; break;
    default: break;
    }
    // The invert effect changes a plain copy only. The combining modes ignore it, and with
    // FRAMEINVERTED the picture is still inverted once, not turned back.
    if (effect == FRAMEEFFECTINVERT && op == koz::BlitOp::copy)
        op = koz::BlitOp::not_copy;
    d.painter->blit(bitmap, from, to, op);
    drawn(d.target);
}

TBOOLEAN TFRAME::DRAWAT(TPICTURE *picture, TPOINT &point, TFRAMEEFFECT effect)
{
    if (!picture || picture->bitmap().empty())
        return 0;
    const koz::Bitmap &b = picture->bitmap();
    blit(b, { 0, 0, b.width(), b.height() }, { point.x, point.y, b.width(), b.height() }, effect);
    return 1;
}

TBOOLEAN TFRAME::STRETCH(TPICTURE *picture, TRECTANGLE &area, TFRAMESTRETCH stretch, TFRAMEEFFECT effect)
{
    if (!picture || picture->bitmap().empty() || area.width <= 0 || area.height <= 0)
        return 0;
    const koz::Bitmap &b = picture->bitmap();
    koz::Rect all { 0, 0, b.width(), b.height() };
    koz::Rect to = rect_of(area);
    // Natural size is never scaled, only cut at the right and bottom: a 200 by 100 picture in an
    // 80 by 150 area shows its left 80 by 100 pixels.
    if (stretch == FRAMENATURAL) {
        koz::Rect shown { 0, 0, std::min(b.width(), to.w), std::min(b.height(), to.h) };
        blit(b, shown, { to.x, to.y, shown.w, shown.h }, effect);
        return 1;
    }
    if (stretch == FRAMEFIT) {
        // Scale by the smaller ratio, in integers.
        long w = to.w;
        // The full width is tried first. A 200 by 100 picture in a 50 by 50 area becomes 50 by 25.
        // A 100 by 200 one would be 100 high, so the height is set to 50 and the width becomes 25.
        long h = static_cast<long>(b.height()) * to.w / b.width();
        if (h > to.h) {
            h = to.h;
            w = static_cast<long>(b.width()) * to.h / b.height();
        }
        // The spare room is halved to centre the picture, so 50 by 25 in 50 by 50 starts 12 pixels
        // down. A side that rounds to 0 is drawn 1 pixel wide, so very thin pictures do not
        // vanish.
        to = { to.x + static_cast<int>((to.w - w) / 2), to.y + static_cast<int>((to.h - h) / 2), static_cast<int>(std::max(1L, w)),
            static_cast<int>(std::max(1L, h)) };
    }
    blit(b, all, to, effect);
    return 1;
}

// The source part has the same size as the area, so nothing is scaled.
TBOOLEAN TFRAME::CROP(TPICTURE *picture, TPOINT &source, TRECTANGLE &area, TFRAMEEFFECT effect)
{
    if (!picture || picture->bitmap().empty() || area.width <= 0 || area.height <= 0)
        return 0;
    blit(picture->bitmap(), { source.x, source.y, area.width, area.height }, rect_of(area), effect);
    return 1;
}

// Clipping.

TCLIP::TCLIP(TWINDOW *window)
    : TGDI(window)
{
}

// The clip is held by the window rather than by this object, so it has to be taken off explicitly
// when the object goes.
TCLIP::~TCLIP() { CLEAR(); }

// Takes client coordinates. TGDI::target reads the clip from the window, so it limits other tools
// drawing into that window too, not just this one.
void TCLIP::RECTANGLE(TPOINT &from, TPOINT &to)
{
    if (!window())
        return;
    koz::Rect r = koz::Rect::from_corners(from.x, from.y, to.x, to.y);
    window()->set_user_clip(&r);
}

void TCLIP::CLEAR()
{
    if (window())
        window()->set_user_clip(nullptr);
}
