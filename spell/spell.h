// TSPELL: the dictionary spell checker. It checks one word at a time against
// a main dictionary of 784 blocks, an application list, a small-word list and
// a user list (the five files dict.D, dict.I, dict.APP, dict.s and dict.u),
// offers up to twelve suggestions for a word it does not know, remembers the
// words ignored during a job and adds words to the user list. The files are
// described in docs/formats/spelling-dictionary.md; tools/spell builds them.
//
// Choices made here:
// * The dictionary folder is the program's own folder, else the first folder
//   of PATH (split at ':', the platform's separator) that holds dict.d,
//   whatever its letter case, unless the program named a folder with
//   set_dictionary_directory. File names are matched as the path layer
//   matches them (spell/dict_files.h).
// * A new initialisation releases everything the previous one held.
// * Everything read from the files is checked against its bounds, never
//   read outside a buffer. The loading checks the index against dict.D:
//   every block must lie inside the file, no two blocks may overlap and no
//   break offset may pass its block's end; otherwise the loading fails with
//   "The dictionary index does not match the dictionary data file.". Each
//   block is checked when it is first read (the loading reads no block):
//   its codes must decode into words of at most 25 letters, and the words
//   before its break offset must have a third letter below n, those behind
//   it n or later; otherwise "The main dictionary is damaged.".
// * A failure of dict.D (it cannot be opened or read, or a block is
//   damaged) is shown once: that lookup and every later one fail without a
//   further message until the next initialisation, so a text of many words
//   gives one message, not one a word.
// * Dictionary blocks, once read, stay in memory until the next
//   initialisation, and so does the open main dictionary file.
// * A word with characters other than letters and the apostrophe is not
//   found in the dictionary.
// * The names of folders and files are kept whole, however long.
// * When the job file of BEGIN does not exist, its copy is empty and END
//   creates the file.
//
// Every message goes through the message box service with the caption
// "Spelling".
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPATH;
class TDISK;

namespace koz::spell_files {
class Folder;
class ReadFile;
} // namespace koz::spell_files

// The result of checking one word.
struct STRSTRESULT : TKOZLIBSTRUCT {
    std::uint16_t flags { 0 };
    char replacement[26] {};
    std::uint16_t count { 0 };
    char suggestions[12][26] {};
};

namespace koz {
// Bits of STRSTRESULT::flags.
constexpr std::uint16_t spell_flag_replacement = 2; // the history holds a replacement for the word
constexpr std::uint16_t spell_flag_too_long = 8; // the word is longer than 25 characters
constexpr std::uint16_t spell_flag_no_dictionary = 16; // the dictionaries could not be used
// Room that STPARSELINE's word buffer must have; longer words are cut.
constexpr int spell_word_buffer = 64;
// Room that STRESETUSERDICT's buffer for the old path must have.
constexpr int spell_path_buffer = 4096;
} // namespace koz

class TSPELL : public TKOZLIBCLASS {
public:
    TSPELL();
    ~TSPELL() override;
    TSPELL(const TSPELL &) = delete;
    TSPELL &operator=(const TSPELL &) = delete;

    TBOOLEAN BEGIN(const char *file, TPATH *path, TDISK *disk);
    TBOOLEAN CHECKWORD(const char *word, TMEMBLOCK &suggestions);
    TBOOLEAN IGNOREWORD(const char *word);
    TBOOLEAN ADDWORD(const char *word);
    TBOOLEAN END();

    // Our own: looks for the dictionary in this folder only (a host path or
    // drive notation; null or empty restores the usual search). Takes effect
    // at the next loading.
    void set_dictionary_directory(const char *folder);
    // The folder the dictionary was found in, in drive notation (such as
    // C:\USR\SHARE\DICT\), after a successful loading.
    const std::string &dictionary_directory() const { return m_dictionary_folder; }
    // The folders the next loading looks in for dict.d, in order, in drive
    // notation: the folder set with set_dictionary_directory, or else the
    // program's own folder and the folders of PATH.
    std::vector<std::string> dictionary_search_folders() const;

protected:
    // Dictionaries (loading, lookup, suggestions, lists).
    short LOCATEDICT(const char *probe);
    short SPELLINIT();
    short SPELLDICT(const char *word, short length, short mode);
    short CHECKOTHERLIST(const char *word, short length);
    short READUSERDICT(const char *path);
    short UPDATEUSERDICT(const char *path, short keep);
    short TRANSLATEWORD(const unsigned char *codes, char *out, short count);
    unsigned short FARSTRINGINDEX(const char *text, const char *pattern, unsigned short text_length, unsigned short pattern_length);
    void FARMOVE(const void *source, void *destination, long count);

    // Checking.
    short SPELLWORD(const char *word, short flags, void *window, STRSTRESULT *result);
    short STLOADRESULT(STRSTRESULT *result);
    short STCLEARHIST();
    short TOSPELLHIST(const char *word, char code);
    short CHECKSPELLHIST(const char *word, short length);
    short SPELLCONVERT(char *word, const char *model);
    short STRESETUSERDICT(const char *new_path, char *old_path);
    short STPARSELINE(const char *line, char *word, short *start, short *position, short length);
    short INIT(short, long);
    short COMMAND(short, long);

