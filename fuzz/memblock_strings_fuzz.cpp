// Reads strings out of an arbitrary block and searches it for patterns taken
// from the input, checking FINDPATTERN, forward from the start and from a
// start in either direction, against a plain scan.
#include <kozsys1.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t pattern_length = 1 + data[0] % 16;
    bool exact = (data[1] & 1) != 0;
    if (size < 2 + pattern_length)
        return 0;
    const std::uint8_t *pattern = data + 2;
    TMEMBLOCK block;
    block.APPEND(data + 2 + pattern_length, static_cast<long>(size - 2 - pattern_length));

    long found = block.FINDPATTERN(0, pattern, static_cast<long>(pattern_length), exact, 1);
    long expected = -1;
    for (long i = 0; i + static_cast<long>(pattern_length) <= block.GETMEMLENGTH() && expected < 0; ++i)
        if (block.COMPARE(i, pattern, static_cast<long>(pattern_length), exact) == 0)
            expected = i;
    if (found != expected)
        __builtin_trap();

    // The same search from a start taken from the input, in either direction.
    long start = static_cast<long>(data[1] >> 2) - 8;
    bool forward = (data[1] & 2) != 0;
    long from_start = block.FINDPATTERN(start, pattern, static_cast<long>(pattern_length), exact, forward);
    long scan = -1;
    long last = block.GETMEMLENGTH() - static_cast<long>(pattern_length);
    if (forward) {
        for (long i = start < 0 ? 0 : start; i <= last && scan < 0; ++i)
            if (block.COMPARE(i, pattern, static_cast<long>(pattern_length), exact) == 0)
                scan = i;
    } else {
        for (long i = start < last ? start : last; i >= 0 && scan < 0; --i)
            if (block.COMPARE(i, pattern, static_cast<long>(pattern_length), exact) == 0)
                scan = i;
    }
    if (from_start != scan)
        __builtin_trap();

    char text[32768];
    for (long at = 0; at < block.GETMEMLENGTH();) {
        long step = block.COPYLSTRINGFROM(at, text);
        block.COPYNSTRINGFROM(at, text, sizeof text);
        at += step > 0 ? step : 1;
    }
    block.APPENDLSTRING(text);
    block.INSERTNSTRING(static_cast<long>(data[1]), text, data[0] & 1);
    return 0;
}
