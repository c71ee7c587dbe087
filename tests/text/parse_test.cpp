/*
 * Tests TPARSE, the tokenizer that splits a block into words, digit runs and single characters.
 * GETTOKEN returns 1 for a token with text, 2 for an end of line, 3 for the end of the text and 0
 * for a control character, and it leaves a finer class in m_token_class. ProbeParse makes that
 * class and the internal buffer visible, and tokens_of collects whole streams for the table of
 * cases. The other tests move the read position, change the block under the parser, or override
 * the character tests that the token loop calls.
 */
#include <kozsys2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Taking the size from the string and not from a zero byte lets a case hold a zero in its middle.
TMEMBLOCK block_of(const std::string &text)
{
    TMEMBLOCK block;
    block.APPEND(text.data(), static_cast<long>(text.size()));
    return block;
}

// Exposes the token class that GETTOKEN leaves behind.
class ProbeParse : public TPARSE {
public:
    using TPARSE::TPARSE;
    long token_class() const { return m_token_class; }
    long buffer_length() const { return m_token.GETMEMLENGTH(); }
};

struct Token {
    long code;
    long token_class;
    std::string text;
    bool operator==(const Token &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Token &t)
{
    return out << "{" << t.code << "," << t.token_class << ",\"" << t.text << "\"}";
}

// Reads tokens until the end of the text, which is not listed.
std::vector<Token> tokens_of(const std::string &text, bool ignore_end_of_line = false)
{
    TMEMBLOCK block = block_of(text);
    ProbeParse parse(&block);
    // The flag is set before the first GETTOKEN because it decides whether a carriage return is a
    // token or whitespace.
    parse.IGNOREENDOFLINE(ignore_end_of_line);
    std::vector<Token> tokens;
    TMEMBLOCK out;
    for (int guard = 0; guard < 1000; ++guard) {
        long code = parse.GETTOKEN(&out);
        // Code 3 alone does not prove the end, since a zero byte gives it too. For "a\0b" it comes
        // with the index at 2 of 3, so it is recorded and reading goes on to "b"; only at the
        // block's length does the loop stop.
        if (code == 3 && parse.GETINDEX() == block.GETMEMLENGTH())
            break;
        // The text is taken for code 1 only, so that whatever the block holds after the other
        // codes does not enter the comparison.
        tokens.push_back({ code, parse.token_class(), code == 1 ? std::string(out.PTR(0)) : std::string() });
    }
    return tokens;
}

TEST(Parse, TokenStreams)
{
    struct Case {
        std::string text;
        bool ignore_end_of_line;
        std::vector<Token> expected;
    };
    const std::string word300(300, 'w');
    // Class 1 is a word, 2 a run of digits and 3 a single other character. An apostrophe continues
    // a word but cannot start one, so "don't" is one token and "'tis" is two. Bytes above 0x7F
    // come one at a time as class 3. In "\r\n" the carriage return ends the line and the line feed
    // is whitespace, which gives one end of line and not two.
    const Case cases[] = {
        { "", false, {} },
        { "don't stop", false, { { 1, 1, "don't" }, { 1, 1, "stop" } } },
        { "'tis", false, { { 1, 3, "'" }, { 1, 1, "tis" } } },
        { "abc123", false, { { 1, 1, "abc" }, { 1, 2, "123" } } },
        { "3.5", false, { { 1, 2, "3" }, { 1, 3, "." }, { 1, 2, "5" } } },
        { "caf\xE9", false, { { 1, 1, "caf" }, { 1, 3, "\xE9" } } },
        { "\xE9\xE9", false, { { 1, 3, "\xE9" }, { 1, 3, "\xE9" } } },
        { "a\r\nb", false, { { 1, 1, "a" }, { 2, 0, "" }, { 1, 1, "b" } } },
        { "a\r\nb", true, { { 1, 1, "a" }, { 1, 1, "b" } } },
        { "\r\r", false, { { 2, 0, "" }, { 2, 0, "" } } },
        { "\x01x", false, { { 0, 0, "" }, { 1, 1, "x" } } },
        { " \t\n x ", false, { { 1, 1, "x" } } },
        // A zero byte ends the text for one call; reading goes on behind it.
        { std::string("a\0b", 3), false, { { 1, 1, "a" }, { 3, 0, "" }, { 1, 1, "b" } } },
        { word300 + " x", false, { { 1, 1, word300 }, { 1, 1, "x" } } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokens_of(c.text, c.ignore_end_of_line), c.expected) << "text: " << c.text;
}

TEST(Parse, NoTextOrEmptyTextEndsAtOnce)
{
    TPARSE none(nullptr);
    EXPECT_EQ(none.GETTOKEN(nullptr), 3);
    EXPECT_EQ(none.GETTOKEN(nullptr), 3);
    // Without a text there is no last byte to clamp to, so the index stays at 0.
    none.SETINDEX(5);
    EXPECT_EQ(none.GETINDEX(), 0);
    EXPECT_EQ(none.GETTEXT(), nullptr);

    TMEMBLOCK empty;
    TPARSE parse(&empty);
    parse.SETINDEX(3);
    EXPECT_EQ(parse.GETINDEX(), 0);
    EXPECT_EQ(parse.GETTOKEN(nullptr), 3);
}

TEST(Parse, SetIndexClampsToTheLastByte)
{
    TMEMBLOCK block = block_of("ab cd");
    ProbeParse parse(&block);
    TMEMBLOCK out;
    // The text has five bytes, so index 5 is already past the last one. It becomes 4 and not 5,
    // which means that SETINDEX cannot move to the end of the text and the next token is "d".
    for (long index : { 5L, 6L, 1000L }) {
        parse.SETINDEX(index);
        EXPECT_EQ(parse.GETINDEX(), 4);
        EXPECT_EQ(parse.GETTOKEN(&out), 1);
        EXPECT_STREQ(out.PTR(0), "d");
    }
    parse.SETINDEX(-7);
    EXPECT_EQ(parse.GETINDEX(), 0);
    EXPECT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "ab");
    // An index inside a word is taken as it is, so the token is the rest of the word.
    parse.SETINDEX(1);
    EXPECT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "b");
}

