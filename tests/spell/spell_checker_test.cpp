/*
 * Checks spell checking as a caller sees it: the answer for a word, the layout of the suggestions,
 * and what lasts from one job to the next. The lookup tests compile a small word list with
 * build(), point an OpenSpell at it with aim() and then ask for words. A job starts with BEGIN,
 * which drops the ignored words and chooses the user list, and ends with END, which writes that
 * list to its file. SPELLCONVERT and STPARSELINE work on text alone, so their tests build no
 * dictionary.
 */
#include "spell_fixture.h"

#include <cstring>

namespace {

using namespace spelltest;

class SpellChecker : public SpellTest {
protected:
    // Copies by length, not up to the first zero, because a suggestion block holds zeros between
    // its words.
    std::string block_text(const TMEMBLOCK &block) const
    {
        return std::string(block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH()));
    }
};

TEST_F(SpellChecker, LetterCaseOfWordsAndSuggestions)
{
    build({ "hello", "help", "john", "dog" });
    OpenSpell spell;
    aim(spell);
    TMEMBLOCK block;
    EXPECT_TRUE(spell.CHECKWORD("Hello", block));
    // An accepted word leaves a block of one zero byte, which is an empty list.
    EXPECT_EQ(block_text(block), std::string(1, '\0'));
    EXPECT_TRUE(spell.CHECKWORD("HELLO", block));
    EXPECT_FALSE(spell.CHECKWORD("Helo", block));
    // Each suggestion ends with a zero and one more zero ends the list: 6 + 5 + 1 = 12 bytes. The
    // length is given because a string made from the literal alone would stop after Hello.
    EXPECT_EQ(block_text(block), std::string("Hello\0Help\0\0", 12));
    EXPECT_FALSE(spell.CHECKWORD("HELO", block));
    EXPECT_EQ(block_text(block), std::string("HELLO\0HELP\0\0", 12));
    EXPECT_TRUE(spell.CHECKWORD("John's", block));
    EXPECT_TRUE(spell.CHECKWORD("JOHN'S", block));
    EXPECT_TRUE(spell.CHECKWORD("dog'", block));
    EXPECT_FALSE(spell.CHECKWORD("Jonh's", block));
    // The dictionary holds only john, so the ending 's is left out of the lookup and put back on
    // the suggestion, in capitals for DOQ'S below.
    EXPECT_EQ(block_text(block), std::string("John's\0\0", 8));
    EXPECT_FALSE(spell.CHECKWORD("DOQ'S", block));
    EXPECT_EQ(block_text(block), std::string("DOG'S\0\0", 7));
}

TEST_F(SpellChecker, LengthsThatNeedNoLookup)
{
    build({ "cat" });
    OpenSpell spell;
    aim(spell);
    TMEMBLOCK block;
    // A single letter passes although the list holds only cat, and an ending of ' or 's does not
    // change that.
    EXPECT_TRUE(spell.CHECKWORD("x", block));
    EXPECT_TRUE(spell.CHECKWORD("q'", block));
    EXPECT_TRUE(spell.CHECKWORD("q's", block));
    STRSTRESULT result;
    // 26 letters, one more than the longest word that is looked up.
    const char *long_word = "abcdefghijklmnopqrstuvwxyz";
    // This lookup leaves a count above 0 in result, so the 0 expected after the long word shows
    // that SPELLWORD resets it.
    EXPECT_EQ(spell.SPELLWORD("cax", 0, nullptr, &result), 0);
    EXPECT_GT(result.count, 0);
    EXPECT_EQ(spell.SPELLWORD(long_word, 0, nullptr, &result), 0);
    EXPECT_EQ(result.flags, 8);
    EXPECT_EQ(result.count, 0);
    EXPECT_FALSE(spell.CHECKWORD(long_word, block));
    EXPECT_EQ(block.GETMEMLENGTH(), 1);
}

TEST_F(SpellChecker, SuggestionBlockLayout)
{
    build({ "tea", "tee" });
    OpenSpell spell;
    aim(spell);
    TMEMBLOCK block;
    EXPECT_FALSE(spell.CHECKWORD("teq", block));
    EXPECT_EQ(block_text(block), std::string("tea\0tee\0\0", 9));
    EXPECT_FALSE(spell.CHECKWORD("zzzzzz", block));
    // No suggestion gives the same block as an accepted word; only the return value tells the two
    // apart.
    EXPECT_EQ(block_text(block), std::string(1, '\0'));
}

