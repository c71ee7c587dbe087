#include "spell_fixture.h"

#include "spell/dict_format.h"

#include "kozsys1/core/byte_order.h"

#include <cstring>
#include <functional>
#include <random>
#include <set>

namespace {

using namespace spelltest;

class SpellDictionary : public SpellTest { };

// Every compiled word is found; words one letter away are found only when
// they are in the list themselves.
void expect_exact_lookup(OpenSpell &spell, const std::set<std::string> &words, std::size_t variant_stride)
{
    std::size_t missing = 0;
    std::size_t wrongly_found = 0;
    std::size_t index = 0;
    for (const std::string &word : words) {
        if (spell.SPELLDICT(word.c_str(), static_cast<short>(word.size()), 0) != 1 && ++missing < 5)
            ADD_FAILURE() << "not found: " << word;
        if (index++ % variant_stride != 0)
            continue;
        for (std::size_t at = 0; at < word.size(); ++at) {
            for (char letter : { 'a', 'e', 'n', 's', 'z', '\'' }) {
                std::string variant = word;
                variant[at] = letter;
                short found = spell.SPELLDICT(variant.c_str(), static_cast<short>(variant.size()), 0);
                if (found != (words.count(variant) ? 1 : 0) && ++wrongly_found < 5)
                    ADD_FAILURE() << "variant " << variant << " gives " << found;
            }
        }
    }
    EXPECT_EQ(missing, 0U);
    EXPECT_EQ(wrongly_found, 0U);
}

TEST_F(SpellDictionary, EveryWordOfABranchyListIsFoundAndNoNeighbour)
{
    // All words over a, b and n of 3 to 9 letters starting with "ab" branch at
    // every letter, far deeper than the seven levels of the coding; some
    // random words and apostrophes come on top.
    std::set<std::string> words;
    std::vector<std::string> frontier { "ab" };
    for (int length = 3; length <= 9; ++length) {
        std::vector<std::string> next;
        for (const std::string &stem : frontier)
            for (char c : { 'a', 'b', 'n' })
                next.push_back(stem + c);
        for (const std::string &word : next)
            if (word.size() % 2 == 1 || word.back() != 'b')
                words.insert(word);
        frontier = next;
    }
    std::mt19937 random(11);
    const char letters[] = "abcdefghijklmnopqrstuvwxyz'";
    for (int i = 0; i < 1500; ++i) {
        std::string word(1, static_cast<char>('a' + random() % 26));
        std::size_t length = 3 + random() % 23;
        while (word.size() < length)
            word.push_back(letters[random() % 27]);
        if (word.back() != '\'' && word.substr(word.size() - 2) != "'s")
            words.insert(word);
    }
    build(std::vector<std::string>(words.begin(), words.end()));
    OpenSpell spell;
    aim(spell);
    ASSERT_EQ(spell.SPELLINIT(), 1);
    expect_exact_lookup(spell, words, 7);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SpellDictionary, DebianWordLists)
{
    // The test command installs wamerican and wbritish; elsewhere this is skipped.
    for (const char *path : { "/usr/share/dict/american-english", "/usr/share/dict/british-english" }) {
        std::ifstream in(path);
        if (!in)
            GTEST_SKIP() << path << " is not installed";
        std::vector<std::string> lines;
        std::set<std::string> expected;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
            std::string word;
            for (char c : line)
                word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
            if (word.size() >= 2 && word.compare(word.size() - 2, 2, "'s") == 0)
                word.resize(word.size() - 2);
            if (word.size() < 3 || word.size() > 25 || word.find_first_not_of("abcdefghijklmnopqrstuvwxyz'") != std::string::npos)
                continue;
            expected.insert(word);
        }
        auto files = build(lines);
        // As small as the coding allows: under a quarter of the list's bytes.
        std::uintmax_t list_bytes = std::filesystem::file_size(path);
        EXPECT_LT(files.main.size() * 4, list_bytes) << path;
        OpenSpell spell;
        aim(spell);
        ASSERT_EQ(spell.SPELLINIT(), 1);
        expect_exact_lookup(spell, expected, 97);
    }
}