TEST(Parse, PutBackTokenGoesBackOneTokenOnly)
{
    TMEMBLOCK block = block_of("one  two three");
    TPARSE parse(&block);
    TMEMBLOCK out;
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "two");
    parse.PUTBACKTOKEN();
    // Only one earlier position is kept, so the second call changes nothing and does not return to
    // "one".
    parse.PUTBACKTOKEN();
    EXPECT_EQ(parse.GETINDEX(), 3); // before the whitespace in front of "two"
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "two");
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "three");
}

TEST(Parse, OutputBlockIsSizedToTheTokenAndOptional)
{
    TMEMBLOCK block = block_of("hello world");
    ProbeParse parse(&block);
    TMEMBLOCK out(100);
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    // The block of 100 shrinks to five characters and a zero, so a caller cannot count on its old
    // length after the call.
    EXPECT_EQ(out.GETMEMLENGTH(), 6);
    EXPECT_STREQ(out.PTR(0), "hello");
    EXPECT_EQ(parse.GETTOKEN(nullptr), 1);
    EXPECT_EQ(parse.token_class(), 1);
    EXPECT_EQ(parse.GETINDEX(), 11);
    // A token that does not fit the initial buffer makes it grow.
    TMEMBLOCK long_word = block_of(std::string(300, 'z'));
    parse.SETTEXT(&long_word);
    EXPECT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_EQ(out.GETMEMLENGTH(), 301);
    // The buffer must hold the 300 characters and the closing zero, the same 301 that the output
    // block gets.
    EXPECT_GE(parse.buffer_length(), 301);
}

TEST(Parse, SetTextRewindsButKeepsTheEndOfLineFlag)
{
    TMEMBLOCK first = block_of("a b");
    TMEMBLOCK second = block_of("\rc");
    TPARSE parse(&first);
    parse.IGNOREENDOFLINE(1);
    ASSERT_EQ(parse.GETTOKEN(nullptr), 1);
    parse.SETTEXT(&second);
    EXPECT_EQ(parse.GETTEXT(), &second);
    EXPECT_EQ(parse.GETINDEX(), 0);
    TMEMBLOCK out;
    // Had SETTEXT cleared the flag, the leading carriage return would come back first as code 2.
    EXPECT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "c");
}

TEST(Parse, ReadsNoFurtherThanTheBlockWhenItShrank)
{
    TMEMBLOCK block = block_of("alpha beta gamma");
    TPARSE parse(&block);
    // The parser was given 16 bytes and must notice that only 8 are left: "beta" is cut to "be",
    // and the index ends at 8, not 16.
    block.SETMEMLENGTH(8); // "alpha be"
    TMEMBLOCK out;
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "be");
    EXPECT_EQ(parse.GETTOKEN(&out), 3);
    EXPECT_EQ(parse.GETINDEX(), 8);
    // A block that grew is seen only after SETINDEX re-reads its length.
    TMEMBLOCK grows = block_of("ab");
    parse.SETTEXT(&grows);
    grows.APPEND(" cd", 3);
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "ab");
    EXPECT_EQ(parse.GETTOKEN(&out), 3);
    // Index 2 is the space after "ab". It lies inside the block only by the new length of 5; by
    // the old length of 2 it would be clamped to 1 and "b" read again.
    parse.SETINDEX(2);
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "cd");
}

// A derived tokenizer changes the language through the table: here commas
// are whitespace and digits continue words.
class CommaParse : public TPARSE {
public:
    using TPARSE::TPARSE;

protected:
    TBOOLEAN WHITESPACE(unsigned char c) override { return c == ',' || TPARSE::WHITESPACE(c); }
    // This replaces the base rule altogether, so a carriage return no longer ends a line here.
    TBOOLEAN ENDOFLINE(unsigned char c) override { return c == ';'; }
    // The class is checked so that digits join only a token that began as a word; a token that
    // began with a digit keeps the base rule.
    TBOOLEAN CONTINUESTOKEN(unsigned char c) override { return (m_token_class == 1 && c >= '0' && c <= '9') || TPARSE::CONTINUESTOKEN(c); }
};

TEST(Parse, OverridesTakeEffectInTheTokenLoop)
{
    TMEMBLOCK block = block_of("a1,,b2;c");
    CommaParse parse(&block);
    TMEMBLOCK out;
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "a1");
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "b2");
    EXPECT_EQ(parse.GETTOKEN(&out), 2);
    // With end of line ignored, WHITESPACE asks the overridden ENDOFLINE.
    parse.IGNOREENDOFLINE(1);
    // Index 6 is the semicolon that was just returned as an end of line. Now it must be skipped as
    // whitespace, so "c" comes first.
    parse.SETINDEX(6);
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "c");
}

} // namespace
