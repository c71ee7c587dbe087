#include "rtf_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const std::string empty_header
    = "{\\rtf1\\ansi\\ansicpg1252\r\n\r\n{\\fonttbl\r\n}\r\n\r\n{\\colortbl;\r\n}\r\n\r\n"
      "{\\info\r\n{\\author KOZ}\r\n{\\version1}\r\n{\\nofpages0}\r\n{\\nofwords0}\r\n{\\nofchars0}\r\n}\r\n\r\n";
const std::string body_start = "\\sectd\r\n\r\n\\pard\\plain\r\n";

std::string contents(const TMEMBLOCK &block) { return std::string(block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH())); }

TTOKEN make(int kind, long value = 0, const char *text = "")
{
    TTOKEN t;
    t.kind = static_cast<std::int16_t>(kind);
    t.value = static_cast<std::int32_t>(value);
    std::strncpy(t.text, text, sizeof t.text - 1);
    return t;
}

// What the writer appends for the tokens, behind the body's start.
std::string body_of(TEXPORTRTF &writer, std::vector<TTOKEN> tokens)
{
    TMEMBLOCK out;
    writer.BEGIN(&out);
    TTOKEN start = make(0);
    writer.TOKEN(&start);
    long from = out.GETMEMLENGTH();
    for (TTOKEN &t : tokens)
        writer.TOKEN(&t);
    return contents(out).substr(static_cast<std::size_t>(from));
}

TEST(RtfWriter, HeaderWithoutFontsAndColours)
{
    TEXPORTRTF writer;
    TMEMBLOCK out;
    out.APPENDNSTRING("old contents", 0);
    writer.BEGIN(&out);
    EXPECT_EQ(contents(out), empty_header);
    writer.END();
    EXPECT_EQ(contents(out), empty_header + "}" + std::string(1, '\0'));
}

TEST(RtfWriter, HeaderWithFontsColoursAndDefaultFont)
{
    TEXPORTRTF writer;
    writer.ADDFONT(0, "fswiss", "Arial");
    writer.ADDFONT(7, "froman", "Times New Roman");
    writer.ADDCOLOR(255, 0, 0);
    writer.ADDCOLOR(0, 128, 255);
    writer.DEFAULTFONTID(7);
    TMEMBLOCK out;
    writer.BEGIN(&out);
    EXPECT_EQ(contents(out),
        "{\\rtf1\\ansi\\ansicpg1252\r\n\r\n\\deff7\r\n{\\fonttbl\r\n{\\f0\\fswiss Arial;}\r\n{\\f7\\froman Times New Roman;}\r\n}\r\n\r\n"
        "{\\colortbl;\r\n\\red255\\green0\\blue0;\r\n\\red0\\green128\\blue255;\r\n}\r\n\r\n"
        "{\\info\r\n{\\author KOZ}\r\n{\\version1}\r\n{\\nofpages0}\r\n{\\nofwords0}\r\n{\\nofchars0}\r\n}\r\n\r\n");
}

TEST(RtfWriter, DefaultFontRange)
{
    struct Case {
        long id;
        const char *line;
    } cases[] = { { 0, "\\deff0\r\n" }, { 255, "\\deff255\r\n" }, { 256, nullptr }, { -5, nullptr } };
    for (const Case &c : cases) {
        TEXPORTRTF writer;
        writer.DEFAULTFONTID(c.id);
        TMEMBLOCK out;
        writer.BEGIN(&out);
        std::string header = contents(out);
        if (c.line == nullptr)
            EXPECT_EQ(header, empty_header) << c.id;
        else
            EXPECT_NE(header.find(c.line), std::string::npos) << c.id;
    }
}

