#include "windows/list_line.h"

#include "kozsys1/core/ascii.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace koz {

namespace {

// Copies length characters (at most 255) and a zero.
void put(char *out, const char *text, std::size_t length)
{
    if (!out)
        return;
    std::size_t n = std::min(length, list_line_limit);
    std::memcpy(out, text, n);
    out[n] = 0;
}

long read_number(const char *text, std::size_t length)
{
    std::size_t at = 0;
    bool negative = length > 0 && text[0] == '-';
    if (negative)
        at = 1;
    // Every character counts as a digit; the sum wraps at 32 bits rather
    // than overflowing.
    std::uint32_t value = 0;
    for (; at < length; ++at)
        value = value * 10U + static_cast<std::uint32_t>(static_cast<unsigned char>(text[at]) - '0');
    if (negative)
        value = 0U - value;
    return static_cast<std::int32_t>(value);
}

} // namespace

void split_list_line(const char *line, char *first, char *name, long *number)
{
    // The line is read to its zero or its 255th character; this runs for
    // every line of a list when one is looked for, so nothing is copied
    // that is not asked for.
    const char *text = line ? line : "";
    std::size_t size = strnlen(text, list_line_limit);
    const char *comma = static_cast<const char *>(std::memchr(text, ',', size));
    if (!comma) {
        put(first, text, size);
        put(name, "", 0);
        if (number)
            *number = 0;
        return;
    }
    put(first, text, static_cast<std::size_t>(comma - text));
    const char *rest = comma + 1;
    std::size_t rest_size = size - static_cast<std::size_t>(rest - text);
    // The last comma of the rest, from its second character on.
    const char *last = rest_size > 1 ? static_cast<const char *>(memrchr(rest + 1, ',', rest_size - 1)) : nullptr;
    if (last) {
        put(name, rest, static_cast<std::size_t>(last - rest));
        if (number)
            *number = read_number(last + 1, rest_size - static_cast<std::size_t>(last + 1 - rest));
    } else {
        put(name, "", 0);
        if (number)
            *number = rest_size > 1 ? read_number(rest + 1, rest_size - 1) : 0;
    }
}

bool starts_with_folded(const char *text, const char *prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (!*text || ascii_to_lower(*text) != ascii_to_lower(*prefix))
            return false;
    return true;
}

void start_line_package(TMEMBLOCK &out, const TMEMBLOCK &prefix, short count)
{
    out.SETMEMLENGTH(0);
    if (prefix.GETMEMLENGTH() == 0)
        out.APPENDNSTRING("", 1);
    else
        out.APPEND(prefix.PTR(0), prefix.GETMEMLENGTH());
    out.APPENDNUMBER(count, MEMSHORT);
}

bool is_line_package(const TMEMBLOCK &data, const char *prefix)
{
    const std::size_t prefix_length = std::strlen(prefix);
    return data.GETMEMLENGTH() >= static_cast<long>(prefix_length) + 3 && data.PTR(0)[prefix_length] == 0
        && starts_with_folded(data.PTR(0), prefix);
}

} // namespace koz
