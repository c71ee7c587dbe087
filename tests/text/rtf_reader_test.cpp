#include "rtf_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

using rtf_test::describe;
using rtf_test::read_all;

namespace {

std::string doc(const std::string &body) { return "{\\rtf1\\ansi " + body + "}"; }

TEST(RtfReader, BeginChecksTheOpeningBraceAndVersion)
{
    struct Case {
        const char *text;
        bool ok;
    } cases[] = {
        { "{\\rtf1\\ansi x}", true },
        { "{\\rtf1 x}", true },
        { "\r\n{\\rtf1}", true },
        { "{\\rtf2\\ansi x}", false },
        { "\\rtf1\\ansi x}", false },
        { "{\\rtf\\ansi x}", true },
        { "{\\rtf0 x}", false },
        { "{\\ansi\\rtf1 x}", false },
        { "{", false },
        { "", false },
    };
    for (const Case &c : cases) {
        TIMPORTRTF reader;
        bool began = false;
        read_all(reader, c.text, true, &began);
        EXPECT_EQ(began, c.ok) << c.text;
    }
    TIMPORTRTF reader;
    EXPECT_FALSE(reader.BEGIN(nullptr));
}

TEST(RtfReader, FullTokenSequenceOfAGroup)
{
    // Every call yields a token, those of kind 2 included; the document's
    // own closing brace gives kind 2 and the next call returns false.
    EXPECT_EQ(describe(read_all("{\\rtf1 {\\b bold}}")), "group_start bold=1 text'bold' group_end nothing ");
    TIMPORTRTF reader;
    TMEMBLOCK source;
    source.APPENDNSTRING("{\\rtf1 a}", 1);
    ASSERT_TRUE(reader.BEGIN(&source));
    TTOKEN token;
    EXPECT_TRUE(reader.TOKEN(&token));
    EXPECT_EQ(token.kind, koz::token::text);
    EXPECT_TRUE(reader.TOKEN(&token));
    EXPECT_EQ(token.kind, koz::token::nothing);
    EXPECT_FALSE(reader.TOKEN(&token));
    EXPECT_FALSE(reader.TOKEN(&token));
}

TEST(RtfReader, ControlWordsGiveTheirTokens)
{
    struct Case {
        const char *body;
        const char *tokens;
    } cases[] = {
        // Character formatting.
        { "\\b x", "bold=1 text'x' " },
        { "\\b0 x", "bold text'x' " },
        { "\\i\\i0\\ul\\ulw\\uld\\uldb\\ul0", "italic=1 italic underline=1 underline=1 underline=1 underline=1 underline " },
        { "\\strike\\v\\shad\\shad0", "strike=1 hidden=1 shadow=1 shadow " },
        { "\\ul\\ulnone", "underline=1 underline " },
        { "\\outl\\scaps\\caps\\revised\\cs1\\cchs2", "" },
        { "\\fs24", "font_size=240 " },
        { "\\dn6", "vertical_offset=-60 " },
        { "\\up3", "vertical_offset=30 " },
        { "\\super\\sub", "vertical_offset=5 vertical_offset=-5 " },
        { "\\expnd-2", "expand=-10 " },
        { "\\plain", "plain=1 " },
        // Special characters and fields.
        { "\\par\\tab\\chpgn\\chdate\\chtime", "paragraph_end tab_character page_number date time " },
        // Breaks keep the words on either side apart: cells as tabs, the
        // others as paragraph ends.
        { "a\\line b\\page c\\sect d\\column e\\cell f\\row",
            "text'a' paragraph_end text'b' paragraph_end text'c' paragraph_end text'd' paragraph_end text'e' tab_character text'f' "
            "paragraph_end " },
        { "\\chftn\\chatn", "" },
        { "\\lquote\\rquote\\ldblquote\\rdblquote\\endash\\emdash", "text'\x91' text'\x92' text'\x93' text'\x94' text'\x96' text'\x97' " },
        // Escapes become plain characters; of the control symbols, \~ is a
        // non-breaking space, \_ a hyphen and \- an optional hyphen.
        { "\\'e9\\'C9", "text'\xe9' text'\xc9' " },
        { "\\{\\}\\\\", "text'{' text'}' text'\\' " },
        { "a\\~b\\-c\\_d\\|\\:", "text'a' text'\xa0' text'b' optional_hyphen text'c' text'-' text'd' text'|' text':' " },
        { "\\'4", "text'\x04' " },
        // Unicode characters: the ANSI byte, its stand-in passed over.
        { "Caf\\u233?s", "text'Caf' text'\xe9' text's' " },
        { "\\u8220\\'93y", "text'\x93' text'y' " },
        { "\\uc2\\u233 ab c", "text'\xe9' text' c' " },
        { "\\uc0\\u8212 x", "text'\x97' text'x' " },
        { "\\u20320?z", "text'?z' " },
        { "\\u233{\\b x}", "text'\xe9' group_start bold=1 text'x' group_end " },
        // Paragraph formatting.
        { "\\pard\\ql\\qc\\qr\\qj", "paragraph_plain alignment alignment=1 alignment=2 alignment=4 " },
        { "\\li720\\ri-20\\fi-360", "left_indent=720 right_indent=-20 first_indent=-360 " },
        { "\\sb120\\sa60\\sl240", "space_before=120 space_after=60 line_spacing=240 " },
        { "\\brdrl\\brdrbar\\brdrt\\brdrr\\brdrb\\box", "border=1 border=1 border=2 border=4 border=8 border=15 " },
        { "\\brdrs\\brdrth\\brdrsh\\brdrdb\\brdrdot\\brdrhair", "border=16 border=32 border=64 border=128 border=256 " },
        { "\\s1\\intbl\\keep\\keepn\\sbys\\pagebb\\noline\\tb\\brsp\\tlth", "" },
        // Document settings and unknown words.
        { "\\deftab720", "default_tab_width=720 " },
        { "\\deff0\\foo12 \\* x", "text' x' " },
        { "\\B\\FS20", "bold=1 font_size=200 " },
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(read_all(doc(c.body), false)), c.tokens) << c.body;
}

TEST(RtfReader, TextRunsAreSplitAt255AndAtLineBreaks)
{
    std::string run(300, 'a');
    auto tokens = read_all(doc(run), false);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text.size(), 255u);
    EXPECT_EQ(tokens[1].text.size(), 45u);
    EXPECT_EQ(describe(read_all(doc("ab\r\ncd\nef\rgh"), false)), "text'ab' text'cd' text'ef' text'gh' ");
    // One space behind a control word belongs to it; a second one is text.
    EXPECT_EQ(describe(read_all(doc("\\b  x"), false)), "bold=1 text' x' ");
}