TEST(RtfWriter, EachKindWritesItsControlWords)
{
    TTOKEN tab_centre_dots = make(409);
    tab_centre_dots.tab.position = 1440;
    tab_centre_dots.tab.alignment = 2;
    tab_centre_dots.tab.leaderchar = '.';
    TTOKEN tab_right_line = make(409);
    tab_right_line.tab.position = 10;
    tab_right_line.tab.alignment = 3;
    tab_right_line.tab.leaderchar = '_';
    TTOKEN tab_decimal_hyphen = make(409);
    tab_decimal_hyphen.tab.position = 20;
    tab_decimal_hyphen.tab.alignment = 4;
    tab_decimal_hyphen.tab.leaderchar = '-';
    TTOKEN tab_left_other = make(409);
    tab_left_other.tab.position = 30;
    tab_left_other.tab.leaderchar = '=';
    struct Case {
        TTOKEN token;
        const char *rtf;
    } cases[] = {
        { make(1), "\r\n" },
        { make(2), "" },
        { make(3), "" },
        { make(4), "" },
        { make(100, 720), "" },
        { make(101, 5, "x"), "" },
        { make(200, 0, "plain text"), "plain text" },
        { make(200, 0, "{"), "\\{" },
        { make(200, 0, "}x"), "\\}x" },
        { make(200, 0, "\\"), "\\\\" },
        { make(200, 0, "a{b}c\\d"), "a\\{b\\}c\\\\d" },
        { make(200, 0, "Caf\xe9 \x93q\x94"), "Caf\\'e9 \\'93q\\'94" },
        { make(200, 0, ""), "" },
        { make(201), "\\par\r\n" },
        { make(202), "\\-" },
        { make(203), "\\tab " },
        { make(204), "\\chpgn " },
        { make(205), "\\chdate " },
        { make(206), "\\chdate " },
        { make(207), "\\chtime " },
        { make(300, 3, "Arial"), "\\plain " },
        { make(302, 240), "\\fs24 " },
        { make(302, 235), "\\fs23 " },
        { make(303, 1), "\\b " },
        { make(303, 0), "\\b0 " },
        { make(304, 2), "\\i " },
        { make(304, 0), "\\i0 " },
        { make(305, 1), "\\ul " },
        { make(305, 0), "\\ul0 " },
        { make(306, 1), "\\strike " },
        { make(306, 0), "\\strike0 " },
        { make(307, 1), "\\v " },
        { make(307, 0), "\\v0 " },
        { make(310, -60), "\\dn6 " },
        { make(310, 5), "\\up0 " },
        { make(310, -5), "\\up0 " },
        { make(310, 30), "\\up3 " },
        { make(311, 1), "\\shad " },
        { make(311, 0), "\\shad0 " },
        { make(312, 10), "\\expnd2 " },
        { make(312, -7), "\\expnd-1 " },
        { make(400), "\\pard " },
        { make(401, 720), "\\li720 " },
        { make(402, -20), "\\ri-20 " },
        { make(403, -360), "\\fi-360 " },
        { make(404, 0), "\\ql " },
        { make(404, 1), "\\qc " },
        { make(404, 2), "\\qr " },
        { make(404, 3), "\\qj " },
        { make(404, 4), "\\qj " },
        { make(404, 5), "" },
        { make(405, 240), "\\sl240 " },
        { make(406, 120), "\\sb120 " },
        { make(407, 60), "\\sa60 " },
        { make(408, 2), "\\brdrt " },
        { make(408, 64 | 8), "\\brdrb \\brdrsh " },
        { make(408, 1 | 4), "\\brdrl \\brdrr " },
        { make(408, 15 | 16), "\\box \\brdrs " },
        { make(408, 64), "\\brdrsh " },
        { make(408, 16 | 32 | 128 | 256), "\\brdrs \\brdrth \\brdrdb \\brdrdot " },
        { tab_centre_dots, "\\tqc \\tldot \\tx1440 " },
        { tab_right_line, "\\tqr \\tlul \\tx10 " },
        { tab_decimal_hyphen, "\\tqdec \\tlhyph \\tx20 " },
        { tab_left_other, "\\tldot \\tx30 " },
        { make(208), "" },
    };
    for (Case &c : cases) {
        TEXPORTRTF writer;
        EXPECT_EQ(body_of(writer, { c.token }), c.rtf) << "kind " << c.token.kind << " value " << c.token.value;
    }
}

TEST(RtfWriter, FontsAndColoursAreLookedUp)
{
    TEXPORTRTF writer;
    writer.ADDFONT(4, "fswiss", "Arial Narrow");
    writer.ADDFONT(5, "fswiss", "Arial");
    writer.ADDFONT(6, "froman", "Times");
    writer.ADDCOLOR(255, 0, 0);
    writer.ADDCOLOR(0x110, 0x220, 0x330); // only the low bytes take part
    EXPECT_EQ(body_of(writer, { make(301, 0, "Arial") }), "\\f4 ");
    EXPECT_EQ(body_of(writer, { make(301, 0, "times") }), "\\f6 ");
    EXPECT_EQ(body_of(writer, { make(301, 0, "Timesx") }), "");
    EXPECT_EQ(body_of(writer, { make(301, 0, "Courier") }), "");
    EXPECT_EQ(body_of(writer, { make(308, 0x302010) }), "\\cf2 ");
    EXPECT_EQ(body_of(writer, { make(309, 0x0000FF) }), "\\cb1 ");
    EXPECT_EQ(body_of(writer, { make(308, 0x01302010) }), "");
    EXPECT_EQ(body_of(writer, { make(308, 0x00FF00) }), "");
    // A font added after BEGIN is not in the header but is still found.
    TMEMBLOCK out;
    writer.BEGIN(&out);
    writer.ADDFONT(9, "fmodern", "Courier");
    TTOKEN courier = make(301, 0, "Courier");
    writer.TOKEN(&courier);
    EXPECT_EQ(contents(out).find("Courier;"), std::string::npos);
    EXPECT_NE(contents(out).find("\\f9 "), std::string::npos);
}

