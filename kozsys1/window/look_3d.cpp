/*
 * Paints the pieces of controls into a window within one painting session. A WindowCanvas asks its
 * TGDI for the window's bitmap, origin and clip once and hands them to a Painter; the look
 * functions then draw through that painter in client coordinates, and the canvas's destructor
 * reports the drawing. The look functions keep no state between calls, and the system greys are
 * looked up afresh on every use.
 */
#include "kozsys1/window/look_3d.h"

#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"
#include "kozsys1/window/window.h"

#include <algorithm>

namespace koz {

// A null window or a failed target() leaves m_painter null, which is what ok() reports. painter()
// dereferences it unchecked, so callers must test ok() first.
WindowCanvas::WindowCanvas(TWINDOW *window)
    : m_gdi(window)
{
    if (!window || !m_gdi.target(m_target))
        return;
    m_painter = std::make_unique<Painter>(*m_target.bitmap);
    m_painter->set_origin(m_target.origin_x, m_target.origin_y);
    m_painter->set_clip(m_target.clip);
}

WindowCanvas::~WindowCanvas()
{
    // Reports only if a painter was set up, as otherwise m_target was never made ready. The canvas
    // must therefore outlive the last figure drawn with it.
    if (m_painter)
        m_gdi.drawn(m_target);
}

namespace look {

namespace {

void hline(Painter &p, int x, int y, int w, std::uint32_t c) { p.fill_rect({ x, y, w, 1 }, c); }
void vline(Painter &p, int x, int y, int h, std::uint32_t c) { p.fill_rect({ x, y, 1, h }, c); }

// Draws one ring per step, each a pixel further in, and stops before a ring would have no width or
// height: a 5 x 3 rectangle at depth 4 gets rings of 5 x 3 and 3 x 1 only. The bottom and right
// lines come last and run full length, so a ring one pixel high ends up wholly in bottom_right.
void bevel(Painter &p, const Rect &r, int depth, std::uint32_t top_left, std::uint32_t bottom_right)
{
    for (int i = 0; i < depth && 2 * i < r.w && 2 * i < r.h; ++i) {
        int x = r.x + i;
        int y = r.y + i;
        int w = r.w - 2 * i;
        int h = r.h - 2 * i;
        hline(p, x, y, w - 1, top_left);
        vline(p, x, y, h - 1, top_left);
        hline(p, x, y + h - 1, w, bottom_right);
        vline(p, x + w - 1, y, h, bottom_right);
    }
}

} // namespace

std::uint32_t colour(int system_colour)
{
    TRGB c = system_color(system_colour);
    return rgb(c.red, c.green, c.blue);
}

std::uint32_t colour(const TRGB &c) { return rgb(c.red, c.green, c.blue); }

void raised_bevel(Painter &p, const Rect &r, int depth) { bevel(p, r, depth, white, colour(COLOR_BTNSHADOW)); }
void sunken_bevel(Painter &p, const Rect &r, int depth) { bevel(p, r, depth, colour(COLOR_BTNSHADOW), white); }

void push_button(Painter &p, const Rect &r, std::uint32_t face, std::uint32_t behind, bool is_default, bool pressed)
{
    if (r.empty())
        return;
    p.fill_rect(r, face);
    p.rect_outline(r, black);
    // Must follow the outline, which has just painted these corners black.
    p.set_pixel(r.x, r.y, behind);
    p.set_pixel(r.right() - 1, r.y, behind);
    p.set_pixel(r.x, r.bottom() - 1, behind);
    p.set_pixel(r.right() - 1, r.bottom() - 1, behind);
    Rect inner { r.x + 1, r.y + 1, r.w - 2, r.h - 2 };
    if (is_default) {
        p.rect_outline(inner, black);
        inner = { inner.x + 1, inner.y + 1, inner.w - 2, inner.h - 2 };
    }
    if (inner.empty())
        return;
    if (pressed) {
        hline(p, inner.x, inner.y, inner.w, colour(COLOR_BTNSHADOW));
        vline(p, inner.x, inner.y, inner.h, colour(COLOR_BTNSHADOW));
    } else {
        raised_bevel(p, inner, 2);
    }
}

// One step counter runs through all four sides, each side starting just past the corner that ended
// the last. A 4 x 3 rectangle takes steps 0 to 9, so the last pixel, at (0, 1), stays clear beside
// the dotted first corner.
void focus_rect(Painter &p, const Rect &r, std::uint32_t colour)
{
    if (r.empty())
        return;
    // Walk the outline once, clockwise from the top-left corner, so that
    // the dots alternate all the way round.
    int step = 0;
    auto dot = [&](int x, int y) {
        if (step++ % 2 == 0)
            p.set_pixel(x, y, colour);
    };
    for (int x = r.x; x < r.right(); ++x)
        dot(x, r.y);
    for (int y = r.y + 1; y < r.bottom(); ++y)
        dot(r.right() - 1, y);
    // A rectangle one pixel high or wide is already complete here; these tests keep it from being
    // walked back over.
    if (r.h > 1)
        for (int x = r.right() - 2; x >= r.x; --x)
            dot(x, r.bottom() - 1);
    if (r.w > 1)
        for (int y = r.bottom() - 2; y > r.y; --y)
            dot(r.x, y);
}

void text(Painter &p, const Font &font, const char *s, long count, int x, int y, std::uint32_t c, bool disabled)
{
    if (!s || count <= 0)
        return;
    font.draw(p, s, count, x, y, disabled ? colour(COLOR_GRAYTEXT) : c);
}

// Null or empty text gives a width of 0 but still a full line height. Text wider than r overhangs
// on both sides: 30 pixels in 20 start 5 to the left of r.
Rect centred_text_rect(const Font &font, const char *s, long count, const Rect &r)
{
    int w = s && count > 0 ? font.text_width(s, count) : 0;
    int h = font.line_height();
    return { r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h };
}

// The pattern is anchored to r's own corner, and the skipped pixels keep what was there, so the
// background has to be filled first.
void dither(Painter &p, const Rect &r, std::uint32_t c)
{
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x + ((y - r.y) & 1); x < r.right(); x += 2)
            p.set_pixel(x, y, c);
}

void check_mark(Painter &p, int x, int y, short state, bool pressed, bool disabled)
{
    const int n = check_size;
    std::uint32_t ink = disabled ? colour(COLOR_GRAYTEXT) : black;
    p.fill_rect({ x, y, n, n }, pressed ? colour(COLOR_BTNFACE) : white);
    p.rect_outline({ x, y, n, n }, ink);
    if (state == 1) {
        // Two-pixel diagonals inside the one-pixel margin within the frame.
        const int lo = 2;
        const int hi = n - 3;
        auto ink_at = [&](int cx, int cy) {
            // With n = 13 the cross spans 2 to 10; at i = 10 the second pixels would land on 11
            // and 1, in the margin, and are dropped.
            if (cx >= lo && cx <= hi)
                p.set_pixel(x + cx, y + cy, ink);
        };
        for (int i = lo; i <= hi; ++i) {
            ink_at(i, i);
            ink_at(i + 1, i);
            ink_at(n - 1 - i, i);
            ink_at(n - 2 - i, i);
        }
    } else if (state == 2) {
        dither(p, { x + 2, y + 2, n - 4, n - 4 }, colour(COLOR_BTNSHADOW));
    }
}

void radio_mark(Painter &p, int x, int y, bool checked, bool pressed, bool disabled)
{
    const int n = radio_size;
    std::uint32_t ink = disabled ? colour(COLOR_GRAYTEXT) : black;
    p.ellipse_fill({ x, y, n, n }, pressed ? colour(COLOR_BTNFACE) : white);
    p.ellipse_outline({ x, y, n, n }, ink);
    if (checked) {
        // Two crossing bars make a 4 x 4 dot without its corners, 4 pixels from each edge; the
        // offsets hold only for a radio_size of 12.
        p.fill_rect({ x + 5, y + 4, 2, 4 }, ink);
        p.fill_rect({ x + 4, y + 5, 4, 2 }, ink);
    }
}

void arrow(Painter &p, const Rect &r, Arrow direction, std::uint32_t c)
{
    // A triangle of 4 rows (7, 5, 3, 1 pixels), smaller boxes scale down.
    int size = std::clamp(std::min(r.w, r.h) / 3, 1, 4);
    int cx = r.x + r.w / 2;
    int cy = r.y + r.h / 2;
    for (int i = 0; i < size; ++i) {
        int grows = i;
        int shrinks = size - 1 - i;
        // Centres the rows on the middle: size 4 gives -2 to 1, size 3 gives -1 to 1.
        int along = i - size / 2;
        switch (direction) {
        case Arrow::up: hline(p, cx - grows, cy + along, 2 * grows + 1, c); break;
        case Arrow::down: hline(p, cx - shrinks, cy + along, 2 * shrinks + 1, c); break;
        case Arrow::left: vline(p, cx + along, cy - grows, 2 * grows + 1, c); break;
        case Arrow::right: vline(p, cx + along, cy - shrinks, 2 * shrinks + 1, c); break;
        }
    }
}

} // namespace look
} // namespace koz
