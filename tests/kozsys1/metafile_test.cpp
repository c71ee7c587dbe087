/*
 * Plays Windows metafiles into bitmaps and checks pixels of the result. Three tests read files
 * from disk; the others put a metafile together with Wmf, whose record calls append to one byte
 * vector and whose end closes it before play_metafile gets the bytes, a mapping mode and a size in
 * pixels. Objects have no names in such a stream: each created pen, brush or font takes a slot and
 * later records select it by number, so the order of the create records matters. Further tests
 * read device-independent bitmaps, alone or inside a metafile.
 */
#include "kozsys1/draw/bmp_codec.h"
#include "kozsys1/draw/geometry.h"
#include "kozsys1/draw/metafile_player.h"
#include "kozsys1/draw/png_io.h"
#include "kozsys1/picture/metafile_picture.h"
#include "kozsys1/picture/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A small metafile written record by record.
struct Wmf {
    std::vector<std::uint8_t> bytes;
    Wmf()
    {
        // Nine words: type 1, a header of 9 words, version 0x0300, then among others the file size
        // and the object count. These two stay 0 whatever follows, so playback cannot depend on
        // them. The first record begins at byte 18.
        const std::uint16_t header[9] = { 1, 9, 0x0300, 0, 0, 0, 2, 0, 0 };
        for (std::uint16_t w : header)
            koz::put16(bytes, w);
    }
    // The length in front counts 16-bit words and includes itself (2) and the function number (1),
    // so a record with 4 parameters has length 7. Many functions store their parameters in reverse
    // order of the drawing call: a rectangle is bottom, right, top, left.
    Wmf &record(std::uint16_t function, std::initializer_list<std::int16_t> params)
    {
        koz::put32(bytes, static_cast<std::uint32_t>(3 + params.size()));
        koz::put16(bytes, function);
        for (std::int16_t p : params)
            koz::put16(bytes, static_cast<std::uint16_t>(p));
        return *this;
    }
    Wmf &end() { return record(0, {}); }
};

TEST(Metafile, PlaysADrawingProgramsExport)
{
    std::vector<std::uint8_t> wmf = read_file(std::string(KOZ_METAFILE_DIR) + "/shapes.wmf");
    ASSERT_FALSE(wmf.empty());
    koz::Bitmap b;
    // Anisotropic, as the RTF reader plays pictures: 188 x 108 pixels.
    ASSERT_EQ(koz::play_metafile(wmf.data(), wmf.size(), 8, 188, 108, b), koz::MetafileResult::played);
    koz::write_png(b, std::string(KOZ_GOLDEN_OUT) + "/shapes_wmf.png");
    EXPECT_EQ(b.pixel(47, 33), koz::rgb(255, 0, 0)) << "rectangle";
    EXPECT_EQ(b.pixel(141, 38), koz::rgb(0, 0, 255)) << "ellipse";
    EXPECT_EQ(b.pixel(56, 100), koz::rgb(0, 160, 0)) << "triangle";
    EXPECT_EQ(b.pixel(180, 4), koz::white) << "background";
    EXPECT_EQ(b.pixel(3, 33), koz::black) << "rectangle outline, two pixels wide";
    EXPECT_EQ(b.pixel(4, 33), koz::black);
    EXPECT_EQ(b.pixel(2, 33), koz::white);
    long dark = 0;
    // Glyph shapes depend on the font, so black pixels are counted in the area of the text instead
    // of being checked one by one.
    for (int y = 80; y < 100; ++y)
        for (int x = 105; x < 150; ++x)
            dark += b.pixel(x, y) == koz::black;
    EXPECT_GT(dark, 20) << "the text";
}

TEST(Metafile, PlaysCurvesAndTextFromADrawingProgram)
{
    // Rounded rectangle, pie slice, ring and bold serif text, exported by
    // LibreOffice Draw as polygons, poly-polygons and a text record.
    std::vector<std::uint8_t> wmf = read_file(std::string(KOZ_METAFILE_DIR) + "/curves.wmf");
    ASSERT_FALSE(wmf.empty());
    koz::Bitmap b;
    ASSERT_EQ(koz::play_metafile(wmf.data(), wmf.size(), 8, 150, 90, b), koz::MetafileResult::played);
    struct Probe {
        int x, y;
        std::uint32_t colour;
        const char *what;
    };
    for (const Probe &p :
        { Probe { 37, 22, koz::rgb(255, 255, 0), "rounded rectangle" }, Probe { 3, 20, koz::rgb(128, 0, 0), "its outline" },
            Probe { 130, 25, koz::rgb(255, 0, 255), "pie slice" }, Probe { 17, 70, koz::rgb(0, 0, 255), "ring" },
            Probe { 35, 70, koz::white, "the ring's hole" }, Probe { 100, 10, koz::white, "background" } })
        EXPECT_EQ(b.pixel(p.x, p.y), p.colour) << p.what;
    long green = 0;
    for (int y = 60; y < 90; ++y)
        for (int x = 75; x < 110; ++x)
            green += b.pixel(x, y) == koz::rgb(0, 128, 0);
    EXPECT_GT(green, 40) << "the text";
}