TEST_F(SpellChecker, IgnoredWordsLastUntilTheNextBegin)
{
    build({ "the" });
    OpenSpell spell;
    aim(spell);
    TMEMBLOCK block;
    ASSERT_TRUE(spell.BEGIN(nullptr, nullptr, nullptr));
    EXPECT_FALSE(spell.CHECKWORD("teh", block));
    EXPECT_TRUE(spell.IGNOREWORD("teh"));
    EXPECT_TRUE(spell.CHECKWORD("teh", block));
    // Ignoring the word in small letters covers its capitalised and all-capital forms too.
    EXPECT_TRUE(spell.CHECKWORD("Teh", block));
    EXPECT_TRUE(spell.CHECKWORD("TEH", block));
    // Only the first letter of an ignored word is changed: TEH[ does not
    // match the Teh[ that the lookup of teh searches.
    EXPECT_TRUE(spell.IGNOREWORD("QWX"));
    EXPECT_FALSE(spell.CHECKWORD("qwx", block));
    ASSERT_TRUE(spell.BEGIN(nullptr, nullptr, nullptr));
    EXPECT_FALSE(spell.CHECKWORD("teh", block));
}

TEST_F(SpellChecker, HistoryStopsGrowingAt32000Bytes)
{
    build({ "the" });
    OpenSpell spell;
    aim(spell);
    int added = 0;
    // The limit of 5000 ends the loop even if the history never refuses. 1462 entries take 30702
    // bytes; one more would need 30723, beyond the 30720 of the buffer.
    while (spell.TOSPELLHIST("abcdefghijklmnopqrs", 'I') && added < 5000)
        ++added;
    // Entries of 21 bytes. The buffer grows from 4096 bytes by 2048 at a time
    // to 30720, the last size within 32000, which holds 1462 of them and the
    // zero.
    EXPECT_EQ(added, 1462);
    // IGNOREWORD answers true even when the history is full; the check after it shows that the
    // word was not kept.
    EXPECT_TRUE(spell.IGNOREWORD("abcdefghijklmnopqrstuvwxy"));
    EXPECT_EQ(spell.CHECKSPELLHIST("abcdefghijklmnopqrstuvwxy", 25), 0);
    EXPECT_EQ(spell.CHECKSPELLHIST("abcdefghijklmnopqrs", 19), 1);
    EXPECT_EQ(spell.STCLEARHIST(), 1);
    EXPECT_EQ(spell.CHECKSPELLHIST("abcdefghijklmnopqrs", 19), 0);
}

TEST_F(SpellChecker, AddedWordsGoToTheUserList)
{
    build({ "cat" });
    OpenSpell spell;
    aim(spell);
    TMEMBLOCK block;
    ASSERT_TRUE(spell.BEGIN(nullptr, nullptr, nullptr));
    EXPECT_FALSE(spell.CHECKWORD("qwerty", block));
    EXPECT_TRUE(spell.ADDWORD("qwerty"));
    EXPECT_TRUE(spell.ADDWORD("'twas"));
    // Entries are stored with their first letter in capitals, behind a leading apostrophe if there
    // is one, and each ends with a comma.
    EXPECT_STREQ(spell.user_list(), "Qwerty,'Twas,");
    EXPECT_TRUE(spell.CHECKWORD("qwerty", block));
    EXPECT_TRUE(spell.CHECKWORD("QWERTY", block));
    EXPECT_TRUE(spell.CHECKWORD("'twas", block));
    EXPECT_TRUE(spell.END());
    auto written = read_file(m_folder / "dict.u");
    EXPECT_EQ(std::string(written.begin(), written.end()), "Qwerty,'Twas,");
    // A new job reads the list again.
    ASSERT_TRUE(spell.BEGIN(nullptr, nullptr, nullptr));
    EXPECT_TRUE(spell.CHECKWORD("qwerty", block));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SpellChecker, BeginWithoutEndKeepsTheAdditions)
{
    build({ "cat" });
    OpenSpell spell;
    aim(spell);
    ASSERT_TRUE(spell.BEGIN(nullptr, nullptr, nullptr));
    EXPECT_TRUE(spell.ADDWORD("zork"));
    // No END comes before this BEGIN, so the addition must outlast the change of job without it.
    ASSERT_TRUE(spell.BEGIN(nullptr, nullptr, nullptr));
    TMEMBLOCK block;
    EXPECT_TRUE(spell.CHECKWORD("zork", block));
}

