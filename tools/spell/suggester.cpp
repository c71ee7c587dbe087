/*
 * Ranks replacements for an unknown word by merging the checker's own suggestions with dictionary
 * words found by editing the word. The word is first cut to a lower-case stem; every text one edit
 * away is looked up, and a second round of edits runs only when the first finds nothing.
 * Candidates are then ordered by edit distance, given the letter case of the word as written, and
 * cut at max_suggestions. The checker must have its dictionary loaded, and its first-stage result
 * for the same word is passed in.
 */
#include "suggester.h"

#include "kozsys1/core/ascii.h"

#include <algorithm>
#include <unordered_set>

namespace spell_tool {

namespace {

constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz'";
// Compared with "less than", so 1 means that the costly second round runs only when no word lies
// one edit away.
constexpr std::size_t too_few = 1;

// The word's lower-case stem and whether it can be in the dictionary: the
// final 's or apostrophe comes off, as the checker takes it off.
bool stem_of(const char *word, std::string &stem)
{
    stem.clear();
    for (const char *p = word; *p; ++p) {
        const char c = koz::ascii_to_lower(*p);
        if (!koz::is_ascii_lower(static_cast<unsigned char>(c)) && c != '\'')
            return false;
        stem.push_back(c);
    }
    // At most one ending comes off: dog's becomes dog and dogs' becomes dogs. The length is tested
    // afterwards, so a bare 's leaves an empty stem and is refused.
    if (stem.size() >= 2 && stem.compare(stem.size() - 2, 2, "'s") == 0)
        stem.resize(stem.size() - 2);
    else if (stem.size() > 1 && stem.back() == '\'')
        stem.pop_back();
    return stem.size() >= 2 && stem.size() <= 25;
}

// Calls visit(candidate) for every text one edit away from word, in the
// order transpositions, replacements, deletions, insertions.
template <typename Visit> void each_edit(const std::string &word, Visit &&visit)
{
    std::string edit;
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
        // Swapping two equal letters would give back the word itself.
        if (word[i] == word[i + 1])
            continue;
        edit = word;
        std::swap(edit[i], edit[i + 1]);
        visit(edit);
    }
    // The buffer is reused between visits, so a visitor that keeps a text must copy it.
    for (std::size_t i = 0; i < word.size(); ++i) {
        edit = word;
        for (const char *c = alphabet; *c; ++c) {
            if (*c == word[i])
                continue;
            edit[i] = *c;
            visit(edit);
        }
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        edit = word;
        edit.erase(i, 1);
        visit(edit);
    }
    // Runs one past the last letter so that a letter can also be added at the end. For a stem of
    // five different letters the four loops visit 4 + 130 + 5 + 162 = 301 texts.
    for (std::size_t i = 0; i <= word.size(); ++i) {
        for (const char *c = alphabet; *c; ++c) {
            edit = word;
            edit.insert(i, 1, *c);
            visit(edit);
        }
    }
}

class Collector {
public:
    Collector(Checker &checker, const std::string &stem)
        : m_checker(checker)
    {
        // Marked as found from the start, because two edits can lead back to the stem, which must
        // not be suggested for itself.
        m_found_set.insert(stem);
    }

    // Looks the text up; a dictionary word joins the found ones once. Texts
    // met twice are looked up twice: remembering every text tried costs
    // more than the few repeated lookups.
    void consider(const std::string &text)
    {
        // An insertion can make a 26th letter and a deletion can leave just one, so the bounds of
        // stem_of are applied again before the lookup.
        if (text.size() < 2 || text.size() > 25 || text.front() == '\'')
            return;
        if (m_checker.in_dictionary(text.c_str(), static_cast<short>(text.size())) && m_found_set.insert(text).second)
            m_found.push_back(text);
    }

    std::vector<std::string> &found() { return m_found; }

private:
    Checker &m_checker;
    std::unordered_set<std::string> m_found_set;
    std::vector<std::string> m_found;
};

} // namespace