TEST(Metafile, MappingModesAndRecords)
{
    Wmf w;
    // The brush is created first and takes slot 0, the pen slot 1. With 100 units across 20 pixels
    // the rectangle's 50 units end at pixel 10, so 9 is red and 10 white; without the null pen an
    // outline would be drawn over the edge.
    w.record(0x0103, { 8 })
        .record(0x020C, { 100, 100 }) // window extent 100 x 100
        .record(0x02FC, { 0, 0x00FF, 0, 0 }) // solid red brush (style, colour low, high, hatch)
        .record(0x012D, { 0 })
        .record(0x02FA, { 5, 0, 0, 0, 0 }) // null pen
        .record(0x012D, { 1 })
        .record(0x041B, { 50, 50, 0, 0 }) // rectangle 0,0 - 50,50
        .end();
    koz::Bitmap b;
    ASSERT_EQ(koz::play_metafile(w.bytes.data(), w.bytes.size(), 8, 20, 20, b), koz::MetafileResult::played);
    EXPECT_EQ(b.pixel(0, 0), koz::rgb(255, 0, 0));
    EXPECT_EQ(b.pixel(9, 9), koz::rgb(255, 0, 0));
    EXPECT_EQ(b.pixel(10, 10), koz::white) << "scaled to half of 20";
    // The text mapping mode ignores the extents: one unit is one pixel.
    ASSERT_EQ(koz::play_metafile(w.bytes.data(), w.bytes.size(), 1, 60, 60, b), koz::MetafileResult::played);
    // Mode 8 maps the 50 units to 30 of the 60 pixels, which leaves 49 outside; under the mode 1
    // passed in, 50 units would be 50 pixels and this one would be red.
    EXPECT_EQ(int(b.pixel(49, 49) == koz::rgb(255, 0, 0)), 0) << "the record's own map mode 8 wins";

    // Saved and restored state: the brush selected after SaveDC goes away.
    Wmf s;
    // No map mode record here, so the 8 passed in applies. Red is selected when 0x001E saves the
    // state and blue after it; 0x0127 with -1 returns to the latest saved state, so the fill must
    // be red again.
    s.record(0x020C, { 10, 10 })
        .record(0x02FC, { 0, 0x00FF, 0, 0 })
        .record(0x02FC, { 0, 0, 0x00FF, 0 }) // blue
        .record(0x012D, { 0 })
        .record(0x001E, {})
        .record(0x012D, { 1 })
        .record(0x0127, { -1 })
        .record(0x041B, { 10, 10, 0, 0 })
        .end();
    ASSERT_EQ(koz::play_metafile(s.bytes.data(), s.bytes.size(), 8, 10, 10, b), koz::MetafileResult::played);
    EXPECT_EQ(b.pixel(5, 5), koz::rgb(255, 0, 0));
}