    // Our own: SPELLWORD without the suggestion search, for callers that
    // only list the unknown words.
    short check_without_suggestions(const char *word, STRSTRESULT *result);

    // The user list text and its file (in drive notation), for derived
    // classes that show or save it.
    const char *user_list() const { return m_user.data(); }
    const std::string &user_list_path() const { return m_user_path; }

private:
    struct Block {
        std::vector<std::uint8_t> bytes;
        // For each letter code 1 to 28, the offsets (in order) of the groups
        // whose first letter is that letter or is not a plain letter:
        // group_list[letter_start[c] .. letter_start[c + 1]).
        std::vector<std::uint16_t> group_list;
        // Beside each entry of group_list, the group's second plain letter,
        // or 0 when it has none (such a group is always looked into).
        std::vector<std::uint8_t> group_second;
        std::array<std::uint32_t, 30> letter_start {};
    };
    struct Index {
        std::array<std::uint32_t, 784> offsets {};
        std::array<std::uint16_t, 784> sizes {};
        std::array<std::uint16_t, 784> breaks {};
        // Made when the block is first read, so that a run that checks no
        // word allocates (and clears) nothing for them.
        std::array<std::unique_ptr<Block>, 784> blocks {};
    };
    struct Candidate {
        char word[26];
        int length;
    };

    // What a search of the dictionary came to.
    enum class Lookup { not_found, found, failed };
    enum class SearchMode { exact, suggest };

    void release();
    short spell_word(const char *word, short flags, STRSTRESULT *result, bool suggest);
    bool write_user_list(const std::string &path);
    short reset_user_list(const std::string *new_path, std::string *old_path);
    // Finds the dictionary; where dict.D is found under that spelling, its
    // folder is left open in held and dict.D's length in main_length (else
    // -1).
    bool locate(const char *probe, koz::spell_files::Folder &held, std::int64_t &main_length);
    bool read_list(const koz::spell_files::Folder &folder, const char *extension, std::vector<char> &list, std::uint16_t &length,
        const char *cannot_open, const char *too_large, const char *short_read);
    bool read_index(const koz::spell_files::Folder &folder, std::int64_t main_length);
    bool read_user_list(koz::spell_files::ReadFile &file);
    bool index_fits_main_file(std::int64_t main_length) const;
    const Block *load_block(int entry, bool &failed);
    bool read_block_bytes(int entry, std::vector<std::uint8_t> &bytes);
    void index_groups(Block &block) const;
    void report_damage(const char *message);
    Lookup search_block(int entry, const char *word, int length, SearchMode mode, int threshold);
    Lookup find_exact(const Block &block, int entry, const char *word, int length) const;
    Lookup score_block(const Block &block, int entry, const char *word, int length, int threshold);
    void score_candidate(const char *word, int length, const char *candidate, int candidate_length, int threshold);
    std::string dictionary_file(const char *extension) const;
    static std::string entry_form(const char *word, std::size_t length);

    // Fields in the order of the design; texts are kept whole.
    std::string m_dictionary_name; // "dict", or the dictionary folder and dict
    std::string m_main_path; // the dictionary name with ".D"
    std::unique_ptr<Index> m_index;
    std::vector<char> m_user; // zero-terminated
    std::vector<char> m_history; // zero-terminated
    std::vector<char> m_application; // zero-terminated
    std::vector<char> m_small; // zero-terminated
    // Which one- and two-character entries ",x," and ",xy," occur in the
    // small-word list, so that the frequent short words need no search.
    std::vector<bool> m_small_entries;
    std::uint16_t m_user_capacity { 0 };
    std::uint16_t m_history_capacity { 0 };
    std::uint16_t m_user_length { 0 };
    std::uint16_t m_user_saved_length { 0 };
    std::uint16_t m_history_length { 0 };
    std::uint16_t m_application_length { 0 };
    std::uint16_t m_small_length { 0 };
    std::string m_user_path;
    std::uint16_t m_initialised { 0 };
    std::uint16_t m_vowel_count { 7 };
    std::array<std::uint8_t, 10> m_first_vowels {};
    std::array<std::uint8_t, 10> m_second_vowels {};
    char m_suggestions[12][26] {};
    int m_scores[12] {};
    std::uint16_t m_suggestion_count { 0 };
    int m_best_score { 0 };
    int m_best_position { 0 };
    char m_replacement[26] {};
    std::uint16_t m_result_flags { 0 };
    std::string m_previous_user_path;
    std::string m_job_path;
    TMEMBLOCK m_job_copy;

    std::unique_ptr<koz::spell_files::ReadFile> m_main_file; // dict.D, once a block was read
    // Set when dict.D failed or was found damaged: the message was shown once
    // and every later lookup fails quietly until the next initialisation.
    bool m_main_failed { false };
    std::string m_dictionary_folder; // where the dictionary was found
    std::string m_forced_folder; // set_dictionary_directory
};
