#include "kozsys1/draw/bmp_codec.h"
#include "kozsys1/draw/metafile_player.h"
#include "kozsys1/draw/png_io.h"
#include "kozsys1/picture/metafile_picture.h"
#include "kozsys1/picture/picture.h"

#include <gtest/gtest.h>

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
        const std::uint16_t header[9] = { 1, 9, 0x0300, 0, 0, 0, 2, 0, 0 };
        for (std::uint16_t w : header)
            koz::put16(bytes, w);
    }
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
    EXPECT_EQ(int(b.pixel(49, 49) == koz::rgb(255, 0, 0)), 0) << "the record's own map mode 8 wins";

    // Saved and restored state: the brush selected after SaveDC goes away.
    Wmf s;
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
    length_past_end.bytes[18] = 0xFF;
    length_past_end.bytes[19] = 0x7F;
    cases.push_back({ "record length past the data", length_past_end.bytes });
    Wmf zero_length;
    zero_length.bytes.insert(zero_length.bytes.end(), { 0, 0, 0, 0, 0x13, 0x02 });
    cases.push_back({ "record length zero", zero_length.bytes });
    Wmf short_text;
    short_text.record(0x0521, { 200, 0x4141 }).end();
    cases.push_back({ "text longer than its record", short_text.bytes });
    Wmf poly_poly;
    poly_poly.record(0x0538, { 2, 3, 30000, 0, 0, 1, 1, 2, 2 }).end();
    cases.push_back({ "poly-polygon counts past the record", poly_poly.bytes });
    Wmf no_end = good;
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
    EXPECT_EQ(dib.COPYNUMBERFROM(10, MEMLONG), 1080);
    EXPECT_EQ(dib.COPYNUMBERFROM(28, MEMSHORT), 8);
    EXPECT_EQ(dib.COPYNUMBERFROM(18, MEMLONG), 94);
    TPICTURE picture;
    ASSERT_TRUE(picture.SETPICTURE(dib, 1));
    EXPECT_EQ(picture.bitmap().pixel(23, 16), koz::rgb(255, 0, 0));
    TMEMBLOCK untouched;
    untouched.APPENDNSTRING("keep", 1);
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
    const std::uint8_t rows[] = { 0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0 };
    dib.insert(dib.end(), rows, rows + sizeof rows);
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
