#include "windows/list_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace koz {

namespace {

void put(char *out, const std::string &text)
{
    if (!out)
        return;
    std::size_t n = std::min(text.size(), list_line_limit);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

long read_number(const std::string &text)
{
    std::size_t at = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative)
        at = 1;
    // Every character counts as a digit; the sum wraps at 32 bits rather
    // than overflowing.
    std::uint32_t value = 0;
    for (; at < text.size(); ++at)
        value = value * 10U + static_cast<std::uint32_t>(static_cast<unsigned char>(text[at]) - '0');
    if (negative)
        value = 0U - value;
    return static_cast<std::int32_t>(value);
}

} // namespace

void split_list_line(const char *line, char *first, char *name, long *number)
{
    std::string text(line ? line : "");
    if (text.size() > list_line_limit)
        text.resize(list_line_limit);
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        put(first, text);
        put(name, "");
        if (number)
            *number = 0;
        return;
    }
    put(first, text.substr(0, comma));
    std::string rest = text.substr(comma + 1);
    std::size_t last = rest.size() > 1 ? rest.rfind(',') : std::string::npos;
    if (last == 0)
        last = std::string::npos;
    if (last != std::string::npos) {
        put(name, rest.substr(0, last));
        if (number)
            *number = read_number(rest.substr(last + 1));
    } else {
        put(name, "");
        if (number)
            *number = read_number(rest.size() > 1 ? rest.substr(1) : std::string());
    }
}

} // namespace koz