TEST_F(SpellDictionary, LocatedAlongPathWhateverTheLetterCase)
{
    build({ "cat", "dog" });
    for (const char *name : { "dict.D", "dict.I", "dict.APP", "dict.s", "dict.u" }) {
        std::string upper = name;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::filesystem::rename(m_folder / name, m_folder / upper);
    }
    const char *old_path = std::getenv("PATH");
    std::string saved = old_path ? old_path : "";
    std::string search = "/nonexistent-kozsys:" + m_folder.string();
    setenv("PATH", search.c_str(), 1);
    OpenSpell spell;
    EXPECT_EQ(spell.LOCATEDICT("dict.d"), 1);
    EXPECT_EQ(spell.dictionary_directory(), koz::drive_notation(m_folder.string()) + "\\");
    EXPECT_EQ(spell.SPELLDICT("dog", 3, 0), 1);
    EXPECT_EQ(spell.SPELLDICT("cow", 3, 0), 0);
    EXPECT_EQ(koz::host_path(spell.user_list_path()), (m_folder / "DICT.U").string());
    setenv("PATH", "/nonexistent-kozsys", 1);
    OpenSpell lost;
    EXPECT_EQ(lost.LOCATEDICT("dict.d"), 0);
    EXPECT_EQ(lost.SPELLDICT("dog", 3, 0), -1);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(m_messages, std::vector<std::string> { "Can not locate the dictionary files." });
}

// dict.D under its usual spelling and one companion in capitals: that one
// is found in its other letter case and the rest as spelled.
TEST_F(SpellDictionary, ACompanionInAnotherLetterCaseIsFound)
{
    for (const char *name : { "dict.I", "dict.APP", "dict.s", "dict.u" }) {
        SCOPED_TRACE(name);
        m_messages.clear();
        build({ "cat", "dog" });
        std::string upper = name;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::filesystem::rename(m_folder / name, m_folder / upper);
        OpenSpell spell;
        aim(spell);
        ASSERT_EQ(spell.SPELLINIT(), 1);
        EXPECT_EQ(spell.SPELLDICT("dog", 3, 0), 1);
        EXPECT_EQ(spell.SPELLDICT("cow", 3, 0), 0);
        EXPECT_TRUE(m_messages.empty());
        std::filesystem::rename(m_folder / upper, m_folder / name);
    }
}

TEST_F(SpellDictionary, DamagedFilesGiveTheirMessages)
{
    struct Case {
        const char *file;
        std::string content; // "-" removes the file
        const char *message;
    };
    const std::string big(32001, 'x');
    const std::vector<Case> cases {
        { "dict.I", "-", "Can not open the dictionary index file." },
        { "dict.I", std::string(3000, '\0'), "Error reading the index pointers from the dictionary file." },
        { "dict.I", std::string(4000, '\0'), "Error reading the index sizes from the dictionary file." },
        { "dict.I", std::string(6000, '\0'), "Error reading the index break data from the dictionary file." },
        { "dict.APP", "-", "Can not open the application dictionary file." },
        { "dict.APP", big, "Application dictionary too large." },
        { "dict.s", "-", "Can not open the small word dictionary file." },
        { "dict.s", big, "Small Word dictionary too large." },
        { "dict.u", std::string(29953, 'x'), "User dictionary too large." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.message);
        build({ "cat", "dog" });
        if (c.content == "-")
            std::filesystem::remove(m_folder / c.file);
        else
            write_file(m_folder / c.file, c.content);
        m_messages.clear();
        OpenSpell spell;
        aim(spell);
        EXPECT_EQ(spell.SPELLINIT(), 0);
        EXPECT_EQ(m_messages, std::vector<std::string> { c.message });
        TMEMBLOCK suggestions;
        m_messages.clear();
        EXPECT_FALSE(spell.CHECKWORD("cat", suggestions));
        EXPECT_EQ(suggestions.GETMEMLENGTH(), 1);
    }
}

