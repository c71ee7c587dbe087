// The scanning loops of word_scanner.h, which take their visitor inline.
#pragma once

#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace spell_tool {

inline WordScanner::Char WordScanner::next(std::string_view data, std::size_t at) const
{
    const auto byte = static_cast<unsigned char>(data[at]);
    if (byte < 0x80)
        return { byte, character_kinds[byte], 1 };
    return decode_high(data, at);
}

template <typename Visit> std::size_t WordScanner::scan(std::string_view data, bool final, Visit &&visit)
{
    std::size_t limit = data.size();
    if (!final) {
        // Stop behind the last ASCII separator: what follows may be the
        // start of a word or of a character that the next piece completes.
        while (limit > 0 && character_kinds[static_cast<unsigned char>(data[limit - 1])] != Kind::separator
            && character_kinds[static_cast<unsigned char>(data[limit - 1])] != Kind::newline)
            --limit;
        if (limit == 0)
            limit = data.size();
    }
    std::size_t at = 0;
    while (at < limit) {
        Char c = next(data, at);
        if (c.kind != Kind::letter) {
            if (c.kind == Kind::newline) {
                ++m_line;
                m_column = 1;
            } else {
                ++m_column;
            }
            at += c.size;
            continue;
        }
        // A word: letters, and apostrophes behind its first letter.
        const std::size_t start = at;
        const std::uint64_t column = m_column;
        std::size_t kept = 0;
        bool truncated = false;
        while (at < limit && (c.kind == Kind::letter || c.kind == Kind::apostrophe)) {
            if (kept < kept_characters)
                m_word[kept++] = static_cast<char>(c.kind == Kind::apostrophe ? '\'' : c.byte);
            else
                truncated = true;
            ++m_column;
            at += c.size;
            if (at < limit)
                c = next(data, at);
        }
        m_word[kept] = '\0';
        if (!visit(Word { data.substr(start, at - start), m_word, kept, truncated, m_line, column }))
            return at;
    }
    return limit;
}

template <typename Visit> bool StreamScanner::scan(Visit &&visit)
{
    constexpr std::size_t piece = 64 * 1024;
    constexpr std::size_t size = 2 * piece;
    // Not cleared: only the bytes read are looked at, and an empty input
    // touches none of it.
    const std::unique_ptr<char[]> buffer(new char[size]);
    std::size_t held = 0;
    for (;;) {
        ssize_t got = ::read(m_fd, buffer.get() + held, size - held);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return false;
        }
        held += static_cast<std::size_t>(got);
        const bool final = got == 0;
        bool go_on = true;
        const std::size_t used = m_scanner.scan(std::string_view(buffer.get(), held), final, [&](const Word &word) {
            go_on = visit(word);
            return go_on;
        });
        if (final || !go_on)
            return true;
        std::memmove(buffer.get(), buffer.get() + used, held - used);
        held -= used;
    }
}

} // namespace spell_tool
