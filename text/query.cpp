/*
 * Decides whether a story matches a query such as "cat and (dog or exactly 2 bird)". QUERY hands
 * the text to the parser, whose position the other methods share. GETEXPRESSION joins units, and
 * GETUNIT reads one word, test or bracketed expression, calling GETEXPRESSION again for the last.
 * Their return values tell whether the query is well formed; the truth value comes back through
 * the pointer.
 */
#include "text/query.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

enum QueryKeyword : std::int32_t {
    // These ids are positions in the constructor's keyword list, so the two must change together.
    all_keyword = 0,
    and_keyword = 1,
    but_keyword = 2,
    exactly_keyword = 3,
    lessthan_keyword = 4,
    morethan_keyword = 5,
    not_keyword = 6,
    or_keyword = 7,
};

enum QuerySymbol : std::int32_t {
    open_symbol = 0,
    close_symbol = 1,
    colon_symbol = 2,
    comma_symbol = 3,
};

using namespace koz;

// Each open bracket puts another GETUNIT and GETEXPRESSION on the stack; this bounds the
// recursion. The 201st bracket nested in the others fails the query.
constexpr int deepest_nesting = 200;

const char *text_of(const TMEMBLOCK &block) { return block.GETMEMLENGTH() > 0 ? block.PTR(0) : ""; }

// Cuts toward zero, so 2.9 counts as 2, and clamps first because converting a double that is out
// of range is undefined. The tests are negated so that a NaN is caught by the first.
std::int32_t count_from(double number)
{
    double truncated = std::trunc(number);
    if (!(truncated > -2147483648.0))
        return INT32_MIN;
    if (!(truncated < 2147483647.0))
        return INT32_MAX;
    return static_cast<std::int32_t>(truncated);
}

} // namespace

TQUERY::TQUERY(TMEMBLOCK *story)
    : m_parser(new (std::nothrow) TCOMMANDPARSE(nullptr))
    , m_story(story)
{
    if (m_parser == nullptr)
        return;
    static const char *const keywords[] = { "all", "and", "but", "exactly", "lessthan", "morethan", "not", "or" };
    static const char *const symbols[] = { "(", ")", ":", "," };
    long id = 0;
    for (const char *keyword : keywords)
        m_parser->ADDKEYWORD(keyword, id++);
    id = 0;
    for (const char *symbol : symbols)
        m_parser->ADDSYMBOL(symbol, id++);
}

TQUERY::~TQUERY() = default;

void TQUERY::SETSTORY(TMEMBLOCK *story) { m_story = story; }

TBOOLEAN TQUERY::QUERY(TMEMBLOCK *query, TBOOLEAN *answer)
{
    TBOOLEAN scratch;
    if (answer == nullptr)
        answer = &scratch;
    if (m_parser == nullptr)
        return 0;
    m_parser->SETTEXT(query);
    m_depth = 0;
    if (!GETEXPRESSION(answer))
        return 0;
    // GETEXPRESSION also stops at a closing bracket, so "cat)" gets here with the bracket unread
    // and fails. The answer may have been written by then; it counts only with result 1.
    return m_parser->GETTOKEN(nullptr) == end_of_text_code ? 1 : 0;
}

TBOOLEAN TQUERY::STORYCONTAINS(const char *word)
{
    if (m_story == nullptr || word == nullptr)
        return 0;
    return m_story->FINDPATTERN(0, word, static_cast<long>(std::strlen(word)), 0, 1) >= 0 ? 1 : 0;
}

long TQUERY::STORYHAS(const char *word)
{
    if (m_story == nullptr || word == nullptr)
        return 0;
    auto length = static_cast<long>(std::strlen(word));
    long count = 0;
    for (long at = m_story->FINDPATTERN(0, word, length, 0, 1); at >= 0; at = m_story->FINDPATTERN(at + 1, word, length, 0, 1))
        ++count;
    return count;
}

// Works from left to right without precedence: "cat or dog and cow" means (cat or dog) and cow,
// which is false for a story with only cat in it.
TBOOLEAN TQUERY::GETEXPRESSION(TBOOLEAN *value)
{
    TBOOLEAN v;
    if (!GETUNIT(&v))
        return 0;
    for (;;) {
        *value = v;
        long code = m_parser->GETTOKEN(nullptr);
        if (code == symbol_code && m_parser->GETSYMBOLID() == close_symbol) {
            // Left unread for the GETUNIT that opened the bracket, or for QUERY to refuse.
            m_parser->PUTBACKTOKEN();
            return 1;
        }
        if (code == end_of_text_code)
            return 1;
        if (code != keyword_code)
            return 0;
        long op = m_parser->GETKEYWORDID();
        if (op == but_keyword) {
            if (m_parser->GETTOKEN(nullptr) != keyword_code || m_parser->GETKEYWORDID() != not_keyword)
                return 0;
        } else if (op != and_keyword && op != or_keyword) {
            return 0;
        }
        TBOOLEAN w;
        // Read before the values are combined, so the unit is parsed even when v already settles
        // the result.
        if (!GETUNIT(&w))
            return 0;
        if (op == and_keyword)
            v = v && w;
        else if (op == or_keyword)
            v = v || w;
        else
            v = v && !w;
    }
}

TBOOLEAN TQUERY::GETUNIT(TBOOLEAN *value)
{
    TMEMBLOCK word;
    long code = m_parser->GETTOKEN(&word);
    switch (code) {
    case word_code:
    case string_code:
    case number_code: *value = STORYCONTAINS(text_of(word)); return 1;
    case keyword_code: break;
    case symbol_code: {
        if (m_parser->GETSYMBOLID() != open_symbol || m_depth >= deepest_nesting)
            return 0;
        ++m_depth;
        TBOOLEAN ok = GETEXPRESSION(value);
        --m_depth;
        if (!ok)
            return 0;
        // "(cat" ends its expression successfully at the end of the text, so the closing bracket
        // has to be checked here.
        return (m_parser->GETTOKEN(nullptr) == symbol_code && m_parser->GETSYMBOLID() == close_symbol) ? 1 : 0;
    }
    default: return 0;
    }
    switch (m_parser->GETKEYWORDID()) {
    case all_keyword: *value = 1; return 1;
    case not_keyword:
        if (!read_operand(word))
            return 0;
        *value = !STORYCONTAINS(text_of(word));
        return 1;
    case exactly_keyword:
    case lessthan_keyword:
    case morethan_keyword: {
        // Kept now because read_operand may read another keyword, as in "exactly 2 and", and
        // change the id.
        long comparison = m_parser->GETKEYWORDID();
        if (m_parser->GETTOKEN(nullptr) != number_code)
            return 0;
        std::int32_t wanted = count_from(m_parser->GETNUMBER());
        if (!read_operand(word))
            return 0;
        long n = STORYHAS(text_of(word));
        if (comparison == exactly_keyword)
            *value = n == wanted;
        else if (comparison == lessthan_keyword)
            *value = n < wanted;
        else
            *value = n > wanted;
        return 1;
    }
    default: return 0;
    }
}

// Takes one token as plain text, keywords too: "not all" looks for the word all. The block is
// emptied first because GETTOKEN leaves it alone when a byte begins no token, and the old word
// would be searched for.
bool TQUERY::read_operand(TMEMBLOCK &word)
{
    word.SETMEMLENGTH(0);
    long code = m_parser->GETTOKEN(&word);
    return code != end_of_line_code && code != end_of_text_code;
}
