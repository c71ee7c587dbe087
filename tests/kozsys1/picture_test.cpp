/*
 * Checks how pictures and palettes are stored and read back, and how pictures are combined by
 * drawing. Bitmaps go through the BMP writer and reader, and picture and palette objects through
 * memory blocks whose header fields are read at fixed byte offsets. Damaged input is made by
 * changing or cutting a good file or block, and the reader must refuse it. The last tests draw on
 * pictures with brushes, then lay one picture over another with a frame whose mode decides how the
 * pixels combine. The active palette is state outside any one object, so its test also checks that
 * it is cleared again.
 */
#include "draw_test_util.h"
#include "kozsys1/draw/bmp_codec.h"
#include "kozsys1/picture/palette.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

koz::Bitmap sample(int w, int h, int bits)
{
    koz::Bitmap b(w, h, bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The remainder keeps an index inside the colour table of its depth: at 4 bits, pixel
            // (5, 2) gives 35 + 6 = 41, which becomes 9. Neighbouring pixels differ, so shifted or
            // swapped ones show up.
            if (bits <= 8)
                b.set_index(x, y, (x * 7 + y * 3) % (1 << bits));
            else
                b.set_pixel(x, y, koz::rgb(x * 20, y * 30, (x + y) * 5));
        }
    return b;
}

TEST(Bmp, RoundTripForEveryDepthAndOddWidths)
{
    for (int bits : { 1, 4, 8, 24, 32 })
        for (int w : { 1, 3, 5, 13 }) {
            koz::Bitmap b = sample(w, 3, bits);
            std::vector<std::uint8_t> file = koz::write_bmp(b);
            // 54 bytes are the 14-byte file header and the 40-byte info header. The file's total
            // size stands at offset 2.
            ASSERT_GE(file.size(), 54u);
            EXPECT_EQ(koz::le32(file.data() + 2), file.size());
            koz::Bitmap back;
            ASSERT_TRUE(koz::read_bmp(file.data(), file.size(), back)) << bits << " bits, width " << w;
            ASSERT_EQ(back.bit_count(), bits);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(back.pixel(x, y), b.pixel(x, y)) << bits << " bits at " << x << "," << y;
            // Written again, the file is the same bytes.
            EXPECT_EQ(koz::write_bmp(back), file);
        }
}

TEST(Bmp, ReadsTheOlderAndCompressedVariants)
{
    // A 2 x 2 core-header picture, 24 bits, bottom-up: blue, green / red, white.
    std::vector<std::uint8_t> core = { 'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 24, 0, 0, 0, 255, 255,
        255, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0 };
    koz::Bitmap b;
    ASSERT_TRUE(koz::read_bmp(core.data(), core.size(), b));
    // The bottom row is stored first and colours run blue, green, red, so the first bytes 0, 0,
    // 255 are red at y = 1. Two padding bytes bring each 6-byte row to 8. The size field in the
    // header is 0 and the file is still accepted.
    EXPECT_EQ(b.pixel(0, 1), koz::rgb(255, 0, 0));
    EXPECT_EQ(b.pixel(1, 1), koz::white);
    EXPECT_EQ(b.pixel(0, 0), koz::rgb(0, 0, 255));
    EXPECT_EQ(b.pixel(1, 0), koz::rgb(0, 255, 0));

    // RLE8, 4 x 2: a run of four 1s on the bottom row, then an absolute run.
    std::vector<std::uint8_t> rle = koz::write_bmp(koz::Bitmap(4, 2, 8));
    // Keeps the two headers and the table of 256 four-byte colours and drops the plain pixels, so
    // that the compressed data can follow directly.
    rle.resize(14 + 40 + 1024);
    rle[30] = 1; // compression
    rle[34] = 12; // compressed size
    // The pair 4, 1 is four pixels of index 1, and 0, 0 ends the row. Then 0, 4 announces four
    // literal indices 2, 3, 2, 3, and 0, 1 ends the picture: 12 bytes, the size set above.
    const std::uint8_t data[] = { 4, 1, 0, 0, 0, 4, 2, 3, 2, 3, 0, 1 };
    rle.insert(rle.end(), data, data + sizeof data);
    ASSERT_TRUE(koz::read_bmp(rle.data(), rle.size(), b));
    EXPECT_EQ(b.index(0, 1), 1);
    EXPECT_EQ(b.index(3, 1), 1);
    EXPECT_EQ(b.index(0, 0), 2);
    EXPECT_EQ(b.index(1, 0), 3);

    // RLE4 packs two indices a byte, high nibble first.
    std::vector<std::uint8_t> rle4 = koz::write_bmp(koz::Bitmap(4, 1, 4));
    rle4.resize(14 + 40 + 64);
    rle4[30] = 2;
    rle4[34] = 4;
    // A run alternates the two halves of its byte: 0x5A over four pixels gives 5, 10, 5, 10. The
    // pair 0, 1 ends the picture.
    const std::uint8_t data4[] = { 4, 0x5A, 0, 1 };
    rle4.insert(rle4.end(), data4, data4 + sizeof data4);
    ASSERT_TRUE(koz::read_bmp(rle4.data(), rle4.size(), b));
    EXPECT_EQ(b.index(0, 0), 5);
    EXPECT_EQ(b.index(1, 0), 10);
    EXPECT_EQ(b.index(2, 0), 5);

    // Top-down (negative height) and a packed DIB without the file header.
    std::vector<std::uint8_t> file = koz::write_bmp(sample(3, 2, 24));
    std::vector<std::uint8_t> dib(file.begin() + 14, file.end());
    std::int32_t up = -2;
    // The height stands at offset 22 of the file, which is 8 once the 14-byte header is gone. Only
    // its sign changes, so the row stored first, formerly y = 1, is now read as y = 0.
    std::memcpy(dib.data() + 8, &up, 4);
    ASSERT_TRUE(koz::read_bmp(dib.data(), dib.size(), b));
    EXPECT_EQ(b.pixel(0, 0), sample(3, 2, 24).pixel(0, 1)) << "rows stored top row first";
}