// Counts insertions, deletions, replacements and swaps of neighbours as one each, and returns
// limit + 1 for anything farther. Only three rows of the table are kept.
int edit_distance(const std::string &a, const std::string &b, int limit)
{
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    if (static_cast<int>(n > m ? n - m : m - n) > limit)
        return limit + 1;
    std::vector<int> before(m + 1);
    std::vector<int> previous(m + 1);
    std::vector<int> current(m + 1);
    for (std::size_t j = 0; j <= m; ++j)
        previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = static_cast<int>(i);
        int row_best = current[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({ previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost });
            // A swap reaches back two rows. For teh and the, the last cell takes before[1] + 1 = 0
            // + 1 = 1, where replacements alone would give 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, before[j - 2] + 1);
            current[j] = value;
            row_best = std::min(row_best, value);
        }
        // Later rows cannot come back under the limit, not even by a swap: a cell two rows back is
        // at most one below the cell under it, and the swap adds that one again.
        if (row_best > limit)
            return limit + 1;
        // Two swaps rotate the rows: the finished row becomes previous, the one above it before,
        // and the oldest is overwritten next.
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[m], limit + 1);
}

std::vector<std::string> suggest(Checker &checker, const char *word, const STRSTRESULT &first_stage)
{
    std::vector<std::string> theirs;
    for (int i = 0; i < first_stage.count && i < 12; ++i)
        theirs.emplace_back(first_stage.suggestions[i]);
    std::string stem;
    // A word that cannot be edited within a-z and the apostrophe keeps the checker's own
    // suggestions as they are.
    if (!stem_of(word, stem))
        return theirs;

    // TSPELL's words as stems, to measure their distance from the word.
    std::vector<std::string> their_stems;
    for (const std::string &suggestion : theirs) {
        std::string their_stem;
        stem_of(suggestion.c_str(), their_stem);
        their_stems.push_back(their_stem);
    }

    Collector collector(checker, stem);
    each_edit(stem, [&](const std::string &edit) { collector.consider(edit); });
    std::vector<std::string> one = collector.found();
    std::vector<std::string> two;
    if (one.size() < too_few) {
        // Only the list is cleared. The collector's set still knows the earlier words, so none of
        // them can turn up again in two.
        collector.found().clear();
        std::vector<std::string> first_edits;
        // The first edits are gathered and then edited again, so five letters lead to nearly a
        // hundred thousand texts.
        each_edit(stem, [&](const std::string &edit) { first_edits.push_back(edit); });
        for (const std::string &edit : first_edits)
            each_edit(edit, [&](const std::string &second) { collector.consider(second); });
        two = collector.found();
    }

    // Each distance: TSPELL's words at it first, in its order, then ours.
    std::vector<std::string> stems;
    auto add = [&](const std::string &candidate) {
        // The first place wins: a word that both sources offer stays where the checker's order put
        // it.
        if (std::find(stems.begin(), stems.end(), candidate) == stems.end())
            stems.push_back(candidate);
    };
    for (int distance = 1; distance <= 2; ++distance) {
        for (const std::string &their_stem : their_stems)
            if (edit_distance(stem, their_stem, 2) == distance)
                add(their_stem);
        for (const std::string &candidate : distance == 1 ? one : two)
            add(candidate);
    }
    std::vector<std::string> out;
    for (const std::string &candidate : stems) {
        if (out.size() >= max_suggestions)
            break;
        // Zero-filled, so the copied stem ends in a zero byte for match_case, which takes its
        // capitals from the word as written.
        char text[koz::spell_word_buffer] {};
        std::copy(candidate.begin(), candidate.end(), text);
        checker.match_case(text, word);
        out.emplace_back(text);
    }
    // TSPELL's farther words keep their places behind.
    for (std::size_t i = 0; i < theirs.size() && out.size() < max_suggestions; ++i)
        if (edit_distance(stem, their_stems[i], 2) > 2 && std::find(out.begin(), out.end(), theirs[i]) == out.end())
            out.push_back(theirs[i]);
    return out;
}

} // namespace spell_tool
