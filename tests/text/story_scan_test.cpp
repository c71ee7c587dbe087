#include "text/story_scan.h"

#include <kozsys2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

using koz::StoryScan;

// The count that the story query gives on the whole text at once.
class WholeStory : public TQUERY {
public:
    explicit WholeStory(TMEMBLOCK *story)
        : TQUERY(story)
    {
    }
    long has(const char *word) { return STORYHAS(word); }
};

// Feeds the text in pieces whose sizes come from the random source, so that
// words are cut at every place of a piece boundary.
void feed(StoryScan &scan, const std::string &text, std::mt19937 &random)
{
    std::size_t at = 0;
    while (at < text.size() && !scan.settled()) {
        std::size_t n = std::min<std::size_t>({ text.size() - at, 1 + random() % 9, scan.room_size() });
        std::memcpy(scan.room(), text.data() + at, n);
        scan.take(n);
        at += n;
    }
}

TEST(StoryScan, CountsInPiecesWhatTheQueryCountsInTheWholeStory)
{
    std::mt19937 random(19);
    const char *const words[] = { "a", "ab", "aBa", "bab", "abab", "", "ccc", "B a", "zz" };
    for (int trial = 0; trial < 200; ++trial) {
        std::string text;
        std::size_t length = random() % 80;
        for (std::size_t i = 0; i < length; ++i)
            text.push_back("aAbB c"[random() % 6]);
        TMEMBLOCK story;
        story.APPEND(text.data(), static_cast<long>(text.size()));
        WholeStory whole(&story);
        StoryScan scan;
        for (const char *w : words)
            scan.add_word(w, StoryScan::Need::count);
        feed(scan, text, random);
        for (const char *w : words)
            EXPECT_EQ(scan.count(w), whole.has(w)) << "word \"" << w << "\" in \"" << text << "\"";
    }
}

TEST(StoryScan, PresenceWordsSettleWhenFoundAndCountedWordsNever)
{
    std::mt19937 random(7);
    StoryScan scan;
    scan.add_word("needle", StoryScan::Need::presence);
    scan.add_word("", StoryScan::Need::presence);
    EXPECT_FALSE(scan.settled());
    feed(scan, "hay hay NEEDLE hay needle", random);
    EXPECT_TRUE(scan.settled());
    EXPECT_EQ(scan.count("needle"), 1);
    EXPECT_EQ(scan.count(""), 0);
    EXPECT_EQ(scan.count("never added"), 0);

    // Asking for the count as well makes the word count every occurrence.
    StoryScan both;
    both.add_word("hay", StoryScan::Need::presence);
    both.add_word("hay", StoryScan::Need::count);
    feed(both, "hay hay NEEDLE hay needle", random);
    EXPECT_FALSE(both.settled());
    EXPECT_EQ(both.count("hay"), 3);
}

TEST(StoryScan, FullPiecesOfAFileSizedTextCountLikeTheWholeStory)
{
    // A text of several full pieces, with a word placed across the first
    // and the third boundary, and a word longer than the room's alignment
    // across the second.
    std::string text(3 * StoryScan::piece_size + 5, '.');
    for (std::size_t k : { 1, 3 })
        std::memcpy(&text[k * StoryScan::piece_size - 3], "Storm", 5);
    std::memcpy(&text[10], "storm", 5);
    const std::string long_word = "<" + std::string(98, '-') + ">";
    std::memcpy(&text[2 * StoryScan::piece_size - 60], long_word.data(), long_word.size());
    StoryScan scan;
    scan.add_word("storm", StoryScan::Need::count);
    scan.add_word(long_word, StoryScan::Need::count);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t n = std::min(scan.room_size(), text.size() - at);
        // The room stays on a 64-byte boundary, where reads into it are fast.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(scan.room()) % 64, 0U);
        std::memcpy(scan.room(), text.data() + at, n);
        scan.take(n);
        at += n;
    }
    EXPECT_EQ(scan.count("storm"), 3);
    EXPECT_EQ(scan.count(long_word), 1);
}

} // namespace
