/*
 * Checks, byte for byte, the rich text that TEXPORTRTF puts into a TMEMBLOCK. A writer takes its
 * fonts, colours and default font first, then BEGIN writes the header, TOKEN appends what one
 * token stands for, and END closes the document. Tokens come from make, and body_of runs them
 * through a writer and hands back only what they added. The same writer can be started again on
 * another block and keeps its fonts and colours, which several tests depend on. The picture tests
 * build their bitmaps in memory and pass them by pointer.
 */
#include "rtf_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The font and colour tables are written even when nothing was added to them. The lone semicolon
// after \colortbl is the table's entry 0, the automatic colour, so added colours are numbered from
// 1.
const std::string empty_header
    = "{\\rtf1\\ansi\\ansicpg1252\r\n\r\n{\\fonttbl\r\n}\r\n\r\n{\\colortbl;\r\n}\r\n\r\n"
      "{\\info\r\n{\\author KOZ}\r\n{\\version1}\r\n{\\nofpages0}\r\n{\\nofwords0}\r\n{\\nofchars0}\r\n}\r\n\r\n";
const std::string body_start = "\\sectd\r\n\r\n\\pard\\plain\r\n";

// The length comes from the block and not from a terminator, so a zero byte inside the block
// reaches the string. The check on END needs this.
std::string contents(const TMEMBLOCK &block) { return std::string(block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH())); }

TTOKEN make(int kind, long value = 0, const char *text = "")
{
    TTOKEN t;
    t.kind = static_cast<std::int16_t>(kind);
    t.value = static_cast<std::int32_t>(value);
    // Text longer than the field is cut to one byte less than its size, and shorter text is padded
    // with zeros up to there.
    std::strncpy(t.text, text, sizeof t.text - 1);
    return t;
}

// What the writer appends for the tokens, behind the body's start.
std::string body_of(TEXPORTRTF &writer, std::vector<TTOKEN> tokens)
{
    TMEMBLOCK out;
    writer.BEGIN(&out);
    TTOKEN start = make(koz::token::document_start);
    writer.TOKEN(&start);
    // Measured after the document_start token, so that neither the header nor the start of the
    // body shows up in the result. END is not called here, so no closing brace does either.
    long from = out.GETMEMLENGTH();
    for (TTOKEN &t : tokens)
        writer.TOKEN(&t);
    return contents(out).substr(static_cast<std::size_t>(from));
}

TEST(RtfWriter, HeaderWithoutFontsAndColours)
{
    TEXPORTRTF writer;
    TMEMBLOCK out;
    // BEGIN has to replace what the block already holds; if it appended, the old contents would
    // stand before the header.
    out.APPENDNSTRING("old contents", 0);
    writer.BEGIN(&out);
    EXPECT_EQ(contents(out), empty_header);
    writer.END();
    // The zero byte behind the closing brace counts towards the block's length.
    EXPECT_EQ(contents(out), empty_header + "}" + std::string(1, '\0'));
}

