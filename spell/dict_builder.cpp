#include "spell/dict_builder.h"

#include "spell/dict_format.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/core/byte_order.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string_view>

namespace koz {

namespace {

// A word in letter codes, so that sorting gives the block order.
using Codes = std::string;

std::optional<Codes> to_codes(const std::string &word)
{
    Codes codes;
    for (char c : word) {
        std::uint8_t code = dict::letter_code(ascii_to_lower(c));
        if (code == 0)
            return std::nullopt;
        codes.push_back(static_cast<char>(code));
    }
    return codes;
}

std::string from_codes(const Codes &codes)
{
    std::string text;
    for (char code : codes)
        text.push_back(dict::code_letter(static_cast<std::uint8_t>(code)));
    return text;
}

std::string trim(const std::string &line)
{
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// The trie of one group's suffixes.
struct Node {
    std::vector<std::pair<std::uint8_t, int>> children; // letter code, node index; in order
    bool is_word { false };
};

class GroupEncoder {
public:
    // Encodes the suffixes (sorted, distinct, sharing their first letter) as
    // one group; false when the branch points need more than seven levels.
    bool encode(const std::vector<Codes> &suffixes, std::vector<std::uint8_t> &out)
    {
        m_nodes.assign(1, Node {});
        for (const Codes &suffix : suffixes)
            insert(suffix);
        m_out.clear();
        m_out.push_back(dict::group_start);
        // The letters that every word of the group shares are written plainly:
        // an exact lookup compares them and skips the group at a difference.
        int node = 0;
        std::uint8_t last = 0;
        std::string shared;
        while (m_nodes[static_cast<std::size_t>(node)].children.size() == 1
            && (node == 0 || !m_nodes[static_cast<std::size_t>(node)].is_word)) {
            if (last != 0)
                m_out.push_back(last);
            last = m_nodes[static_cast<std::size_t>(node)].children[0].first;
            node = m_nodes[static_cast<std::size_t>(node)].children[0].second;
        }
        const Node &root = m_nodes[static_cast<std::size_t>(node)];
        m_out.push_back(root.is_word ? dict::end_byte(last) : last);
        if (!emit_children(node, 0, root.is_word))
            return false;
        out.insert(out.end(), m_out.begin(), m_out.end());
        return true;
    }

private:
    void insert(const Codes &suffix)
    {
        int node = 0;
        for (char c : suffix) {
            auto letter = static_cast<std::uint8_t>(c);
            auto &children = m_nodes[static_cast<std::size_t>(node)].children;
            if (children.empty() || children.back().first != letter) {
                // Suffixes arrive sorted, so a new child always goes last.
                children.emplace_back(letter, static_cast<int>(m_nodes.size()));
                m_nodes.emplace_back();
            }
            node = m_nodes[static_cast<std::size_t>(node)].children.back().second;
        }
        m_nodes[static_cast<std::size_t>(node)].is_word = true;
    }

    // Writes the children of a node whose letters are all written. After a
    // word end, or where there are several children, the node's length is
    // recorded for a new level by the first child and the later children
    // cut back to it.
    bool emit_children(int node, int level, bool after_end)
    {
        const auto children = m_nodes[static_cast<std::size_t>(node)].children;
        if (children.empty())
            return true;
        if (after_end && children.size() == 1 && m_nodes[static_cast<std::size_t>(children[0].second)].is_word) {
            // An end code appends to the word just ended: no level is needed.
            m_out.push_back(dict::end_byte(children[0].first));
            return emit_children(children[0].second, level, true);
        }
        bool branching = children.size() > 1 || after_end;
        int child_level = branching ? level + 1 : level;
        if (child_level > dict::max_level)
            return false;
        for (const auto &[letter, child] : children) {
            bool is_word = m_nodes[static_cast<std::size_t>(child)].is_word;
            if (!branching) {
                m_out.push_back(is_word ? dict::end_byte(letter) : letter);
            } else {
                m_out.push_back(dict::level_byte(child_level, letter));
                if (is_word)
                    m_out.push_back(dict::end_without_letter);
            }
            if (!emit_children(child, child_level, is_word))
                return false;
        }
        return true;
    }

    std::vector<Node> m_nodes;
    std::vector<std::uint8_t> m_out;
};

// Words share a group when their letters from the third on agree up to the
// key's length (a shorter word has its whole suffix as its key). Keys begin
// with two letters and grow while a group would hold more than
// group_words_limit words: small groups keep the coding compact, and no
// group is so long that an exact lookup spends its time decoding it.
constexpr std::size_t first_key_letters = 2;
constexpr std::size_t last_key_letters = 6;
constexpr std::size_t group_words_limit = 16;

std::string_view group_key(const Codes &word, std::size_t letters) { return std::string_view(word).substr(2, letters); }

std::size_t run_end(const std::vector<Codes> &words, std::size_t first, std::size_t letters)
{
    std::size_t end = first;
    while (end < words.size() && group_key(words[end], letters) == group_key(words[first], letters))
        ++end;
    return end;
}

// Encodes the sorted words of one block; returns the break offset.
std::uint16_t encode_block(const std::vector<Codes> &words, std::vector<std::uint8_t> &block, std::uint32_t &groups)
{
    std::optional<std::size_t> break_offset;
    GroupEncoder encoder;
    std::size_t first = 0;
    while (first < words.size()) {
        // The run of words with the same group key.
        std::size_t letters = first_key_letters;
        std::size_t end = run_end(words, first, letters);
        while (end - first > group_words_limit && letters < last_key_letters)
            end = run_end(words, first, ++letters);
        if (!break_offset && static_cast<std::uint8_t>(words[first][2]) >= dict::break_letter_code)
            break_offset = block.size();
        while (first < end) {
            // The longest stretch that fits the levels; a single word always fits.
            auto group_of = [&](std::size_t count) {
                std::vector<Codes> suffixes;
                for (std::size_t i = first; i < first + count; ++i)
                    suffixes.push_back(words[i].substr(2));
                return suffixes;
            };
            std::vector<std::uint8_t> scratch;
            std::size_t count = end - first;
            if (!encoder.encode(group_of(count), scratch)) {
                std::size_t low = 1;
                std::size_t high = count - 1;
                while (low < high) {
                    std::size_t middle = (low + high + 1) / 2;
                    scratch.clear();
                    if (encoder.encode(group_of(middle), scratch))
                        low = middle;
                    else
                        high = middle - 1;
                }
                count = low;
                scratch.clear();
                encoder.encode(group_of(count), scratch);
            }
            block.insert(block.end(), scratch.begin(), scratch.end());
            ++groups;
            first += count;
        }
    }
    return static_cast<std::uint16_t>(break_offset.value_or(block.size()));
}

// The form of an application or user list entry: first letter upper-cased
// (after a leading apostrophe, the letter behind it), then a comma.
std::string list_entry(const std::string &word)
{
    std::string entry = word;
    std::size_t at = (entry.size() > 1 && entry[0] == '\'') ? 1 : 0;
    if (at < entry.size())
        entry[at] = ascii_to_upper(entry[at]);
    return entry + ",";
}

// Reads a list into its distinct coded words, counting what is left out.
std::set<Codes> collect(const std::vector<std::string> &lines, DictionaryBuildReport &report, bool count_read)
{
    std::set<Codes> words;
    for (const std::string &line : lines) {
        std::string word = trim(line);
        if (word.empty())
            continue;
        if (count_read)
            ++report.words_read;
        if (word.size() > static_cast<std::size_t>(dict::max_word_length)) {
            ++report.left_out_too_long;
            continue;
        }
        auto codes = to_codes(word);
        if (!codes) {
            ++report.left_out_characters;
            continue;
        }
        // The checker drops a final 's or apostrophe before it looks a word
        // up, so the list keeps the word without it.
        const auto apostrophe = static_cast<char>(dict::code_apostrophe);
        if (codes->size() >= 2 && (*codes)[codes->size() - 2] == apostrophe && (*codes)[codes->size() - 1] == dict::letter_code('s')) {
            codes->resize(codes->size() - 2);
            ++report.endings_dropped;
        } else if (codes->size() > 1 && codes->back() == apostrophe) {
            codes->pop_back();
            ++report.endings_dropped;
        }
        if (!codes->empty())
            words.insert(*codes);
    }
    return words;
}

} // namespace

const char *describe(DictionaryBuildError error)
{
    switch (error) {
    case DictionaryBuildError::none: return "no error";
    case DictionaryBuildError::block_too_large: return "the words of one pair of first letters need more than 65535 bytes";
    case DictionaryBuildError::application_list_too_large: return "the application list would be larger than 32000 bytes";
    case DictionaryBuildError::small_list_too_large: return "the small-word list would be larger than 32000 bytes";
    }
    return "unknown error";
}

std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

DictionaryBuildError build_dictionary(const std::vector<std::string> &words, const std::vector<std::string> &application_words,
    DictionaryFiles &files, DictionaryBuildReport &report, const DictionaryBuildProgress &progress)
{
    report = DictionaryBuildReport {};
    files = DictionaryFiles {};
    std::set<Codes> main_words = collect(words, report, true);
    std::set<Codes> application = collect(application_words, report, false);

    std::array<std::vector<Codes>, dict::block_count> blocks;
    std::string small = ",";
    for (const Codes &word : main_words) {
        if (word.size() <= 2) {
            small += from_codes(word) + ",";
            ++report.small_words;
            continue;
        }
        std::string text = from_codes(word);
        blocks[static_cast<std::size_t>(dict::block_of(text[0], text[1]))].push_back(word);
        ++report.main_words;
    }
    if (report.small_words == 0)
        small.clear();
    if (small.size() > static_cast<std::size_t>(dict::max_list_bytes))
        return DictionaryBuildError::small_list_too_large;

    std::string application_text;
    for (const Codes &word : application)
        application_text += list_entry(from_codes(word));
    report.application_words = static_cast<std::uint32_t>(application.size());
    if (application_text.size() > static_cast<std::size_t>(dict::max_list_bytes))
        return DictionaryBuildError::application_list_too_large;

    files.index.assign(dict::index_file_bytes, 0);
    for (std::size_t entry = 0; entry < blocks.size(); ++entry) {
        std::vector<std::uint8_t> block;
        std::uint16_t break_offset = 0;
        if (!blocks[entry].empty())
            break_offset = encode_block(blocks[entry], block, report.groups);
        if (block.size() > static_cast<std::size_t>(dict::max_block_bytes))
            return DictionaryBuildError::block_too_large;
        store_le32(&files.index[entry * 4], static_cast<std::uint32_t>(files.main.size()));
        store_le16(&files.index[dict::index_offsets_bytes + entry * 2], static_cast<std::uint32_t>(block.size()));
        store_le16(&files.index[dict::index_offsets_bytes + dict::index_sizes_bytes + entry * 2], break_offset);
        files.main.insert(files.main.end(), block.begin(), block.end());
        if (progress)
            progress(static_cast<std::uint32_t>(entry + 1), static_cast<std::uint32_t>(blocks.size()));
    }
    files.small_words.assign(small.begin(), small.end());
    files.application.assign(application_text.begin(), application_text.end());
    return DictionaryBuildError::none;
}

} // namespace koz
