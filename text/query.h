// TQUERY: answers whether a text, the story, matches a small boolean query
// such as  flood and not rain  or  morethan 3 storm but not (sunny or dry).
//
// The language, read with a TCOMMANDPARSE:
//   query      = expression, then the end of the text
//   expression = unit { ("and" | "or" | "but" "not") unit }, applied strictly
//                from left to right, all operators of the same precedence
//   unit       = word | "quoted phrase" | number   (the story contains it)
//              | "all"                             (always true)
//              | "not" token                       (the story lacks it)
//              | ("exactly" | "lessthan" | "morethan") number token
//              | "(" expression ")"
// Words are looked up by substring search that ignores the case of A to Z;
// keywords ignore it too.
//
// Decisions recorded here:
//
// * A byte that can begin no token (such as "!") leaves an empty word to
//   STORYCONTAINS and STORYHAS. The empty word occurs nowhere: it is never
//   contained and counted 0 times, so "!" is a valid query that is false and
//   "not !" one that is true.
// * The token after "not", and the one after the number of "exactly",
//   "lessthan" and "morethan", may be of any kind but must be a token: an end
//   of line or the end of the query there makes the query invalid.
// * The number of "exactly", "lessthan" and "morethan" is truncated toward
//   zero and held to the range of a 32-bit count, so a number too large for
//   it compares as the largest count.
// * Parentheses may nest 200 deep; a query nested deeper is invalid, so a
//   hostile query cannot exhaust the stack.
#pragma once

#include "text/command_parse.h"

#include <memory>

class TQUERY : public TKOZLIBCLASS {
public:
    explicit TQUERY(TMEMBLOCK *story = nullptr);
    ~TQUERY() override;
    TQUERY(const TQUERY &) = delete;
    TQUERY &operator=(const TQUERY &) = delete;

    void SETSTORY(TMEMBLOCK *story);
    TBOOLEAN QUERY(TMEMBLOCK *query, TBOOLEAN *answer);

protected:
    virtual TBOOLEAN STORYCONTAINS(const char *word);
    virtual long STORYHAS(const char *word);
    virtual TBOOLEAN GETEXPRESSION(TBOOLEAN *value);
    virtual TBOOLEAN GETUNIT(TBOOLEAN *value);

    std::unique_ptr<TCOMMANDPARSE> m_parser;
    TMEMBLOCK *m_story { nullptr };

private:
    // Reads the token that follows "not" or a count into word; false when
    // there is none.
    bool read_operand(TMEMBLOCK &word);

    int m_depth { 0 };
};