TEST(Bmp, DamagedFilesFailCleanly)
{
    std::vector<std::uint8_t> good = koz::write_bmp(sample(5, 4, 8));
    koz::Bitmap b;
    struct Damage {
        const char *what;
        std::size_t at;
        std::uint32_t value;
        int width;
    };
    // Each case overwrites one header field of an otherwise good 8-bit file, so a refusal can come
    // from that field alone. The colour count of 300, for example, exceeds the 256 that 8 bits can
    // address.
    const Damage cases[] = {
        { "bits offset past the end", 10, 0xFFFFFF00u, 4 },
        { "header size unknown", 14, 41, 4 },
        { "width zero", 18, 0, 4 },
        { "height huge", 22, 0x7FFFFFFF, 4 },
        { "planes not 1", 26, 2, 2 },
        { "bit count 7", 28, 7, 2 },
        { "colour count past the table", 46, 300, 4 },
        { "compression unknown", 30, 9, 4 },
    };
    for (const Damage &d : cases) {
        std::vector<std::uint8_t> bad = good;
        // Fields are little-endian, so the low byte of the value goes first.
        for (int i = 0; i < d.width; ++i)
            bad[d.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(d.value >> (8 * i));
        EXPECT_FALSE(koz::read_bmp(bad.data(), bad.size(), b)) << d.what;
        EXPECT_TRUE(b.empty()) << d.what;
    }
    // The cuts fall before any data, inside the file header, inside the info header, right before
    // the colour table, and one byte short of the full pixels.
    for (std::size_t cut : { std::size_t(0), std::size_t(10), std::size_t(30), std::size_t(54), good.size() - 1 })
        EXPECT_FALSE(koz::read_bmp(good.data(), cut, b)) << "cut at " << cut;
    EXPECT_FALSE(koz::read_bmp(nullptr, 100, b));
}

TEST(Picture, MemoryBlockFormIsTheBmpFile)
{
    TPOINT size(7, 3);
    TPICTURE screen_like(size, PICTURESCREEN);
    EXPECT_EQ(screen_like.GETWIDTH(), 7);
    EXPECT_EQ(screen_like.bitmap().pixel(6, 2), koz::white) << "white when new";
    TMEMBLOCK block;
    ASSERT_TRUE(screen_like.GETPICTURE(block, PICTUREPACKED));
    EXPECT_EQ(block.PTR(0)[0], 'B');
    // Offset 28 holds the bits per pixel. The packed form of a screen picture has 32, and asking
    // for 256 colours converts it to 8.
    EXPECT_EQ(block.COPYNUMBERFROM(28, MEMSHORT), 32);
    ASSERT_TRUE(screen_like.GETPICTURE(block, PICTURE256COLORS));
    EXPECT_EQ(block.COPYNUMBERFROM(28, MEMSHORT), 8);

    TPICTURE read;
    EXPECT_FALSE(read.SETPICTURE(block, 0) == 0);
    EXPECT_EQ(read.GETPALETTE(), nullptr) << "flag 0 makes no palette";
    ASSERT_TRUE(read.SETPICTURE(block, 1));
    ASSERT_NE(read.GETPALETTE(), nullptr);
    EXPECT_EQ(read.GETPALETTE()->GETNUMCOLORS(), 256);
    EXPECT_EQ(read.bitmap().pixel(3, 1), koz::white);
    TMEMBLOCK junk;
    junk.APPENDNSTRING("not a picture", 1);
    // The object still holds the picture read before, and a refused block must not disturb it.
    EXPECT_EQ(int(read.SETPICTURE(junk, 1)), 0);
    EXPECT_EQ(read.GETWIDTH(), 7) << "a failed read keeps the picture";
}

TEST(Picture, ConvertedBitmapsHaveTheirBitsAt1080)
{
    koz::Bitmap source(5, 2, 32);
    source.fill(koz::rgb(255, 0, 0));
    HBITMAP handle = koz::make_bitmap_handle(source);
    TMEMBLOCK block;
    ASSERT_TRUE(TPICTURE::CONVERTHBITMAPTODI(block, handle, 8, nullptr));
    // For width 5 this gives 9, while a padded BMP row takes 8 bytes. The block length follows the
    // 9, as 9 * 2 + 1082 = 1100, and the image size field below follows the 8, as 8 * 2 = 16.
    long row = 5 + 5 - (5 % 4);
    EXPECT_EQ(block.GETMEMLENGTH(), row * 2 + 1082);
    EXPECT_EQ(block.COPYNUMBERFROM(2, MEMLONG), block.GETMEMLENGTH());
    // The headers and 256 colours end at 54 + 1024 = 1078, so the pixels start two bytes after the
    // table. A reader has to follow this offset field instead of working the position out.
    EXPECT_EQ(block.COPYNUMBERFROM(10, MEMLONG), 1080);
    EXPECT_EQ(block.COPYNUMBERFROM(14, MEMLONG), 40);
    EXPECT_EQ(block.COPYNUMBERFROM(34, MEMLONG), 16) << "image size of the padded rows";
    // Plain char may be signed, and an index above 127 would then turn negative and point before
    // the table.
    int index = static_cast<unsigned char>(*block.PTR(1080));
    // The colour table entry of that index is red.
    EXPECT_EQ(static_cast<unsigned char>(*block.PTR(54 + index * 4 + 2)), 255);
    EXPECT_EQ(static_cast<unsigned char>(*block.PTR(54 + index * 4 + 1)), 0);
    // The block reads back as a picture.
    TPICTURE back;
    ASSERT_TRUE(back.SETPICTURE(block, 0));
    EXPECT_EQ(back.bitmap().pixel(4, 1), koz::rgb(255, 0, 0));
    EXPECT_FALSE(TPICTURE::CONVERTHBITMAPTODI(block, nullptr, 8, nullptr));
    // The conversion leaves the handle with the caller, who has to free it.
    koz::delete_bitmap_handle(handle);

    // A picture given another bitmap frees its own.
    TPICTURE picture;
    _SETPICTUREBITMAP(&picture, koz::make_bitmap_handle(koz::Bitmap(3, 3, 24)));
    EXPECT_EQ(picture.GETWIDTH(), 3);
    // The handle and the picture refer to the same bitmap object, not to two equal copies.
    EXPECT_EQ(&_GETPICTUREBITMAP(&picture)->bitmap, &picture.bitmap());
}

TEST(Picture, ApplicationBitmapsByNumber)
{
    std::vector<std::uint8_t> file = koz::write_bmp(sample(4, 4, 4));
    koz::register_bitmap_resource(321, file.data(), static_cast<long>(file.size()));
    TPICTURE loaded(321, 1);
    EXPECT_EQ(loaded.GETWIDTH(), 4);
    // With flag 0 the number is not looked up into a picture, so the width stays 0 although 321 is
    // registered. An unknown number with flag 1 also gives an empty picture.
    TPICTURE not_loaded(321, 0);
    EXPECT_EQ(not_loaded.GETWIDTH(), 0);
    TPICTURE missing(322, 1);
    EXPECT_EQ(missing.GETWIDTH(), 0);
}

TEST(Palette, RiffRoundTripAndDamage)
{
    TPALETTE palette;
    EXPECT_EQ(palette.ADDCOLOR(TRGB(1, 2, 3)), 0);
    EXPECT_EQ(palette.ADDCOLOR(TRGB(250, 128, 0)), 1);
    EXPECT_TRUE(palette.CHANGECOLOR(0, TRGB(9, 8, 7)));
    EXPECT_FALSE(palette.CHANGECOLOR(2, TRGB(0, 0, 0)));
    TMEMBLOCK block;
    ASSERT_TRUE(palette.GETPALETTE(block));
    // The header takes 24 bytes and each colour 4. The length at offset 4 leaves out its own first
    // 8 bytes, 32 - 8 = 24, and the one at 16 counts version, colour count and colours, 4 + 2 * 4
    // = 12.
    ASSERT_EQ(block.GETMEMLENGTH(), 24 + 8);
    EXPECT_EQ(std::memcmp(block.PTR(0), "RIFF", 4), 0);
    EXPECT_EQ(block.COPYNUMBERFROM(4, MEMLONG), 24);
    EXPECT_EQ(std::memcmp(block.PTR(8), "PAL data", 8), 0);
    EXPECT_EQ(block.COPYNUMBERFROM(16, MEMLONG), 12);
    EXPECT_EQ(block.COPYNUMBERFROM(20, MEMSHORT), 0x0300);
    EXPECT_EQ(block.COPYNUMBERFROM(22, MEMSHORT), 2);
    EXPECT_EQ(static_cast<unsigned char>(*block.PTR(28)), 250);
    TPALETTE copy;
    ASSERT_TRUE(copy.SETPALETTE(block));
    EXPECT_EQ(copy.GETNUMCOLORS(), 2);
    EXPECT_EQ(copy.GETCOLOR(0), TRGB(9, 8, 7));
    // An index past the last colour gives black, not an error.
    EXPECT_EQ(copy.GETCOLOR(5), TRGB(0L));
    // A count past the data, a wrong version and a short block are refused
    // and leave the palette as it was.
    for (auto [at, value, width] : { std::tuple { 22L, 3L, MEMSHORT }, std::tuple { 20L, 0x0200L, MEMSHORT },
             std::tuple { 16L, 100L, MEMLONG }, std::tuple { 0L, 0x46464952L + 1, MEMLONG } }) {
        TMEMBLOCK bad;
        // Each case starts from a fresh copy of the good block and spoils one field. A count of 3
        // would need 4 + 3 * 4 = 16 bytes of data where the block has 12, and adding 1 to the
        // first number turns the R of RIFF into S.
        bad.DUPLICATE(block);
        bad.COPYNUMBERTO(at, value, width);
        EXPECT_EQ(int(copy.SETPALETTE(bad)), 0) << at;
        EXPECT_EQ(copy.GETNUMCOLORS(), 2);
    }
    TMEMBLOCK short_block;
    // 20 bytes stop just before the version and the colour count.
    short_block.APPEND(block.PTR(0), 20);
    EXPECT_EQ(int(copy.SETPALETTE(short_block)), 0);

    EXPECT_EQ(_GETACTIVEPALETTE(), nullptr);
    {
        // The inner scope ends the palette's life while it is active, so the check after it sees
        // what its destruction leaves behind.
        TPALETTE active;
        active.ACTIVATE();
        EXPECT_EQ(_GETACTIVEPALETTE(), &active);
    }
    EXPECT_EQ(_GETACTIVEPALETTE(), nullptr) << "a destroyed palette is no longer active";
}

TEST(Picture, DrawingOnPicturesAndMaskedFrames)
{
    // A mask (black where opaque) in frame mode 3 and then the picture
    // (white where transparent) in frame mode 4 leave the transparent part.
    TPOINT size(4, 1);
    TPICTURE target(size, PICTURESCREEN);
    {
        TBRUSH b(&target);
        b.SETCOLOR(TRGB(0, 128, 0));
        b.RECTANGLE(0L, 0L, 4L, 1L, nullptr);
    }
    TPICTURE mask(size, PICTUREMONOCHROME);
    TPICTURE icon(size, PICTURE256COLORS);
    {
        TBRUSH m(&mask);
        // Right and bottom edges are exclusive, so pixels 1 and 2 are painted. The brush was given
        // no colour and paints black, which marks them opaque in the mask.
        m.RECTANGLE(1L, 0L, 3L, 1L, nullptr);
        TBRUSH i(&icon);
        i.SETCOLOR(TRGB(255, 0, 0));
        i.RECTANGLE(1L, 0L, 3L, 1L, nullptr);
    }
    TFRAME frame(&target);
    TPOINT at(0, 0);
    frame.SETMODE(FRAMEMASK);
    // This pass turns the opaque pixels 1 and 2 white, so that the AND after it yields the icon's
    // pure red there. Without it, green AND red would give black.
    frame.DRAWAT(&mask, at, FRAMEEFFECTNONE);
    frame.SETMODE(FRAMEAND);
    frame.DRAWAT(&icon, at, FRAMEEFFECTNONE);
    EXPECT_EQ(target.bitmap().pixel(0, 0), koz::rgb(0, 128, 0));
    EXPECT_EQ(target.bitmap().pixel(1, 0), koz::rgb(255, 0, 0));
    EXPECT_EQ(target.bitmap().pixel(2, 0), koz::rgb(255, 0, 0));
    EXPECT_EQ(target.bitmap().pixel(3, 0), koz::rgb(0, 128, 0));
    // Mode 7 shows a dark picture light.
    TPICTURE dark(size, PICTURESCREEN);
    {
        TBRUSH b(&dark);
        b.RECTANGLE(0L, 0L, 4L, 1L, nullptr);
    }
    frame.SETMODE(FRAMEINVERTED);
    frame.DRAWAT(&dark, at, FRAMEEFFECTNONE);
    EXPECT_EQ(target.bitmap().pixel(0, 0), koz::white);
}

} // namespace