TEST_F(SpellChecker, JobFileServesAsTheUserListAndEndWritesItBack)
{
    build({ "cat" });
    // Each list holds a word that the other lacks, so looking up plugh and zork shows which list
    // is current.
    write_file(m_folder / "dict.u", std::string("Plugh,"));
    write_file(m_folder / "job.u", std::string("Zork,"));
    OpenSpell spell;
    aim(spell);
    TMEMBLOCK block;
    // The job file's folder comes from the TPATH; the name's own folder is
    // not used.
    TPATH folder(koz::drive_notation(m_folder.string()).c_str());
    ASSERT_TRUE(spell.BEGIN("some\\where\\job.u", &folder, nullptr));
    EXPECT_TRUE(spell.CHECKWORD("zork", block));
    EXPECT_FALSE(spell.CHECKWORD("plugh", block));
    EXPECT_TRUE(spell.ADDWORD("frob"));
    EXPECT_TRUE(spell.END());
    auto job = read_file(m_folder / "job.u");
    EXPECT_EQ(std::string(job.begin(), job.end()), "Zork,Frob,");
    // The previous list is current again.
    EXPECT_TRUE(spell.CHECKWORD("plugh", block));
    EXPECT_FALSE(spell.CHECKWORD("zork", block));
    // A second END leaves the job file alone.
    EXPECT_TRUE(spell.END());
    job = read_file(m_folder / "job.u");
    EXPECT_EQ(std::string(job.begin(), job.end()), "Zork,Frob,");

    // A job whose file does not exist, named without a folder: it lies in
    // the current folder, and END creates it with what was added.
    const auto current = std::filesystem::current_path();
    // A name without a folder depends on the current folder, so the drive table is reloaded after
    // each change of it.
    std::filesystem::current_path(m_folder);
    koz::reload_drive_table();
    ASSERT_TRUE(spell.BEGIN("new.u", nullptr, nullptr));
    EXPECT_TRUE(spell.END());
    EXPECT_TRUE(std::filesystem::exists(m_folder / "new.u"));
    // With nothing added, END still creates the file, empty, and the next BEGIN accepts it as a
    // list.
    EXPECT_EQ(std::filesystem::file_size(m_folder / "new.u"), 0U);
    ASSERT_TRUE(spell.BEGIN("new.u", nullptr, nullptr));
    EXPECT_TRUE(spell.ADDWORD("xyzzy"));
    EXPECT_TRUE(spell.END());
    job = read_file(m_folder / "new.u");
    EXPECT_EQ(std::string(job.begin(), job.end()), "Xyzzy,");
    // The additions of the jobs went to their own files; the standard list is as it was written at
    // the start.
    auto main_list = read_file(m_folder / "dict.u");
    EXPECT_EQ(std::string(main_list.begin(), main_list.end()), "Plugh,");
    std::filesystem::current_path(current);
    koz::reload_drive_table();
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SpellChecker, MissingDictionaryIsReported)
{
    // Without build() there are no dictionary files to find.
    OpenSpell spell;
    aim(spell);
    TMEMBLOCK block;
    EXPECT_FALSE(spell.BEGIN(nullptr, nullptr, nullptr));
    STRSTRESULT result;
    EXPECT_EQ(spell.SPELLWORD("word", 0, nullptr, &result), 0);
    // SPELLWORD also returns 0 for a misspelt word; the flags tell the cases apart, 16 here and 8
    // for a word that is too long.
    EXPECT_EQ(result.flags, 16);
    EXPECT_FALSE(spell.CHECKWORD("word", block));
    EXPECT_FALSE(spell.ADDWORD("word"));
    EXPECT_EQ(m_messages.front(), "Can not locate the dictionary files.");
}

TEST_F(SpellChecker, SpellConvert)
{
    struct Case {
        const char *word;
        const char *model;
        const char *expected;
    };
    // The model's capitals are applied letter by letter and its ending is appended. With heLo the
    // third letter of hello becomes a capital, giving heLlo. In the last case 24 letters and 's
    // would make 26, over the limit of 25.
    const Case cases[] = {
        { "help", "Helo", "Help" }, { "help", "HELO", "HELP" }, { "hello", "HELO", "HELLO" }, // beyond the model: all capitals
        { "hello", "heLo", "heLlo" }, // a capital in the model makes one
        { "Hello", "helo", "Hello" }, // a capital of the word stays
        { "john", "Jonh's", "John's" }, { "john", "JONH'S", "JOHN'S" }, { "dogs", "dgos'", "dogs'" }, { "o'neil", "O'NEAL", "O'NEIL" },
        { "abcdefghijklmnopqrstuvwx", "x's", "abcdefghijklmnopqrstuvwx" }, // no room for the ending
    };
    OpenSpell spell;
    for (const Case &c : cases) {
        // SPELLCONVERT changes the word in place and may lengthen it, so it gets a writable buffer
        // with room to spare.
        char word[32];
        std::strcpy(word, c.word);
        spell.SPELLCONVERT(word, c.model);
        EXPECT_STREQ(word, c.expected) << c.word << " after " << c.model;
    }
}

TEST_F(SpellChecker, ParseLine)
{
    OpenSpell spell;
    const char *line = "  'Tis John's 42 cat'-dog,x";
    short position = 0;
    short start = 0;
    char word[koz::spell_word_buffer];
    std::vector<std::pair<std::string, short>> seen;
    // position carries the place in the line from call to call, start receives the offset of the
    // word found, and a length of 0 means that no word is left.
    while (short length = spell.STPARSELINE(line, word, &start, &position, static_cast<short>(std::strlen(line)))) {
        EXPECT_EQ(length, static_cast<short>(std::strlen(word)));
        seen.emplace_back(word, start);
    }
    // A leading apostrophe is skipped, so Tis starts at 3 and not 2, while the one after cat is
    // kept. The digits of 42 yield no word, and the hyphen and the comma separate words.
    const std::vector<std::pair<std::string, short>> expected { { "Tis", 3 }, { "John's", 7 }, { "cat'", 17 }, { "dog", 22 }, { "x", 26 } };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(position, static_cast<short>(std::strlen(line)));
}

} // namespace