TEST(Metafile, DamagedDataEndsCleanly)
{
    Wmf good;
    good.record(0x020C, { 10, 10 }).record(0x0324, { 3, 0, 0, 9, 0, 0, 9 }).end();
    koz::Bitmap b;
    ASSERT_EQ(koz::play_metafile(good.bytes.data(), good.bytes.size(), 8, 10, 10, b), koz::MetafileResult::played);
    struct Case {
        const char *what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    Wmf count_past_end;
    count_past_end.record(0x0324, { 1000, 0, 0 }).end();
    cases.push_back({ "polygon count past the record", count_past_end.bytes });
    Wmf length_past_end = good;
    // Bytes 18 and 19 are the low word of the first record's length, right behind the header;
    // 0x7FFF words reach far past the data.
    length_past_end.bytes[18] = 0xFF;
    length_past_end.bytes[19] = 0x7F;
    cases.push_back({ "record length past the data", length_past_end.bytes });
    Wmf zero_length;
    // A length of 0 is less than the 3 words that even a record without parameters takes, and a
    // reader that advanced by it would stay at the same record for good.
    zero_length.bytes.insert(zero_length.bytes.end(), { 0, 0, 0, 0, 0x13, 0x02 });
    cases.push_back({ "record length zero", zero_length.bytes });
    Wmf short_text;
    short_text.record(0x0521, { 200, 0x4141 }).end();
    cases.push_back({ "text longer than its record", short_text.bytes });
    Wmf poly_poly;
    poly_poly.record(0x0538, { 2, 3, 30000, 0, 0, 1, 1, 2, 2 }).end();
    cases.push_back({ "poly-polygon counts past the record", poly_poly.bytes });
    Wmf no_end = good;
    // The end record is 3 words long, so dropping 6 bytes takes away exactly that record.
    no_end.bytes.resize(no_end.bytes.size() - 6);
    cases.push_back({ "no end record", no_end.bytes });
    for (const Case &c : cases) {
        EXPECT_EQ(koz::play_metafile(c.bytes.data(), c.bytes.size(), 8, 10, 10, b), koz::MetafileResult::truncated) << c.what;
        EXPECT_EQ(b.width(), 10) << c.what;
    }
    std::vector<std::uint8_t> junk = { 'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(koz::play_metafile(junk.data(), junk.size(), 8, 10, 10, b), koz::MetafileResult::not_a_metafile);
    EXPECT_EQ(koz::play_metafile(good.bytes.data(), good.bytes.size(), 8, 0, 10, b), koz::MetafileResult::not_a_metafile);
}

TEST(Metafile, PackedPictureForTheRtfReader)
{
    std::vector<std::uint8_t> wmf = read_file(std::string(KOZ_METAFILE_DIR) + "/shapes.wmf");
    TMEMBLOCK dib;
    ASSERT_TRUE(koz::render_metafile_dib(wmf.data(), wmf.size(), 8, 94, 54, dib));
    // The block is laid out like a bitmap file: data offset at 10, width at 18, bits per pixel at
    // 28. Headers of 14 and 40 bytes and 256 palette entries of 4 bytes end at 1078, so the pixels
    // begin two bytes behind that.
    EXPECT_EQ(dib.COPYNUMBERFROM(10, MEMLONG), 1080);
    EXPECT_EQ(dib.COPYNUMBERFROM(28, MEMSHORT), 8);
    EXPECT_EQ(dib.COPYNUMBERFROM(18, MEMLONG), 94);
    TPICTURE picture;
    ASSERT_TRUE(picture.SETPICTURE(dib, 1));
    // Half of the point 47, 33 used at 188 x 108, so it falls inside the same red rectangle.
    EXPECT_EQ(picture.bitmap().pixel(23, 16), koz::rgb(255, 0, 0));
    TMEMBLOCK untouched;
    untouched.APPENDNSTRING("keep", 1);
    // Ten bytes do not even hold the 18-byte header; the failure must leave the caller's block
    // alone, here four letters and their zero.
    EXPECT_EQ(int(koz::render_metafile_dib(wmf.data(), 10, 8, 94, 54, untouched)), 0);
    EXPECT_EQ(untouched.GETMEMLENGTH(), 5);
}

} // namespace

namespace {

TEST(Metafile, CurvedFiguresAndBitmaps)
{
    // Window 0..40 on a 40 x 40 picture, a solid black brush and null pen.
    auto start = [] {
        Wmf w;
        w.record(0x020C, { 40, 40 })
            .record(0x02FC, { 0, 0, 0, 0 })
            .record(0x012D, { 0 })
            .record(0x02FA, { 5, 0, 0, 0, 0 })
            .record(0x012D, { 1 });
        return w;
    };
    struct Case {
        const char *what;
        std::uint16_t function;
        std::vector<std::int16_t> params;
        std::vector<std::pair<int, int>> black_at;
        std::vector<std::pair<int, int>> white_at;
    };
    // Parameters run from the last argument to the first. For the rectangle, 16 and 16 are the
    // size of the corner ellipse, so 0,0 lies outside the curve while 20,1 and 1,20 lie inside.
    // The chord's line runs from 40,20 to 20,0, so 22,18 stays white there although the pie over
    // the same arc would cover it.
    const std::vector<Case> cases = {
        { "rounded rectangle", 0x061C, { 16, 16, 40, 40, 0, 0 }, { { 20, 20 }, { 20, 1 }, { 1, 20 } }, { { 0, 0 }, { 39, 39 } } },
        // Pie from the ray to the right (40, 20) counter-clockwise to the ray up (20, 0): the top-right quarter.
        { "pie", 0x081A, { 0, 20, 20, 40, 40, 40, 0, 0 }, { { 28, 12 } }, { { 12, 12 }, { 28, 28 }, { 12, 28 } } },
        // Chord over the same arc: the cut-off segment only.
        { "chord", 0x0830, { 0, 20, 20, 40, 40, 40, 0, 0 }, { { 32, 8 } }, { { 22, 18 }, { 12, 28 } } },
    };
    for (const Case &c : cases) {
        Wmf w = start();
        koz::put32(w.bytes, static_cast<std::uint32_t>(3 + c.params.size()));
        koz::put16(w.bytes, c.function);
        for (std::int16_t p : c.params)
            koz::put16(w.bytes, static_cast<std::uint16_t>(p));
        w.end();
        koz::Bitmap b;
        ASSERT_EQ(koz::play_metafile(w.bytes.data(), w.bytes.size(), 8, 40, 40, b), koz::MetafileResult::played) << c.what;
        for (auto [x, y] : c.black_at)
            EXPECT_EQ(b.pixel(x, y), koz::black) << c.what << " at " << x << "," << y;
        for (auto [x, y] : c.white_at)
            EXPECT_EQ(b.pixel(x, y), koz::white) << c.what << " at " << x << "," << y;
    }

    // StretchDIBits of a 2 x 2 picture whose first stored row (the bottom)
    // is red, blue; the top row green, white.
    Wmf w;
    w.record(0x020C, { 10, 10 });
    std::vector<std::uint8_t> dib;
    koz::put32(dib, 40);
    koz::put32(dib, 2);
    koz::put32(dib, 2);
    koz::put16(dib, 1);
    koz::put16(dib, 24);
    for (int i = 0; i < 6; ++i)
        koz::put32(dib, 0);
    // Pixels are stored as blue, green, red, and each row of 6 bytes is padded to a multiple of 4,
    // hence the two zeros.
    const std::uint8_t rows[] = { 0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0 };
    dib.insert(dib.end(), rows, rows + sizeof rows);
    // The raster operation comes first, low word before high word: 0x00CC0020, a plain copy. Then
    // come the colour use, the source height, width, y and x, and the same four for the target.
    std::vector<std::int16_t> params
        = { static_cast<std::int16_t>(0x0020), static_cast<std::int16_t>(0x00CC), 0, 2, 2, 0, 0, 10, 10, 0, 0 };
    koz::put32(w.bytes, static_cast<std::uint32_t>(3 + params.size() + dib.size() / 2));
    koz::put16(w.bytes, 0x0F43);
    for (std::int16_t p : params)
        koz::put16(w.bytes, static_cast<std::uint16_t>(p));
    w.bytes.insert(w.bytes.end(), dib.begin(), dib.end());
    w.end();
    koz::Bitmap b;
    ASSERT_EQ(koz::play_metafile(w.bytes.data(), w.bytes.size(), 8, 10, 10, b), koz::MetafileResult::played);
    EXPECT_EQ(b.pixel(1, 1), koz::rgb(0, 255, 0));
    EXPECT_EQ(b.pixel(8, 1), koz::white);
    EXPECT_EQ(b.pixel(1, 8), koz::rgb(255, 0, 0));
    EXPECT_EQ(b.pixel(8, 8), koz::rgb(0, 0, 255));
}

} // namespace

namespace {

TEST(Metafile, TextRecords)
{
    // Extended text out with an opaque rectangle in the background colour,
    // then the text drawn over it in the text colour.
    Wmf w;
    // Option 2 asks for the opaque rectangle, which is filled even though background mode 1 keeps
    // the text itself transparent. Colours are two words, low word first, with red in the lowest
    // byte.
    w.record(0x0103, { 1 })
        .record(0x0201, { 0x00FF, 0x0000 }) // background red (colour ref 0x000000FF)
        .record(0x0209, { 0x0000, 0x00FF }) // text blue (0x00FF0000)
        .record(0x0102, { 1 }) // transparent background for the text itself
        .record(0x0A32, { 2, 2, 2, 2, 0, 0, 30, 20, 0x4848 }) // y, x, count, options, rect, "HH"
        .end();
    koz::Bitmap b;
    ASSERT_EQ(koz::play_metafile(w.bytes.data(), w.bytes.size(), 1, 40, 24, b), koz::MetafileResult::played);
    EXPECT_EQ(b.pixel(28, 18), koz::rgb(255, 0, 0)) << "opaque rectangle";
    EXPECT_EQ(b.pixel(35, 22), koz::white) << "outside it";
    long blue = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            blue += b.pixel(x, y) == koz::rgb(0, 0, 255);
    EXPECT_GT(blue, 10) << "the text";
}

} // namespace

namespace {

// The box around every pixel that is not white; empty when there is none.
koz::Rect ink_box(const koz::Bitmap &b)
{
    // The limits start beyond the opposite edges, so the first inked pixel sets all four. If there
    // is none, x1 stays at -1. The last row and column belong to the box, hence the + 1 in its
    // size.
    int x0 = b.width();
    int y0 = b.height();
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.pixel(x, y) != koz::white) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    return x1 < 0 ? koz::Rect {} : koz::Rect { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
}

TEST(Metafile, DashedAndDottedPens)
{
    // Each list of runs adds up to the 40 pixels of the line, so its last entry may be cut off:
    // the dash pattern is 18 on and 6 off, and only 16 pixels of the second dash fit. The picture
    // is 41 wide to leave room for the end point.
    struct Case {
        const char *what;
        std::int16_t style;
        std::int16_t width;
        bool opaque;
        std::vector<int> runs; // lengths of alternating ink and gap from x = 0
    } cases[] = {
        { "dash", 1, 0, false, { 18, 6, 16 } },
        { "dot", 2, 1, false, { 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1 } },
        { "dash dot", 3, 0, false, { 9, 6, 3, 6, 9, 6, 1 } },
        { "dash dot dot", 4, 0, false, { 9, 3, 3, 3, 3, 3, 9, 3, 3, 1 } },
        { "solid", 0, 0, false, { 40 } },
        { "dash in the opaque background", 1, 0, true, { 18, 6, 16 } },
    };
    for (const Case &c : cases) {
        Wmf w;
        w.record(0x0103, { 1 })
            .record(0x0102, { static_cast<std::int16_t>(c.opaque ? 2 : 1) })
            .record(0x0201, { 0x00FF, 0 }) // red background
            .record(0x02FA, { c.style, c.width, 0, 0, 0 })
            .record(0x012D, { 0 })
            .record(0x0214, { 2, 0 })
            .record(0x0213, { 2, 40 })
            .end();
        koz::Bitmap b;
        ASSERT_EQ(koz::play_metafile(w.bytes.data(), w.bytes.size(), 8, 41, 5, b), koz::MetafileResult::played) << c.what;
        // x runs on across the whole list: even entries are ink and odd ones gaps, and a gap shows
        // the red background colour only in background mode 2.
        int x = 0;
        for (std::size_t i = 0; i < c.runs.size(); ++i)
            for (int k = 0; k < c.runs[i]; ++k, ++x) {
                std::uint32_t gap = c.opaque ? koz::rgb(255, 0, 0) : koz::white;
                EXPECT_EQ(b.pixel(x, 2), i % 2 == 0 ? koz::black : gap) << c.what << " at " << x;
            }
        EXPECT_EQ(b.pixel(40, 2), koz::white) << c.what << ": the end point is left out";
    }
    // Wider pens draw solid.
    Wmf wide;
    wide.record(0x0103, { 1 })
        .record(0x02FA, { 1, 3, 0, 0, 0 })
        .record(0x012D, { 0 })
        .record(0x0214, { 5, 0 })
        .record(0x0213, { 5, 40 })
        .end();
    koz::Bitmap b;
    ASSERT_EQ(koz::play_metafile(wide.bytes.data(), wide.bytes.size(), 8, 41, 10, b), koz::MetafileResult::played);
    for (int x = 1; x < 38; ++x)
        EXPECT_EQ(b.pixel(x, 5), koz::black) << x;
}

// A font record of the given height, escapement and strike-out, face Arial.
Wmf &font(Wmf &w, std::int16_t height, std::int16_t escapement, bool strike_out)
{
    // Escapement and orientation get the same angle, in tenths of a degree. Strike-out is the low
    // byte of its word, and the face name is packed two characters to a word, low byte first:
    // 0x7241 is Ar.
    return w.record(
        0x02FB, { height, 0, escapement, escapement, 400, 0, static_cast<std::int16_t>(strike_out ? 1 : 0), 0, 0, 0x7241, 0x6169, 0x006C });
}

TEST(Metafile, EscapementStrikeOutAndCharacterSpacing)
{
    // Adds the end record itself, so each Wmf should go through it once. EXPECT is used because
    // ASSERT needs a function that returns void.
    auto play = [](Wmf &w) {
        w.end();
        koz::Bitmap b;
        EXPECT_EQ(koz::play_metafile(w.bytes.data(), w.bytes.size(), 8, 120, 120, b), koz::MetafileResult::played);
        return b;
    };
    // "HHHH" drawn flat runs across; turned by 90 degrees it runs upwards
    // from its reference point, and by 180 degrees leftwards.
    auto text = [&](std::int16_t escapement) {
        Wmf w;
        w.record(0x0103, { 1 }).record(0x0102, { 1 });
        font(w, -20, escapement, false).record(0x012D, { 0 }).record(0x0521, { 4, 0x4848, 0x4848, 60, 60 });
        return ink_box(play(w));
    };
    koz::Rect flat = text(0);
    koz::Rect up = text(900);
    koz::Rect back = text(1800);
    ASSERT_FALSE(flat.empty());
    EXPECT_GT(flat.w, 2 * flat.h);
    EXPECT_GE(flat.x, 60);
    ASSERT_FALSE(up.empty());
    EXPECT_GT(up.h, 2 * up.w) << "turned upright";
    // The reference point is the top left corner of the text, so turned by 90 degrees the letters
    // extend up and to the right of 60, 60. The bounds allow a pixel or two for the edges of the
    // glyphs.
    EXPECT_LE(up.bottom(), 62) << "above the reference point";
    EXPECT_GE(up.x, 59);
    ASSERT_FALSE(back.empty());
    EXPECT_GT(back.w, 2 * back.h);
    EXPECT_LE(back.right(), 61) << "to the left of the reference point";
    EXPECT_NEAR(back.w, flat.w, 2);

    // Strike-out draws a line through spaces, which have no ink of their own.
    for (bool strike : { false, true }) {
        Wmf w;
        w.record(0x0103, { 1 }).record(0x0102, { 1 });
        font(w, -20, 0, strike).record(0x012D, { 0 }).record(0x0521, { 4, 0x2020, 0x2020, 10, 10 });
        koz::Rect ink = ink_box(play(w));
        EXPECT_EQ(ink.empty(), !strike);
        if (strike) {
            EXPECT_GT(ink.w, 15);
            EXPECT_GT(ink.y, 10) << "below the top of the line";
            EXPECT_LT(ink.y, 10 + 16) << "above the baseline";
        }
    }

    // Extended text out with advances of 60 and 10: the b stands 60 pixels
    // right of the a, where without them it follows at once.
    auto spaced = [&](bool with_advances) {
        Wmf w;
        w.record(0x0103, { 1 }).record(0x0102, { 1 });
        font(w, -20, 0, false).record(0x012D, { 0 });
        if (with_advances)
            w.record(0x0A32, { 10, 10, 2, 0, 0x6261, 60, 10 });
        else
            w.record(0x0A32, { 10, 10, 2, 0, 0x6261 });
        return play(w);
    };
    koz::Bitmap loose = spaced(true);
    koz::Bitmap tight = spaced(false);
    long ink_between = 0;
    // The a starts at 10 and the b at 10 + 60 = 70, so the columns 30 to 67 must be blank.
    for (int y = 0; y < 120; ++y)
        for (int x = 30; x < 68; ++x)
            ink_between += loose.pixel(x, y) != koz::white;
    EXPECT_EQ(ink_between, 0) << "the gap the advances leave";
    EXPECT_GE(ink_box(loose).right(), 72);
    EXPECT_LT(ink_box(tight).right(), 40);
}

TEST(Metafile, NewObjectsTakeTheLowestFreeSlot)
{
    // Three brushes in slots 0, 1, 2; deleting 0 and 1 and creating two
    // more puts black in 0 and yellow in 1, so selecting 1 fills yellow.
    Wmf w;
    // The brushes are red, blue and green. Slot 1 is deleted before slot 0; reuse in the order of
    // deletion would give black slot 1 and so a black square. The pen lands in slot 3, since green
    // still holds 2.
    w.record(0x0103, { 1 })
        .record(0x02FC, { 0, 0x00FF, 0, 0 })
        .record(0x02FC, { 0, 0, 0x00FF, 0 })
        .record(0x02FC, { 0, static_cast<std::int16_t>(0xFF00), 0, 0 })
        .record(0x01F0, { 1 })
        .record(0x01F0, { 0 })
        .record(0x02FC, { 0, 0, 0, 0 })
        .record(0x02FC, { 0, static_cast<std::int16_t>(0xFFFF), 0, 0 })
        .record(0x02FA, { 5, 0, 0, 0, 0 })
        .record(0x012D, { 1 })
        .record(0x012D, { 3 })
        .record(0x041B, { 10, 10, 0, 0 })
        .end();
    koz::Bitmap b;
    ASSERT_EQ(koz::play_metafile(w.bytes.data(), w.bytes.size(), 8, 10, 10, b), koz::MetafileResult::played);
    EXPECT_EQ(b.pixel(5, 5), koz::rgb(255, 255, 0));
}

TEST(Metafile, DrawingWorkIsBounded)
{
    // Rectangles over the whole picture: a few play, thousands pass the
    // limit and the playback stops with a clear result, and no half-drawn
    // picture reaches the RTF reader.
    for (int count : { 3, 3000 }) {
        Wmf w;
        w.record(0x0103, { 1 });
        for (int i = 0; i < count; ++i)
            w.record(0x041B, { 100, 100, 0, 0 });
        w.end();
        koz::Bitmap b;
        koz::MetafileResult result = koz::play_metafile(w.bytes.data(), w.bytes.size(), 8, 100, 100, b);
        EXPECT_EQ(result, count == 3 ? koz::MetafileResult::played : koz::MetafileResult::limit_reached) << count;
        TMEMBLOCK packed;
        EXPECT_EQ(koz::render_metafile_dib(w.bytes.data(), w.bytes.size(), 8, 100, 100, packed), count == 3 ? 1 : 0) << count;
    }
    // Four times the picture's area, 64 for each unit of the first argument and a fixed 65536:
    // 40000 + 64000 + 65536 = 169536.
    EXPECT_EQ(koz::play_work_limit(1000, 100, 100), 4 * 100 * 100 + 64 * 1000 + 65536);
}

// An 8-bit DIB (information header, palette, data) of the given
// compression: 0 rows as they are, 1 run-length.
std::vector<std::uint8_t> dib8(int width, int height, int compression, const std::vector<std::uint8_t> &data)
{
    std::vector<std::uint8_t> dib;
    koz::put32(dib, 40);
    koz::put32(dib, static_cast<std::uint32_t>(width));
    koz::put32(dib, static_cast<std::uint32_t>(height));
    koz::put16(dib, 1);
    koz::put16(dib, 8);
    koz::put32(dib, static_cast<std::uint32_t>(compression));
    koz::put32(dib, static_cast<std::uint32_t>(data.size()));
    koz::put32(dib, 0);
    koz::put32(dib, 0);
    // Eight colours in use, so the palette has 8 entries and not 256, and the data begins 72 bytes
    // into the bitmap. Written low byte first, 0xFF0000 is stored as blue 0, green 0, red 255.
    koz::put32(dib, 8);
    koz::put32(dib, 0);
    const std::uint32_t colours[8] = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080, 0x123456 };
    for (std::uint32_t c : colours)
        koz::put32(dib, c);
    dib.insert(dib.end(), data.begin(), data.end());
    // Metafile records are measured in words; an odd byte at the end would be lost when stretched
    // divides the size by 2 for the record length.
    if (dib.size() % 2 != 0)
        dib.push_back(0);
    return dib;
}

// StretchDIBits of the whole bitmap onto the picture's 40 x 40 window.
std::vector<std::uint8_t> stretched(const std::vector<std::uint8_t> &dib, int width, int height)
{
    Wmf w;
    w.record(0x020C, { 40, 40 });
    std::vector<std::int16_t> params
        = { 0x0020, 0x00CC, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width), 0, 0, 40, 40, 0, 0 };
    koz::put32(w.bytes, static_cast<std::uint32_t>(3 + params.size() + dib.size() / 2));
    koz::put16(w.bytes, 0x0F43);
    for (std::int16_t p : params)
        koz::put16(w.bytes, static_cast<std::uint16_t>(p));
    w.bytes.insert(w.bytes.end(), dib.begin(), dib.end());
    w.end();
    return w.bytes;
}

