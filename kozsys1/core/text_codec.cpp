/*
 * Converts text between Windows-1252 bytes and UTF-8, with Unicode code points as the middle step.
 * One table serves both directions for the bytes 0x80 to 0x9F: indexed on the way out, searched on
 * the way in. Incoming text is decoded one character at a time, and the strict conversion rests on
 * the lenient one's count of refused characters. Nothing is kept between calls.
 */
#include "kozsys1/core/text_codec.h"

namespace koz {

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page shares
// its code points with Latin-1.
constexpr std::uint16_t high_block[32]
    = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019,
          0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

// Stops at three bytes because the caller passes at most 0xFFFD; a code above 0xFFFF would come
// out wrong.
void append_utf8(std::string &out, std::uint32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

std::uint32_t cp1252_to_unicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return high_block[byte - 0x80];
    return byte;
}

int unicode_to_cp1252(std::uint32_t code)
{
    // The code points 0x80 to 0x9F are kept out of this range, so they reach the search below and
    // are refused.
    if (code < 0x80 || (code >= 0xA0 && code < 0x100))
        return static_cast<int>(code);
    if (code == 0)
        return 0;
    // The position gives the byte: 0x2019 is at index 18, so it becomes 0x92. Zero entries mark
    // undefined bytes.
    for (int i = 0; i < 32; ++i)
        if (high_block[i] != 0 && high_block[i] == code)
            return 0x80 + i;
    return -1;
}

Utf8Char decode_utf8(std::string_view text)
{
    if (text.empty())
        return {};
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return { lead, 1 };
    std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // The chain above gives 3 for these leads too, so they are reset here.
    if (lead >= 0xF5)
        length = 0;
    if (length == 0 || text.size() < length)
        return {};
    // Keeps the lead's payload bits. For E2 82 AC the mask is 0x0F, and the code grows from 2 to
    // 0x82 to 0x20AC.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    static constexpr std::uint32_t least[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < least[length] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF)
        return {};
    return { code, length };
}

std::string cp1252_to_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        std::uint32_t code = cp1252_to_unicode(static_cast<unsigned char>(c));
        // A zero code from a non-zero byte means undefined; a real zero byte stays zero.
        append_utf8(out, code == 0 && c != 0 ? 0xFFFD : code);
    }
    return out;
}

std::string utf8_to_cp1252_lenient(std::string_view text, std::size_t *refused)
{
    std::string out;
    out.reserve(text.size());
    std::size_t dropped = 0;
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        if (c.length == 0) {
            ++dropped;
            // Skipping a single byte lets decoding resume at the next valid lead; a cut-off E2 82
            // counts as two refusals.
            text.remove_prefix(1);
            continue;
        }
        text.remove_prefix(c.length);
        int byte = unicode_to_cp1252(c.code);
        if (byte < 0)
            ++dropped;
        else
            out.push_back(static_cast<char>(byte));
    }
    if (refused)
        *refused = dropped;
    return out;
}

std::optional<std::string> utf8_to_cp1252(std::string_view text)
{
    std::size_t refused = 0;
    std::string out = utf8_to_cp1252_lenient(text, &refused);
    if (refused != 0)
        return std::nullopt;
    return out;
}

} // namespace koz
