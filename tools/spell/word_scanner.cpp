#include "word_scanner.h"

#include "kozsys1/core/text_codec.h"

namespace spell_tool {

namespace {

// The letters of Windows-1252 beyond ASCII: Š Œ Ž š œ ž Ÿ, and À to ÿ
// without × and ÷.
constexpr bool is_high_letter(unsigned char byte)
{
    switch (byte) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F: return true;
    default: return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
    }
}

constexpr unsigned char typographic_apostrophe = 0x92;

} // namespace

WordScanner::Char WordScanner::decode_high(std::string_view data, std::size_t at)
{
    const koz::Utf8Char decoded = koz::decode_utf8(data.substr(at));
    unsigned char byte = static_cast<unsigned char>(data[at]);
    std::size_t size = 1;
    if (decoded.length > 1) {
        const int mapped = koz::unicode_to_cp1252(decoded.code);
        // A character that the code page lacks separates words.
        byte = mapped < 0 ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(mapped);
        size = decoded.length;
    }
    Kind kind = Kind::separator;
    if (byte == typographic_apostrophe)
        kind = Kind::apostrophe;
    else if (is_high_letter(byte))
        kind = Kind::letter;
    return { byte, kind, size };
}

std::uint64_t WordScanner::characters(std::string_view bytes)
{
    std::uint64_t count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        at += byte < 0x80 ? 1 : decode_high(bytes, at).size;
    }
    return count;
}

} // namespace spell_tool