TEST(RtfWriter, HeaderWithFontsColoursAndDefaultFont)
{
    TEXPORTRTF writer;
    writer.ADDFONT(0, "fswiss", "Arial");
    writer.ADDFONT(7, "froman", "Times New Roman");
    writer.ADDCOLOR(255, 0, 0);
    writer.ADDCOLOR(0, 128, 255);
    // This is the id given to ADDFONT and not a position in the table: 7 is the second font here
    // and gives \deff7, on a line of its own before the font table.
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
    // A null line means that the id is refused and the header stays as it is without a default
    // font. 0 and 255 are the outermost ids tried that are accepted.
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
    // Tab stops carry their data in the tab member and not in value, so make cannot fill them in.
    // Alignments 2, 3 and 4 give \tqc, \tqr and \tqdec, and the leader goes out before the
    // position.
    TTOKEN tab_centre_dots = make(koz::token::tab_stop);
    tab_centre_dots.tab.position = 1440;
    tab_centre_dots.tab.alignment = 2;
    tab_centre_dots.tab.leaderchar = '.';
    TTOKEN tab_right_line = make(koz::token::tab_stop);
    tab_right_line.tab.position = 10;
    tab_right_line.tab.alignment = 3;
    tab_right_line.tab.leaderchar = '_';
    TTOKEN tab_decimal_hyphen = make(koz::token::tab_stop);
    tab_decimal_hyphen.tab.position = 20;
    tab_decimal_hyphen.tab.alignment = 4;
    tab_decimal_hyphen.tab.leaderchar = '-';
    TTOKEN tab_left_other = make(koz::token::tab_stop);
    tab_left_other.tab.position = 30;
    // A leader that is none of the three above comes out as dots, and an alignment that is not set
    // writes no word at all.
    tab_left_other.tab.leaderchar = '=';
    struct Case {
        TTOKEN token;
        const char *rtf;
    } cases[] = {
        { make(koz::token::line_break), "\r\n" },
        { make(koz::token::nothing), "" },
        { make(koz::token::group_start), "" },
        { make(koz::token::group_end), "" },
        { make(koz::token::default_tab_width, 720), "" },
        { make(101, 5, "x"), "" },
        { make(koz::token::text, 0, "plain text"), "plain text" },
        { make(koz::token::text, 0, "{"), "\\{" },
        { make(koz::token::text, 0, "}x"), "\\}x" },
        { make(koz::token::text, 0, "\\"), "\\\\" },
        { make(koz::token::text, 0, "a{b}c\\d"), "a\\{b\\}c\\\\d" },
        { make(koz::token::text, 0, "Caf\xe9 \x93q\x94"), "Caf\\'e9 \\'93q\\'94" },
        { make(koz::token::text, 0, ""), "" },
        { make(koz::token::paragraph_end), "\\par\r\n" },
        { make(koz::token::optional_hyphen), "\\-" },
        { make(koz::token::tab_character), "\\tab " },
        { make(koz::token::page_number), "\\chpgn " },
        { make(koz::token::date), "\\chdate " },
        { make(koz::token::date_second_form), "\\chdate " },
        { make(koz::token::time), "\\chtime " },
        { make(koz::token::plain, 3, "Arial"), "\\plain " },
        { make(koz::token::font_size, 240), "\\fs24 " },
        { make(koz::token::font_size, 235), "\\fs23 " },
        { make(koz::token::bold, 1), "\\b " },
        { make(koz::token::bold, 0), "\\b0 " },
        { make(koz::token::italic, 2), "\\i " },
        { make(koz::token::italic, 0), "\\i0 " },
        { make(koz::token::underline, 1), "\\ul " },
        { make(koz::token::underline, 0), "\\ul0 " },
        { make(koz::token::strike, 1), "\\strike " },
        { make(koz::token::strike, 0), "\\strike0 " },
        { make(koz::token::hidden, 1), "\\v " },
        { make(koz::token::hidden, 0), "\\v0 " },
        { make(koz::token::vertical_offset, -60), "\\dn6 " },
        { make(koz::token::vertical_offset, 5), "\\up0 " },
        { make(koz::token::vertical_offset, -5), "\\up0 " },
        { make(koz::token::vertical_offset, 30), "\\up3 " },
        { make(koz::token::shadow, 1), "\\shad " },
        { make(koz::token::shadow, 0), "\\shad0 " },
        { make(koz::token::expand, 10), "\\expnd2 " },
        { make(koz::token::expand, -7), "\\expnd-1 " },
        { make(koz::token::paragraph_plain), "\\pard " },
        { make(koz::token::left_indent, 720), "\\li720 " },
        { make(koz::token::right_indent, -20), "\\ri-20 " },
        { make(koz::token::first_indent, -360), "\\fi-360 " },
        { make(koz::token::alignment, 0), "\\ql " },
        { make(koz::token::alignment, 1), "\\qc " },
        { make(koz::token::alignment, 2), "\\qr " },
        { make(koz::token::alignment, 3), "\\qj " },
        { make(koz::token::alignment, 4), "\\qj " },
        { make(koz::token::alignment, 5), "" },
        { make(koz::token::line_spacing, 240), "\\sl240 " },
        { make(koz::token::space_before, 120), "\\sb120 " },
        { make(koz::token::space_after, 60), "\\sa60 " },
        { make(koz::token::border, 2), "\\brdrt " },
        { make(koz::token::border, 64 | 8), "\\brdrb \\brdrsh " },
        { make(koz::token::border, 1 | 4), "\\brdrl \\brdrr " },
        { make(koz::token::border, 15 | 16), "\\box \\brdrs " },
        { make(koz::token::border, 64), "\\brdrsh " },
        { make(koz::token::border, 16 | 32 | 128 | 256), "\\brdrs \\brdrth \\brdrdb \\brdrdot " },
        { tab_centre_dots, "\\tqc \\tldot \\tx1440 " },
        { tab_right_line, "\\tqr \\tlul \\tx10 " },
        { tab_decimal_hyphen, "\\tqdec \\tlhyph \\tx20 " },
        { tab_left_other, "\\tldot \\tx30 " },
        { make(koz::token::picture), "" },
    };
    // Each case gets its own writer, so nothing that one token leaves behind in a writer can
    // change the next result.
    for (Case &c : cases) {
        TEXPORTRTF writer;
        EXPECT_EQ(body_of(writer, { c.token }), c.rtf) << "kind " << c.token.kind << " value " << c.token.value;
    }
}

