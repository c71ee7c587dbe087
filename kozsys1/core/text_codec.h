// The framework's text is 8-bit Windows-1252; the world outside (typed
// text, other programs' clipboards) speaks UTF-8. These are the only
// conversions between the two.
//
// * Windows-1252 to UTF-8: every defined byte becomes its character; the
//   five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD, so
//   the output is always valid UTF-8.
// * UTF-8 to Windows-1252: a character outside the code page is refused
//   rather than replaced: the strict form reports failure, the lenient one
//   leaves the character out. Malformed UTF-8 (overlong forms, surrogates,
//   stray continuation bytes, truncated sequences) counts as characters
//   outside the code page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace koz {

// The Unicode character of a Windows-1252 byte (0 for the five unused ones).
std::uint32_t cp1252_to_unicode(unsigned char byte);
// The Windows-1252 byte of a Unicode character, or -1 when it has none.
int unicode_to_cp1252(std::uint32_t code);

std::string cp1252_to_utf8(std::string_view text);
// The whole text in Windows-1252, or nothing when any character is outside it.
std::optional<std::string> utf8_to_cp1252(std::string_view text);
// The text in Windows-1252 with the characters outside it left out; the
// count of those left out goes to refused when given.
std::string utf8_to_cp1252_lenient(std::string_view text, std::size_t *refused = nullptr);

// Decodes one UTF-8 character at the start of text: its code and length,
// or length 0 for malformed input (then one byte should be skipped).
struct Utf8Char {
    std::uint32_t code { 0 };
    std::size_t length { 0 };
};
Utf8Char decode_utf8(std::string_view text);

} // namespace koz
