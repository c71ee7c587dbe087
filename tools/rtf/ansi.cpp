/*
 * Maps single ANSI bytes to UTF-8 and back, with high_control as the one table for both
 * directions: append_utf8 indexes it by byte, while ansi_byte searches it for a code point.
 * Outside 0x80 to 0x9F a byte and its code point are the same number, so the table is not needed.
 * Neither direction reports an error; U+FFFD or a question mark stands in for what has no
 * counterpart.
 */
#include "ansi.h"

namespace rtf_tool {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr std::uint16_t high_control[32]
    = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019,
          0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

void put_code_point(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

int ansi_byte(std::uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (high_control[i] == cp && cp != 0)
            return 0x80 + i;
    return '?';
}

} // namespace

void append_utf8(std::string &out, std::uint8_t byte)
{
    if (byte >= 0x80 && byte <= 0x9F) {
        std::uint16_t cp = high_control[byte - 0x80];
        put_code_point(out, cp != 0 ? cp : 0xFFFD);
        return;
    }
    put_code_point(out, byte);
}

std::string utf8_to_ansi(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<std::uint8_t>(text[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask drops the length marker of the lead byte. For E2 82 AC the length is 3, E2 &
        // 0x0F gives 2, and the two following bytes bring cp to 0x20AC, which ansi_byte turns into
        // 0x80.
        std::uint32_t cp = length == 1 ? c : c & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
            valid = valid && (next >> 6) == 2;
            cp = (cp << 6) | (next & 0x3F);
        }
        out += valid ? static_cast<char>(ansi_byte(cp)) : '?';
        // After a bad continuation byte only the lead byte is skipped, so a valid character that
        // starts inside the broken sequence is still converted.
        i += valid ? static_cast<std::size_t>(length) : 1;
    }
    return out;
}

} // namespace rtf_tool
