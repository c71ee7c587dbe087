// The rasterizer: draws figures, glyph masks and bitmaps into a Bitmap,
// clipped to a region, in one of a few raster operations. It knows nothing
// of windows; a caller that draws for a window sets the origin (where the
// caller's 0, 0 lies in the bitmap) and the clip region (in bitmap
// coordinates) before drawing.
//
// Conventions, fixed here because every caller relies on them:
// * Figures given by a rectangle cover its pixels and no others: the right
//   and bottom edges lie just outside, as with corner pairs whose larger
//   coordinates are excluded.
// * A line covers the pixels from its start up to but not including its end
//   point, so a closed chain of lines covers every corner exactly once.
// * Every pixel of one figure is combined once, so the inverting operations
//   restore the picture when the same figure is drawn twice.
// * An 8 x 8 pattern is aligned to the caller's origin: pattern row
//   (y - origin y) & 7, bit 0x80 >> ((x - origin x) & 7). Set bits take the
//   figure's colour. In the merge operation a clear bit counts as white;
//   in every other operation a clear bit leaves the pixel as it was.
// * Pixel centres decide coverage for ellipses and polygons: a pixel
//   belongs to the figure when its centre lies inside.
#pragma once

#include "kozsys1/draw/bitmap.h"
#include "kozsys1/draw/geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace koz {

enum class BlitOp {
    copy, // source
    not_copy, // NOT source
    and_source, // destination AND source
    or_source, // destination OR source
    xor_source, // destination XOR source
    merge_not_source, // destination OR NOT source
};

enum class FillRule { even_odd, winding };
// Whether a line through points returns to the first.
enum class Path { open, closed };

class Painter {
public:
    explicit Painter(Bitmap &target);

    Bitmap &target() { return m_target; }
    void set_origin(int x, int y)
    {
        m_origin_x = x;
        m_origin_y = y;
    }
    int origin_x() const { return m_origin_x; }
    int origin_y() const { return m_origin_y; }
    // The clip region in bitmap coordinates, always within the bitmap.
    void set_clip(const Region &clip);
    const Region &clip() const { return m_clip; }
    void set_op(RasterOp op) { m_op = op; }
    RasterOp op() const { return m_op; }
    // A pattern for the next figures, or none for solid figures.
    void set_pattern(const Pattern *pattern);

    // All coordinates below are the caller's (relative to the origin).
    void fill_rect(const Rect &r, std::uint32_t colour);
    void set_pixel(int x, int y, std::uint32_t colour);
    void line(int x0, int y0, int x1, int y1, std::uint32_t colour, int width = 1);
    void rect_outline(const Rect &r, std::uint32_t colour, int width = 1);
    void ellipse_fill(const Rect &bounds, std::uint32_t colour);
    void ellipse_outline(const Rect &bounds, std::uint32_t colour, int width = 1);
    void polygon_fill(const std::vector<PointI> &points, std::uint32_t colour, FillRule rule = FillRule::even_odd);
    // Several polygons filled as one figure, so that holes stay holes.
    void polygons_fill(const std::vector<std::vector<PointI>> &polygons, std::uint32_t colour, FillRule rule = FillRule::even_odd);
    void polyline(const std::vector<PointI> &points, Path path, std::uint32_t colour, int width = 1);
    // A 1-bit mask (rows of stride bytes, most significant bit first): each
    // set bit is drawn as a pixel of the colour at x, y.
    void draw_mask(const std::uint8_t *mask, int width, int height, int stride, int x, int y, std::uint32_t colour);
    // Copies src_rect of the source into dst_rect, stretched or shrunk by
    // picking the nearest source pixel.
    void blit(const Bitmap &source, const Rect &src_rect, const Rect &dst_rect, BlitOp op);

    // Spans in bitmap coordinates (x1 excluded), clipped, in the current
    // operation and pattern. Public for the figures built on top.
    void span(int y, int x0, int x1, std::uint32_t colour);

private:
    void span_clipped(int y, int x0, int x1, std::uint32_t colour);
    void ellipse_row(const Rect &b, int row, int &x0, int &x1) const;
    void cover_mask_rows(const std::vector<std::uint8_t> &cover, const Rect &box, std::uint32_t colour);

    Bitmap &m_target;
    Region m_clip;
    Rect m_clip_bounds;
    int m_origin_x { 0 };
    int m_origin_y { 0 };
    RasterOp m_op { RasterOp::copy };
    bool m_has_pattern { false };
    Pattern m_pattern;
};

std::uint32_t apply_op(std::uint32_t pixel, std::uint32_t colour, RasterOp op);
std::uint32_t apply_blit_op(std::uint32_t destination, std::uint32_t source, BlitOp op);

} // namespace koz
