#include "rtf_test_util.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

using rtf_test::describe;
using rtf_test::read_all;

namespace {

// A player that records what the reader hands it and paints the picture
// in one colour, so the tests can follow the picture path to its token.
struct Played {
    std::vector<std::uint8_t> data;
    int mode { 0 };
    long width { 0 };
    long height { 0 };
    int calls { 0 };
};
Played played;

bool recording_player(const std::uint8_t *data, std::size_t size, int mode, long width, long height, TMEMBLOCK &dib)
{
    played.data.assign(data, data + size);
    played.mode = mode;
    played.width = width;
    played.height = height;
    ++played.calls;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0x0000FF);
    return koz::pack_picture_dib(pixels.data(), width, height, dib);
}

class RtfPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        played = Played {};
        m_before = koz::set_metafile_player(recording_player);
    }
    void TearDown() override { koz::set_metafile_player(m_before); }

private:
    koz::MetafilePlayer m_before { nullptr };
};

std::uint32_t le32(const std::uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }

TEST_F(RtfPicture, AMetafileBecomesAPictureToken)
{
    TIMPORTRTF reader;
    TMEMBLOCK source;
    source.APPENDNSTRING("{\\rtf1 {\\pict\\wmetafile8\\picw100\\pich50\\picwgoal1440\\pichgoal720\r\n0102\r\n ab C8\r\n}after}", 1);
    ASSERT_TRUE(reader.BEGIN(&source));
    TTOKEN token;
    ASSERT_TRUE(reader.TOKEN(&token));
    ASSERT_EQ(token.kind, koz::token::picture);
    EXPECT_EQ(played.data, (std::vector<std::uint8_t> { 0x01, 0x02, 0xab, 0xc8 }));
    EXPECT_EQ(played.mode, 8);
    // 1440 twips are one inch: 96 pixels; 720 twips 48.
    EXPECT_EQ(token.value, 96 | (48 << 16));
    ASSERT_NE(token.picture, nullptr);
    const std::uint8_t *dib = token.picture;
    EXPECT_EQ(dib[0], 'B');
    EXPECT_EQ(dib[1], 'M');
    EXPECT_EQ(le32(dib + 10), 1080u);
    EXPECT_EQ(le32(dib + 18), 96u);
    EXPECT_EQ(le32(dib + 22), 48u);
    EXPECT_EQ(dib[28], 8);
    EXPECT_EQ(le32(dib + 34), 96u * 48u);
    // Every pixel is the table's pure red, whose entry holds blue, green, red.
    std::uint8_t red = koz::nearest_picture_colour(0x0000FF);
    EXPECT_EQ(dib[1080], red);
    EXPECT_EQ(dib[54 + red * 4 + 2], 255);
    EXPECT_EQ(dib[54 + red * 4 + 1], 0);
    ASSERT_TRUE(reader.TOKEN(&token));
    EXPECT_EQ(describe({ { token.kind, token.value, token.text, token.tab, false } }), "text'after' ");
}

