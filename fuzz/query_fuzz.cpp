// Asks arbitrary queries of an arbitrary story. The input's first byte
// gives the length of the query; the rest is the story. Checks that the same
// query gives the same result twice, that an answer is 0 or 1, and that
// validity and answer are those of a small evaluator of the grammar written
// here over the same tokenizer, with a plain search of its own. The words
// that the query looks up are also counted by a StoryScan fed the story in
// small pieces, which must give the plain search's counts.
#include "kozsys1/core/ascii.h"
#include "text/story_scan.h"

#include <kozsys2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Evaluator {
    TCOMMANDPARSE parser;
    std::string story;
    bool has_story { true };
    int depth { 0 };
    bool too_deep { false };

    Evaluator()
    {
        long id = 0;
        for (const char *keyword : { "all", "and", "but", "exactly", "lessthan", "morethan", "not", "or" })
            parser.ADDKEYWORD(keyword, id++);
        id = 0;
        for (const char *symbol : { "(", ")", ":", "," })
            parser.ADDSYMBOL(symbol, id++);
    }

    // Occurrences of word in the story, overlapping ones included, letter
    // case of A to Z ignored; the empty word occurs nowhere.
    long count(const std::string &word) const
    {
        if (!has_story || word.empty() || word.size() > story.size())
            return 0;
        long n = 0;
        for (std::size_t at = 0; at + word.size() <= story.size(); ++at) {
            std::size_t i = 0;
            while (i < word.size() && koz::ascii_to_lower(story[at + i]) == koz::ascii_to_lower(word[i]))
                ++i;
            n += i == word.size() ? 1 : 0;
        }
        return n;
    }

    long token(std::string &text)
    {
        long code = parser.GETTOKEN(nullptr);
        TMEMBLOCK block;
        parser.GETSTRING(&block);
        text = block.GETMEMLENGTH() > 0 ? std::string(block.PTR(0)) : std::string();
        return code;
    }

    bool unit(bool &value)
    {
        std::string text;
        long code = token(text);
        if (code == 0 || code == 3 || code == 4) {
            value = count(text) > 0;
            return true;
        }
        if (code == 1) {
            long id = parser.GETKEYWORDID();
            if (id == 0) {
                value = true;
                return true;
            }
            if (id == 6) {
                long next = token(text);
                value = count(text) == 0;
                return next != 5 && next != 6;
            }
            if (id >= 3 && id <= 5) {
                if (token(text) != 4)
                    return false;
                double number = std::trunc(parser.GETNUMBER());
                long limit = number <= -2147483648.0 ? INT32_MIN : number >= 2147483647.0 ? INT32_MAX : static_cast<long>(number);
                long next = token(text);
                long n = count(text);
                value = id == 3 ? n == limit : id == 4 ? n < limit : n > limit;
                return next != 5 && next != 6;
            }
            return false;
        }
        if (code == 2 && parser.GETSYMBOLID() == 0) {
            if (++depth > 150) {
                too_deep = true;
                return false;
            }
            bool ok = expression(value) && token(text) == 2 && parser.GETSYMBOLID() == 1;
            --depth;
            return ok;
        }
        return false;
    }

    bool expression(bool &value)
    {
        bool v = false;
        if (!unit(v))
            return false;
        std::string text;
        for (;;) {
            value = v;
            long code = token(text);
            if (code == 2 && parser.GETSYMBOLID() == 1) {
                parser.PUTBACKTOKEN();
                return true;
            }
            if (code == 6)
                return true;
            if (code != 1)
                return false;
            long op = parser.GETKEYWORDID();
            if (op == 2 && (token(text) != 1 || parser.GETKEYWORDID() != 6))
                return false;
            if (op != 1 && op != 2 && op != 7)
                return false;
            bool w = false;
            if (!unit(w))
                return false;
            v = op == 1 ? v && w : op == 7 ? v || w : v && !w;
        }
    }

    bool query(TMEMBLOCK &text, bool &value)
    {
        parser.SETTEXT(&text);
        depth = 0;
        std::string rest;
        return expression(value) && token(rest) == 6;
    }
};

// Remembers the words that a query looks up.
class Recorder : public TQUERY {
public:
    std::vector<std::string> words;

protected:
    TBOOLEAN STORYCONTAINS(const char *word) override
    {
        words.emplace_back(word);
        return 0;
    }
    long STORYHAS(const char *word) override
    {
        words.emplace_back(word);
        return 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::size_t query_length = data[0];
    if (query_length > size - 1)
        query_length = size - 1;
    TMEMBLOCK query;
    query.APPEND(data + 1, static_cast<long>(query_length));
    TMEMBLOCK story;
    story.APPEND(data + 1 + query_length, static_cast<long>(size - 1 - query_length));
    TQUERY asker(&story);
    TBOOLEAN first = 0;
    TBOOLEAN second = 0;
    TBOOLEAN valid = asker.QUERY(&query, &first);
    if (asker.QUERY(&query, &second) != valid || (valid && first != second))
        __builtin_trap();
    if (valid && first != 0 && first != 1)
        __builtin_trap();
    Evaluator model;
    model.story.assign(reinterpret_cast<const char *>(data + 1 + query_length), size - 1 - query_length);
    bool expected = false;
    bool expected_valid = model.query(query, expected);
    if (!model.too_deep && (expected_valid != (valid != 0) || (valid && expected != (first != 0))))
        __builtin_trap();
    asker.SETSTORY(nullptr);
    asker.QUERY(&query, &first);

    Recorder recorder;
    recorder.QUERY(&query, &first);
    koz::StoryScan scan;
    for (const std::string &word : recorder.words)
        scan.add_word(word, koz::StoryScan::Need::count);
    const std::size_t piece = 1 + data[0] % 7;
    for (std::size_t at = 0; at < model.story.size(); at += piece) {
        const std::size_t n = std::min(piece, model.story.size() - at);
        std::memcpy(scan.room(), model.story.data() + at, n);
        scan.take(n);
    }
    for (const std::string &word : recorder.words)
        if (scan.count(word) != model.count(word))
            __builtin_trap();
    return 0;
}
