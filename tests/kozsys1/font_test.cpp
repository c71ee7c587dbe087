/*
 * Checks font lookup, text measuring and text drawing by painting into pictures and reading their
 * pixels back. TFONT picks a face, TFONTSTATUS measures it, and TTEXT draws with it on a TPICTURE.
 * The wrapping test takes its widths and expected heights from TFONTSTATUS, so it does not depend
 * on exact glyph sizes. Liberation fonts must be installed for the lookup checks to pass.
 */
#include "draw_test_util.h"
#include "kozsys1/picture/font.h"
#include "kozsys1/window/gdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Font, FacesResolveToInstalledFontsAndMeasure)
{
    TFONT arial("Arial", 10, 0);
    EXPECT_NE(arial.font().file().find("LiberationSans"), std::string::npos) << arial.font().file();
    TFONT sans("MS Sans Serif", 8, 0);
    EXPECT_NE(sans.font().file().find("Liberation"), std::string::npos) << sans.font().file();
    TFONTSTATUS status(arial);
    EXPECT_GT(status.LINEHEIGHT(), 10);
    EXPECT_LT(status.LINEHEIGHT(), 20);
    long hello = status.STRINGWIDTH("Hello", 5);
    EXPECT_GT(hello, 0);
    EXPECT_EQ(status.STRINGWIDTH("Hello world", 5), hello) << "only count characters";
    // Widths add up exactly, so the parts of a line can be measured apart; kerning or rounding
    // across the split would break this.
    EXPECT_EQ(status.STRINGWIDTH("Hel", 3) + status.STRINGWIDTH("lo", 2), hello);
    // The count is a limit: the string's end stops the measuring before 4.
    EXPECT_EQ(status.STRINGWIDTH("", 4), 0);
    EXPECT_EQ(status.STRINGWIDTH(nullptr, 4), 0);
    TFONT bold("Arial", 10, 1);
    EXPECT_GT(TFONTSTATUS(bold).STRINGWIDTH("Hello", 5), hello);
    TFONT big("Arial", 20, 0);
    EXPECT_GT(TFONTSTATUS(big).LINEHEIGHT(), status.LINEHEIGHT());
    // Windows-1252 letters above 127 have glyphs.
    EXPECT_GT(status.STRINGWIDTH("\xE9\x80", 2), 0);
}

TEST(Font, TransparentTextTouchesOnlyGlyphPixels)
{
    TPOINT size(60, 20);
    TPICTURE picture(size, PICTURESCREEN);
    {
        TBRUSH b(&picture);
        b.SETCOLOR(TRGB(0, 0, 255));
        b.RECTANGLE(0L, 0L, 60L, 20L, nullptr);
    }
    TTEXT text(&picture);
    TFONT font("Arial", 10, 0);
    text.SETFONT(font);
    text.SETCOLOR(TRGB(255, 255, 0));
    text.SETMODE(GDIMODETRANSPARENT);
    TPOINT at(2, 2);
    text.DRAWAT("Ag", at, TEXTLEFT, TEXTTOP, 0.0F);
    long glyph = 0;
    long other = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            // With no smoothing a pixel is either text yellow or background blue; a blended edge
            // would be counted in other.
            std::uint32_t c = picture.bitmap().pixel(x, y);
            if (c == koz::rgb(255, 255, 0))
                ++glyph;
            else if (c != koz::rgb(0, 0, 255))
                ++other;
        }
    EXPECT_GT(glyph, 10);
    EXPECT_EQ(other, 0) << "monochrome glyphs, nothing between them";
    // Inverting text twice restores the picture.
    koz::Bitmap before = picture.bitmap();
    text.SETMODE(GDIMODEINVERT);
    text.DRAWAT("Ag", at, TEXTLEFT, TEXTTOP, 0.0F);
    // Without this check the restore test below would also pass if inverted text drew nothing.
    EXPECT_NE(picture.bitmap().bits(), before.bits());
    text.DRAWAT("Ag", at, TEXTLEFT, TEXTTOP, 0.0F);
    EXPECT_EQ(picture.bitmap().bits(), before.bits());
}

TEST(Font, DrawIntoWrapsAndMeasures)
{
    TPOINT size(80, 100);
    TPICTURE picture(size, PICTURESCREEN);
    TTEXT text(&picture);
    TFONT font("Arial", 10, 0);
    text.SETFONT(font);
    TFONTSTATUS status(font);
    long lh = status.LINEHEIGHT();
    long one_word = status.STRINGWIDTH("word", 4);
    // One pixel less than "word word" needs, so each of the three words gets its own line.
    TRECTANGLE area(0, 0, static_cast<long>(one_word * 2 + status.STRINGWIDTH(" ", 1) - 1), 100);
    EXPECT_EQ(text.DRAWINTO("word word word", area, TEXTLEFT, 1), 3 * lh) << "two words do not fit in one line";
    TRECTANGLE wide(0, 0, 80, 100);
    EXPECT_EQ(text.DRAWINTO("one\r\ntwo\nthree", wide, TEXTLEFT, 1), 3 * lh);
    EXPECT_EQ(text.DRAWINTO("", wide, TEXTLEFT, 1), 0);
    // A word wider than the area is broken between characters.
    TRECTANGLE narrow(0, 0, static_cast<long>(status.STRINGWIDTH("ww", 2)), 100);
    EXPECT_EQ(text.DRAWINTO("wwwwww", narrow, TEXTLEFT, 1), 3 * lh);
    // Measuring draws nothing; drawing stays inside the area.
    EXPECT_EQ(koz::test::ascii(picture.bitmap()).find('#'), std::string::npos);
    // The rectangle takes a width and a height: x runs from 10 to 39. It is one line high, so text
    // wrapped below it must be cut off.
    TRECTANGLE box(10, 10, 30, lh);
    text.DRAWINTO("word word word word", box, TEXTRIGHT, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 80; ++x)
            if (picture.bitmap().pixel(x, y) != koz::white) {
                EXPECT_TRUE(x >= 10 && x < 40 && y >= 10 && y < 10 + lh) << x << "," << y;
            }
}

TEST(Font, CentredTextSitsAroundThePoint)
{
    TPOINT size(100, 40);
    TPICTURE picture(size, PICTURESCREEN);
    TTEXT text(&picture);
    TPOINT centre(50, 20);
    text.DRAWAT("MMMM", centre, TEXTCENTER, TEXTMIDDLE, 0.0F);
    // Start values no pixel can give: with no black pixel found, right stays -1 and the assertion
    // below ends the test before the middle is computed.
    int left = 100;
    int right = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (picture.bitmap().pixel(x, y) == koz::black) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0);
    EXPECT_LE(std::abs((left + right) / 2 - 50), 2);
}

} // namespace
