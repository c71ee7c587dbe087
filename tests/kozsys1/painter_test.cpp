/*
 * Draws small figures through a painter and checks which pixels of the bitmap changed. A painter
 * is bound to one bitmap and writes straight into it, so results are read from the bitmap.
 * Operation, pattern, origin and clip are state of the painter: they are set before a figure and
 * hold for the figures after it, which is why a test wanting fresh state makes a second painter on
 * a second bitmap. Small results are compared as text, '#' for black and '.' for white, larger or
 * coloured ones by pixel value or by their whole bits.
 */
#include "draw_test_util.h"
#include "kozsys1/draw/painter.h"

#include <gtest/gtest.h>

namespace {

using koz::Bitmap;
using koz::Painter;
using koz::Rect;
using koz::test::ascii;
using koz::test::white_bitmap;

TEST(Painter, LinesStopBeforeTheirEndPoint)
{
    Bitmap b = white_bitmap(6, 4);
    Painter p(b);
    p.line(0, 0, 5, 0, koz::black);
    // A sloped line rounds to the nearest row: y is 2.33 at x = 1, giving row 2, and 2.67 at x =
    // 2, giving row 3. The end point (3, 3) stays white.
    p.line(0, 2, 3, 3, koz::black);
    // Direction matters because the end is left out: going upwards, rows 3 and 2 are drawn and row
    // 1 is not.
    p.line(5, 3, 5, 1, koz::black);
    EXPECT_EQ(ascii(b),
        "#####.\n"
        "......\n"
        "##...#\n"
        "..#..#\n");
}

TEST(Painter, RectanglesCoverExactlyTheirPixels)
{
    Bitmap b = white_bitmap(7, 6);
    Painter p(b);
    // The larger corner is exclusive. Corners (5, 4) and (0, 0) give a rectangle 5 wide and 4
    // high, whose last column is 4 and last row 3.
    p.rect_outline(Rect::from_corners(5, 4, 0, 0), koz::black); // corners in either order
    p.fill_rect({ 2, 2, 2, 1 }, koz::black);
    EXPECT_EQ(ascii(b),
        "#####..\n"
        "#...#..\n"
        "#.###..\n"
        "#####..\n"
        ".......\n"
        ".......\n");
    Bitmap wide = white_bitmap(6, 6);
    Painter q(wide);
    // A wider outline grows inwards and never leaves the rectangle: 6 pixels less 2 on either side
    // leaves a 2 x 2 hole.
    q.rect_outline({ 0, 0, 6, 6 }, koz::black, 2);
    EXPECT_EQ(ascii(wide),
        "######\n"
        "######\n"
        "##..##\n"
        "##..##\n"
        "######\n"
        "######\n");
}

TEST(Painter, PatternsAlignToTheOrigin)
{
    // One byte is one row of eight pixels, with the high bit leftmost. 0x55 is 01010101, so row 0
    // starts with a clear pixel, and 0xAA starts row 1 with a set one. Under the default operation
    // clear bits leave the bitmap as it was.
    koz::Pattern checker { { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA } };
    Bitmap b = white_bitmap(6, 3);
    Painter p(b);
    p.set_pattern(&checker);
    p.fill_rect({ 0, 0, 6, 3 }, koz::black);
    EXPECT_EQ(ascii(b),
        ".#.#.#\n"
        "#.#.#.\n"
        ".#.#.#\n");
    // Moving the origin by one moves the pattern with it.
    Bitmap c = white_bitmap(6, 2);
    Painter q(c);
    q.set_origin(1, 0);
    q.set_pattern(&checker);
    // Logical x = -1 lands on bitmap column 0. It takes the pattern column before the origin,
    // which wraps round to column 7, a set bit in 0x55, so row 0 now begins with a dot.
    q.fill_rect({ -1, 0, 6, 2 }, koz::black);
    EXPECT_EQ(ascii(c),
        "#.#.#.\n"
        ".#.#.#\n");
}

TEST(Painter, MergeTurnsClearPatternBitsWhite)
{
    // Black text dotted by a black checkerboard in the merge operation keeps
    // only the text pixels under set bits: the half-tone of disabled captions.
    koz::Pattern checker { { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA } };
    Bitmap b = white_bitmap(4, 2);
    Painter p(b);
    p.fill_rect({ 0, 0, 4, 2 }, koz::black);
    p.set_op(koz::RasterOp::merge);
    p.set_pattern(&checker);
    // Merge is a bitwise OR. Black under a set bit adds nothing and the pixel stays black, while a
    // clear bit counts as white and forces the pixel white.
    p.fill_rect({ 0, 0, 4, 2 }, koz::black);
    EXPECT_EQ(ascii(b),
        ".#.#\n"
        "#.#.\n");
}

TEST(Painter, InvertingFiguresTwiceRestoresThePicture)
{
    // All three operations amount to XOR with a fixed value; NOT XOR with c is the same as XOR
    // with the complement of c. A second identical pass therefore cancels the first, even where
    // the figures overlap, as long as both passes touch the same pixels.
    for (auto op : { koz::RasterOp::invert, koz::RasterOp::not_xor_colour, koz::RasterOp::xor_colour }) {
        Bitmap b = white_bitmap(16, 16);
        Painter p(b);
        p.fill_rect({ 2, 2, 7, 5 }, koz::rgb(10, 200, 30));
        const Bitmap before = b;
        p.set_op(op);
        const std::uint32_t c = koz::rgb(0, 64, 255);
        for (int pass = 0; pass < 2; ++pass) {
            p.rect_outline({ 1, 1, 10, 10 }, c, 3);
            p.ellipse_outline({ 0, 0, 15, 13 }, c, 2);
            p.ellipse_fill({ 3, 3, 9, 9 }, c);
            p.line(0, 15, 15, 0, c, 3);
            p.polyline({ { 1, 1 }, { 14, 3 }, { 5, 14 } }, koz::Path::closed, c);
            p.polygon_fill({ { 1, 1 }, { 14, 3 }, { 5, 14 } }, c);
            // Without this check an operation that draws nothing would also pass the final
            // comparison.
            if (pass == 0) {
                EXPECT_NE(b.bits(), before.bits());
            }
        }
        EXPECT_EQ(b.bits(), before.bits()) << "operation " << static_cast<int>(op);
    }
    // Under black, NOT XOR inverts: white becomes black.
    Bitmap w = white_bitmap(1, 1);
    Painter p(w);
    p.set_op(koz::RasterOp::not_xor_colour);
    p.set_pixel(0, 0, koz::black);
    EXPECT_EQ(w.pixel(0, 0), koz::black);
}

TEST(Painter, EllipsesAreSymmetricAndClosed)
{
    Bitmap b = white_bitmap(9, 7);
    Painter p(b);
    p.ellipse_outline({ 0, 0, 9, 7 }, koz::black);
    EXPECT_EQ(ascii(b),
        "..#####..\n"
        ".#.....#.\n"
        "#.......#\n"
        "#.......#\n"
        "#.......#\n"
        ".#.....#.\n"
        "..#####..\n");
    Bitmap f = white_bitmap(5, 5);
    Painter q(f);
    // The filled ellipse reaches all four sides of its rectangle and leaves out just the corner
    // pixels.
    q.ellipse_fill({ 0, 0, 5, 5 }, koz::black);
    EXPECT_EQ(ascii(f),
        ".###.\n"
        "#####\n"
        "#####\n"
        "#####\n"
        ".###.\n");
}

TEST(Painter, PolygonsFillPixelCentresInside)
{
    Bitmap b = white_bitmap(6, 5);
    Painter p(b);
    // A pixel is filled when its centre is inside. Column 3 has its centre at 3.5 and is filled;
    // column 4 has it at 4.5, beyond the edge at 4, and is not.
    p.polygon_fill({ { 0, 0 }, { 4, 0 }, { 4, 4 }, { 0, 4 } }, koz::black);
    EXPECT_EQ(ascii(b),
        "####..\n"
        "####..\n"
        "####..\n"
        "####..\n"
        "......\n");
    Bitmap t = white_bitmap(5, 3);
    Painter q(t);
    // Unlike a single line, an open polyline also draws its last point, here (4, 2). Being open,
    // it has no diagonal back to the start.
    q.polyline({ { 0, 0 }, { 4, 0 }, { 4, 2 } }, koz::Path::open, koz::black);
    EXPECT_EQ(ascii(t),
        "#####\n"
        "....#\n"
        "....#\n");
}

TEST(Painter, ClippingHoldsForEveryFigure)
{
    Bitmap b = white_bitmap(8, 8);
    Painter p(b);
    koz::Region clip(Rect { 2, 2, 4, 4 });
    // A clip need not be a rectangle: the 4 x 4 window loses its 2 x 2 middle, so one fill leaves
    // a ring of 12 pixels.
    clip.subtract({ 3, 3, 2, 2 });
    p.set_clip(clip);
    p.fill_rect({ 0, 0, 8, 8 }, koz::black);
    EXPECT_EQ(ascii(b),
        "........\n"
        "........\n"
        "..####..\n"
        "..#..#..\n"
        "..#..#..\n"
        "..####..\n"
        "........\n"
        "........\n");
    // Drawing far outside the bitmap touches nothing and does not crash.
    Bitmap c = white_bitmap(4, 4);
    Painter q(c);
    q.line(-100000, -5, 100000, 2, koz::black, 5);
    q.ellipse_fill({ -50, -50, 20, 20 }, koz::black);
    q.fill_rect({ 3, 3, 100, 100 }, koz::black);
    EXPECT_EQ(c.pixel(3, 3), koz::black);
    EXPECT_EQ(c.pixel(0, 3), koz::white);
}

TEST(Painter, MaskedBlitLeavesTransparentPartsAlone)
{
    // Mask: black where the picture is opaque. Picture: white where it is
    // transparent. Mask merged in inverted, then picture ANDed.
    Bitmap screen = white_bitmap(4, 1);
    screen.set_pixel(0, 0, koz::rgb(1, 2, 3));
    screen.set_pixel(3, 0, koz::rgb(4, 5, 6));
    Bitmap mask = white_bitmap(4, 1, 1);
    mask.set_pixel(1, 0, koz::black);
    mask.set_pixel(2, 0, koz::black);
    Bitmap picture = white_bitmap(4, 1, 8);
    picture.set_pixel(1, 0, koz::rgb(255, 0, 0));
    picture.set_pixel(2, 0, koz::rgb(0, 0, 255));
    Painter p(screen);
    // The order of the two blits matters. This step ORs in the inverted mask, which turns pixels 1
    // and 2 white and leaves 0 and 3 alone. ANDing the picture then puts its colours on the white
    // and keeps the rest, since its own white changes nothing. Swapped, the mask step would whiten
    // the picture just drawn.
    p.blit(mask, { 0, 0, 4, 1 }, { 0, 0, 4, 1 }, koz::BlitOp::merge_not_source);
    p.blit(picture, { 0, 0, 4, 1 }, { 0, 0, 4, 1 }, koz::BlitOp::and_source);
    EXPECT_EQ(screen.pixel(0, 0), koz::rgb(1, 2, 3));
    EXPECT_EQ(screen.pixel(1, 0), koz::rgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(2, 0), koz::rgb(0, 0, 255));
    EXPECT_EQ(screen.pixel(3, 0), koz::rgb(4, 5, 6));
}

TEST(Painter, StretchPicksTheNearestSourcePixel)
{
    Bitmap src(2, 1, 24);
    src.set_pixel(0, 0, koz::black);
    src.set_pixel(1, 0, koz::white);
    Bitmap b = white_bitmap(4, 2);
    Painter p(b);
    // Each source pixel covers two columns and both rows of the destination.
    p.blit(src, { 0, 0, 2, 1 }, { 0, 0, 4, 2 }, koz::BlitOp::copy);
    EXPECT_EQ(ascii(b), "##..\n##..\n");
    // The inverted copy goes to the top row alone, so the bottom row must keep the first result.
    p.blit(src, { 0, 0, 2, 1 }, { 0, 0, 4, 1 }, koz::BlitOp::not_copy);
    EXPECT_EQ(ascii(b), "..##\n##..\n");
}

} // namespace

