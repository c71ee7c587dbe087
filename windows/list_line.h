// The lines of the folder and icon lists: a first part (a folder line's
// wires, an icon line's type), a comma, a name that may hold commas of its
// own, a comma and a number in decimal, as in 23,Letters,17.
#pragma once

#include <cstddef>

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

} // namespace koz