TEST_F(RtfPicture, SizesHeadersAndData)
{
    struct Case {
        const char *group;
        bool played;
        long width;
        long height;
        std::vector<std::uint8_t> data;
    } cases[] = {
        // Without a goal size, \picw and \pich in hundredths of a millimetre.
        { "{\\pict\\wmetafile8\\picw2540\\pich5080 ff}", true, 96, 192, { 0xff } },
        // Without any size the picture is skipped.
        { "{\\pict\\wmetafile8 ff}", false, 0, 0, {} },
        // The size goes through 96 / 72 / 20 in that order.
        { "{\\pict\\wmetafile1\\picwgoal100\\pichgoal20 00}", true, 6, 1, { 0 } },
        { "{\\pict\\wmetafile8\\picwgoal99999999\\pichgoal20 00}", false, 0, 0, {} },
        // Upper-case digits are taken; another byte ends the data.
        { "{\\pict\\wmetafile8\\picwgoal20\\pichgoal20 0A0bzz99}", true, 1, 1, { 0x0a, 0x0b } },
        { "{\\pict\\wmetafile8\\picwgoal20\\pichgoal20 1}", true, 1, 1, {} },
        // The second word of a pair is not the one expected.
        { "{\\pict\\wmetafile8\\picwgoal20\\picbpp8 ab}", false, 0, 0, {} },
        { "{\\pict\\wmetafile8\\picbmp\\picbpp8\\picwgoal20\\pichgoal40 ab}", true, 1, 2, { 0xab } },
        // The most common writer: the kind word last, a group of picture
        // properties first, scales in per cent.
        { "{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\picscalex50\\picscaley200\\picw10\\pich10\\picwgoal300\\pichgoal300"
          "\\wmetafile8\\bliptag5{\\*\\blipuid 00ff}0102}",
            true, 10, 40, { 0x01, 0x02 } },
        { "{\\pict\\picwgoal15\\pichgoal15\\wmetafile1 ab}", true, 1, 1, { 0xab } },
        // Binary data behind \bin.
        { "{\\pict\\wmetafile8\\picwgoal15\\pichgoal15\\bin3 {}\\}", true, 1, 1, { '{', '}', '\\' } },
    };
    for (const Case &c : cases) {
        played = Played {};
        auto tokens = read_all(std::string("{\\rtf1 ") + c.group + "z}", false);
        EXPECT_EQ(played.calls, c.played ? 1 : 0) << c.group;
        if (c.played) {
            EXPECT_EQ(played.width, c.width) << c.group;
            EXPECT_EQ(played.height, c.height) << c.group;
            EXPECT_EQ(played.data, c.data) << c.group;
        }
        ASSERT_FALSE(tokens.empty()) << c.group;
        EXPECT_EQ(tokens.back().text, "z") << c.group;
    }
}

TEST_F(RtfPicture, OnlyThePicturesOwnBraceIsConsumed)
{
    EXPECT_EQ(describe(read_all("{\\rtf1 {\\b {\\pict\\wmetafile8\\picwgoal20\\pichgoal20 00}}x}", false)),
        "group_start bold=1 picture=65537 group_end text'x' ");
}

TEST_F(RtfPicture, OtherPicturesAndBadMappingModes)
{
    // A PNG picture is skipped and reading goes on.
    EXPECT_EQ(describe(read_all("{\\rtf1 {\\pict\\pngblip\\picw4\\pich2 89504e47{\\x}}after}", false)), "text'after' ");
    EXPECT_EQ(played.calls, 0);
    // A mapping mode outside 1 to 8, or none, plays as anisotropic.
    for (const char *kind : { "\\wmetafile9", "\\wmetafile" }) {
        played = Played {};
        EXPECT_EQ(describe(read_all(std::string("{\\rtf1 {\\pict") + kind + "\\picwgoal20\\pichgoal20 00}after}", false)),
            "picture=65537 text'after' ")
            << kind;
        EXPECT_EQ(played.mode, 8) << kind;
    }
}

TEST(RtfPictureUnplayable, AMetafileThatCannotBePlayedIsSkipped)
{
    // The built-in player cannot play this one: no token of its own, and
    // the text behind it still arrives.
    koz::MetafilePlayer before = koz::set_metafile_player(nullptr);
    EXPECT_EQ(
        describe(read_all("{\\rtf1 a{\\pict\\wmetafile8\\picwgoal1440\\pichgoal1440 0100090000}b}")), "text'a' nothing text'b' nothing ");
    koz::set_metafile_player(before);
}