TEST(RtfWriter, LinesWrapBetweenTokens)
{
    TEXPORTRTF writer;
    std::vector<TTOKEN> tokens;
    for (int i = 0; i < 200; ++i)
        tokens.push_back(make(303, i % 2));
    tokens.push_back(make(200, 0, std::string(300, 'x').c_str()));
    tokens.push_back(make(303, 1));
    std::string body = body_of(writer, tokens);
    std::size_t start = 0;
    std::vector<std::string> lines;
    for (std::size_t at; (at = body.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(body.substr(start, at - start));
    lines.push_back(body.substr(start));
    ASSERT_GE(lines.size(), 3u);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // A line ends with the first token that takes it past 250 bytes.
        EXPECT_GT(lines[i].size(), 250u) << i;
        if (lines[i].find('x') == std::string::npos) {
            EXPECT_LE(lines[i].size(), 254u) << i;
        }
        EXPECT_NE(lines[i].back(), '\\') << i;
    }
    EXPECT_NE(body.find(std::string(300, 'x') + "\r\n"), std::string::npos);
    // The first token after BEGIN is followed by a line break when the
    // header is longer than a line, as it is with a few fonts.
    writer.ADDFONT(0, "fswiss", "Arial");
    writer.ADDFONT(1, "froman", "Times New Roman");
    writer.ADDFONT(2, "fmodern", "Courier New");
    writer.ADDCOLOR(255, 0, 0);
    writer.ADDCOLOR(0, 0, 255);
    TMEMBLOCK out;
    writer.BEGIN(&out);
    std::size_t header_size = static_cast<std::size_t>(out.GETMEMLENGTH());
    ASSERT_GT(header_size, 250u);
    TTOKEN bold = make(303, 1);
    writer.TOKEN(&bold);
    EXPECT_EQ(contents(out).substr(header_size), "\\b \r\n");
}

// A packed 8-bit bitmap of the given size whose pixel bytes count up from
// first; image_size is stored as given.
std::vector<std::uint8_t> bitmap(std::int32_t width, std::int32_t height, std::uint32_t image_size, std::uint8_t first)
{
    std::vector<std::uint8_t> dib(1080 + image_size, 0);
    auto put = [&dib](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            dib[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    dib[0] = 'B';
    dib[1] = 'M';
    put(2, static_cast<std::uint32_t>(dib.size()), 4);
    put(10, 1080, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(34, image_size, 4);
    for (std::uint32_t i = 0; i < image_size; ++i)
        dib[1080 + i] = static_cast<std::uint8_t>(first + i);
    return dib;
}

TEST(RtfWriter, Pictures)
{
    TEXPORTRTF writer;
    std::vector<std::uint8_t> small = bitmap(2, 2, 8, 200);
    TTOKEN picture = make(208, 30 | (40 << 16));
    picture.picture = small.data();
    EXPECT_EQ(body_of(writer, { picture }),
        "\r\n{\\pict\\wbitmap0\\picw2\\pich2\\wbmbitspixel8\\wbmplanes1\\wbmwidthbytes4\\picwgoal450\\pichgoal600\r\n"
        "c8c9cacbcccdcecf}\r\n");

    std::vector<std::uint8_t> flat = bitmap(3, 0, 2, 0);
    picture.picture = flat.data();
    EXPECT_NE(body_of(writer, { picture }).find("\\wbmwidthbytes0\\"), std::string::npos);

    // Long data is broken into lines of a little over 250 bytes.
    std::vector<std::uint8_t> large = bitmap(100, 10, 1000, 0);
    picture.picture = large.data();
    std::string body = body_of(writer, { picture });
    std::size_t data_start = body.find("\r\n", 2) + 2;
    std::string hex = body.substr(data_start, body.find('}') - data_start);
    std::size_t digits = 0;
    std::size_t start = 0;
    for (std::size_t at; (at = hex.find("\r\n", start)) != std::string::npos; start = at + 2) {
        EXPECT_EQ(at - start, 252u);
        digits += at - start;
    }
    digits += hex.size() - start;
    EXPECT_EQ(digits, 2000u);
}

} // namespace
