/*
 * Draws rectangles, lines, ellipses, polygons, one-bit masks and scaled bitmaps onto a target
 * bitmap. Figures and masks are cut into horizontal runs; span trims a run to the clip rectangles,
 * and span_clipped then applies the pattern and the raster operation pixel by pixel. The blit
 * writes its own pixels, with its own operation and no pattern, but obeys the same clip. Callers
 * give coordinates relative to the origin, while the clip and the span methods use bitmap
 * coordinates, so the origin must be added exactly once on the way down. The clip is kept inside
 * the target, which is what lets the row writes go without bounds checks.
 */
#include "kozsys1/draw/painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace koz {

// The results keep to the low 24 bits. The mask matters most after a complement, which would
// otherwise set the top byte: inverting 0x00FF00 gives 0xFF00FF, not 0xFFFF00FF.
std::uint32_t apply_op(std::uint32_t pixel, std::uint32_t colour, RasterOp op)
{
    switch (op) {
    case RasterOp::copy: return colour & 0xFFFFFF;
    case RasterOp::invert: return ~pixel & 0xFFFFFF;
    case RasterOp::xor_colour: return (pixel ^ colour) & 0xFFFFFF;
    case RasterOp::not_xor_colour: return ~(pixel ^ colour) & 0xFFFFFF;
    case RasterOp::and_colour: return pixel & colour & 0xFFFFFF;
    case RasterOp::merge: return (pixel | colour) & 0xFFFFFF;
    }
    return colour;
}

// The counterpart of apply_op for blit, where the second operand is a source pixel instead of a
// pen or brush colour. It too keeps the result to 24 bits.
std::uint32_t apply_blit_op(std::uint32_t destination, std::uint32_t source, BlitOp op)
{
    switch (op) {
    case BlitOp::copy: return source & 0xFFFFFF;
    case BlitOp::not_copy: return ~source & 0xFFFFFF;
    case BlitOp::and_source: return destination & source & 0xFFFFFF;
    case BlitOp::or_source: return (destination | source) & 0xFFFFFF;
    case BlitOp::xor_source: return (destination ^ source) & 0xFFFFFF;
    case BlitOp::merge_not_source: return (destination | ~source) & 0xFFFFFF;
    }
    return source;
}

Painter::Painter(Bitmap &target)
    : m_target(target)
{
    // Goes through set_clip so that the cached bounds are filled in together with the region.
    set_clip(Region(Rect { 0, 0, target.width(), target.height() }));
}

// The clip is in bitmap coordinates and does not move with the origin. Cutting it to the target
// here is what keeps later row writes inside the bitmap, so m_clip must not be set by another
// route.
void Painter::set_clip(const Region &clip)
{
    m_clip = clip;
    m_clip.intersect(Rect { 0, 0, m_target.width(), m_target.height() });
    // Taken after the cut, since the drawing loops use these bounds to choose their rows.
    m_clip_bounds = m_clip.bounds();
}

// The pattern is copied, so the caller's object need not outlive the call. Null goes back to solid
// drawing.
void Painter::set_pattern(const Pattern *pattern)
{
    m_has_pattern = pattern != nullptr;
    if (pattern)
        m_pattern = *pattern;
}

// Takes bitmap coordinates, with x1 exclusive; an empty or reversed run draws nothing.
void Painter::span(int y, int x0, int x1, std::uint32_t colour)
{
    if (y < m_clip_bounds.y || y >= m_clip_bounds.bottom() || x1 <= x0)
        return;
    const auto &rects = m_clip.rects();
    // With a single rectangle the bounds test above has already settled the row, so only the two
    // ends need trimming.
    if (rects.size() == 1) {
        span_clipped(y, std::max(x0, rects[0].x), std::min(x1, rects[0].right()), colour);
        return;
    }
    // The rectangles must not overlap: a pixel lying in two of them would be inverted twice and
    // come out unchanged.
    for (const Rect &r : rects)
        if (y >= r.y && y < r.bottom())
            span_clipped(y, std::max(x0, r.x), std::min(x1, r.right()), colour);
}

