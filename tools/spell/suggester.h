// The spell tool's suggestions: TSPELL's own list, with a second stage
// behind it that finds the words one edit away (a transposition of two
// neighbouring letters, a deletion, an insertion or a replacement), and two
// edits away where one edit finds too few, each checked with the
// dictionary's own exact lookup.
//
// Choices made here:
// * The list is ranked by edit distance (TSPELL's words count at their own
//   distance from the word): first the words one edit away, then those two
//   edits away, then TSPELL's other suggestions in its order. The
//   dictionary holds no word frequencies, so words at the same distance
//   keep TSPELL's order where TSPELL offered them, and otherwise come in
//   the order of the edits that found them: transposition, replacement,
//   deletion, insertion, the earlier position in the word first.
// * "Too few" is none: two edits cost about sixty times the lookups of one
//   (some 360,000 for a word of ten letters), so they are tried only when
//   no word lies one edit away.
// * At most twelve suggestions are given, as TSPELL gives.
// * Words of other characters than letters a-z and the apostrophe get
//   TSPELL's list only: the dictionary holds no such word.
#pragma once

#include "checker.h"

#include <string>
#include <vector>

namespace spell_tool {

constexpr std::size_t max_suggestions = 12;

std::vector<std::string> suggest(Checker &checker, const char *word, const STRSTRESULT &first_stage);

// The optimal string alignment distance (transpositions of neighbours count
// as one edit), for ranking; values above limit come back as limit + 1.
int edit_distance(const std::string &a, const std::string &b, int limit);

} // namespace spell_tool
