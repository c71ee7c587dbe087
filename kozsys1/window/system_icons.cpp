/*
 * Paints five small pictures in code and hands them out as opaque handles. load_icon picks a
 * drawing function by number, lets it paint a colour bitmap and a mask of the same size, and
 * returns the pair behind an HICON. The drawing functions work from back to front and add to the
 * mask wherever a shape widens the outline. draw_icon later copies just the masked pixels to the
 * tool's target, and destroy_icon frees the pair.
 */
#include "kozsys1/window/system_icons.h"

#include "kozsys1/draw/painter.h"
#include "kozsys1/window/gdi.h"

#include <array>
#include <memory>

namespace koz {

namespace {

// The standard VGA colours, by their usual numbers.
constexpr std::array<std::uint32_t, 16> vga = {
    0x000000,
    0x800000,
    0x008000,
    0x808000,
    0x000080,
    0x800080,
    0x008080,
    0xC0C0C0, //
    0x808080,
    0xFF0000,
    0x00FF00,
    0xFFFF00,
    0x0000FF,
    0xFF00FF,
    0x00FFFF,
    0xFFFFFF,
};
enum Vga : int { k_black = 0, k_dark_red = 1, k_navy = 4, k_silver = 7, k_grey = 8, k_red = 9, k_yellow = 11, k_blue = 12, k_white = 15 };

// Splits a 0xRRGGBB entry into its bytes: c(k_dark_red) reads 0x800000 and passes 128, 0, 0 to
// rgb. The index is not checked here, which is why vga_colour tests it first.
std::uint32_t c(int index)
{
    std::uint32_t v = vga[static_cast<std::size_t>(index)];
    return rgb(static_cast<int>(v >> 16), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
}

// Marks drawn in a grid of 2 x 2 pixel cells, 8 cells wide: '#' is ink.
using Glyph = std::array<const char *, 11>;
constexpr Glyph question_mark = { "..####..", ".##..##.", ".##..##.", ".....##.", "....##..", "...##...", "...##...", "........",
    "...##...", "...##...", "........" };
constexpr Glyph exclamation_mark = { "...##...", "...##...", "...##...", "...##...", "...##...", "........", "...##...", "...##...",
    "........", "........", "........" };
constexpr Glyph letter_i = { "...##...", "...##...", "........", "..###...", "...##...", "...##...", "...##...", "...##...", "...##...",
    "..####..", "........" };

// A mark spans 16 x 22 pixels from (x, y). With x = 8 and y = 10, row 0 of exclamation_mark inks
// columns 3 and 4, which fills x 14 to 17 and y 10 to 11. Each row string must have 8 characters,
// since the loop reads that many.
void glyph(Painter &p, const Glyph &g, int x, int y, std::uint32_t colour)
{
    for (int row = 0; row < static_cast<int>(g.size()); ++row)
        for (int col = 0; col < 8; ++col)
            if (g[static_cast<std::size_t>(row)][col] == '#')
                p.fill_rect({ x + 2 * col, y + 2 * row, 2, 2 }, colour);
}

// The object behind an HICON. The handle is this pointer cast, so the functions below must cast
// back to exactly this type.
struct Icon {
    Bitmap pixels { icon_size, icon_size, 32 };
    Bitmap mask { icon_size, icon_size, 32 }; // white where opaque
};

// A disc of the colour with a black rim and a grey shadow to the lower
// right, the way signs stand out of a dialog.
void sign_disc(Painter &pixels, Painter &mask, std::uint32_t face)
{
    // The shadow covers 3 to 31, the black disc 1 to 29 and the face 2 to 28, which leaves a rim
    // one pixel wide. The face lies inside the black disc, so it needs no mask of its own.
    mask.ellipse_fill({ 3, 3, 29, 29 }, white);
    pixels.ellipse_fill({ 3, 3, 29, 29 }, c(k_grey));
    mask.ellipse_fill({ 1, 1, 29, 29 }, white);
    pixels.ellipse_fill({ 1, 1, 29, 29 }, c(k_black));
    pixels.ellipse_fill({ 2, 2, 27, 27 }, face);
}

void draw_error(Painter &px, Painter &mask)
{
    // An octagon: the stop sign.
    std::vector<PointI> outer { { 9, 1 }, { 22, 1 }, { 30, 9 }, { 30, 22 }, { 22, 30 }, { 9, 30 }, { 1, 22 }, { 1, 9 } };
    std::vector<PointI> inner { { 10, 3 }, { 21, 3 }, { 28, 10 }, { 28, 21 }, { 21, 28 }, { 10, 28 }, { 3, 21 }, { 3, 10 } };
    std::vector<PointI> shadow;
    shadow.reserve(outer.size());
    for (const PointI &q : outer)
        shadow.push_back({ q.x + 2, q.y + 2 });
    mask.polygon_fill(shadow, white);
    px.polygon_fill(shadow, c(k_grey));
    mask.polygon_fill(outer, white);
    px.polygon_fill(outer, c(k_black));
    px.polygon_fill(inner, c(k_red));
    // A white cross of three-pixel strokes.
    for (int i = 0; i < 13; ++i) {
        // The strokes cross at i = 6, where both squares start at (15, 15).
        px.fill_rect({ 9 + i, 9 + i, 3, 3 }, c(k_white));
        px.fill_rect({ 21 - i, 9 + i, 3, 3 }, c(k_white));
    }
}

void draw_warning(Painter &px, Painter &mask)
{
    // The shadow is the outer triangle moved by 2 both ways, written out by hand, so the two lists
    // must change together.
    std::vector<PointI> shadow { { 17, 3 }, { 33, 31 }, { 2, 31 } };
    std::vector<PointI> outer { { 15, 1 }, { 31, 29 }, { 0, 29 } };
    std::vector<PointI> inner { { 15, 4 }, { 28, 27 }, { 3, 27 } };
    mask.polygon_fill(shadow, white);
    px.polygon_fill(shadow, c(k_grey));
    mask.polygon_fill(outer, white);
    px.polygon_fill(outer, c(k_black));
    px.polygon_fill(inner, c(k_yellow));
    glyph(px, exclamation_mark, 8, 10, c(k_black));
}

void draw_question(Painter &px, Painter &mask)
{
    sign_disc(px, mask, c(k_white));
    glyph(px, question_mark, 8, 5, c(k_blue));
}

void draw_information(Painter &px, Painter &mask)
{
    sign_disc(px, mask, c(k_white));
    glyph(px, letter_i, 7, 5, c(k_navy));
}

void draw_application(Painter &px, Painter &mask)
{
    // A small window: a frame, a caption and a white client area.
    mask.fill_rect({ 2, 4, 28, 24 }, white);
    // The black rectangle shows only as a one-pixel frame, because the caption and client area
    // painted next leave its edge free.
    px.fill_rect({ 2, 4, 28, 24 }, c(k_black));
    px.fill_rect({ 3, 5, 26, 5 }, c(k_navy));
    px.fill_rect({ 3, 10, 26, 17 }, c(k_white));
    px.fill_rect({ 4, 6, 4, 3 }, c(k_silver));
    px.fill_rect({ 6, 13, 14, 2 }, c(k_dark_red));
    px.fill_rect({ 6, 17, 18, 2 }, c(k_grey));
    px.fill_rect({ 6, 21, 10, 2 }, c(k_grey));
}

} // namespace

std::uint32_t vga_colour(int index) { return index >= 0 && index < 16 ? c(index) : 0; }

HICON load_icon(long number)
{
    using Draw = void (*)(Painter &, Painter &);
    Draw draw = nullptr;
    switch (number) {
    case icon_application: draw = draw_application; break;
    case icon_error: draw = draw_error; break;
    case icon_question: draw = draw_question; break;
    case icon_warning: draw = draw_warning; break;
    case icon_information: draw = draw_information; break;
    default: return nullptr;
    }
    // The unique_ptr frees the icon if drawing throws. release() then passes ownership to the
    // caller, who gives it back through destroy_icon.
    auto icon = std::make_unique<Icon>();
    icon->pixels.fill(0);
    icon->mask.fill(0);
    Painter px(icon->pixels);
    Painter mask(icon->mask);
    draw(px, mask);
    return reinterpret_cast<HICON>(icon.release());
}

void destroy_icon(HICON icon) { delete reinterpret_cast<Icon *>(icon); }

const Bitmap *icon_pixels(HICON icon) { return icon ? &reinterpret_cast<Icon *>(icon)->pixels : nullptr; }

bool icon_opaque(HICON icon, int x, int y)
{
    if (!icon || x < 0 || y < 0 || x >= icon_size || y >= icon_size)
        return false;
    return reinterpret_cast<Icon *>(icon)->mask.pixel(x, y) != 0;
}

bool draw_icon(TGDI &tool, long x, long y, HICON icon)
{
    if (!icon)
        return false;
    // A tool without a target still counts as success; only a null icon gives false.
    TGDI::Target target;
    if (!tool.target(target))
        return true;
    const Icon &i = *reinterpret_cast<Icon *>(icon);
    Painter p(*target.bitmap);
    p.set_origin(target.origin_x, target.origin_y);
    p.set_clip(target.clip);
    // Far-away points are left out before they reach int arithmetic.
    if (x < -(1L << 20) || y < -(1L << 20) || x > (1L << 20) || y > (1L << 20))
        return true;
    // The limit of 1L << 20 (1048576) checked above keeps these casts, and the sums with up to 31
    // below, within int.
    int left = static_cast<int>(x);
    int top = static_cast<int>(y);
    for (int row = 0; row < icon_size; ++row)
        for (int col = 0; col < icon_size; ++col)
            if (i.mask.pixel(col, row) != 0)
                p.set_pixel(left + col, top + row, i.pixels.pixel(col, row));
    tool.drawn(target);
    return true;
}

} // namespace koz