TEST(Metafile, RunLengthBitmapsAreDecodedWhereTheyLand)
{
    // The same 8 x 4 picture with runs, an absolute run, a delta and an
    // early end, run-length coded and as plain rows (bottom row first).
    std::vector<std::uint8_t> rle = { 3, 1, 0, 3, 2, 3, 4, 0, 2, 5, 0, 0, 8, 6, 0, 0, 0, 2, 3, 0, 5, 7, 0, 0, 4, 1, 4, 2, 0, 1 };
    // In the third row the code 0, 2, 3, 0 moves 3 pixels to the right without drawing, and the
    // skipped pixels are index 0 in the plain rows. The absolute run 2, 3, 4 carries a zero byte
    // to keep the codes on even offsets.
    std::vector<std::uint8_t> rows = { 1, 1, 1, 2, 3, 4, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 0, 0, 0, 7, 7, 7, 7, 7, 1, 1, 1, 1, 2, 2, 2, 2 };
    // At 40 each source pixel covers 5 x 10 pixels, 13 does not divide evenly, and 5 is narrower
    // than the bitmap, so not every column can show.
    for (int size : { 40, 13, 5 }) {
        auto a = stretched(dib8(8, 4, 1, rle), 8, 4);
        auto b = stretched(dib8(8, 4, 0, rows), 8, 4);
        koz::Bitmap from_rle;
        koz::Bitmap from_rows;
        ASSERT_EQ(koz::play_metafile(a.data(), a.size(), 8, size, size, from_rle), koz::MetafileResult::played);
        ASSERT_EQ(koz::play_metafile(b.data(), b.size(), 8, size, size, from_rows), koz::MetafileResult::played);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(from_rle.pixel(x, y), from_rows.pixel(x, y)) << size << ": " << x << "," << y;
    }
    // One that declares 16384 x 16384 in a few bytes plays into a small
    // picture (index 0, red, everywhere but the runs).
    auto huge = stretched(dib8(16384, 16384, 1, { 16, 1, 0, 1 }), 16384, 16384);
    koz::Bitmap b;
    ASSERT_EQ(koz::play_metafile(huge.data(), huge.size(), 8, 40, 40, b), koz::MetafileResult::played);
    // One picture pixel stands for about 410 bitmap pixels in each direction, so the 16 coded
    // pixels in the bottom left corner are far from the middle.
    EXPECT_EQ(b.pixel(20, 20), koz::rgb(255, 0, 0));
}