// A metafile that a drawing program exported, embedded the way word
// processors embed pictures, read with the built-in player: the token's
// bitmap shows the drawing (a red rectangle at the top left, a blue ellipse
// at the top right, a green triangle at the bottom left).
TEST(RtfPictureReal, AnExportedMetafileIsPlayedIntoTheToken)
{
    std::ifstream in(KOZ_METAFILES "/shapes.wmf", std::ios::binary);
    std::vector<unsigned char> wmf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(wmf.size(), 22u);
    std::string rtf = "{\\rtf1 {\\pict\\wmetafile8\\picw4972\\pich2855\\picwgoal2819\\pichgoal1619\n";
    static const char hex[] = "0123456789abcdef";
    for (std::size_t i = 22; i < wmf.size(); ++i) { // without the placeable header, as RTF stores it
        rtf += hex[wmf[i] >> 4];
        rtf += hex[wmf[i] & 15];
        if (i % 64 == 63)
            rtf += "\n";
    }
    rtf += "}after}";
    TMEMBLOCK source;
    source.APPENDNSTRING(rtf.c_str(), 1);
    TIMPORTRTF reader;
    ASSERT_TRUE(reader.BEGIN(&source));
    TTOKEN token;
    ASSERT_TRUE(reader.TOKEN(&token));
    ASSERT_EQ(token.kind, koz::token::picture);
    ASSERT_NE(token.picture, nullptr);
    const std::uint8_t *dib = token.picture;
    long width = static_cast<long>(le32(dib + 18));
    long height = static_cast<long>(le32(dib + 22));
    EXPECT_EQ(width, 187); // 2819 twips at 96 pixels an inch
    EXPECT_EQ(height, 107);
    long stride = (width + 3) & ~3L;
    auto colour_at = [&](long x, long y) {
        const std::uint8_t *entry = dib + 54 + 4 * dib[1080 + (height - 1 - y) * stride + x];
        return std::array<int, 3> { entry[2], entry[1], entry[0] };
    };
    // Count strongly coloured pixels in each quarter of the picture.
    auto count = [&](long x0, long y0, int channel) {
        int n = 0;
        for (long y = y0; y < y0 + height / 2; ++y)
            for (long x = x0; x < x0 + width / 2; ++x) {
                auto c = colour_at(x, y);
                bool strong = c[channel] > 120;
                for (int other = 0; other < 3; ++other)
                    strong = strong && (other == channel || c[other] < 100);
                n += strong;
            }
        return n;
    };
    long quarter = (width / 2) * (height / 2);
    EXPECT_GT(count(0, 0, 0), quarter / 8) << "red rectangle at the top left";
    EXPECT_GT(count(width / 2, 0, 2), quarter / 8) << "blue ellipse at the top right";
    EXPECT_GT(count(0, height / 2, 1), quarter / 16) << "green triangle at the bottom left";
    EXPECT_EQ(count(width / 2, 0, 0), 0) << "no red on the right";
    ASSERT_TRUE(reader.TOKEN(&token));
    EXPECT_EQ(token.kind, koz::token::text);
}

TEST(RtfPicturePacking, LayoutOfThePackedBitmap)
{
    // Three by two pixels, top row first: rows are stored bottom row first,
    // each padded to four bytes.
    const std::uint32_t pixels[] = { 0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x808080 };
    TMEMBLOCK dib;
    ASSERT_TRUE(koz::pack_picture_dib(pixels, 3, 2, dib));
    const auto *p = reinterpret_cast<const std::uint8_t *>(dib.PTR(0));
    long row_estimate = 3 + 5 - 3;
    EXPECT_EQ(dib.GETMEMLENGTH(), row_estimate * 2 + 1082);
    EXPECT_EQ(le32(p + 2), static_cast<std::uint32_t>(dib.GETMEMLENGTH()));
    EXPECT_EQ(le32(p + 14), 40u);
    EXPECT_EQ(p[26], 1);
    EXPECT_EQ(le32(p + 34), 8u);
    const std::uint8_t *bottom = p + 1080;
    const std::uint8_t *top = p + 1084;
    EXPECT_EQ(koz::picture_palette_colour(top[0]), 0x000000u);
    EXPECT_EQ(koz::picture_palette_colour(top[1]), 0xFFFFFFu);
    EXPECT_EQ(koz::picture_palette_colour(top[2]), 0x0000FFu);
    EXPECT_EQ(koz::picture_palette_colour(bottom[0]), 0x00FF00u);
    EXPECT_EQ(koz::picture_palette_colour(bottom[1]), 0xFF0000u);
    // Mid grey is nearer one of the greys than any cube colour.
    EXPECT_GE(bottom[2], 216);
    EXPECT_FALSE(koz::pack_picture_dib(pixels, 0, 2, dib));
    EXPECT_FALSE(koz::pack_picture_dib(pixels, koz::max_picture_side + 1, 1, dib));
}

} // namespace
