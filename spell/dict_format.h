// The numbers of the five dictionary files, shared by the reader (TSPELL)
// and the builder. docs/formats/spelling-dictionary.md describes the bytes.
#pragma once

#include <cstdint>

namespace koz::dict {

// Words are at most 25 characters: the letters a to z and the apostrophe.
constexpr int max_word_length = 25;

// The index addresses 28 x 28 blocks by the first two letters of a word.
constexpr int block_count = 28 * 28;
constexpr int index_offsets_bytes = block_count * 4;
constexpr int index_sizes_bytes = block_count * 2;
constexpr int index_breaks_bytes = block_count * 2;
constexpr int index_file_bytes = index_offsets_bytes + index_sizes_bytes + index_breaks_bytes;

// A block is at most this long: its size is a 16-bit number in the index.
constexpr int max_block_bytes = 0xFFFF;

// The word lists (application, small words, user) are read whole and must
// stay within this many bytes; the user list leaves room for additions.
constexpr int max_list_bytes = 32000;
constexpr int user_list_headroom = 2048;

// Codes inside a block.
constexpr std::uint8_t code_apostrophe = 27;
constexpr std::uint8_t first_level_code = 29;
constexpr std::uint8_t last_level_code = 224;
constexpr std::uint8_t first_end_code = 225;
constexpr std::uint8_t last_end_code = 253;
constexpr std::uint8_t end_without_letter = 254;
constexpr std::uint8_t group_start = 255;
constexpr int max_level = 7;

// The third letter from which a word lies behind a block's break offset.
constexpr std::uint8_t break_letter_code = 'n' - 96;

// Letter code inside a block: a = 1 ... z = 26, apostrophe = 27; 0 for
// anything else.
constexpr std::uint8_t letter_code(char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<std::uint8_t>(c - 96);
    return c == '\'' ? code_apostrophe : 0;
}

// The character of a letter code 1 to 28 (27 gives the apostrophe).
constexpr char code_letter(int code) { return code == code_apostrophe ? '\'' : static_cast<char>(code + 96); }

// Index entry of a word's first two letters, or -1 when either is not a
// letter or apostrophe. The first letter is coded a = 0 ... apostrophe = 26,
// the second a = 1 ... apostrophe = 27.
constexpr int block_of(char first, char second)
{
    if (letter_code(first) == 0 || letter_code(second) == 0)
        return -1;
    int f = letter_code(first) - 1;
    int s = letter_code(second);
    return f * 28 + s;
}

constexpr std::uint8_t level_byte(int level, std::uint8_t letter) { return static_cast<std::uint8_t>(level * 28 + letter); }
constexpr std::uint8_t end_byte(std::uint8_t letter) { return static_cast<std::uint8_t>(224 + letter); }

} // namespace koz::dict