// Expects a run already cut to the clip, as it indexes the target row directly.
void Painter::span_clipped(int y, int x0, int x1, std::uint32_t colour)
{
    if (x1 <= x0)
        return;
    // The solid copy below stores the colour without going through apply_op, so the top byte has
    // to be cleared here.
    colour &= 0xFFFFFF;
    std::uint8_t bits = 0xFF;
    // The pattern is anchored at the origin and repeats over 8 by 8 pixels. The unsigned cast
    // keeps the repeat unbroken on the negative side: an offset of -1 gives row 7, the one before
    // row 0.
    if (m_has_pattern)
        bits = m_pattern.rows[static_cast<unsigned>(y - m_origin_y) & 7];
    bool plain = !m_has_pattern || (bits == 0xFF);
    if (m_target.bit_count() == 32) {
        std::uint32_t *p = m_target.row32(y);
        if (plain && m_op == RasterOp::copy) {
            std::fill(p + x0, p + x1, colour);
            return;
        }
        for (int x = x0; x < x1; ++x) {
            // The leftmost pixel of a pattern cell is the highest bit, so offset 0 tests 0x80 and
            // offset 7 tests 0x01.
            if (plain || (bits & (0x80 >> (static_cast<unsigned>(x - m_origin_x) & 7)))) {
                p[x] = apply_op(p[x], colour, m_op);
            } else if (m_op == RasterOp::merge) {
                // A clear pattern bit counts as white under merge, and anything merged with white
                // is white. Under the other operations the gaps leave the target as it was.
                p[x] = 0xFFFFFF;
            }
        }
        return;
    }
    for (int x = x0; x < x1; ++x) {
        bool set = plain || (bits & (0x80 >> (static_cast<unsigned>(x - m_origin_x) & 7)));
        if (set)
            m_target.set_pixel(x, y, apply_op(m_target.pixel(x, y), colour, m_op));
        else if (m_op == RasterOp::merge)
            m_target.set_pixel(x, y, white);
    }
}

void Painter::fill_rect(const Rect &r, std::uint32_t colour)
{
    if (r.empty())
        return;
    // Cutting to the bounds first means a huge rectangle costs only its visible rows; span still
    // handles a clip of several rectangles.
    Rect box = intersect(r.translated(m_origin_x, m_origin_y), m_clip_bounds);
    for (int y = box.y; y < box.bottom(); ++y)
        span(y, box.x, box.right(), colour);
}

void Painter::set_pixel(int x, int y, std::uint32_t colour)
{
    x += m_origin_x;
    y += m_origin_y;
    // A run of one pixel, so that the clip, pattern and operation apply as they do to larger
    // figures.
    span(y, x, x + 1, colour);
}

// The box is in bitmap coordinates and cover holds box.w bytes a row, nonzero where a pixel is
// wanted. Joined pixels go out as one run: a row 0 1 1 0 1 gives the runs 1 to 3 and 4 to 5, ends
// exclusive.
void Painter::cover_mask_rows(const std::vector<std::uint8_t> &cover, const Rect &box, std::uint32_t colour)
{
    for (int y = 0; y < box.h; ++y) {
        const std::uint8_t *row = cover.data() + static_cast<std::size_t>(y) * box.w;
        int x = 0;
        while (x < box.w) {
            while (x < box.w && !row[x])
                ++x;
            int start = x;
            while (x < box.w && row[x])
                ++x;
            if (x > start)
                span(box.y + y, box.x + start, box.x + x, colour);
        }
    }
}

