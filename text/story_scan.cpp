#include "text/story_scan.h"

#include "kozsys1/memory/memblock.h"

#include <algorithm>
#include <cstring>

namespace koz {

void StoryScan::add_word(std::string_view word, Need need)
{
    for (Word &known : m_words) {
        if (known.text == word) {
            if (need == Need::count)
                known.need = Need::count;
            return;
        }
    }
    // The empty word occurs nowhere, so it is settled from the start.
    m_words.push_back({ std::string(word), need, 0, word.empty() });
    m_longest = std::max(m_longest, word.size());
}

std::uint8_t *StoryScan::room()
{
    // Room for the longest carry in front of the room, the room itself, and
    // the slack that lets the room begin on a boundary. The buffer is not
    // cleared: only bytes that were read into it are ever looked at, and a
    // short text touches few of its pages.
    const std::size_t carry = m_longest > 0 ? m_longest - 1 : 0;
    const std::size_t front = (carry + room_alignment - 1) / room_alignment * room_alignment;
    const std::size_t size = front + piece_size + room_alignment;
    if (m_buffer_size < size) {
        m_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        m_buffer_size = size;
        const auto base = reinterpret_cast<std::uintptr_t>(m_buffer.get());
        m_front = (room_alignment - base % room_alignment) % room_alignment + front;
    }
    return m_buffer.get() + m_front;
}

void StoryScan::take(std::size_t size)
{
    const std::size_t total = m_keep + size;
    const std::uint8_t *const text = m_buffer.get() + m_front - m_keep;
    for (Word &word : m_words) {
        if (word.done)
            continue;
        const std::size_t length = word.text.size();
        if (length > total)
            continue;
        // A match that begins before this point lies wholly in the carried
        // bytes and was counted with the piece before.
        std::size_t at = m_keep >= length ? m_keep - (length - 1) : 0;
        const auto *needle = reinterpret_cast<const std::uint8_t *>(word.text.data());
        while (at + length <= total) {
            std::int64_t found = find_bytes(text + at, total - at, needle, length, true);
            if (found < 0)
                break;
            ++word.count;
            if (word.need == Need::presence) {
                word.done = true;
                break;
            }
            at += static_cast<std::size_t>(found) + 1;
        }
    }
    // Carry the bytes a match across the boundary could begin with.
    const std::size_t carry = std::min(total, m_longest > 0 ? m_longest - 1 : 0);
    std::memmove(m_buffer.get() + m_front - carry, text + total - carry, carry);
    m_keep = carry;
}

long StoryScan::count(std::string_view word) const
{
    for (const Word &known : m_words)
        if (known.text == word)
            return known.count;
    return 0;
}

bool StoryScan::settled() const
{
    return std::all_of(m_words.begin(), m_words.end(), [](const Word &w) { return w.done; });
}

} // namespace koz
