// The dictionary builder: compiles plain word lists (one word a line) into
// the five files that TSPELL reads. docs/formats/spelling-dictionary.md
// describes the result.
//
// Choices made here:
// * Words are folded to lower case (A to Z only) before they are checked,
//   since the checker looks up the lower-case form of every word; a word
//   with any other character than a to z and the apostrophe, or longer than
//   25 characters, is left out and counted. Duplicates after folding count
//   once.
// * A final 's or apostrophe is dropped (John's is kept as john), because
//   the checker drops it from every word before the lookup: the longer
//   form could never be found and would only crowd the suggestions.
// * Words of one and two letters go to the small-word list only; longer
//   words go to the main dictionary. Words of the second (application) list
//   go to the application list only, whatever their length.
// * Blocks hold their words in the order of the letter codes (a ... z, then
//   the apostrophe). A new group starts at every change of the third letter,
//   and wherever the branch points of a group would need more than the
//   seven levels that the coding has; each group writes its shared letters
//   plainly so that exact lookups can skip it after one comparison.
// * The user list is written empty.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace koz {

struct DictionaryFiles {
    std::vector<std::uint8_t> main; // dict.D
    std::vector<std::uint8_t> index; // dict.I
    std::vector<std::uint8_t> application; // dict.APP
    std::vector<std::uint8_t> small_words; // dict.s
    std::vector<std::uint8_t> user; // dict.u
};

struct DictionaryBuildReport {
    std::uint32_t words_read { 0 }; // non-empty lines of the main lists
    std::uint32_t main_words { 0 }; // distinct words compiled into dict.D
    std::uint32_t small_words { 0 }; // distinct words of one or two letters
    std::uint32_t application_words { 0 }; // distinct entries of dict.APP
    std::uint32_t left_out_characters { 0 }; // words with characters other than a-z and '
    std::uint32_t left_out_too_long { 0 }; // words over 25 characters
    std::uint32_t endings_dropped { 0 }; // words whose final 's or ' was dropped
    std::uint32_t groups { 0 }; // group starts written into dict.D
};

enum class DictionaryBuildError { none, block_too_large, application_list_too_large, small_list_too_large };

// A short English text for an error.
const char *describe(DictionaryBuildError error);

// Compiles the words (main list) and the application words into the five
// files. Lines may end in CR LF; surrounding blanks are ignored.
// With a progress call, it is told after each block how many of the 784
// blocks are done.
using DictionaryBuildProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;
DictionaryBuildError build_dictionary(const std::vector<std::string> &words, const std::vector<std::string> &application_words,
    DictionaryFiles &files, DictionaryBuildReport &report, const DictionaryBuildProgress &progress = {});

// Splits a text into its lines (LF or CR LF), for word list files.
std::vector<std::string> split_lines(const std::string &text);

} // namespace koz