namespace {

// The disabled-caption half-tone: black text on a white picture, a black
// checkerboard brush in mode 5 over it, then the picture in frame mode 4 on
// the face: the face stays where the picture is white, and the text shows
// as every other pixel.
TEST(Picture, HalfToneCaptionIsACheckerboardOfDots)
{
    TPOINT size(40, 16);
    TPICTURE face(size, PICTURESCREEN);
    {
        TBRUSH b(&face);
        b.SETCOLOR(TRGB(192, 192, 192));
        b.RECTANGLE(0L, 0L, 40L, 16L, nullptr);
    }
    TPICTURE off_screen(size, PICTURESCREEN);
    {
        TBRUSH white(&off_screen);
        white.SETCOLOR(TRGB(255, 255, 255));
        white.RECTANGLE(0L, 0L, 40L, 16L, nullptr);
        TBRUSH text_block(&off_screen); // stands for the caption's glyphs
        // Black by default, the block covers columns 4 to 19 and rows 4 to 9, 96 pixels in all.
        text_block.RECTANGLE(4L, 4L, 20L, 10L, nullptr);
        const unsigned short checker_a[8] = { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA };
        TBRUSH dots(&off_screen);
        dots.SETMODE(GDIMODETRANSPARENT);
        // In this mode set bits keep the black of the text and clear bits turn it white. The white
        // around the block becomes dotted only if black were painted there, which this mode does
        // not do.
        dots.RECTANGLE(0L, 0L, 40L, 16L, checker_a);
    }
    TFRAME frame(&face);
    frame.SETMODE(FRAMEAND);
    TPOINT at(0, 0);
    frame.DRAWAT(&off_screen, at, FRAMEEFFECTNONE);
    const koz::Bitmap &b = face.bitmap();
    EXPECT_EQ(b.pixel(30, 8), koz::rgb(192, 192, 192)) << "face outside the caption";
    EXPECT_EQ(b.pixel(0, 0), koz::rgb(192, 192, 192));
    int dark = 0;
    for (int y = 4; y < 10; ++y)
        for (int x = 4; x < 20; ++x) {
            // Even rows use 0x55, with odd columns set, and odd rows 0xAA, with even columns set.
            // A dot thus falls where x + y is odd, for example at (5, 4) and (4, 5).
            bool expect_dot = ((x + y) & 1) == 1; // set bits of 0x55 / 0xAA
            EXPECT_EQ(b.pixel(x, y), expect_dot ? koz::black : koz::rgb(192, 192, 192)) << x << "," << y;
            dark += b.pixel(x, y) == koz::black;
        }
    // Half of the 96 pixels, 48, stay dark.
    EXPECT_EQ(dark, 16 * 6 / 2);
}

} // namespace
