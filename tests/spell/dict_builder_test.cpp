#include "spell_fixture.h"

#include "spell/dict_format.h"

#include <random>
#include <set>

namespace {

using namespace spelltest;

std::uint16_t get16(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t get32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return get16(bytes, at) | (static_cast<std::uint32_t>(get16(bytes, at + 2)) << 16);
}

int entry_of(const char *pair) { return koz::dict::block_of(pair[0], pair[1]); }

// The block of a pair, cut out of dict.D by the index.
std::vector<std::uint8_t> block_of(const koz::DictionaryFiles &files, const char *pair)
{
    auto entry = static_cast<std::size_t>(entry_of(pair));
    std::uint32_t offset = get32(files.index, entry * 4);
    std::uint16_t size = get16(files.index, 3136 + entry * 2);
    return std::vector<std::uint8_t>(files.main.begin() + offset, files.main.begin() + offset + size);
}

std::uint16_t break_of(const koz::DictionaryFiles &files, const char *pair)
{
    return get16(files.index, 4704 + static_cast<std::size_t>(entry_of(pair)) * 2);
}

TEST(DictionaryBuilder, BlockBytesOfASmallList)
{
    koz::DictionaryFiles files;
    koz::DictionaryBuildReport report;
    ASSERT_EQ(koz::build_dictionary({ "abnzy", "abcdf", "abcd", "abnz", "abcde" }, {}, files, report), koz::DictionaryBuildError::none);
    // Group "cd": c plainly, d ends a word (224 + 4); e and f branch from it at
    // level 1 (28 + letter), each ending with 254. Group "nz" starts behind
    // the break: n, z ends a word, y is appended with an end code.
    const std::vector<std::uint8_t> expected { 255, 3, 228, 33, 254, 34, 254, 255, 14, 250, 249 };
    EXPECT_EQ(block_of(files, "ab"), expected);
    EXPECT_EQ(break_of(files, "ab"), 7);
    EXPECT_EQ(report.main_words, 5U);
    EXPECT_EQ(report.groups, 2U);
}

TEST(DictionaryBuilder, IndexLayoutAndEmptyBlocks)
{
    koz::DictionaryFiles files;
    koz::DictionaryBuildReport report;
    ASSERT_EQ(koz::build_dictionary({ "cat", "zoo", "'tis", "can't", "dog" }, {}, files, report), koz::DictionaryBuildError::none);
    ASSERT_EQ(files.index.size(), 6272U);
    std::uint32_t total = 0;
    for (std::size_t entry = 0; entry < 784; ++entry) {
        std::uint16_t size = get16(files.index, 3136 + entry * 2);
        std::uint16_t breaks = get16(files.index, 4704 + entry * 2);
        EXPECT_LE(get32(files.index, entry * 4) + size, files.main.size());
        EXPECT_LE(breaks, size);
        total += size;
    }
    EXPECT_EQ(total, files.main.size());
    EXPECT_EQ(block_of(files, "'t").size(), 3U); // 255, plain i, end with s
    EXPECT_TRUE(block_of(files, "do").size() > 0);
    EXPECT_EQ(block_of(files, "dd").size(), 0U);
    // Both words of "ca" have a third letter from n on (the apostrophe counts
    // as the last letter), so the block begins behind the break.
    EXPECT_EQ(break_of(files, "ca"), 0);
}

TEST(DictionaryBuilder, ListsAndWhatIsLeftOut)
{
    koz::DictionaryFiles files;
    koz::DictionaryBuildReport report;
    std::vector<std::string> words { "I", "a", "an", "An", "to", "caf\xc3\xa9", "x-ray", "John's", "students'", "  trim  \r", "",
        "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxyz" };
    ASSERT_EQ(koz::build_dictionary(words, { "Pineapple", "'twas", "kozsys" }, files, report), koz::DictionaryBuildError::none);
    EXPECT_EQ(std::string(files.small_words.begin(), files.small_words.end()), ",a,an,i,to,");
    EXPECT_EQ(std::string(files.application.begin(), files.application.end()), "Kozsys,Pineapple,'Twas,");
    EXPECT_TRUE(files.user.empty());
    EXPECT_EQ(report.words_read, 12U);
    EXPECT_EQ(report.left_out_characters, 2U);
    EXPECT_EQ(report.left_out_too_long, 1U);
    EXPECT_EQ(report.endings_dropped, 2U);
    EXPECT_EQ(report.small_words, 4U);
    EXPECT_EQ(report.main_words, 4U); // john, students, trim, the 25 letters
    EXPECT_EQ(report.application_words, 3U);
}

TEST(DictionaryBuilder, LimitsAreReported)
{
    koz::DictionaryFiles files;
    koz::DictionaryBuildReport report;
    std::vector<std::string> application;
    for (int i = 0; application.size() * 8 < 32100; ++i)
        application.push_back("appl" + std::string(1, static_cast<char>('a' + i % 26))
            + std::string(1, static_cast<char>('a' + i / 26 % 26)) + std::string(1, static_cast<char>('a' + i / 676)));
    EXPECT_EQ(koz::build_dictionary({}, application, files, report), koz::DictionaryBuildError::application_list_too_large);

    // Long words without shared letters overflow the 16-bit size of a block.
    std::mt19937 random(7);
    std::vector<std::string> words;
    for (int i = 0; i < 4000; ++i) {
        std::string word = "qq";
        for (int k = 0; k < 23; ++k)
            word.push_back(static_cast<char>('a' + random() % 26));
        words.push_back(word);
    }
    EXPECT_EQ(koz::build_dictionary(words, {}, files, report), koz::DictionaryBuildError::block_too_large);
    EXPECT_STRNE(koz::describe(koz::DictionaryBuildError::block_too_large), "");
}

TEST(DictionaryBuilder, SplitLines)
{
    EXPECT_EQ(koz::split_lines("one\r\ntwo\n\nthree"), (std::vector<std::string> { "one\r", "two", "", "three" }));
    EXPECT_TRUE(koz::split_lines("").empty());
}

} // namespace