TEST(Bmp, DecodedSizeIsBoundedAndSixteenBitChannelsAreReplicated)
{
    koz::Bitmap b;
    // Run-length data of 16384 x 16384 (256 MB decoded) is refused; 4096 x
    // 4096 (16 MB) reads.
    auto rle = dib8(16384, 16384, 1, { 0, 1 });
    EXPECT_FALSE(koz::read_bmp(rle.data(), rle.size(), b));
    rle = dib8(4096, 4096, 1, { 4, 3, 0, 1 });
    ASSERT_TRUE(koz::read_bmp(rle.data(), rle.size(), b));
    EXPECT_EQ(b.pixel(3, 4095), koz::rgb(255, 255, 0));
    // Plain rows must all be in the data.
    std::vector<std::uint8_t> one_bit;
    for (std::uint32_t v : { 40u, 32768u, 32768u })
        koz::put32(one_bit, v);
    koz::put16(one_bit, 1);
    koz::put16(one_bit, 1);
    for (int i = 0; i < 6; ++i)
        koz::put32(one_bit, 0);
    // Two palette entries and 16 bytes of data follow, while 32768 rows of 4096 bytes would need
    // 128 MB.
    one_bit.resize(one_bit.size() + 8 + 16);
    EXPECT_FALSE(koz::read_bmp(one_bit.data(), one_bit.size(), b));

    // 5-6-5 pixels widen by repeating their high bits: red 3 of 31 gives
    // 24 (rounding would give 25), green 33 of 63 gives 134, blue 31 255.
    std::vector<std::uint8_t> pixel;
    for (std::uint32_t v : { 40u, 1u, 1u })
        koz::put32(pixel, v);
    koz::put16(pixel, 1);
    koz::put16(pixel, 16);
    koz::put32(pixel, 3); // bit fields
    for (int i = 0; i < 5; ++i)
        koz::put32(pixel, 0);
    // With bit fields the three channel masks stand between the 40-byte header and the pixel.
    for (std::uint32_t mask : { 0xF800u, 0x07E0u, 0x001Fu })
        koz::put32(pixel, mask);
    // In bits, 3 is 00011 and becomes 00011000, which is 24; 33 is 100001 and becomes 10000110,
    // which is 134. The zero word written next pads the row to 4 bytes.
    koz::put16(pixel, (3u << 11) | (33u << 5) | 31u);
    koz::put16(pixel, 0);
    ASSERT_TRUE(koz::read_bmp(pixel.data(), pixel.size(), b));
    EXPECT_EQ(b.pixel(0, 0), koz::rgb(24, 134, 255));
}

} // namespace