namespace {

TEST(Painter, ClippedLinesAreTheSamePixelsAsUnclippedOnes)
{
    // A line drawn on a large bitmap and the same line drawn through a small
    // clip window agree pixel for pixel inside the window, for steep, flat
    // and wide lines, and a line from very far away costs nothing extra.
    struct Case {
        int x0, y0, x1, y1, width;
    };
    for (const Case &c :
        { Case { -300, -20, 310, 97, 1 }, Case { 5, -400, 23, 450, 1 }, Case { -200, 180, 260, -170, 3 }, Case { 40, 40, -90, 17, 2 } }) {
        Bitmap big = white_bitmap(64, 64);
        // Draw on a bitmap large enough to hold the line, then compare.
        Bitmap huge = white_bitmap(800, 1000);
        Painter all(huge);
        // The origin moves logical (0, 0) to the middle, so x from -400 to 399 and y from -500 to
        // 499 fit. All four cases lie within that and are drawn whole.
        all.set_origin(400, 500);
        all.line(c.x0, c.y0, c.x1, c.y1, koz::black, c.width);
        Painter part(big);
        part.set_origin(0, 0);
        part.set_clip(koz::Region(Rect { 8, 8, 48, 48 }));
        part.line(c.x0, c.y0, c.x1, c.y1, koz::black, c.width);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The clip is half-open, covering 8 to 55 on both axes. Pixels outside it must
                // still be white.
                bool inside = x >= 8 && x < 56 && y >= 8 && y < 56;
                std::uint32_t expected = inside ? huge.pixel(x + 400, y + 500) : koz::white;
                ASSERT_EQ(big.pixel(x, y), expected) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " at " << x << "," << y;
            }
    }
    Bitmap b = white_bitmap(4, 1);
    Painter p(b);
    p.line(-1000000000, 0, 3, 0, koz::black);
    EXPECT_EQ(ascii(b), "###.\n");
    // Each coordinate fits in 32 bits, but the horizontal span of 4,000,000,000 does not fit in a
    // signed 32-bit integer.
    p.line(-2000000000, -2000000000, 2000000000, 1999999999, koz::black);
    EXPECT_EQ(b.pixel(0, 0), koz::black) << "end points at the ends of the 32-bit range";
}

} // namespace