TEST(RtfWriter, FontsAndColoursAreLookedUp)
{
    TEXPORTRTF writer;
    // A font is found by the first added name that matches, even if only its beginning does:
    // "Arial" stops at "Arial Narrow", id 4, and never gets to the exact name with id 5. Case is
    // ignored, but "Timesx" is longer than "Times" and finds nothing.
    writer.ADDFONT(4, "fswiss", "Arial Narrow");
    writer.ADDFONT(5, "fswiss", "Arial");
    writer.ADDFONT(6, "froman", "Times");
    writer.ADDCOLOR(255, 0, 0);
    writer.ADDCOLOR(0x110, 0x220, 0x330); // only the low bytes take part
    EXPECT_EQ(body_of(writer, { make(koz::token::font, 0, "Arial") }), "\\f4 ");
    EXPECT_EQ(body_of(writer, { make(koz::token::font, 0, "times") }), "\\f6 ");
    EXPECT_EQ(body_of(writer, { make(koz::token::font, 0, "Timesx") }), "");
    EXPECT_EQ(body_of(writer, { make(koz::token::font, 0, "Courier") }), "");
    // Red is the low byte and blue the third, so 0x302010 is red 0x10, green 0x20, blue 0x30. That
    // is what the second colour keeps of its values, hence \cf2. A value with anything in the top
    // byte matches no colour.
    EXPECT_EQ(body_of(writer, { make(koz::token::text_colour, 0x302010) }), "\\cf2 ");
    EXPECT_EQ(body_of(writer, { make(koz::token::background_colour, 0x0000FF) }), "\\cb1 ");
    EXPECT_EQ(body_of(writer, { make(koz::token::text_colour, 0x01302010) }), "");
    EXPECT_EQ(body_of(writer, { make(koz::token::text_colour, 0x00FF00) }), "");
    // A font added after BEGIN is not in the header but is still found.
    TMEMBLOCK out;
    writer.BEGIN(&out);
    writer.ADDFONT(9, "fmodern", "Courier");
    TTOKEN courier = make(koz::token::font, 0, "Courier");
    writer.TOKEN(&courier);
    EXPECT_EQ(contents(out).find("Courier;"), std::string::npos);
    EXPECT_NE(contents(out).find("\\f9 "), std::string::npos);
}

