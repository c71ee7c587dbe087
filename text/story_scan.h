// StoryScan: counts a fixed set of words in a text that arrives piece by
// piece, the way TQUERY::STORYHAS counts them in a whole story (A to Z match
// either case, overlapping occurrences count, the empty word occurs
// nowhere). A query over a file of any size is then answered in memory of a
// fixed size: collect the query's words, scan the file once, and answer each
// lookup from the counts.
//
// The caller reads straight into the scan's buffer (room, then take), so a
// byte is copied once, by the read itself. The room begins on a 64-byte
// boundary: the kernel copies a file's pages into a buffer that is not
// aligned so several times more slowly that the copy outweighs the search.
// The carried bytes are therefore placed just in front of the room. Each piece is searched with the
// last (longest word - 1) bytes of the one before in front of it; a word
// only counts the matches that end in the new bytes, so none is counted
// twice and none that spans two pieces is missed.
//
// A word that is only looked up for presence stops being searched once it
// has been found; when every word is settled that way, settled() says so and
// the rest of the text need not be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace koz {

class StoryScan {
public:
    enum class Need {
        presence, // found or not
        count, // every occurrence
    };

    // New bytes are read in pieces of this size at the most.
    static constexpr std::size_t piece_size = 128 * 1024;

    // Adds a word (again: the larger need wins). Only before the first take.
    void add_word(std::string_view word, Need need);

    // Where the next bytes go and how many fit there.
    std::uint8_t *room();
    std::size_t room_size() const { return piece_size; }
    // The first `size` bytes at room() are the next bytes of the text.
    void take(std::size_t size);

    // Occurrences of the word so far (for a presence word, 0 or 1); 0 for a
    // word never added.
    long count(std::string_view word) const;
    bool settled() const;

private:
    struct Word {
        std::string text;
        Need need;
        long count { 0 };
        bool done { false };
    };

    std::vector<Word> m_words;
    static constexpr std::size_t room_alignment = 64;

    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_buffer_size { 0 };
    std::size_t m_front { 0 }; // offset of the room in m_buffer, aligned
    std::size_t m_keep { 0 }; // bytes carried from the previous piece, just before the room
    std::size_t m_longest { 0 };
};

} // namespace koz