TEST_F(SpellDictionary, DamagedBlocksFailTheLookupSafely)
{
    auto files = build({ "cat", "cab", "cot", "dog" });
    const std::filesystem::path index = m_folder / "dict.I";
    // dict.D gone after the loading: the lookup of a word with a block fails.
    {
        OpenSpell spell;
        aim(spell);
        ASSERT_EQ(spell.SPELLINIT(), 1);
        std::filesystem::remove(m_folder / "dict.D");
        EXPECT_EQ(spell.SPELLDICT("cat", 3, 0), -1);
        EXPECT_EQ(m_messages, std::vector<std::string> { "Can not open the dictionary data file." });
        STRSTRESULT result;
        EXPECT_EQ(spell.SPELLWORD("cat", 0, nullptr, &result), 0);
        EXPECT_EQ(result.flags, 16);
    }
    // An index that does not describe dict.D is refused at the loading,
    // with one message: a block past the end, two blocks over the same
    // bytes, a break offset beyond its block, and offsets in range that
    // point at another block's words.
    write_file(m_folder / "dict.D", files.main);
    const auto ca = static_cast<std::size_t>(koz::dict::block_of('c', 'a'));
    const auto co = static_cast<std::size_t>(koz::dict::block_of('c', 'o'));
    struct Case {
        const char *what;
        std::function<void(std::vector<std::uint8_t> &)> damage;
        const char *message;
    };
    const std::string mismatch = "The dictionary index does not match the dictionary data file.";
    const std::string damaged = "The main dictionary is damaged.";
    const std::vector<Case> cases {
        { "offset past the end", [&](auto &b) { b[ca * 4 + 2] = 0x10; }, mismatch.c_str() },
        { "size past the end", [&](auto &b) { b[3136 + ca * 2 + 1] = 0x10; }, mismatch.c_str() },
        { "overlapping blocks", [&](auto &b) { std::copy_n(&b[co * 4], 4, &b[ca * 4]); }, mismatch.c_str() },
        { "break beyond the block", [&](auto &b) { b[4704 + ca * 2] = 0xFF; }, mismatch.c_str() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = files.index;
        c.damage(bytes);
        write_file(index, bytes);
        m_messages.clear();
        OpenSpell spell;
        aim(spell);
        EXPECT_EQ(spell.SPELLINIT(), 0);
        EXPECT_EQ(m_messages, std::vector<std::string> { c.message });
    }
    // Damage inside a block in range shows when the block is first read:
    // one message, then that lookup and every later one fail quietly.
    const std::uint32_t ca_offset = koz::le32(&files.index[ca * 4]);
    const std::uint16_t ca_size = koz::le16(&files.index[3136 + ca * 2]);
    const std::vector<std::pair<const char *, std::function<void(std::vector<std::uint8_t> &, std::vector<std::uint8_t> &)>>> damages {
        { "a code 0", [&](auto &main, auto &) { main[ca_offset + ca_size - 1u] = 0; } },
        { "cab behind the break", [&](auto &, auto &bytes) { bytes[4704 + ca * 2] = 0; } },
    };
    for (const auto &[what, damage] : damages) {
        SCOPED_TRACE(what);
        auto main = files.main;
        auto bytes = files.index;
        damage(main, bytes);
        write_file(m_folder / "dict.D", main);
        write_file(index, bytes);
        m_messages.clear();
        OpenSpell spell;
        aim(spell);
        ASSERT_EQ(spell.SPELLINIT(), 1);
        EXPECT_EQ(spell.SPELLDICT("cat", 3, 0), -1);
        EXPECT_EQ(spell.SPELLDICT("cab", 3, 1), -1);
        EXPECT_EQ(spell.SPELLDICT("dog", 3, 0), -1);
        STRSTRESULT result;
        EXPECT_EQ(spell.SPELLWORD("cot", 0, nullptr, &result), 0);
        EXPECT_EQ(result.flags, 16);
        EXPECT_EQ(m_messages, std::vector<std::string> { "The main dictionary is damaged." });
    }
    write_file(m_folder / "dict.D", files.main);
    // Garbage blocks and break offsets beyond their block: no crash, no read
    // outside the block.
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::uint8_t> main(600);
        for (auto &b : main)
            b = static_cast<std::uint8_t>(random());
        write_file(m_folder / "dict.D", main);
        auto damaged = files.index;
        for (std::size_t e = 0; e < 784; ++e) {
            damaged[e * 4] = static_cast<std::uint8_t>(random() % 200);
            damaged[e * 4 + 1] = damaged[e * 4 + 2] = damaged[e * 4 + 3] = 0;
            damaged[3136 + e * 2] = static_cast<std::uint8_t>(random() % 250);
            damaged[3136 + e * 2 + 1] = static_cast<std::uint8_t>(random() % 2);
            damaged[4704 + e * 2] = static_cast<std::uint8_t>(random());
            damaged[4704 + e * 2 + 1] = static_cast<std::uint8_t>(random() % 3);
        }
        write_file(index, damaged);
        OpenSpell spell;
        aim(spell);
        for (const char *word : { "cat", "cab", "cooperative", "aeiou", "yawning", "z'z" }) {
            spell.SPELLDICT(word, static_cast<short>(std::strlen(word)), 0);
            spell.SPELLDICT(word, static_cast<short>(std::strlen(word)), 1);
        }
    }
}