// Draws from the first point up to but not including the last, so joined lines do not draw a
// shared point twice with a thin pen. A line of no length draws nothing.
void Painter::line(int from_x, int from_y, int to_x, int to_y, std::uint32_t colour, int width)
{
    // End points beyond a billion pixels are pulled in (which barely bends
    // such a line) so that no sum below can overflow.
    auto place = [](int v, int origin) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + origin, -(1LL << 30), 1LL << 30));
    };
    int x0 = place(from_x, m_origin_x);
    int y0 = place(from_y, m_origin_y);
    int x1 = place(to_x, m_origin_x);
    int y1 = place(to_y, m_origin_y);
    // Step i of n along the major axis lands on the minor coordinate
    // start + s * ((2 i d + n) / 2n), the nearest pixel with halves rounded
    // away from the start. Computing it directly lets a line far longer
    // than the clip area cost only the steps inside it.
    long long adx = std::llabs(static_cast<long long>(x1) - x0);
    long long ady = std::llabs(static_cast<long long>(y1) - y0);
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    bool x_major = adx >= ady;
    long long n = x_major ? adx : ady;
    if (n == 0)
        return;
    long long d = x_major ? ady : adx;
    int half = width > 1 ? width / 2 : 0;
    int reach = width > 1 ? width : 1;
    // The steps whose pixel (or stamp) can touch the clip bounds.
    long long lo = 0;
    // Step n would be the end point, which is left out.
    long long hi = n - 1;
    {
        int major0 = x_major ? x0 : y0;
        int s = x_major ? sx : sy;
        int clip_lo = (x_major ? m_clip_bounds.x : m_clip_bounds.y) - reach;
        int clip_hi = (x_major ? m_clip_bounds.right() : m_clip_bounds.bottom()) + reach;
        // a and b are the steps at which the line enters and leaves the widened clip, counted from
        // the start in the direction of travel. A thin line from x = -1000 to 5000 over a clip of
        // 0 to 100 runs only steps 999 to 1101 out of 6000.
        long long a = s > 0 ? static_cast<long long>(clip_lo) - major0 : static_cast<long long>(major0) - clip_hi;
        long long b = s > 0 ? static_cast<long long>(clip_hi) - major0 : static_cast<long long>(major0) - clip_lo;
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }
    if (lo > hi)
        return;
    // For a line from 0, 0 to 4, 2, n is 4 and d is 2, so the steps land on 0, 0 then 1, 1 then 2,
    // 1 then 3, 2.
    auto point = [&](long long i, int &x, int &y) {
        // In 128 bits: with 32-bit end points the product needs 65.
        auto minor = static_cast<long long>((static_cast<__int128>(2) * i * d + n) / (static_cast<__int128>(2) * n));
        if (x_major) {
            x = static_cast<int>(x0 + sx * i);
            y = static_cast<int>(y0 + sy * minor);
        } else {
            y = static_cast<int>(y0 + sy * i);
            x = static_cast<int>(x0 + sx * minor);
        }
    };
    if (width <= 1) {
        // Only the major axis was narrowed, so points may still miss the clip on the other one;
        // span drops them.
        for (long long i = lo; i <= hi; ++i) {
            int x = 0;
            int y = 0;
            point(i, x, y);
            span(y, x, x + 1, colour);
        }
        return;
    }
    // A wide line stamps a square of the pen's width centred on each point;
    // the squares are gathered first so that each pixel is drawn once.
    Rect box = Rect::from_corners(
        std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) - half + width, std::max(y0, y1) - half + width);
    // Limits the cover buffer to the visible part, however long or wide the line is.
    box = intersect(box, m_clip_bounds);
    if (box.empty())
        return;
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(box.w) * box.h, 0);
    for (long long i = lo; i <= hi; ++i) {
        int x = 0;
        int y = 0;
        point(i, x, y);
        // An even width reaches one pixel further left and up: width 4 covers x - 2 to x + 1,
        // width 3 covers x - 1 to x + 1. The cut to box keeps the writes inside the buffer.
        Rect stamp = intersect(Rect { x - half, y - half, width, width }, box);
        for (int yy = stamp.y; yy < stamp.bottom(); ++yy)
            std::fill_n(cover.data() + static_cast<std::size_t>(yy - box.y) * box.w + (stamp.x - box.x), stamp.w, 1);
    }
    cover_mask_rows(cover, box, colour);
}

// The border grows inward from the edge of r. Coordinates are passed on without the origin, since
// fill_rect adds it.
void Painter::rect_outline(const Rect &r, std::uint32_t colour, int width)
{
    if (r.empty())
        return;
    width = std::max(width, 1);
    // The two sides would meet or overlap, so the whole rectangle is filled at once.
    if (width * 2 >= r.w || width * 2 >= r.h) {
        fill_rect(r, colour);
        return;
    }
    fill_rect({ r.x, r.y, r.w, width }, colour);
    fill_rect({ r.x, r.bottom() - width, r.w, width }, colour);
    // The side strips leave out the rows of the top and bottom ones, so no corner is drawn twice,
    // which would undo itself under invert. A 10 by 6 rectangle with width 2 gets two strips of 10
    // by 2 and two of 2 by 2.
    fill_rect({ r.x, r.y + width, width, r.h - 2 * width }, colour);
    fill_rect({ r.right() - width, r.y + width, width, r.h - 2 * width }, colour);
}

