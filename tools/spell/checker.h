// The checker of the spell tool: TSPELL with the protected operations that
// the tool needs, and a cache of exact answers for the list mode.
#pragma once

#include <kozsys2.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace spell_tool {

class Checker : public TSPELL {
public:
    // Loads the dictionaries; false (with the message shown) when they
    // cannot be used.
    bool load()
    {
        STRSTRESULT result;
        SPELLWORD("a", 0, nullptr, &result);
        return (result.flags & koz::spell_flag_no_dictionary) == 0;
    }

    // SPELLWORD: true when the word is correct; the suggestions in result.
    bool check(const char *word, STRSTRESULT &result) { return SPELLWORD(word, 0, nullptr, &result) != 0; }
    // The same without suggestions.
    bool known(const char *word, STRSTRESULT &result) { return check_without_suggestions(word, &result) != 0; }
    // The exact lookup of a lower-case word of letters a-z and apostrophes,
    // for the second stage of suggestions.
    bool in_dictionary(const char *word, short length) { return SPELLDICT(word, length, 0) == 1; }
    // Gives a suggestion the letter case of the word as written.
    void match_case(char *suggestion, const char *model) { SPELLCONVERT(suggestion, model); }

    bool add(const std::string &word) { return ADDWORD(word.c_str()) != 0; }
    void save() { STRESETUSERDICT(nullptr, nullptr); }
};

// Exact answers of the list mode by the word as written, so that the many
// repeats of a text's frequent words cost one look-up each. The table has a
// fixed size (512 KB) and takes no new words once it is three quarters
// full, so its memory does not grow with the input.
class AnswerCache {
public:
    // 1 known, 0 unknown, -1 not in the cache.
    int find(const char *word, std::size_t length, std::uint32_t &hash) const
    {
        hash = hash_of(word, length);
        if (length > max_length)
            return -1;
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Entry &entry = m_entries[slot];
            if (entry.length == 0)
                return -1;
            if (entry.hash == hash && entry.length == length && std::memcmp(entry.text, word, length) == 0)
                return entry.known;
        }
    }

    void add(const char *word, std::size_t length, std::uint32_t hash, bool known)
    {
        if (length > max_length || length == 0)
            return;
        // A full table keeps what it holds: a text's frequent words come
        // early, and they are the ones worth keeping.
        if (m_used >= capacity * 3 / 4)
            return;
        std::size_t slot = hash & mask;
        while (m_entries[slot].length != 0)
            slot = (slot + 1) & mask;
        Entry &entry = m_entries[slot];
        entry.hash = hash;
        entry.length = static_cast<std::uint8_t>(length);
        entry.known = known ? 1 : 0;
        std::memcpy(entry.text, word, length);
        ++m_used;
    }

private:
    // Short words only, in 16-byte entries: the frequent words of a text
    // are short, and a table of 512 KB stays in the processor's cache.
    static constexpr std::size_t max_length = 10;
    static constexpr std::size_t capacity = 1u << 15;
    static constexpr std::size_t mask = capacity - 1;
    struct Entry {
        std::uint32_t hash { 0 };
        std::uint8_t length { 0 };
        std::uint8_t known { 0 };
        char text[max_length] {};
    };
    static_assert(sizeof(Entry) == 16);

    static std::uint32_t hash_of(const char *word, std::size_t length)
    {
        std::uint32_t hash = 2166136261u;
        for (std::size_t i = 0; i < length; ++i)
            hash = (hash ^ static_cast<unsigned char>(word[i])) * 16777619u;
        return hash;
    }

    std::array<Entry, capacity> m_entries {};
    std::size_t m_used { 0 };
};

} // namespace spell_tool
