/*
 * Feeds short texts to TCOMMANDPARSE and compares the tokens that come back. Keywords and symbols
 * are registered first, then SETTEXT hands over a block, and GETTOKEN is called until it returns 6
 * for the end. The returned code says which accessor holds the token's value, and tokens_of turns
 * each pair into a Token that can be compared and printed. The later tests cover what lies around
 * that loop: registration limits, values that outlive their token, output block sizes and the
 * bytes of the keyword table.
 */
#include <kozsys2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The block gets exactly the bytes of the text with no zero added, so the parser has to stop at
// the block's length.
TMEMBLOCK block_of(const std::string &text)
{
    TMEMBLOCK block;
    block.APPEND(text.data(), static_cast<long>(text.size()));
    return block;
}

// One token as the caller sees it: its code and what the code's accessor
// gives (the text for 0 and 3, the id for 1 and 2, the number for 4).
struct Token {
    long code;
    std::string text;
    long id;
    double number;
    // Numbers compare exactly, so an expected value must be computed in the same steps as the
    // parser's: 0 + 3 * 0.1 differs from 0.3 in its last bits.
    bool operator==(const Token &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Token &t)
{
    return out << "{" << t.code << ",\"" << t.text << "\"," << t.id << "," << t.number << "}";
}

Token word(const std::string &text) { return { 0, text, 0, 0 }; }
Token keyword(long id) { return { 1, "", id, 0 }; }
Token symbol(long id) { return { 2, "", id, 0 }; }
Token quoted(const std::string &text) { return { 3, text, 0, 0 }; }
Token number(double value) { return { 4, "", 0, value }; }
const Token end_of_line { 5, "", 0, 0 };

void register_language(TCOMMANDPARSE &parse)
{
    parse.ADDKEYWORD("and", 1);
    parse.ADDKEYWORD("or", 2);
    parse.ADDSYMBOL("<", 1);
    parse.ADDSYMBOL("<=", 2);
    parse.ADDSYMBOL("-", 3);
}

// Reads tokens up to the end of the text, which is not listed.
std::vector<Token> tokens_of(TCOMMANDPARSE &parse, const std::string &text)
{
    TMEMBLOCK block = block_of(text);
    parse.SETTEXT(&block);
    std::vector<Token> tokens;
    TMEMBLOCK out;
    // The bound turns a parser that stops advancing into a failed comparison and not an endless
    // loop; a text of 100 tokens or more would be cut off here.
    for (int guard = 0; guard < 100; ++guard) {
        long code = parse.GETTOKEN(nullptr);
        if (code == 6)
            break;
        // Only the accessor that belongs to the code is asked, because the others still hold
        // values of earlier tokens. Code 5 carries no value and leaves the fields at their
        // defaults.
        Token t { code, "", 0, 0 };
        if (code == 0 || code == 3) {
            parse.GETSTRING(&out);
            t.text = out.PTR(0);
        } else if (code == 1) {
            t.id = parse.GETKEYWORDID();
        } else if (code == 2) {
            t.id = parse.GETSYMBOLID();
        } else if (code == 4) {
            t.number = parse.GETNUMBER();
        }
        tokens.push_back(t);
    }
    return tokens;
}

TEST(CommandParse, TokenStreams)
{
    struct Case {
        std::string text;
        std::vector<Token> expected;
    };
    // The cases fix where one token ends and the next begins. The longest symbol wins, so "<=" is
    // symbol 2, but "< =" is symbol 1 and then an empty word, as "=" starts no registered symbol.
    // A number stops at its second full stop: "1.2.3" gives 1.2 and then .3. In quotes a backslash
    // is dropped and the next character kept, unless the text ends right after it. A carriage
    // return is a token, while a line feed is only whitespace.
    const Case cases[] = {
        { "and", { keyword(1) } },
        { "AND Or", { keyword(1), keyword(2) } },
        { "andx", { word("andx") } },
        { "an", { word("an") } },
        { "_x9 y_", { word("_x9"), word("y_") } },
        { "<=", { symbol(2) } },
        { "<a", { symbol(1), word("a") } },
        { "< =", { symbol(1), word("") } },
        { "-5", { symbol(3), number(5) } },
        { "0x1F", { number(31) } },
        { "0XfF", { number(255) } },
        { "0x", { word("0x") } },
        { "0xg", { word("0x"), word("g") } },
        { "1x", { number(1), word("x") } },
        { "00x1", { number(0), word("x1") } },
        { "12.5", { number(12.5) } },
        { ".5", { number(0.5) } },
        { ".", { word(".") } },
        { "1.", { number(1) } },
        // Digits are accumulated as multiply-then-add in double precision.
        { "1.2.3", { number(1 + 2 * 0.1), number(0 + 3 * 0.1) } },
        { "\"a\\\"b\"", { quoted("a\"b") } },
        { "\"a\\\\b\"", { quoted("a\\b") } },
        { "\"\\n\"", { quoted("n") } },
        { "\"a and b\" c", { quoted("a and b"), word("c") } },
        { "\"\"", { quoted("") } },
        { "\"unterminated", { quoted("unterminated") } },
        { "\"ends in \\", { quoted("ends in \\") } },
        { "a\rb", { word("a"), end_of_line, word("b") } },
        { "a\nb\tc", { word("a"), word("b"), word("c") } },
        { "!", { word("") } },
        { "#x", { word(""), word("x") } },
    };
    for (const Case &c : cases) {
        TCOMMANDPARSE parse;
        // A new parser for each case keeps the accessors and the position of one case out of the
        // next.
        register_language(parse);
        EXPECT_EQ(tokens_of(parse, c.text), c.expected) << "text: " << c.text;
    }
}

TEST(CommandParse, ExtendedBackslashOffEndsStringsAtTheQuote)
{
    TCOMMANDPARSE parse;
    parse.EXTENDEDBACKSLASH(0);
    // With the option off, the backslash is an ordinary character and the second quote closes the
    // string. That leaves b as a word, and the last quote opens a string that the end of the text
    // closes at once, hence the empty one.
    const std::vector<Token> expected { quoted("a\\"), word("b"), quoted("") };
    EXPECT_EQ(tokens_of(parse, "\"a\\\"b\""), expected);
}

TEST(CommandParse, SymbolsNeedTheirRegisteredForm)
{
    TCOMMANDPARSE only_two;
    only_two.ADDSYMBOL("<=", 9);
    // "<" begins the registered "<=" but is no symbol by itself, so it comes back as a word with
    // its text and not as an empty word.
    EXPECT_EQ(tokens_of(only_two, "<a"), (std::vector<Token> { word("<"), word("a") }));
    EXPECT_EQ(tokens_of(only_two, "<="), (std::vector<Token> { symbol(9) }));

    // A symbol of three characters can begin a token but never ends one.
    TCOMMANDPARSE three;
    three.ADDSYMBOL("<=>", 4);
    EXPECT_EQ(tokens_of(three, "<=>"), (std::vector<Token> { word("<"), word(""), word("") }));

    // Letters, digits, the full stop and the quote never become symbols.
    TCOMMANDPARSE letters;
    letters.ADDSYMBOL("a", 1);
    letters.ADDSYMBOL(".", 2);
    EXPECT_EQ(tokens_of(letters, "a ."), (std::vector<Token> { word("a"), word(".") }));
}

TEST(CommandParse, FirstDuplicateWinsAndOverlongEntriesAreIgnored)
{
    TCOMMANDPARSE parse;
    parse.ADDKEYWORD("go", 1);
    parse.ADDKEYWORD("GO", 2);
    // The limit lies between 126 and 127 characters. The ignored entries must not disturb the
    // table either: "stop", added after them, is still found, and the overlong text is read as a
    // plain word.
    const std::string overlong(127, 'k');
    parse.ADDKEYWORD(overlong.c_str(), 3);
    parse.ADDKEYWORD(nullptr, 4);
    const std::string longest(126, 'k');
    parse.ADDKEYWORD(longest.c_str(), 5);
    parse.ADDKEYWORD("stop", 6);
    EXPECT_EQ(tokens_of(parse, "Go stop " + longest + " " + overlong),
        (std::vector<Token> { keyword(1), keyword(6), keyword(5), word(overlong) }));
}

TEST(CommandParse, AccessorsKeepTheirLastValue)
{
    TCOMMANDPARSE parse;
    EXPECT_EQ(parse.GETKEYWORDID(), 0);
    EXPECT_EQ(parse.GETSYMBOLID(), 0);
    EXPECT_EQ(parse.GETNUMBER(), 0.0);
    parse.ADDKEYWORD("k", 7);
    parse.ADDSYMBOL("+", 8);
    TMEMBLOCK block = block_of("k + 42 word");
    parse.SETTEXT(&block);
    EXPECT_EQ(parse.GETTOKEN(nullptr), 1);
    EXPECT_EQ(parse.GETTOKEN(nullptr), 2);
    EXPECT_EQ(parse.GETTOKEN(nullptr), 4);
    EXPECT_EQ(parse.GETTOKEN(nullptr), 0);
    // Reading the number and the word has left the ids alone; each accessor changes only with a
    // token of its own kind.
    EXPECT_EQ(parse.GETKEYWORDID(), 7);
    EXPECT_EQ(parse.GETSYMBOLID(), 8);
    EXPECT_EQ(parse.GETNUMBER(), 42.0);
    EXPECT_EQ(parse.GETTOKEN(nullptr), 6);
    EXPECT_EQ(parse.GETTOKEN(nullptr), 6);
}

TEST(CommandParse, GetStringLengthensButNeverShortens)
{
    TCOMMANDPARSE parse;
    TMEMBLOCK block = block_of("\"quoted text\"");
    parse.SETTEXT(&block);
    TMEMBLOCK out(40);
    ASSERT_EQ(parse.GETTOKEN(nullptr), 3);
    parse.GETSTRING(&out);
    EXPECT_EQ(out.GETMEMLENGTH(), 40);
    EXPECT_STREQ(out.PTR(0), "quoted text");
    TMEMBLOCK small;
    parse.GETSTRING(&small);
    // Eleven characters and the closing zero make 12, while the block of 40 above kept its size.
    EXPECT_EQ(small.GETMEMLENGTH(), 12);
    parse.GETSTRING(nullptr);

    // The output block of GETTOKEN gets the token exactly as read.
    parse.PUTBACKTOKEN();
    TMEMBLOCK token;
    ASSERT_EQ(parse.GETTOKEN(&token), 3);
    EXPECT_STREQ(token.PTR(0), "quoted text");
    // The index counts both quotes as well: 11 characters and 2 quotes. PUTBACKTOKEN went back to
    // the opening quote, so the second reading ends at the same place.
    EXPECT_EQ(parse.GETINDEX(), 13);
}

TEST(CommandParse, KeywordTableLayout)
{
    // The table is packed: length + 1, text and zero, 32-bit id.
    class Probe : public TCOMMANDPARSE {
    public:
        const TMEMBLOCK &keywords() const { return m_keywords; }
        long count() const { return m_keyword_count; }
    } parse;
    parse.ADDKEYWORD("ab", 0x01020304);
    parse.ADDKEYWORD("", -1);
    // The id is stored low byte first, so 0x01020304 becomes 4, 3, 2, 1. An empty keyword is
    // accepted and takes six bytes: length byte 1, the zero and four bytes of 0xFF for -1.
    const unsigned char expected[] = { 3, 'a', 'b', 0, 4, 3, 2, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF };
    ASSERT_EQ(parse.keywords().GETMEMLENGTH(), static_cast<long>(sizeof expected));
    EXPECT_EQ(std::memcmp(parse.keywords().PTR(0), expected, sizeof expected), 0);
    EXPECT_EQ(parse.count(), 2);
}

} // namespace