TEST(RtfReader, FontTable)
{
    TIMPORTRTF reader;
    auto tokens = read_all(reader, doc("{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times;}}\\f1 x\\f7 y"), false);
    EXPECT_EQ(describe(tokens), "font=1'Times' text'x' text'y' ");
    EXPECT_EQ(reader.NUMBEROFFONTS(), 2);
    long id = 0;
    char family[256];
    char name[256];
    EXPECT_TRUE(reader.GETFONT(1, &id, family, name));
    EXPECT_EQ(id, 1);
    EXPECT_STREQ(family, "froman");
    EXPECT_STREQ(name, "Times");
    EXPECT_TRUE(reader.GETFONT(0, &id, family, name));
    EXPECT_STREQ(name, "Arial");
    EXPECT_FALSE(reader.GETFONT(2, &id, family, name));
    EXPECT_EQ(id, -1);
    EXPECT_STREQ(family, "");
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(reader.GETFONT(-1, &id, family, name));
}

TEST(RtfReader, FontTablesOfRealWriters)
{
    struct Case {
        const char *table;
        const char *fonts; // id family name, one entry after the other
    } cases[] = {
        // Entries without groups, one after the other.
        { "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fmodern\\fcharset0 Courier;}", "0 fswiss Helvetica|1 fmodern Courier|" },
        // Spaces between the words, as pandoc writes them.
        { "{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}", "0 fswiss Helvetica|1 fmodern Courier|" },
        // Alternative names and font descriptions in groups of their own.
        { "{\\fonttbl{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\falt Times New Roman};}"
          "{\\f4\\fswiss\\fcharset0{\\*\\panose 020b0604020202020204}Arial;}}",
            "3 froman Liberation Serif|4 fswiss Arial|" },
        // An entry without a family.
        { "{\\fonttbl{\\f2 Symbol;}}", "2  Symbol|" },
        { "{\\fonttbl}", "" },
    };
    for (const Case &c : cases) {
        TIMPORTRTF reader;
        auto tokens = read_all(reader, doc(std::string(c.table) + "z"), false);
        EXPECT_EQ(describe(tokens), "text'z' ") << c.table;
        std::string fonts;
        long id = 0;
        char family[256];
        char name[256];
        for (long i = 0; reader.GETFONT(i, &id, family, name); ++i)
            fonts += std::to_string(id) + " " + family + " " + name + "|";
        EXPECT_EQ(fonts, c.fonts) << c.table;
    }
}

