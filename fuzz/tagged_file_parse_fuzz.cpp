// Reads arbitrary bytes as a tagged text, checking that the reading ends,
// that every token consumes input, that runs and tags never hold more bytes
// than the text, and that each result, token and position is the one that
// a plain model of the rules gives, PUTBACKTOKEN included.
#include <kozsys2.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool belongs_to_run(unsigned char c) { return (c >= 32 && c != '\\') || c == '\t' || c == '\r'; }

struct Model {
    const std::uint8_t *text { nullptr };
    long length { 0 };
    long position { 0 };
    long previous { 0 };
    long start { 0 };
    std::string token;

    unsigned char get()
    {
        previous = position;
        return position < length ? text[position++] : 0;
    }

    long next()
    {
        for (;;) {
            start = position;
            token.clear();
            unsigned char c = get();
            if (c == 0)
                return 2;
            if (c == '\\') {
                for (c = get(); c != '\\' && c != 0; c = get())
                    token.push_back(static_cast<char>(c));
                if (c == '\\')
                    get();
                position = previous;
                return 1;
            }
            if (belongs_to_run(c)) {
                for (; belongs_to_run(c); c = get())
                    token.push_back(static_cast<char>(c));
                position = previous;
                return 0;
            }
            // A control character alone, skipped.
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TMEMBLOCK text;
    text.APPEND(data, static_cast<long>(size));
    TTAGGEDFILEPARSE parse(&text);
    Model model;
    model.text = data;
    model.length = static_cast<long>(size);
    TMEMBLOCK out;
    long tokens = 0;
    long bytes = 0;
    for (;;) {
        long before = parse.GETINDEX();
        out.SETMEMLENGTH(0);
        long code = parse.GETTOKEN(&out);
        long after = parse.GETINDEX();
        if (code < 0 || code > 2 || after > text.GETMEMLENGTH())
            __builtin_trap();
        if (code != model.next() || after != model.position)
            __builtin_trap();
        if (code == 2) {
            if (after == text.GETMEMLENGTH())
                break;
            continue; // a zero byte inside the text ends it for one call
        }
        if (out.GETMEMLENGTH() != static_cast<long>(model.token.size()) + 1
            || std::memcmp(out.PTR(0), model.token.data(), model.token.size()) != 0)
            __builtin_trap();
        if (after <= before || ++tokens > text.GETMEMLENGTH())
            __builtin_trap();
        bytes += out.GETMEMLENGTH() - 1;
        if (out.GETMEMLENGTH() < 1 || bytes > text.GETMEMLENGTH())
            __builtin_trap();
        if (code == 0 && out.GETMEMLENGTH() < 2)
            __builtin_trap(); // a run is never empty
        if ((tokens & 3) == 0) {
            // Reading the same token again gives the same result.
            parse.PUTBACKTOKEN();
            model.position = model.start;
            if (parse.GETINDEX() != model.position)
                __builtin_trap();
            if (parse.GETTOKEN(&out) != model.next() || parse.GETINDEX() != model.position)
                __builtin_trap();
        }
    }
    return 0;
}
