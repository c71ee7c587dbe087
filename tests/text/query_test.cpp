/*
 * Tests TQUERY, which evaluates a small search language over a story text. QUERY returns whether
 * the query is well formed and puts the answer in a separate variable; ask folds the two into one
 * Outcome. Words and phrases are looked up as substrings without regard to case and joined by
 * "and", "or" and "but not", with brackets, "not" and counts. Further tests cover a missing story,
 * overlapping matches, deep nesting and a derived class that replaces the lookup.
 */
#include <kozsys2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TMEMBLOCK block_of(const std::string &text)
{
    TMEMBLOCK block;
    block.APPEND(text.data(), static_cast<long>(text.size()));
    return block;
}

enum Outcome { invalid, is_false, is_true };

Outcome ask(TQUERY &query, const std::string &text)
{
    TMEMBLOCK block = block_of(text);
    TBOOLEAN answer = 0;
    // The answer is read only for a well-formed query, so an invalid one cannot pass as false.
    if (!query.QUERY(&block, &answer))
        return invalid;
    return answer ? is_true : is_false;
}

// The counts in the table depend on this text: "storm" occurs three times in mixed case, "x" twice
// and "3" once, and the text "all" not at all. Changing a word here can change several expected
// answers.
const char *const story_text = "The flood came after the rain. A storm, a storm and a STORM!\n"
                               "Sunny days (rare) followed; the river had risen 3 feet. x x";

TEST(Query, Table)
{
    struct Case {
        const char *query;
        Outcome expected;
    };
    // Left to right, "flood or drought and drought" is (true or false) and false, which is false;
    // if "and" bound tighter it would be true. "not" takes the next token as plain text, so "not
    // (" looks for a bracket in the story and opens no group. Numbers used as words are looked up
    // as written, so "3" is found and "3.50" is not.
    const Case cases[] = {
        { "all", is_true },
        { "flood", is_true },
        { "FLOOD", is_true },
        { "drought", is_false },
        { "flood and rain", is_true },
        { "flood AND drought", is_false },
        { "drought or rain", is_true },
        { "flood but not rain", is_false },
        { "flood but not drought", is_true },
        { "flood but rain", invalid },
        { "flood rain", invalid },
        { "flood and", invalid },
        { "and flood", invalid },
        { "or", invalid },
        { "but", invalid },
        { "", invalid },
        // Left to right, all of the same precedence.
        { "drought or flood and rain", is_true },
        { "flood or drought and drought", is_false },
        { "flood or (drought and drought)", is_true },
        { "(drought or flood", invalid },
        { "flood)", invalid },
        { "(flood))", invalid },
        { "()", invalid },
        { "((flood) and ((rain)))", is_true },
        { "flood\rand rain", invalid },
        { "flood\n\tand\nrain", is_true },
        { "morethan 2.9 storm", is_true },
        { "morethan 3 storm", is_false },
        { "exactly 3 storm", is_true },
        { "lessthan 4 storm", is_true },
        { "exactly 0 drought", is_true },
        { "exactly 0 flood", is_false },
        { "exactly 2 x", is_true },
        { "exactly x 3", invalid },
        { "exactly 3", invalid },
        { "morethan 99999999999 x", is_false },
        { "lessthan 99999999999 x", is_true },
        { "exactly 1 \"a storm and\"", is_true },
        { "exactly 0 0x3", is_true }, // the text "0x3" is looked up, not 3
        { "0x3", is_false },
        { "not flood", is_false },
        { "not drought", is_true },
        { "not and", is_false }, // looks for the text "and"
        { "not all", is_true },
        { "not (", is_false },
        { "not )", is_false },
        { "not not", is_true },
        { "not \"(rare)\"", is_false },
        { "not", invalid },
        { "not\r", invalid },
        { "\"a storm and a\"", is_true },
        { "\"storm and rain\"", is_false },
        { "3", is_true },
        { "3.50", is_false },
        { "!", is_false },
        { "not !", is_true },
        { "flood : rain", invalid },
        { "flood, rain", invalid },
        { ":", invalid },
        { "\"unterminated phrase", is_false },
        { "\"the rai", is_true },
    };
    TMEMBLOCK story = block_of(story_text);
    // One object serves all the cases, so a query that stops at an error must not affect the one
    // after it.
    TQUERY query(&story);
    for (const Case &c : cases)
        EXPECT_EQ(ask(query, c.query), c.expected) << "query: " << c.query;
}