TEST(RtfReader, PlainCarriesTheDefaultFont)
{
    EXPECT_EQ(describe(read_all("{\\rtf1\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times;}}\\plain x}", false)),
        "plain=1'Times' text'x' ");
    EXPECT_EQ(describe(read_all("{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\plain x}", false)), "plain'Arial' text'x' ");
    // A default font that the table does not hold.
    EXPECT_EQ(describe(read_all("{\\rtf1\\deff5{\\fonttbl{\\f0\\fswiss Arial;}}\\plain}", false)), "plain=1 ");
}

TEST(RtfReader, ColourTableNumbering)
{
    // With the usual empty first entry \cf1 is the first stored colour.
    TIMPORTRTF reader;
    auto tokens = read_all(reader, doc("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\cf1\\cb2\\cf0\\cf3"), false);
    // \cf0 is the empty entry: the default colour.
    EXPECT_EQ(describe(tokens), "text_colour=255 background_colour=16711680 text_colour ");
    EXPECT_EQ(describe(read_all(doc("{\\colortbl;\\red9\\green9\\blue9;}\\cb0"), false)), "background_colour=16777215 ");
    EXPECT_EQ(reader.NUMBEROFCOLORS(), 2);
    long r = 7;
    long g = 7;
    long b = 7;
    EXPECT_TRUE(reader.GETCOLOR(1, &r, &g, &b));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 255);
    EXPECT_FALSE(reader.GETCOLOR(2, &r, &g, &b));
    EXPECT_EQ(r + g + b, 0);
    EXPECT_FALSE(reader.GETCOLOR(-1, &r, &g, &b));

    // Without it \cf0 is.
    EXPECT_EQ(describe(read_all(doc("{\\colortbl\\red1\\green2\\blue3;}\\cf0\\cf1"), false)), "text_colour=197121 ");
    // Components left out count as 0; tints and shades are passed over.
    EXPECT_EQ(describe(read_all(doc("{\\colortbl;\\ctint255\\cshade255\\blue255\\red16;}\\cf1"), false)), "text_colour=16711696 ");
    // An empty table does not swallow what follows it.
    EXPECT_EQ(describe(read_all(doc("{\\colortbl}x{\\colortbl;}y\\cf1"), false)), "text'x' text'y' ");
}

TEST(RtfReader, TabStops)
{
    auto tokens = read_all(doc("\\tqc\\tldot\\tx1440\\tx2880\\tqdec\\tlhyph\\tx300\\tqr\\tlul\\tx5"), false);
    ASSERT_EQ(tokens.size(), 4u);
    struct Expected {
        long position;
        int alignment;
        char decimal;
        char leader;
    } expected[] = { { 1440, 2, 0, '.' }, { 2880, 1, 0, 0 }, { 300, 4, '.', '-' }, { 5, 3, 0, '_' } };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tokens[i].kind, koz::token::tab_stop);
        EXPECT_EQ(tokens[i].tab.position, expected[i].position) << i;
        EXPECT_EQ(tokens[i].tab.alignment, expected[i].alignment) << i;
        EXPECT_EQ(tokens[i].tab.decimalchar, expected[i].decimal) << i;
        EXPECT_EQ(tokens[i].tab.leaderchar, expected[i].leader) << i;
    }
}