// The pixels of one row of the ellipse inscribed in b (bitmap coordinates):
// x0 .. x1 - 1, or x1 <= x0 when the row holds none.
void Painter::ellipse_row(const Rect &b, int row, int &x0, int &x1) const
{
    x0 = 0;
    x1 = 0;
    if (b.empty())
        return;
    double a = b.w / 2.0;
    double bb = b.h / 2.0;
    double cx = b.x + a;
    double cy = b.y + bb;
    // The height of the row's pixel centre above or below the middle, scaled so that the ellipse
    // ends at -1 and 1. Beyond that the square root below would have no real value.
    double dy = (row + 0.5 - cy) / bb;
    if (dy * dy > 1.0)
        return;
    double half = a * std::sqrt(1.0 - dy * dy);
    // A pixel belongs to the row when its centre lies within the half width. In a 4 by 4 box, row
    // 0 has a half width of about 1.32 around 2, giving x0 = 1 and x1 = 3; row 1 gives 0 and 4.
    x0 = static_cast<int>(std::ceil(cx - half - 0.5));
    x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
}

void Painter::ellipse_fill(const Rect &bounds, std::uint32_t colour)
{
    // The origin is added here because ellipse_row and span both take bitmap coordinates.
    Rect b = bounds.translated(m_origin_x, m_origin_y);
    int top = std::max(b.y, m_clip_bounds.y);
    int bottom = std::min(b.bottom(), m_clip_bounds.bottom());
    for (int y = top; y < bottom; ++y) {
        int x0 = 0;
        int x1 = 0;
        ellipse_row(b, y, x0, x1);
        span(y, x0, x1, colour);
    }
}

void Painter::ellipse_outline(const Rect &bounds, std::uint32_t colour, int width)
{
    Rect b = bounds.translated(m_origin_x, m_origin_y);
    width = std::max(width, 1);
    // The box shrunk by the pen width on all four sides. Once twice the width reaches the box's
    // width or height nothing is left inside, and the rows below are drawn solid.
    Rect inner { b.x + width, b.y + width, b.w - 2 * width, b.h - 2 * width };
    int top = std::max(b.y, m_clip_bounds.y);
    int bottom = std::min(b.bottom(), m_clip_bounds.bottom());
    for (int y = top; y < bottom; ++y) {
        int x0 = 0;
        int x1 = 0;
        ellipse_row(b, y, x0, x1);
        if (x1 <= x0)
            continue;
        int i0 = 0;
        int i1 = 0;
        if (!inner.empty() && y >= inner.y && y < inner.bottom())
            ellipse_row(inner, y, i0, i1);
        // The inner ellipse has no pixels in this row, as at the top and bottom of the outline, so
        // the row is drawn from edge to edge.
        if (i1 <= i0) {
            span(y, x0, x1, colour);
            continue;
        }
        // The ring between the outer and the inner ellipse; each side piece
        // reaches as far in as the narrower neighbouring row starts, so the
        // outline has no gaps where the curve is flat.
        int reach0 = x0;
        int reach1 = x1;
        for (int neighbour : { y - 1, y + 1 }) {
            int n0 = 0;
            int n1 = 0;
            ellipse_row(b, neighbour, n0, n1);
            if (n1 > n0) {
                reach0 = std::max(reach0, n0);
                reach1 = std::min(reach1, n1);
            }
        }
        int left_end = std::max(x0 + 1, std::min(i0, reach0));
        int right_start = std::min(x1 - 1, std::max(i1, reach1));
        if (left_end >= right_start) {
            span(y, x0, x1, colour);
            continue;
        }
        span(y, x0, left_end, colour);
        span(y, right_start, x1, colour);
    }
}

void Painter::polygon_fill(const std::vector<PointI> &points, std::uint32_t colour, FillRule rule)
{
    polygons_fill({ points }, colour, rule);
}

