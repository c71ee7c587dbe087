/*
 * Checks how TTAGGEDFILEPARSE cuts a text into tokens. GETTOKEN puts the token's characters into a
 * block and returns 0 for plain text, 1 for a tag between backslashes and 2 at the end. Most cases
 * run through tokens_of, which collects the whole stream; the others drive the parser directly to
 * step back or change the text.
 */
#include <kozsys2.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TMEMBLOCK block_of(const std::string &text)
{
    TMEMBLOCK block;
    block.APPEND(text.data(), static_cast<long>(text.size()));
    return block;
}

using Tokens = std::vector<std::pair<long, std::string>>;

// Reads to the end of the text; the final 2 is listed once.
Tokens tokens_of(const std::string &text)
{
    // The parser gets a pointer to this block, which therefore has to outlive it.
    TMEMBLOCK block = block_of(text);
    TTAGGEDFILEPARSE parse(&block);
    Tokens tokens;
    TMEMBLOCK out;
    // The bound ends the loop even if the parser never reports the end of the text.
    for (int guard = 0; guard < 100; ++guard) {
        out.SETMEMLENGTH(0);
        long code = parse.GETTOKEN(&out);
        tokens.emplace_back(code, code == 2 ? std::string() : std::string(out.PTR(0)));
        if (code == 2)
            break;
    }
    return tokens;
}

TEST(TaggedFileParse, TokenStreams)
{
    struct Case {
        std::string text;
        Tokens expected;
    };
    // A line feed ends a text token and is dropped, while the carriage return before it stays.
    // Other control bytes vanish without splitting the text, except the tab, which is kept. Two
    // backslashes in a row are an empty tag.
    const Case cases[] = {
        { "Hello \\b\\world\\/b\\", { { 0, "Hello " }, { 1, "b" }, { 0, "world" }, { 1, "/b" }, { 2, "" } } },
        { "one\r\ntwo", { { 0, "one\r" }, { 0, "two" }, { 2, "" } } },
        { "a\tb\x01\x02\x1F", { { 0, "a\tb" }, { 2, "" } } },
        { "\\\\x", { { 1, "" }, { 0, "x" }, { 2, "" } } },
        { " \\ tag with spaces \\ ", { { 0, " " }, { 1, " tag with spaces " }, { 0, " " }, { 2, "" } } },
        { "caf\xE9 \xFF", { { 0, "caf\xE9 \xFF" }, { 2, "" } } },
        { "", { { 2, "" } } },
        { "\x01\n\x0B\x1B", { { 2, "" } } },
        // A tag still open at the end of the text ends there.
        { "text \\open", { { 0, "text " }, { 1, "open" }, { 2, "" } } },
        { "\\", { { 1, "" }, { 2, "" } } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokens_of(c.text), c.expected) << "text: " << c.text;
}

TEST(TaggedFileParse, PutBackTokenRereadsTheTag)
{
    TMEMBLOCK block = block_of("\\i\\x");
    TTAGGEDFILEPARSE parse(&block);
    TMEMBLOCK out;
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    // The index is past the closing backslash. Putting the token back must return to the opening
    // one; otherwise "i" would be read as plain text.
    EXPECT_EQ(parse.GETINDEX(), 3);
    parse.PUTBACKTOKEN();
    ASSERT_EQ(parse.GETTOKEN(&out), 1);
    EXPECT_STREQ(out.PTR(0), "i");
    ASSERT_EQ(parse.GETTOKEN(&out), 0);
    EXPECT_STREQ(out.PTR(0), "x");
    EXPECT_EQ(parse.GETTOKEN(&out), 2);
    // Reading on after the end is allowed and reports the end again.
    EXPECT_EQ(parse.GETTOKEN(&out), 2);
}

TEST(TaggedFileParse, SetFileAndIgnoredEndOfLine)
{
    TMEMBLOCK first = block_of("first");
    TMEMBLOCK second = block_of("a\rb");
    TTAGGEDFILEPARSE parse(&first);
    parse.IGNOREENDOFLINE(1);
    parse.SETFILE(&second);
    EXPECT_EQ(parse.GETTEXT(), &second);
    TMEMBLOCK out;
    // Reading starts at the front of the new block, and nothing of the first one comes out.
    ASSERT_EQ(parse.GETTOKEN(&out), 0);
    EXPECT_STREQ(out.PTR(0), "a\rb");
}

TEST(TaggedFileParse, LongRunIsReadWhole)
{
    std::string text(200000, 'r');
    text += "\\end\\";
    Tokens tokens = tokens_of(text);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].second.size(), 200000u);
    EXPECT_EQ(tokens[1], (std::pair<long, std::string>(1, "end")));
}

} // namespace
