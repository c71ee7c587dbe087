// Integer rectangles and regions in pixel coordinates. A Rect covers the
// pixels x .. x + w - 1 and y .. y + h - 1; a Region is a set of pixels held
// as non-overlapping rectangles.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace koz {

struct Rect {
    int x { 0 };
    int y { 0 };
    int w { 0 };
    int h { 0 };

    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    Rect translated(int dx, int dy) const { return { x + dx, y + dy, w, h }; }
    bool operator==(const Rect &other) const = default;

    // The rectangle spanned by two opposite corners given in either order;
    // the larger coordinates lie just outside it.
    static Rect from_corners(int x0, int y0, int x1, int y1)
    {
        return { std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) - std::min(x0, x1), std::max(y0, y1) - std::min(y0, y1) };
    }
};

inline Rect intersect(const Rect &a, const Rect &b)
{
    int left = std::max(a.x, b.x);
    int top = std::max(a.y, b.y);
    int right = std::min(a.right(), b.right());
    int bottom = std::min(a.bottom(), b.bottom());
    if (right <= left || bottom <= top)
        return {};
    return { left, top, right - left, bottom - top };
}

// The smallest rectangle holding both (an empty one holds nothing).
inline Rect unite(const Rect &a, const Rect &b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    int left = std::min(a.x, b.x);
    int top = std::min(a.y, b.y);
    return { left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top };
}

class Region {
public:
    Region() = default;
    explicit Region(const Rect &r)
    {
        if (!r.empty())
            m_rects.push_back(r);
    }

    const std::vector<Rect> &rects() const { return m_rects; }
    bool empty() const { return m_rects.empty(); }
    void clear() { m_rects.clear(); }
    Rect bounds() const;
    bool contains(int x, int y) const;
    long area() const;

    void add(const Rect &r);
    void subtract(const Rect &r);
    void intersect(const Rect &r);
    void intersect(const Region &other);
    void translate(int dx, int dy);

private:
    std::vector<Rect> m_rects;
};

// How a drawing tool combines its colour with the pixels it covers; shared
// by the painter and the window system's drawing tools.
enum class RasterOp {
    copy, // the colour
    invert, // the pixel inverted, whatever the colour
    xor_colour, // pixel XOR colour
    not_xor_colour, // NOT (pixel XOR colour): inverts under black
    and_colour, // pixel AND colour
    merge, // pixel OR colour
};

// A point in pixels, for polygons and lines.
struct PointI {
    int x { 0 };
    int y { 0 };
};

// An 8 x 8 pattern of pixels, one byte a row, the top bit leftmost.
struct Pattern {
    std::array<std::uint8_t, 8> rows {};
};

} // namespace koz
