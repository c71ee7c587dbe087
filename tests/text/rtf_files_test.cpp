// The reader on RTF written by real programs, the writer's output read back
// by the reader, and the writer's output opened by LibreOffice when it is
// installed.
#include "rtf_test_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using rtf_test::plain_text;
using rtf_test::read_all;
using rtf_test::Tok;

namespace {

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string and no error, so callers have to check for that or for content they expect.
std::string read_fixture(const char *name)
{
    std::ifstream in(std::string(RTF_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Index of the text token that holds the text, or -1.
long find_text(const std::vector<Tok> &tokens, const std::string &text)
{
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == koz::token::text && tokens[i].text == text)
            return static_cast<long>(i);
    return -1;
}

// Whether a token of the kind and value comes before the token at index
// within the same paragraph.
bool formatted(const std::vector<Tok> &tokens, long index, int kind, long value)
{
    for (long i = index - 1; i >= 0 && tokens[static_cast<std::size_t>(i)].kind != koz::token::paragraph_end; --i)
        if (tokens[static_cast<std::size_t>(i)].kind == kind && tokens[static_cast<std::size_t>(i)].value == value)
            return true;
    return false;
}

// The bytes above 0x7F are Windows-1252 codes, which the reader is expected to hand on unchanged:
// 0xE9 is e with an acute accent, 0x93 and 0x94 are the curly double quotes.
const char *const quotes_and_dashes = "Caf\xe9 \x93quoted\x94 \x91single\x92 \x96 en dash \x97 em dash.";

TEST(RtfFiles, LibreOfficeWriter)
{
    std::string rtf = read_fixture("libreoffice.rtf");
    ASSERT_FALSE(rtf.empty());
    TIMPORTRTF reader;
    auto tokens = read_all(reader, rtf, false);
    // Each table cell ends with a tab and the row with a line end. The picture gives no text, so
    // its paragraph ends right after the label.
    EXPECT_EQ(plain_text(tokens),
        std::string("Plain serif text.\nBold words and italic words and underlined.\nCentred red sans\n"
                    "Right aligned\n")
            + quotes_and_dashes + "\nCell one\tCell two\t\nPicture: \n");

    long bold = find_text(tokens, "Bold words");
    long italic = find_text(tokens, "italic words");
    long underlined = find_text(tokens, "underlined");
    long centred = find_text(tokens, "Centred red sans");
    long right = find_text(tokens, "Right aligned");
    long justified = find_text(tokens, "Caf");
    // The indexes must be above 0 and not just found, because each of these runs needs at least
    // one formatting token before it.
    ASSERT_TRUE(bold > 0 && italic > 0 && underlined > 0 && centred > 0 && right > 0 && justified > 0);
    EXPECT_TRUE(formatted(tokens, bold, koz::token::bold, 1));
    // The negative check shows that the italic found for the next run was switched on after the
    // bold one and not for the whole paragraph.
    EXPECT_FALSE(formatted(tokens, bold, koz::token::italic, 1));
    EXPECT_TRUE(formatted(tokens, italic, koz::token::italic, 1));
    EXPECT_TRUE(formatted(tokens, underlined, koz::token::underline, 1));
    EXPECT_TRUE(formatted(tokens, centred, koz::token::alignment, 1));
    EXPECT_TRUE(formatted(tokens, centred, koz::token::font_size, 320));
    // Red sits in the lowest byte, so 0x0000C0 is a red of 192 without green or blue.
    EXPECT_TRUE(formatted(tokens, centred, koz::token::text_colour, 0x0000C0));
    EXPECT_TRUE(formatted(tokens, right, koz::token::alignment, 2));
    EXPECT_TRUE(formatted(tokens, justified, koz::token::alignment, 4));
    // The reader puts the font token, which carries the font's name, directly before the text
    // here. A different order of formatting tokens would fail this line even if the font were
    // right.
    EXPECT_EQ(tokens[static_cast<std::size_t>(centred - 1)].text, "Liberation Sans");

    long id = 0;
    char family[256];
    char name[256];
    ASSERT_TRUE(reader.GETFONT(3, &id, family, name));
    EXPECT_EQ(id, 3);
    EXPECT_STREQ(family, "froman");
    EXPECT_STREQ(name, "Liberation Serif");
    EXPECT_GE(reader.NUMBEROFCOLORS(), 17);
}

TEST(RtfFiles, LibreOfficeTabStops)
{
    // Centre at 4 cm, right with dots at 8 cm, decimal at 12 cm.
    auto tokens = read_all(read_fixture("libreoffice-tabs.rtf"), false);
    std::vector<Tok> tabs;
    for (const Tok &t : tokens)
        if (t.kind == koz::token::tab_stop)
            tabs.push_back(t);
    // This also catches a fixture that could not be read, since no tokens would give no tab stops,
    // and it guards the indexing below.
    ASSERT_EQ(tabs.size(), 3u);
    // Positions are in twips, 1440 to the inch: 4 cm is 4 / 2.54 * 1440 = 2267.7, rounded to 2268,
    // and 8 and 12 cm give 4535 and 6803 in the same way.
    EXPECT_EQ(tabs[0].tab.position, 2268);
    // Tab stops number their alignments differently from paragraphs: here 2 is centred, 3 right
    // and 4 decimal, while a paragraph uses 1 for centred and 2 for right.
    EXPECT_EQ(tabs[0].tab.alignment, 2);
    EXPECT_EQ(tabs[0].tab.leaderchar, 0);
    EXPECT_EQ(tabs[1].tab.position, 4535);
    EXPECT_EQ(tabs[1].tab.alignment, 3);
    EXPECT_EQ(tabs[1].tab.leaderchar, '.');
    EXPECT_EQ(tabs[2].tab.position, 6803);
    EXPECT_EQ(tabs[2].tab.alignment, 4);
    EXPECT_EQ(tabs[2].tab.decimalchar, '.');
    EXPECT_EQ(plain_text(tokens), "Name\tCentre\tPrice\t9.99\n");
}

TEST(RtfFiles, Pandoc)
{
    std::string rtf = read_fixture("pandoc.rtf");
    ASSERT_FALSE(rtf.empty());
    TIMPORTRTF reader;
    auto tokens = read_all(reader, rtf, false);
    // Each table cell is a paragraph of its own ended by a tab; the PNG picture is
    // passed over.
    EXPECT_EQ(plain_text(tokens),
        std::string("Plain text in a paragraph.\nBold words and italic words.\n") + quotes_and_dashes
            + "\nLeft\n\tRight\n\t\none\n\ttwo\n\t\n\n\n");
    EXPECT_TRUE(formatted(tokens, find_text(tokens, "Bold words"), koz::token::bold, 1));
    EXPECT_TRUE(formatted(tokens, find_text(tokens, "italic words"), koz::token::italic, 1));
    EXPECT_TRUE(formatted(tokens, find_text(tokens, "Plain text in a paragraph."), koz::token::space_after, 180));
    long id = 0;
    char family[256];
    char name[256];
    ASSERT_TRUE(reader.GETFONT(1, &id, family, name));
    EXPECT_STREQ(family, "fmodern");
    EXPECT_STREQ(name, "Courier");
    EXPECT_EQ(reader.NUMBEROFCOLORS(), 2);
}

// A document's tokens, written by TEXPORTRTF.
std::string written_document(const std::vector<TTOKEN> &tokens)
{
    // Fonts and colours are registered before BEGIN because an RTF document carries their tables
    // ahead of its text. Colours given later as token values have to match one of these entries:
    // 200, 16, 32 is the 0x2010C8 of the sample document.
    TEXPORTRTF writer;
    writer.ADDFONT(0, "fswiss", "Arial");
    writer.ADDFONT(1, "froman", "Times New Roman");
    writer.ADDCOLOR(0, 0, 0);
    writer.ADDCOLOR(200, 16, 32);
    // Font 1 and not 0 is the default, so a reader that ignored the setting and took the first
    // font would be noticed.
    writer.DEFAULTFONTID(1);
    TMEMBLOCK out;
    writer.BEGIN(&out);
    // Each token is copied because TOKEN gets a pointer to it; the caller's list stays as it was
    // and can be compared later.
    for (TTOKEN t : tokens)
        writer.TOKEN(&t);
    writer.END();
    // The last byte of the block is left out of the returned string, so a block of n bytes gives n
    // - 1 characters.
    return std::string(out.PTR(0), static_cast<std::size_t>(out.GETMEMLENGTH() - 1));
}

TTOKEN make(int kind, long value = 0, const char *text = "")
{
    TTOKEN t;
    t.kind = static_cast<std::int16_t>(kind);
    t.value = static_cast<std::int32_t>(value);
    // snprintf cuts a text that is too long for the token and still ends it with a zero.
    std::snprintf(t.text, sizeof t.text, "%s", text);
    return t;
}

std::vector<TTOKEN> sample_document()
{
    // The tab stop is built on its own because make() fills only the kind, value and text.
    TTOKEN tab = make(koz::token::tab_stop);
    tab.tab.position = 2880;
    tab.tab.alignment = 3;
    tab.tab.leaderchar = '.';
    // The braces are tokens of their own, since they are control characters in RTF and must be
    // escaped on the way out. Negative values occur in the first indent and the vertical offset,
    // so the sign has to survive both ways.
    return { make(koz::token::document_start), make(koz::token::paragraph_plain), make(koz::token::alignment, 1),
        make(koz::token::font, 0, "Arial"), make(koz::token::font_size, 280), make(koz::token::bold, 1), make(koz::token::text, 0, "Title"),
        make(koz::token::bold, 0), make(koz::token::paragraph_end), make(koz::token::paragraph_plain), tab,
        make(koz::token::left_indent, 720), make(koz::token::first_indent, -360), make(koz::token::plain),
        make(koz::token::text_colour, 0x2010C8), make(koz::token::text, 0, "Red"), make(koz::token::text_colour, 0),
        make(koz::token::tab_character), make(koz::token::italic, 1), make(koz::token::text, 0, "italic"), make(koz::token::italic, 0),
        make(koz::token::text, 0, " and "), make(koz::token::text, 0, "{"), make(koz::token::text, 0, "braces"),
        make(koz::token::text, 0, "}"), make(koz::token::text, 0, " caf\xe9 \x93quoted\x94"), make(koz::token::vertical_offset, -60),
        make(koz::token::text, 0, "low"), make(koz::token::paragraph_end) };
}

TEST(RtfFiles, WrittenDocumentsReadBack)
{
    std::vector<TTOKEN> written = sample_document();
    auto tokens = read_all(written_document(written), false);
    // Every token the reader gives back has the kind and value written:
    // the colours keep their numbers, the fonts their names.
    std::vector<Tok> expected;
    // The start of the body is written as \pard\plain; \plain carries the
    // default font, number 1.
    for (const TTOKEN &t : written) {
        if (t.kind == koz::token::document_start) {
            expected.push_back({ koz::token::paragraph_plain, 0, "", t.tab, false });
            expected.push_back({ koz::token::plain, 1, "Times New Roman", t.tab, false });
        } else {
            // A plain token is written with value 0 and no text but read back with the default
            // font, so those two fields are replaced by 1 and its name. The other kinds are
            // expected just as they were written.
            expected.push_back({ t.kind, t.kind == koz::token::plain ? 1 : static_cast<long>(t.value),
                t.kind == koz::token::plain ? "Times New Roman" : t.text, t.tab, false });
        }
    }
    // Runs of text may come back split differently (escaped bytes arrive
    // on their own): compare them joined.
    auto join_texts = [](std::vector<Tok> list) {
        std::vector<Tok> joined;
        for (Tok &t : list) {
            if (t.kind == koz::token::text && !joined.empty() && joined.back().kind == koz::token::text)
                joined.back().text += t.text;
            else
                joined.push_back(std::move(t));
        }
        return joined;
    };
    tokens = join_texts(tokens);
    expected = join_texts(expected);
    // The sizes must agree before the loop, which indexes both lists with the same i; the token
    // list is printed to show where they part.
    ASSERT_EQ(tokens.size(), expected.size()) << rtf_test::describe(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, expected[i].kind) << i;
        EXPECT_EQ(tokens[i].value, expected[i].value) << i;
        // Text is compared only for the kinds that carry one; for the rest the kind and value are
        // enough.
        if (expected[i].kind == koz::token::text || expected[i].kind == koz::token::font || expected[i].kind == koz::token::plain) {
            EXPECT_EQ(tokens[i].text, expected[i].kind == koz::token::font ? "Arial" : expected[i].text) << i;
        }
        if (expected[i].kind == koz::token::tab_stop) {
            EXPECT_EQ(tokens[i].tab.position, 2880);
            EXPECT_EQ(tokens[i].tab.alignment, 3);
            EXPECT_EQ(tokens[i].tab.leaderchar, '.');
        }
    }
}

// Looks for an executable of that name in the directories of PATH, so that a test can skip itself
// where the program is absent. Empty entries are passed over, and a missing PATH gives false.
bool installed(const char *program)
{
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Words of a text: runs of letters and digits, in order.
std::vector<std::string> words_of(const std::string &text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        // The cast is needed because isalnum is undefined for negative values, which a byte above
        // 0x7F can have as a plain char. In the default "C" locale such bytes are no letters and
        // split a word: "caf\xe9" gives "caf", and "r\xe9sum\xe9" gives "r" and "sum".
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // A word that runs up to the end of the text has no separator behind it and is added here.
    if (!word.empty())
        words.push_back(word);
    return words;
}

TEST(RtfFiles, AnIndependentReaderGetsEveryWordOfTheWritersOutput)
{
    if (!installed("unrtf"))
        GTEST_SKIP() << "unrtf is not installed (Debian package unrtf)";
    // Braces and backslashes inside runs, bytes above 0x7F, tabs, fields,
    // borders and a picture: unrtf must show every word in order.
    std::vector<TTOKEN> tokens = sample_document();
    tokens.push_back(make(koz::token::text, 0, "inner{brace}and\\backslash words"));
    tokens.push_back(make(koz::token::border, 2));
    tokens.push_back(make(koz::token::text, 0, " na\xefve r\xe9sum\xe9 \x80uro"));
    tokens.push_back(make(koz::token::paragraph_end));
    tokens.push_back(make(koz::token::text, 0, "last"));
    std::string dir = testing::TempDir() + "rtf-unrtf-XXXXXX";
    // mkdtemp replaces the six X characters inside the string itself, so dir holds the real name
    // afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    {
        // The inner block closes the stream, which writes out the file before the converter opens
        // it.
        std::ofstream out(dir + "/document.rtf", std::ios::binary);
        out << written_document(tokens);
    }
    std::string command = "unrtf --nopict --text '" + dir + "/document.rtf' > '" + dir + "/document.txt' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir + "/document.txt", std::ios::binary);
    std::stringstream shown;
    shown << in.rdbuf();
    // The output is already in memory, so the directory can go before the checks and is removed
    // even if one of them fails.
    std::filesystem::remove_all(dir);
    // unrtf shows the bytes above 0x7F in its own encoding and puts a
    // header of its own first; the words are compared from "Title" on.
    std::string text = shown.str();
    std::size_t body = text.find("Title");
    ASSERT_NE(body, std::string::npos) << text;
    std::vector<std::string> got = words_of(text.substr(body));
    // Bytes above 0x7F split words in this list too, which makes it independent of the encoding
    // that unrtf chooses: the pieces "na" and "ve" come from one word, and "uro" has lost its
    // currency sign.
    std::vector<std::string> want = { "Title", "Red", "italic", "and", "braces", "caf", "quoted", "low", "inner", "brace", "and",
        "backslash", "words", "na", "ve", "r", "sum", "uro", "last" };
    EXPECT_EQ(got, want) << text.substr(body);
    // The word list drops the accented bytes, so they are checked here, as single Latin-1 bytes or
    // as UTF-8 pairs.
    EXPECT_TRUE(text.find("r\xe9sum\xe9") != std::string::npos || text.find("r\xc3\xa9sum\xc3\xa9") != std::string::npos)
        << "bytes above 0x7F arrive as their characters";
    // words_of treats braces and backslashes as separators and would not notice if they were lost;
    // this looks for them literally.
    EXPECT_NE(text.find("inner{brace}and\\backslash"), std::string::npos);
}

TEST(RtfFiles, LibreOfficeOpensTheWritersOutput)
{
    if (!installed("soffice"))
        GTEST_SKIP() << "soffice is not installed";
    std::string dir = testing::TempDir() + "rtf-soffice-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    {
        std::ofstream out(dir + "/document.rtf", std::ios::binary);
        out << written_document(sample_document());
    }
    // A profile inside the temporary directory keeps the run apart from the user's own settings
    // and from a LibreOffice that is already open. The user's files are not touched, and the
    // profile disappears with the directory.
    std::string command = "soffice -env:UserInstallation=file://" + dir
        + "/profile --headless --convert-to 'txt:Text (encoded):UTF8' --outdir '" + dir + "' '" + dir + "/document.rtf' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir + "/document.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The converter starts the file with a UTF-8 byte order mark and turns the Windows-1252 bytes
    // into UTF-8: 0xE9 becomes C3 A9, and 0x93 becomes E2 80 9C. "low" follows the closing quote
    // directly because only its vertical offset differs. The comparison is exact, so a stray
    // control word or a lost brace would show.
    EXPECT_EQ(text.str(), "\xef\xbb\xbfTitle\nRed\titalic and {braces} caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9dlow\n");
    std::filesystem::remove_all(dir);
}

} // namespace
