/*
 * Runs three parsers over short texts held in memory blocks: a command tokenizer, a splitter of
 * tagged text and a word query evaluator. The two tokenizers are pulled in a loop until they
 * return their end code, while the query object keeps one story and answers a list of questions
 * about it. Token counts and answers are checked against expected values.
 */
#include "tour.h"

#include <kozsys2.h>

#include <cstring>

namespace {

TMEMBLOCK block_of(const char *text)
{
    TMEMBLOCK block;
    block.APPEND(text, static_cast<long>(std::strlen(text)));
    return block;
}

} // namespace

void tour_query(Tour &tour)
{
    TMEMBLOCK command = block_of("copy \"my file.txt\" to 0x1F <= 2.5");
    TCOMMANDPARSE parse(&command);
    parse.ADDKEYWORD("copy", 1);
    parse.ADDKEYWORD("to", 2);
    parse.ADDSYMBOL("<", 1);
    // Both "<" and "<=" are registered, so the check on the token count also shows that the longer
    // symbol is not split in two.
    parse.ADDSYMBOL("<=", 2);
    tour.say("Tokens of the command: %s", command.PTR(0));
    // Indexed by the code GETTOKEN returns, so the order must follow those codes. Code 6, the
    // last, ends the loop below.
    static const char *const kinds[] = { "word", "keyword", "symbol", "string", "number", "end of line", "end of text" };
    TMEMBLOCK text;
    int tokens = 0;
    for (long code = parse.GETTOKEN(nullptr); code != 6; code = parse.GETTOKEN(nullptr)) {
        parse.GETSTRING(&text);
        if (code == 1)
            tour.say("  %-8s id %ld", kinds[code], parse.GETKEYWORDID());
        else if (code == 2)
            tour.say("  %-8s id %ld", kinds[code], parse.GETSYMBOLID());
        else if (code == 4)
            tour.say("  %-8s %g", kinds[code], parse.GETNUMBER());
        else
            tour.say("  %-8s \"%s\"", kinds[code], text.PTR(0));
        ++tokens;
    }
    // The six are copy, "my file.txt", to, 0x1F, <= and 2.5.
    tour.check(tokens == 6, "six command tokens");

    TMEMBLOCK tagged = block_of("Plain \\b\\bold\\/b\\ text");
    TTAGGEDFILEPARSE tags(&tagged);
    tour.say("A tagged text: %s", tagged.PTR(0));
    int tag_count = 0;
    for (long code = tags.GETTOKEN(&text); code != 2; code = tags.GETTOKEN(&text)) {
        tour.say("  %s \"%s\"", code == 1 ? "tag " : "text", text.PTR(0));
        tag_count += code == 1;
    }
    tour.check(tag_count == 2, "two tags");

    TMEMBLOCK story = block_of("The storm came in the night. By morning the storm had passed, and the STORM "
                               "warnings were lifted; the fields were wet but not flooded.");
    TQUERY query(&story);
    tour.say("Queries against the story: %s", story.PTR(0));
    struct Ask {
        const char *text;
        int expected; // 0 false, 1 true, -1 invalid
    };
    // The story has "storm" three times if case is ignored, so both "morethan 2" and "exactly 3"
    // hold. "flooded but not wet" fails because "wet" occurs, and "storm night" is invalid because
    // no operator joins the words.
    const Ask asks[] = {
        { "storm and night", 1 },
        { "morethan 2 storm but not (drought or fire)", 1 },
        { "exactly 3 storm", 1 },
        { "\"not flooded\" and not sunny", 1 },
        { "flooded but not wet", 0 },
        { "storm night", -1 },
    };
    for (const Ask &ask : asks) {
        TMEMBLOCK q = block_of(ask.text);
        TBOOLEAN answer = 0;
        // QUERY's return value tells whether the question could be parsed, and answer holds the
        // truth value; -1 keeps an invalid question apart from a false one.
        int result = query.QUERY(&q, &answer) ? static_cast<int>(answer) : -1;
        tour.say("  query %-45s %s", ask.text, result < 0 ? "invalid" : (result != 0 ? "true" : "false"));
        tour.check(result == ask.expected, ask.text);
    }
}