TEST(RtfReader, DestinationsAreSkippedWhole)
{
    struct Case {
        const char *body;
        const char *tokens;
    } cases[] = {
        // A field keeps its result, not its instruction.
        { "{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt link}}z", "group_start group_start text'link' group_end group_end text'z' " },
        { "{\\field{\\fldinst PAGE}{\\fldrslt 3}}", "group_start group_start text'3' group_end group_end " },
        { "{\\*\\generator Writer 1.0;}z", "text'z' " },
        { "{\\*\\shppict{\\pict\\pngblip 89504e47}}z", "text'z' " },
        { "{\\nonshppict{\\pict\\wmetafile8 0100}}z", "text'z' " },
        { "{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}z", "text'z' " },
        { "{\\info{\\title t}{\\author a}}z", "text'z' " },
        { "{\\header x}{\\footnote y}{\\bkmkstart z}z", "text'z' " },
        // List labels written for readers without lists are text.
        { "{\\pntext 1.}{\\listtext 2.}z", "group_start text'1.' group_end group_start text'2.' group_end text'z' " },
        // A group that starts with text, a known word or a word that names
        // no destination is no destination.
        { "{x}{\\b y}", "group_start text'x' group_end group_start bold=1 text'y' group_end " },
        { "{\\loch\\insrsid5 x}", "group_start text'x' group_end " },
    };
    for (const Case &c : cases)
        EXPECT_EQ(describe(read_all(doc(c.body), false)), c.tokens) << c.body;
    // Skipping leaves the depth alone: the document's brace still ends it.
    EXPECT_EQ(describe(read_all("{\\rtf1 {\\info{\\title t}}{\\header x}a}")), "nothing nothing text'a' nothing ");
}

TEST(RtfReader, TheEndOfTheBlockEndsEverything)
{
    // Unclosed destinations, tables and pictures, and a block without a
    // zero byte: reading ends at the block's end.
    const char *texts[] = {
        "{\\rtf1 {\\field{\\fldrslt x",
        "{\\rtf1 {\\stylesheet{",
        "{\\rtf1 {\\fonttbl{\\f0\\fswiss Ari",
        "{\\rtf1 {\\fonttbl{\\f0",
        "{\\rtf1 {\\colortbl;\\red1",
        "{\\rtf1 {\\pict\\wmetafile8\\picwgoal20\\pichgoal20 01",
        "{\\rtf1 {\\pict",
        "{\\rtf1 abc\\",
        "{\\rtf1 abc\\'",
    };
    for (const char *text : texts) {
        TIMPORTRTF reader;
        TMEMBLOCK source;
        source.APPEND(text, static_cast<long>(std::strlen(text)));
        ASSERT_TRUE(reader.BEGIN(&source)) << text;
        TTOKEN token;
        int calls = 0;
        while (reader.TOKEN(&token) && calls < 100)
            ++calls;
        EXPECT_LT(calls, 100) << text;
    }
    EXPECT_EQ(describe(read_all("{\\rtf1 abc")), "text'abc' ");
}

TEST(RtfReader, ControlWordNumbers)
{
    struct Case {
        const char *word;
        int number;
    } cases[] = {
        { "plain", 101 },
        { "CCHS", 126 },
        { "pard", 301 },
        { "tlth", 340 },
        { "chdate", 201 },
        { "par", 215 },
        { "emdash", 228 },
        { "deftab", 501 },
        { "fonttbl", 401 },
        { "pict", 406 },
        { "macpict", 601 },
        { "WMetafile", 603 },
        { "bin", 622 },
        { "rtf", 0 },
        { "", 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TIMPORTRTF::CONVERTCONTROL(c.word), c.number) << c.word;
}

} // namespace
