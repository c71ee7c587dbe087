// Finding the words of a text for the spell tool, in the checker's 8-bit
// text (Windows-1252), whether the input is that or UTF-8.
//
// Choices made here:
// * The encoding is decided for each character: a byte from 0x80 on that
//   starts a well-formed UTF-8 sequence is read as that character (its
//   Windows-1252 byte, or a separator when the code page lacks it); any
//   other byte is a Windows-1252 character. Real Windows-1252 text almost
//   never holds well-formed UTF-8 sequences, so both kinds of file read
//   right, and so do files that mix them.
// * A word is a run of letters (A-Z, a-z and the letters of Windows-1252
//   such as é, ï, ß) and apostrophes, an apostrophe only behind the first
//   letter. The typographic apostrophe (U+2019, byte 0x92) counts as one and
//   is looked up as '. A word keeps its first 63 characters for the lookup;
//   a longer one is too long for the dictionary anyway.
// * Each word comes with its bytes as they stand in the input, so that the
//   tool writes it back in the input's own encoding, and with its line and
//   its column counted in characters from 1.
// * Input is read in pieces of 64 KB that end behind an ASCII separator, so
//   memory does not grow with the input and no word or UTF-8 sequence is
//   cut, except within a run of 64 KB without any separator.
#pragma once

#include "kozsys1/core/ascii.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace spell_tool {

struct Word {
    std::string_view original; // the bytes of the input
    const char *text; // Windows-1252, zero-terminated
    std::size_t length; // characters of text
    bool truncated; // longer than the text kept
    std::uint64_t line; // from 1
    std::uint64_t column; // from 1, in characters
};

// The classes of the bytes below 0x80; bytes from 0x80 on need decoding.
enum class CharacterKind : std::uint8_t { separator, letter, apostrophe, newline, high };

constexpr std::array<CharacterKind, 256> make_character_kinds()
{
    std::array<CharacterKind, 256> kinds {};
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<unsigned char>(code);
        CharacterKind kind = byte < 0x80 ? CharacterKind::separator : CharacterKind::high;
        if (koz::is_ascii_letter(byte))
            kind = CharacterKind::letter;
        else if (byte == '\'')
            kind = CharacterKind::apostrophe;
        else if (byte == '\n')
            kind = CharacterKind::newline;
        kinds[static_cast<std::size_t>(code)] = kind;
    }
    return kinds;
}

inline constexpr std::array<CharacterKind, 256> character_kinds = make_character_kinds();

class WordScanner {
public:
    static constexpr std::size_t kept_characters = 63;

    // Finds the words of data, a piece of the input, calling visit(word) for
    // each; visit returns false to stop. Returns how many bytes were used:
    // all of them when final is set, else those up to the piece's last ASCII
    // separator (the rest belongs to the next piece). Lines and columns go
    // on from the previous piece.
    template <typename Visit> std::size_t scan(std::string_view data, bool final, Visit &&visit);

    // The character count of a piece of the input's bytes, for offsets.
    static std::uint64_t characters(std::string_view bytes);

private:
    using Kind = CharacterKind;
    struct Char {
        unsigned char byte; // in Windows-1252
        Kind kind;
        std::size_t size; // bytes in the input
    };
    static constexpr Kind kind_of(unsigned char byte) { return character_kinds[byte]; }
    static Char decode_high(std::string_view data, std::size_t at);
    Char next(std::string_view data, std::size_t at) const;

    char m_word[kept_characters + 1] {};
    std::uint64_t m_line { 1 };
    std::uint64_t m_column { 1 };
};

// Reads a whole stream in pieces and scans each: false on a read error.
class StreamScanner {
public:
    explicit StreamScanner(int fd)
        : m_fd(fd)
    {
    }
    template <typename Visit> bool scan(Visit &&visit);
    // The error of the last failed read.
    int error() const { return m_error; }

private:
    int m_fd;
    int m_error { 0 };
    WordScanner m_scanner;
};

} // namespace spell_tool

#include "word_scanner_impl.h"