// Scans row by row: finds where the edges cross the line through the pixel centres, sorts the
// crossings and fills between neighbours. The polygons share one crossing list, so under the
// even-odd rule one lying inside another cuts a hole. Polygons of fewer than three points are
// ignored.
void Painter::polygons_fill(const std::vector<std::vector<PointI>> &polygons, std::uint32_t colour, FillRule rule)
{
    bool any = false;
    int top = 0;
    int bottom = 0;
    for (const auto &points : polygons) {
        if (points.size() < 3)
            continue;
        for (const PointI &p : points) {
            top = any ? std::min(top, p.y) : p.y;
            bottom = any ? std::max(bottom, p.y) : p.y;
            any = true;
        }
    }
    if (!any)
        return;
    top = std::max(top + m_origin_y, m_clip_bounds.y);
    bottom = std::min(bottom + m_origin_y, m_clip_bounds.bottom());
    struct Crossing {
        double x;
        int direction;
    };
    std::vector<Crossing> crossings;
    for (int y = top; y < bottom; ++y) {
        // The points stay relative to the origin, so the row is moved back to them; the origin is
        // added again at the span.
        double yc = y + 0.5 - m_origin_y;
        crossings.clear();
        for (const auto &points : polygons) {
            if (points.size() < 3)
                continue;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const PointI &a = points[i];
                const PointI &b = points[(i + 1) % points.size()];
                // Level edges never cross a row of centres, and skipping them also avoids a
                // division by zero below.
                if (a.y == b.y)
                    continue;
                bool down = a.y < b.y;
                double ylo = down ? a.y : b.y;
                double yhi = down ? b.y : a.y;
                // The lower end counts and the upper does not, so a corner joining two edges is
                // not counted twice. Points are whole numbers and centres lie on halves, so no
                // centre falls exactly on a corner.
                if (yc < ylo || yc >= yhi)
                    continue;
                double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
                crossings.push_back({ x, down ? 1 : -1 });
            }
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing &l, const Crossing &r) { return l.x < r.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].direction;
            // After crossing i an odd number of edges has been passed when i is even. The winding
            // sum instead adds 1 for edges going down and takes 1 off for those going up, so two
            // nested polygons of the same direction reach 2 and stay filled.
            bool inside = rule == FillRule::even_odd ? (i % 2 == 0) : (winding != 0);
            if (!inside)
                continue;
            // Both ends round alike, so shapes sharing an edge neither overlap nor leave a gap.
            // Crossings at 1.5 and 4.5 fill pixels 1 to 3; pixel 4, whose centre is on the right
            // edge, is left to the neighbour.
            int x0 = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            int x1 = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
            span(y, x0 + m_origin_x, x1 + m_origin_x, colour);
        }
    }
}

void Painter::polyline(const std::vector<PointI> &points, Path path, std::uint32_t colour, int width)
{
    if (points.empty())
        return;
    if (points.size() == 1) {
        // A line to the same point would draw nothing, so the end is moved one pixel to give a
        // single step, a dot of the pen's width.
        line(points[0].x, points[0].y, points[0].x + 1, points[0].y, colour, width);
        return;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, colour, width);
    // The closing line stops short of the first point, which the first line has already drawn.
    if (path == Path::closed)
        line(points.back().x, points.back().y, points[0].x, points[0].y, colour, width);
    else if (width <= 1)
        // An open figure ends on its last point, which the last line left out.
        set_pixel(points.back().x, points.back().y, colour);
}

// The mask has one bit a pixel, highest bit leftmost, with stride bytes from one row to the next.
// Clear bits leave the target as it was.
void Painter::draw_mask(const std::uint8_t *mask, int width, int height, int stride, int x, int y, std::uint32_t colour)
{
    x += m_origin_x;
    y += m_origin_y;
    for (int row = 0; row < height; ++row) {
        int py = y + row;
        if (py < m_clip_bounds.y || py >= m_clip_bounds.bottom())
            continue;
        const std::uint8_t *bits = mask + static_cast<std::size_t>(row) * stride;
        int col = 0;
        while (col < width) {
            while (col < width && !(bits[col >> 3] & (0x80 >> (col & 7))))
                ++col;
            int start = col;
            while (col < width && (bits[col >> 3] & (0x80 >> (col & 7))))
                ++col;
            if (col > start)
                span(py, x + start, x + col, colour);
        }
    }
}

