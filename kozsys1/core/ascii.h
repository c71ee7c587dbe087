// ASCII character classes and case folding, independent of the C locale:
// the framework's files and texts use these classes on every host, and bytes
// 0x80-0xFF belong to none of them.
#pragma once

namespace koz {

constexpr bool is_ascii_upper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_ascii_lower(unsigned char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_ascii_letter(unsigned char c) { return is_ascii_upper(c) || is_ascii_lower(c); }
constexpr bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_alphanumeric(unsigned char c) { return is_ascii_letter(c) || is_ascii_digit(c); }

// The value of a hexadecimal digit of either case, or -1 for any other byte.
constexpr int ascii_hex_value(unsigned char c)
{
    if (is_ascii_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr char ascii_to_upper(char c) { return is_ascii_lower(static_cast<unsigned char>(c)) ? static_cast<char>(c - 32) : c; }
constexpr char ascii_to_lower(char c) { return is_ascii_upper(static_cast<unsigned char>(c)) ? static_cast<char>(c + 32) : c; }
constexpr unsigned char ascii_to_upper(unsigned char c) { return is_ascii_lower(c) ? static_cast<unsigned char>(c - 32) : c; }
constexpr unsigned char ascii_to_lower(unsigned char c) { return is_ascii_upper(c) ? static_cast<unsigned char>(c + 32) : c; }

// The folding that searches and name comparisons use: A to Z become a to z.
constexpr unsigned char fold_ascii(unsigned char c) { return ascii_to_lower(c); }

} // namespace koz
