/*
 * Does the set arithmetic of regions on plain lists of rectangles. The work rests on those
 * rectangles staying disjoint: area() can then add up sizes without counting a pixel twice. Adding
 * and subtracting share append_outside(), which cuts one rectangle around another and hands back
 * the rest in strips. Operations that cut or filter build a new list and swap it in, so the old
 * one stays readable meanwhile.
 */
#include "kozsys1/draw/geometry.h"

namespace koz {

namespace {

// Appends the parts of r that lie outside cut (at most four rectangles).
void append_outside(std::vector<Rect> &out, const Rect &r, const Rect &cut)
{
    Rect overlap = koz::intersect(r, cut);
    if (overlap.empty()) {
        out.push_back(r);
        return;
    }
    // The strips above and below take the full width, those at the sides just the overlap's
    // height, so no two share a pixel. Cutting { 2, 3, 4, 5 } out of { 0, 0, 10, 10 } leaves areas
    // of 30, 20, 10 and 20, which is 100 - 20.
    if (overlap.y > r.y)
        out.push_back({ r.x, r.y, r.w, overlap.y - r.y });
    if (overlap.bottom() < r.bottom())
        out.push_back({ r.x, overlap.bottom(), r.w, r.bottom() - overlap.bottom() });
    if (overlap.x > r.x)
        out.push_back({ r.x, overlap.y, overlap.x - r.x, overlap.h });
    if (overlap.right() < r.right())
        out.push_back({ overlap.right(), overlap.y, r.right() - overlap.right(), overlap.h });
}

} // namespace

Rect Region::bounds() const
{
    Rect result;
    for (const Rect &r : m_rects)
        result = unite(result, r);
    return result;
}

bool Region::contains(int x, int y) const
{
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const Rect &r) { return r.contains(x, y); });
}

long Region::area() const
{
    long total = 0;
    for (const Rect &r : m_rects)
        total += static_cast<long>(r.w) * r.h;
    return total;
}

void Region::add(const Rect &r)
{
    if (r.empty())
        return;
    // Keep the rectangles disjoint: add only the parts not yet covered.
    std::vector<Rect> pieces { r };
    // m_rects stays unchanged while the pieces are cut; a rectangle that is already covered runs
    // out of pieces and changes nothing.
    for (const Rect &have : m_rects) {
        std::vector<Rect> next;
        for (const Rect &piece : pieces)
            append_outside(next, piece, have);
        pieces.swap(next);
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
    // Many small pieces slow every later operation; past a limit the
    // region is widened to its bounds, which only repaints a little more.
    if (m_rects.size() > 64) {
        Rect all = bounds();
        m_rects.assign(1, all);
    }
}

void Region::subtract(const Rect &r)
{
    if (r.empty())
        return;
    std::vector<Rect> out;
    for (const Rect &have : m_rects)
        append_outside(out, have, r);
    m_rects.swap(out);
}

void Region::intersect(const Rect &r)
{
    std::vector<Rect> out;
    for (const Rect &have : m_rects) {
        Rect piece = koz::intersect(have, r);
        if (!piece.empty())
            out.push_back(piece);
    }
    m_rects.swap(out);
}

void Region::intersect(const Region &other)
{
    std::vector<Rect> out;
    for (const Rect &have : m_rects)
        for (const Rect &theirs : other.m_rects) {
            Rect piece = koz::intersect(have, theirs);
            if (!piece.empty())
                out.push_back(piece);
        }
    m_rects.swap(out);
}

void Region::translate(int dx, int dy)
{
    for (Rect &r : m_rects)
        r = r.translated(dx, dy);
}

} // namespace koz