// Scales by picking the nearest earlier source pixel, with no averaging: 2 columns spread over 4
// read 0, 0, 1, 1, and 4 squeezed into 2 read 0 and 2.
void Painter::blit(const Bitmap &source, const Rect &src_rect, const Rect &dst_rect, BlitOp op)
{
    // Destination pixels whose source lies outside the bitmap are left as
    // they are; the scale stays that of the request.
    Rect src = intersect(src_rect, Rect { 0, 0, source.width(), source.height() });
    if (src.empty() || dst_rect.empty())
        return;
    Rect dst = dst_rect.translated(m_origin_x, m_origin_y);
    std::vector<int> source_x;
    std::vector<std::uint32_t> row_colours;
    for (const Rect &clip : m_clip.rects()) {
        Rect area = intersect(dst, clip);
        if (area.empty())
            continue;
        // The source column of each destination column, once per area.
        source_x.assign(static_cast<std::size_t>(area.w), -1);
        for (int x = area.x; x < area.right(); ++x) {
            // Measured from the whole request, not from the clipped area, so the picture does not
            // shift or change scale when part of it is hidden. Columns that fall outside the
            // source keep the -1 and are skipped when writing.
            long sx = src_rect.x + static_cast<long>(x - dst.x) * src_rect.w / dst.w;
            if (sx >= src.x && sx < src.right())
                source_x[static_cast<std::size_t>(x - area.x)] = static_cast<int>(sx);
        }
        // No valid source row is -1, so the first one is always fetched. It starts afresh for each
        // clip rectangle because row_colours follows that area's columns.
        long last_sy = -1;
        for (int y = area.y; y < area.bottom(); ++y) {
            long sy = src_rect.y + static_cast<long>(y - dst.y) * src_rect.h / dst.h;
            if (sy < src.y || sy >= src.bottom())
                continue;
            // When the picture is enlarged, neighbouring target rows read the same source row, and
            // its colours are reused.
            if (sy != last_sy) {
                row_colours.resize(source_x.size());
                int row_y = static_cast<int>(sy);
                // With a full palette of 256 entries any index byte is in range, so the lookup
                // needs no check; a shorter palette goes through the slower pixel call.
                if (source.bit_count() == 8 && source.palette().size() == 256) {
                    const std::uint8_t *indices = source.row(row_y);
                    const std::uint32_t *palette = source.palette().data();
                    for (std::size_t i = 0; i < source_x.size(); ++i)
                        row_colours[i] = source_x[i] < 0 ? 0 : palette[indices[source_x[i]]];
                } else if (source.bit_count() == 32) {
                    const std::uint32_t *pixels = source.row32(row_y);
                    for (std::size_t i = 0; i < source_x.size(); ++i)
                        row_colours[i] = source_x[i] < 0 ? 0 : pixels[source_x[i]] & 0xFFFFFF;
                } else {
                    for (std::size_t i = 0; i < source_x.size(); ++i)
                        row_colours[i] = source_x[i] < 0 ? 0 : source.pixel(source_x[i], row_y);
                }
                last_sy = sy;
            }
            if (m_target.bit_count() == 32) {
                std::uint32_t *row = m_target.row32(y) + area.x;
                const int *sx = source_x.data();
                const std::uint32_t *colours = row_colours.data();
                int n = area.w;
                if (op == BlitOp::copy) {
                    for (int i = 0; i < n; ++i)
                        if (sx[i] >= 0)
                            row[i] = colours[i];
                } else {
                    for (int i = 0; i < n; ++i)
                        if (sx[i] >= 0)
                            row[i] = apply_blit_op(row[i], colours[i], op);
                }
                continue;
            }
            for (int x = area.x; x < area.right(); ++x) {
                std::size_t i = static_cast<std::size_t>(x - area.x);
                if (source_x[i] >= 0)
                    m_target.set_pixel(x, y, apply_blit_op(m_target.pixel(x, y), row_colours[i], op));
            }
        }
    }
}

} // namespace koz
