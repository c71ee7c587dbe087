// The lines of the folder and icon lists: a first part (a folder line's
// wires, an icon line's type), a comma, a name that may hold commas of its
// own, a comma and a number in decimal, as in 23,Letters,17.
#pragma once

#include "kozsys1/memory/memblock.h"

#include <cstddef>
#include <cstring>

namespace koz {

// The longest line the lists keep, and the room its parts need.
constexpr std::size_t list_line_limit = 255;
constexpr std::size_t list_part_size = list_line_limit + 1;

// Splits a line (at most 255 characters are read) at its first comma into
// the first part and the rest; the rest is split at its last comma, looked
// for from its second character on, into the name and the number. Without
// that comma the name is empty and the number is read from the rest's
// second character. Without any comma the whole line is the first part.
// The number is an optional '-' and then every character taken as a digit
// (value * 10 + character - '0', wrapping at 32 bits, as the lists always
// have). Each output may be null; texts get at most 255 characters.
void split_list_line(const char *line, char *first, char *name, long *number);

// Whether text starts with prefix, letters compared without case.
bool starts_with_folded(const char *text, const char *prefix);

// The lines a list drags: the list's prefix and its zero, a 16-bit count,
// then the lines, each up to its zero.
// Starts a package in out: the prefix (empty if prefix holds nothing),
// its zero and the count.
void start_line_package(TMEMBLOCK &out, const TMEMBLOCK &prefix, short count);
// Whether data holds at least a prefix, its zero and the count, and starts
// with prefix.
bool is_line_package(const TMEMBLOCK &data, const char *prefix);
// Calls each(line) for the lines of a package with the prefix given (the
// first 255 characters of each, as many as the count says and the data
// holds); gives the count.
template <class Each> long for_each_package_line(const TMEMBLOCK &data, const char *prefix, Each each)
{
    const long size = data.GETMEMLENGTH();
    long at = static_cast<long>(std::strlen(prefix)) + 1;
    const long count = data.COPYNUMBERFROM(at, MEMSHORT);
    at += 2;
    for (long i = 0; i < count && at < size; ++i) {
        char line[list_part_size];
        long n = 0;
        while (at + n < size && data.PTR(at)[n] && n < static_cast<long>(list_line_limit))
            ++n;
        std::memcpy(line, data.PTR(at), static_cast<std::size_t>(n));
        line[n] = 0;
        while (at < size && data.PTR(at)[0])
            ++at;
        ++at;
        each(static_cast<const char *>(line));
    }
    return count;
}

} // namespace koz
