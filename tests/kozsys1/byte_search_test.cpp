/*
 * Checks FINDPATTERN of TMEMBLOCK against a plain reference search, in exact mode and in a mode
 * that ignores ASCII letter case. Random short texts probe the matching itself, a long text probes
 * repeated searches, and a text of one letter probes the cost of many near matches.
 */
#include <kozsys1.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

// Answers the first match at or after from, or -1 for none and for an empty needle. With fold set,
// both bytes are folded before they are compared.
long naive_find(const std::string &hay, std::size_t from, const std::string &needle, bool fold)
{
    if (needle.empty())
        return -1;
    // Written as a sum, the bound cannot wrap below zero when the needle is longer than the text.
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        bool same = true;
        for (std::size_t j = 0; j < needle.size() && same; ++j) {
            auto a = static_cast<std::uint8_t>(hay[i + j]);
            auto b = static_cast<std::uint8_t>(needle[j]);
            same = fold ? koz::fold_ascii(a) == koz::fold_ascii(b) : a == b;
        }
        if (same)
            return static_cast<long>(i);
    }
    return -1;
}

TEST(ByteSearch, AgreesWithNaiveSearchAcrossBlockEdges)
{
    // The alphabet holds letters in both cases and the bytes that differ
    // from a letter only in bit 0x20 without being letters (@ and `, [ and
    // {), plus bytes above 127; haystack lengths and start offsets cross the
    // sixteen-byte blocks of the scan.
    static const char alphabet[] = "aAbB@`[{\xC1\xE1";
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        // Between 2 and 10 symbols are in play; with few of them matches are common, and all ten
        // take in the bytes above 127.
        std::size_t symbols = 2 + round % 9;
        std::string hay(static_cast<std::size_t>(random() % 90), 'a');
        for (char &c : hay)
            c = alphabet[random() % symbols];
        // Every third round allows needles of up to 40 bytes, more than two blocks; the others
        // stop at 5.
        std::string needle(static_cast<std::size_t>(1 + random() % (round % 3 == 0 ? 40 : 5)), 'a');
        for (char &c : needle)
            c = alphabet[random() % symbols];
        TMEMBLOCK block;
        block.APPEND(hay.data(), static_cast<long>(hay.size()));
        // The start may equal the length, where nothing is left to search.
        std::size_t from = hay.empty() ? 0 : random() % (hay.size() + 1);
        for (int exact = 0; exact < 2; ++exact)
            ASSERT_EQ(block.FINDPATTERN(static_cast<long>(from), needle.data(), static_cast<long>(needle.size()), exact, 1),
                naive_find(hay, from, needle, exact == 0))
                << "hay \"" << hay << "\" from " << from << " needle \"" << needle << "\" exact " << exact;
    }
}

TEST(ByteSearch, CountsEveryOccurrenceInALongText)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += (i % 7 == 0) ? "THE other " : (i % 3 == 0 ? "theatre, " : "then the ");
    TMEMBLOCK block;
    block.APPEND(text.data(), static_cast<long>(text.size()));
    for (const char *word : { "the", "THE", "t", "e", "he o", "theatre, then", "x" }) {
        auto length = static_cast<long>(std::strlen(word));
        for (int exact = 0; exact < 2; ++exact) {
            long count = 0;
            // Stepping on by one, not by the word's length, also counts matches that overlap.
            for (long at = block.FINDPATTERN(0, word, length, exact, 1); at >= 0; at = block.FINDPATTERN(at + 1, word, length, exact, 1))
                ++count;
            long expected = 0;
            for (long at = naive_find(text, 0, word, exact == 0); at >= 0;
                 at = naive_find(text, static_cast<std::size_t>(at) + 1, word, exact == 0))
                ++expected;
            EXPECT_EQ(count, expected) << word << " exact " << exact;
        }
    }
}

TEST(ByteSearch, StaysLinearWhenEveryPositionIsACandidate)
{
    // First and last bytes match everywhere and each candidate fails in the
    // middle: without the fallback this costs a thousand compares a byte.
    std::string hay(1 << 20, 'a');
    std::string needle = std::string(1000, 'a') + "b" + std::string(1000, 'a');
    TMEMBLOCK block;
    block.APPEND(hay.data(), static_cast<long>(hay.size()));
    for (int exact = 0; exact < 2; ++exact)
        EXPECT_EQ(block.FINDPATTERN(0, needle.data(), static_cast<long>(needle.size()), exact, 1), -1);
    // Now the needle stands at the very end, at 1048576 - 2001 = 1046575, so the scan has to reach
    // the last possible start.
    hay.replace(hay.size() - needle.size(), needle.size(), needle);
    block.SETMEMLENGTH(0);
    block.APPEND(hay.data(), static_cast<long>(hay.size()));
    for (int exact = 0; exact < 2; ++exact)
        EXPECT_EQ(
            block.FINDPATTERN(0, needle.data(), static_cast<long>(needle.size()), exact, 1), static_cast<long>(hay.size() - needle.size()));
}

} // namespace
