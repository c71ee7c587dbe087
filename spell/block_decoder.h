// Decoding the words of a main dictionary block: the suffix state machine
// that turns the block's codes into the suffixes of its words, and a walk
// over a range of a block that hands each word to a visitor. The exact
// lookup drives the state machine itself (it skips groups as it goes); the
// suggestion search and the check of a freshly read block use the walk.
#pragma once

#include "spell/dict_format.h"

#include <cstddef>
#include <cstdint>

namespace koz::dict {

// What one byte of a block did to the suffix.
enum class DecodeStep {
    letter, // a plain letter was appended (or started a new suffix)
    level_letter, // a letter was written at a recorded level's position
    word_end, // the suffix is a whole word now
    group_start, // a new group begins with an empty suffix
    damaged, // no code of the format, or a suffix longer than a word can be
};

// The longest suffix: a word's letters behind the block's two.
constexpr int max_suffix = max_word_length - 2;

struct SuffixDecoder {
    // Letter codes 1 to 28; zeros behind the end.
    std::uint8_t suffix[32] {};
    int length { 0 };
    int level { 0 };
    int recorded[max_level + 1] {};
    bool after_end { false };

    DecodeStep step(std::uint8_t code)
    {
        if (code == group_start) {
            level = 0;
            length = 0;
            after_end = false;
            return DecodeStep::group_start;
        }
        if (code <= 28)
            return plain_letter(code);
        if (code <= last_level_code)
            return level_letter(code);
        if (code <= last_end_code) {
            if (length >= max_suffix)
                return DecodeStep::damaged;
            suffix[length++] = letter_of(code);
        }
        after_end = true;
        return DecodeStep::word_end;
    }

private:
    static std::uint8_t letter_of(std::uint8_t code) { return static_cast<std::uint8_t>(((code - 1) % 28) + 1); }

    DecodeStep plain_letter(std::uint8_t code)
    {
        if (code == 0)
            return DecodeStep::damaged;
        // Right after a word end a plain letter starts the next suffix.
        if (after_end) {
            length = 0;
            level = 0;
            after_end = false;
        }
        if (length >= max_suffix)
            return DecodeStep::damaged;
        suffix[length++] = code;
        return DecodeStep::letter;
    }

    DecodeStep level_letter(std::uint8_t code)
    {
        const int new_level = (code - 1) / 28;
        if (new_level > level)
            recorded[new_level] = length;
        const int position = recorded[new_level] < length ? recorded[new_level] : length;
        if (position >= max_suffix)
            return DecodeStep::damaged;
        suffix[position] = letter_of(code);
        length = position + 1;
        level = new_level;
        after_end = false;
        return DecodeStep::level_letter;
    }
};

// The first byte that a scan of [start, end) interprets: the range's first
// byte is not, except that a group start there begins the first group.
inline std::size_t first_scanned_byte(const std::uint8_t *bytes, std::size_t start, std::size_t end)
{
    return (start < end && bytes[start] == group_start) ? start : start + 1;
}

enum class WalkResult { finished, stopped, damaged };

// Calls visit(decoder, at) at each word end in the range, with at the
// offset of the word's last byte; a visitor that returns false stops the
// walk.
template <typename Visit> WalkResult for_each_word(const std::uint8_t *bytes, std::size_t start, std::size_t end, Visit &&visit)
{
    SuffixDecoder decoder;
    for (std::size_t at = first_scanned_byte(bytes, start, end); at < end; ++at) {
        const DecodeStep step = decoder.step(bytes[at]);
        if (step == DecodeStep::damaged)
            return WalkResult::damaged;
        if (step == DecodeStep::word_end && !visit(static_cast<const SuffixDecoder &>(decoder), at))
            return WalkResult::stopped;
    }
    return WalkResult::finished;
}

} // namespace koz::dict