TEST_F(SpellDictionary, ShortWordsComeOnlyFromTheLists)
{
    build({ "a", "an", "ox", "cat", "ab", "abs" }, { "Pineapple", "go" });
    OpenSpell spell;
    aim(spell);
    struct Case {
        const char *word;
        short found;
    };
    const Case cases[] = {
        { "an", 1 },
        { "ox", 1 },
        { "go", 1 },
        { "at", 0 },
        { "ca", 0 },
        { "n", 0 },
        { "a", 1 },
        { "pineapple", 1 },
        { "apple", 0 }, // Apple, does not occur in Pineapple,
        { "cat", 1 },
        { "abs", 1 },
        { "", 0 },
        { "abcdefghijklmnopqrstuvwxyz", 0 },
        { "c4t", 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(spell.SPELLDICT(c.word, static_cast<short>(std::strlen(c.word)), 0), c.found) << c.word;
}

TEST_F(SpellDictionary, SuggestionsSearchTheVowelNeighbours)
{
    build({ "abate", "obey", "hear", "hello", "hellos" });
    OpenSpell spell;
    aim(spell);
    // No word begins with eb: its block is empty, the neighbours are searched.
    EXPECT_EQ(spell.SPELLDICT("ebate", 5, 0), 0);
    EXPECT_EQ(spell.suggest("ebate"), (std::vector<std::string> { "abate" }));
    // o and b: first letters a, e, i, u, w, y with b.
    EXPECT_EQ(spell.suggest("ubey"), (std::vector<std::string> { "obey" }));
    // The best is swapped to the front: hear comes first in the block, hello
    // scores higher (hellos less: it is longer than the word).
    EXPECT_EQ(spell.suggest("helo"), (std::vector<std::string> { "hello", "hear", "hellos" }));
}

TEST_F(SpellDictionary, TwelveSuggestionsAtMost)
{
    // Twelve one-letter substitutions (score 14) fill the list, with
    // abcdefghh (15) among them. The later abcdefgm and abcdefgz tie and are
    // dropped; the transposition abcdfegh (16) replaces the first entry with
    // a lower score; abxxxxxx reaches the threshold but nothing scores lower.
    std::vector<std::string> words { "abcdfegh", "abcdefghh", "abxxxxxx", "abcdefgz" };
    for (char c : std::string("abcdefgijklm"))
        words.push_back(std::string("abcdefg") + c);
    build(words);
    OpenSpell spell;
    aim(spell);
    EXPECT_EQ(spell.suggest("abcdefgh"),
        (std::vector<std::string> { "abcdfegh", "abcdefgb", "abcdefgc", "abcdefgd", "abcdefge", "abcdefgf", "abcdefgg", "abcdefghh",
            "abcdefgi", "abcdefgj", "abcdefgk", "abcdefgl" }));
}

TEST_F(SpellDictionary, UserListLimits)
{
    build({ "cat" });
    std::filesystem::remove(m_folder / "dict.u");
    {
        OpenSpell spell;
        aim(spell);
        ASSERT_EQ(spell.SPELLINIT(), 1);
        EXPECT_STREQ(spell.user_list(), "");
        // A missing list has room for 2047 bytes: 204 entries of 10 bytes, then
        // one of 6 bytes fits and one more of 10 does not.
        for (int i = 0; i < 204; ++i)
            ASSERT_TRUE(spell.ADDWORD("abcdefghi"));
        EXPECT_FALSE(spell.ADDWORD("abcdefghi"));
        EXPECT_TRUE(spell.ADDWORD("abcde"));
        EXPECT_FALSE(spell.ADDWORD("a"));
    }
    EXPECT_TRUE(m_messages.empty());
    write_file(m_folder / "dict.u", std::string(29952, 'x'));
    OpenSpell spell;
    aim(spell);
    EXPECT_EQ(spell.SPELLINIT(), 1);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SpellDictionary, Helpers)
{
    OpenSpell spell;
    char out[32];
    const unsigned char codes[] = { 1, 27, 26, 28 + 27, 225 + 3 };
    spell.TRANSLATEWORD(codes, out, 5);
    EXPECT_STREQ(out, "a'z'd");
    std::vector<unsigned char> many(30, 2);
    spell.TRANSLATEWORD(many.data(), out, 30);
    EXPECT_EQ(std::strlen(out), 25U);

    EXPECT_EQ(spell.FARSTRINGINDEX("Apple,Pear,", "Pear,", 11, 5), 6);
    EXPECT_EQ(spell.FARSTRINGINDEX("Apple,Pear,", "pear,", 11, 5), 11);
    EXPECT_EQ(spell.FARSTRINGINDEX("Ab", "Abc", 2, 3), 2);

    char text[] = "abcdef";
    spell.FARMOVE(text, text + 2, 3);
    EXPECT_STREQ(text, "ababcf");
    spell.FARMOVE(text, text + 1, 0);
    EXPECT_STREQ(text, "ababcf");
}

TEST_F(SpellDictionary, NewInitialisationStartsAfresh)
{
    build({ "cat", "dog" });
    OpenSpell spell;
    aim(spell);
    ASSERT_EQ(spell.SPELLINIT(), 1);
    ASSERT_EQ(spell.SPELLDICT("cat", 3, 0), 1);
    build({ "cow" });
    ASSERT_EQ(spell.SPELLINIT(), 1);
    EXPECT_EQ(spell.SPELLDICT("cat", 3, 0), 0);
    EXPECT_EQ(spell.SPELLDICT("cow", 3, 0), 1);
}

} // namespace
