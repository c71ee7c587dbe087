// Reads arbitrary bytes as a tagged text, checking that the reading ends,
// that every token consumes input and that runs and tags never hold more
// bytes than the text.
#include <kozsys2.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TMEMBLOCK text;
    text.APPEND(data, static_cast<long>(size));
    TTAGGEDFILEPARSE parse(&text);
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
        if (code == 2) {
            if (after == text.GETMEMLENGTH())
                break;
            continue; // a zero byte inside the text ends it for one call
        }
        if (after <= before || ++tokens > text.GETMEMLENGTH())
            __builtin_trap();
        bytes += out.GETMEMLENGTH() - 1;
        if (out.GETMEMLENGTH() < 1 || bytes > text.GETMEMLENGTH())
            __builtin_trap();
        if (code == 0 && out.GETMEMLENGTH() < 2)
            __builtin_trap(); // a run is never empty
    }
    return 0;
}