TEST(Query, WithoutAStoryOnlyAllIsTrue)
{
    TQUERY query;
    EXPECT_EQ(ask(query, "all"), is_true);
    EXPECT_EQ(ask(query, "flood"), is_false);
    EXPECT_EQ(ask(query, "not flood"), is_true);
    // Without a story each count is 0, which makes "exactly 0" true. The syntax is still checked,
    // as "a b" shows.
    EXPECT_EQ(ask(query, "exactly 0 flood"), is_true);
    EXPECT_EQ(ask(query, "a b"), invalid);

    TMEMBLOCK story = block_of("flood");
    query.SETSTORY(&story);
    EXPECT_EQ(ask(query, "flood"), is_true);
    query.SETSTORY(nullptr);
    EXPECT_EQ(ask(query, "flood"), is_false);

    TBOOLEAN answer = 0;
    EXPECT_EQ(query.QUERY(nullptr, &answer), 0);
    TMEMBLOCK text = block_of("all");
    // A null answer pointer is allowed: the call still reports that the query is well formed.
    EXPECT_EQ(query.QUERY(&text, nullptr), 1);
}

TEST(Query, CountsOverlappingOccurrences)
{
    TMEMBLOCK story = block_of("aaa");
    TQUERY query(&story);
    // "aa" starts at 0 and at 1 in "aaa", so the search has to go on one character after a match
    // and not behind it.
    EXPECT_EQ(ask(query, "exactly 2 aa"), is_true);
    EXPECT_EQ(ask(query, "exactly 3 A"), is_true);
}

TEST(Query, NestingIsBounded)
{
    TMEMBLOCK story = block_of("word");
    TQUERY query(&story);
    std::string nested = std::string(150, '(') + "word" + std::string(150, ')');
    EXPECT_EQ(ask(query, nested), is_true);
    // Nesting this deep must be refused with an orderly result. The two depths only show that the
    // limit lies somewhere between 150 and 100000.
    std::string deep = std::string(100000, '(') + "word" + std::string(100000, ')');
    EXPECT_EQ(ask(query, deep), invalid);
}

// Looks words up as whole words only, through the table.
class WholeWordQuery : public TQUERY {
public:
    using TQUERY::TQUERY;
    std::vector<std::string> looked_up;

protected:
    TBOOLEAN STORYCONTAINS(const char *word) override
    {
        looked_up.emplace_back(word);
        return STORYHAS(word) > 0 ? 1 : 0;
    }
    long STORYHAS(const char *word) override
    {
        std::string padded = std::string(" ") + word + " ";
        long count = 0;
        // The search restarts one byte after the match and not behind it, because neighbouring
        // words share a space: the one that ends the first match also begins the second.
        for (long at = m_story->FINDPATTERN(0, padded.data(), static_cast<long>(padded.size()), 1, 1); at >= 0;
             at = m_story->FINDPATTERN(at + 1, padded.data(), static_cast<long>(padded.size()), 1, 1))
            ++count;
        return count;
    }
};

TEST(Query, DerivedLookupChangesTheAnswers)
{
    TMEMBLOCK story = block_of(" the theatre was there ");
    TQUERY plain(&story);
    WholeWordQuery whole(&story);
    EXPECT_EQ(ask(plain, "heat"), is_true);
    EXPECT_EQ(ask(whole, "heat"), is_false);
    // As a substring "the" is found in "the", "theatre" and "there"; as a whole word it is found
    // once.
    EXPECT_EQ(ask(plain, "exactly 3 the"), is_true);
    EXPECT_EQ(ask(whole, "exactly 1 the"), is_true);
    EXPECT_EQ(ask(whole, "not was and (theatre or nothing)"), is_false);
    // Every unit is looked up; nothing is short-circuited.
    EXPECT_EQ(whole.looked_up, (std::vector<std::string> { "heat", "was", "theatre", "nothing" }));
}

} // namespace