TEST(RtfWriter, LinesWrapBetweenTokens)
{
    TEXPORTRTF writer;
    std::vector<TTOKEN> tokens;
    for (int i = 0; i < 200; ++i)
        tokens.push_back(make(koz::token::bold, i % 2));
    // One token longer than a whole line, to show that the writer does not break inside a token.
    tokens.push_back(make(koz::token::text, 0, std::string(300, 'x').c_str()));
    tokens.push_back(make(koz::token::bold, 1));
    std::string body = body_of(writer, tokens);
    std::size_t start = 0;
    std::vector<std::string> lines;
    for (std::size_t at; (at = body.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(body.substr(start, at - start));
    lines.push_back(body.substr(start));
    ASSERT_GE(lines.size(), 3u);
    // The last line is left out, as nothing forces it to be full.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        // A line ends with the first token that takes it past 250 bytes.
        EXPECT_GT(lines[i].size(), 250u) << i;
        if (lines[i].find('x') == std::string::npos) {
            // The longest bold token, "\b0 ", has four bytes. A line at 250 may still take one
            // more, which gives 254.
            EXPECT_LE(lines[i].size(), 254u) << i;
        }
        // In RTF a backslash right before a line break means a new paragraph, so a line ending in
        // one would change the document.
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
    // With a shorter header the last check would prove nothing, since it needs the line count that
    // BEGIN carries over to be past 250 already.
    ASSERT_GT(header_size, 250u);
    TTOKEN bold = make(koz::token::bold, 1);
    writer.TOKEN(&bold);
    EXPECT_EQ(contents(out).substr(header_size), "\\b \r\n");
}

// A packed 8-bit bitmap of the given size whose pixel bytes count up from
// first; image_size is stored as given.
std::vector<std::uint8_t> bitmap(std::int32_t width, std::int32_t height, std::uint32_t image_size, std::uint8_t first)
{
    // The pixels start at 1080: 14 bytes of file header, 40 of bitmap header and 256 palette
    // entries of 4 bytes make 1078, rounded up to a multiple of 4. The palette stays black.
    std::vector<std::uint8_t> dib(1080 + image_size, 0);
    // Writes a number low byte first, as the bitmap format wants it: 1080 is 0x438 and becomes 38
    // 04 00 00.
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
    // The values wrap after 255, so a large image repeats its bytes.
    for (std::uint32_t i = 0; i < image_size; ++i)
        dib[1080 + i] = static_cast<std::uint8_t>(first + i);
    return dib;
}

TEST(RtfWriter, Pictures)
{
    TEXPORTRTF writer;
    std::vector<std::uint8_t> small = bitmap(2, 2, 8, 200);
    // The low half of value is the width and the high half the height at which the picture is
    // shown, in pixels. Each pixel counts 15 twips, as at 96 dots per inch: 30 gives \picwgoal450
    // and 40 gives \pichgoal600.
    TTOKEN picture = make(koz::token::picture, 30 | (40 << 16));
    // The token holds a bare pointer, so the vector has to live until body_of has returned.
    picture.picture = small.data();
    EXPECT_EQ(body_of(writer, { picture }),
        "\r\n{\\pict\\wbitmap0\\picw2\\pich2\\wbmbitspixel8\\wbmplanes1\\wbmwidthbytes4\\picwgoal450\\pichgoal600\r\n"
        "c8c9cacbcccdcecf}\r\n");

    // The bytes in a row are the image size divided by the height, 8 / 2 = 4 above. A height of 0
    // must give 0 and not a division by zero.
    std::vector<std::uint8_t> flat = bitmap(3, 0, 2, 0);
    picture.picture = flat.data();
    EXPECT_NE(body_of(writer, { picture }).find("\\wbmwidthbytes0\\"), std::string::npos);

    // Long data is broken into lines of a little over 250 bytes.
    std::vector<std::uint8_t> large = bitmap(100, 10, 1000, 0);
    picture.picture = large.data();
    std::string body = body_of(writer, { picture });
    // The search starts at 2 to step over the line break that opens the picture, and so finds the
    // one after the control words, where the hex digits begin.
    std::size_t data_start = body.find("\r\n", 2) + 2;
    std::string hex = body.substr(data_start, body.find('}') - data_start);
    std::size_t digits = 0;
    std::size_t start = 0;
    for (std::size_t at; (at = hex.find("\r\n", start)) != std::string::npos; start = at + 2) {
        // Digits come in pairs and a line ends once it is past 250, so it has 252 digits or 126
        // bytes. The 2000 digits make seven such lines and a rest of 236.
        EXPECT_EQ(at - start, 252u);
        digits += at - start;
    }
    digits += hex.size() - start;
    EXPECT_EQ(digits, 2000u);
}

} // namespace
