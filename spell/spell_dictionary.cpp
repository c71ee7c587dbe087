// TSPELL, the dictionaries: locating and loading the five files, the lists,
// the exact lookup and the suggestion search.
#include "spell/dict_files.h"
#include "spell/dict_format.h"
#include "spell/spell.h"

#include "kozsys1/memory/memblock.h"
#include "kozsys1/platform/message_box.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char *caption = "Spelling";

void show(const char *text) { koz::show_message_box(text, caption, koz::MessageButtons::ok, koz::MessageIcon::warning); }

std::uint16_t get16(const std::uint8_t *at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

std::uint32_t get32(const std::uint8_t *at)
{
    return static_cast<std::uint32_t>(get16(at)) | (static_cast<std::uint32_t>(get16(at + 2)) << 16);
}

} // namespace

TSPELL::TSPELL() = default;

TSPELL::~TSPELL() = default;

void TSPELL::set_dictionary_directory(const char *folder)
{
    m_forced_folder.clear();
    if (folder == nullptr || *folder == '\0')
        return;
    m_forced_folder = koz::spell_files::folder_of(folder);
    // A folder that lies on no drive can hold no dictionary.
    if (m_forced_folder.empty())
        m_forced_folder.push_back('?');
}

std::string TSPELL::dictionary_file(const char *extension) const { return m_dictionary_name + extension; }

short TSPELL::LOCATEDICT(const char *probe)
{
    const std::string name = probe ? probe : "";
    std::vector<std::string> folders;
    if (!m_forced_folder.empty()) {
        folders.push_back(m_forced_folder);
    } else {
        if (std::string application = koz::spell_files::application_directory(); !application.empty())
            folders.push_back(application);
        for (const std::string &folder : koz::spell_files::search_path())
            folders.push_back(folder);
    }
    for (const std::string &folder : folders) {
        if (koz::spell_files::exists(folder + name)) {
            m_dictionary_folder = folder;
            m_dictionary_name = folder + "dict";
            m_main_path = dictionary_file(".D");
            return 1;
        }
    }
    return 0;
}

void TSPELL::release()
{
    // A user list with additions is written before it is let go, so that a
    // second BEGIN without END loses nothing.
    if (!m_user.empty() && m_user_length != m_user_saved_length && !m_user_path.empty())
        write_user_list(m_user_path);
    m_index.reset();
    m_main_file.reset();
    m_user.clear();
    m_history.clear();
    m_application.clear();
    m_small.clear();
    m_small_entries.clear();
    m_user_capacity = m_history_capacity = 0;
    m_user_length = m_user_saved_length = m_history_length = 0;
    m_application_length = m_small_length = 0;
    m_suggestion_count = 0;
    m_initialised = 0;
}

bool TSPELL::read_list(const char *extension, std::vector<char> &list, std::uint16_t &length, const char *cannot_open,
    const char *too_large, const char *short_read)
{
    koz::spell_files::ReadFile file(dictionary_file(extension));
    if (!file.is_open()) {
        show(cannot_open);
        return false;
    }
    if (file.length() > koz::dict::max_list_bytes) {
        show(too_large);
        return false;
    }
    auto size = static_cast<std::size_t>(file.length());
    list.assign(size + 1, 0);
    if (size > 0 && !file.read(list.data(), size)) {
        show(short_read);
        list.clear();
        return false;
    }
    length = static_cast<std::uint16_t>(size);
    return true;
}

short TSPELL::SPELLINIT()
{
    release();
    if (!LOCATEDICT("dict.d")) {
        show("Can not locate the dictionary files.");
        return 0;
    }
    {
        koz::spell_files::ReadFile index_file(dictionary_file(".I"));
        if (!index_file.is_open()) {
            show("Can not open the dictionary index file.");
            return 0;
        }
        auto index = std::unique_ptr<Index>(new (std::nothrow) Index());
        if (!index) {
            show("Unable to allocate memory for the index structure.");
            return 0;
        }
        std::vector<std::uint8_t> bytes(koz::dict::index_offsets_bytes);
        if (!index_file.read(bytes.data(), koz::dict::index_offsets_bytes)) {
            show("Error reading the index pointers from the dictionary file.");
            return 0;
        }
        for (int i = 0; i < koz::dict::block_count; ++i)
            index->offsets[static_cast<std::size_t>(i)] = get32(&bytes[static_cast<std::size_t>(i) * 4]);
        if (!index_file.read(bytes.data(), koz::dict::index_sizes_bytes)) {
            show("Error reading the index sizes from the dictionary file.");
            return 0;
        }
        for (int i = 0; i < koz::dict::block_count; ++i)
            index->sizes[static_cast<std::size_t>(i)] = get16(&bytes[static_cast<std::size_t>(i) * 2]);
        if (!index_file.read(bytes.data(), koz::dict::index_breaks_bytes)) {
            show("Error reading the index break data from the dictionary file.");
            return 0;
        }
        for (int i = 0; i < koz::dict::block_count; ++i)
            index->breaks[static_cast<std::size_t>(i)] = get16(&bytes[static_cast<std::size_t>(i) * 2]);
        m_index = std::move(index);
    }
    if (!read_list(".APP", m_application, m_application_length, "Can not open the application dictionary file.",
            "Application dictionary too large.", "Error reading the application dictionary file."))
        return 0;
    if (!read_list(".s", m_small, m_small_length, "Can not open the small word dictionary file.", "Small Word dictionary too large.",
            "Error reading the small word dictionary file."))
        return 0;
    m_small_entries.assign(256 + 65536, false);
    for (std::size_t i = 0; i + 2 < m_small_length; ++i) {
        if (m_small[i] != ',')
            continue;
        auto first = static_cast<unsigned char>(m_small[i + 1]);
        if (m_small[i + 2] == ',')
            m_small_entries[first] = true;
        else if (i + 3 < m_small_length && m_small[i + 3] == ',')
            m_small_entries[256 + first * 256u + static_cast<unsigned char>(m_small[i + 2])] = true;
    }
    m_user_path = dictionary_file(".u");
    if (!READUSERDICT(m_user_path.c_str()))
        return 0;
    m_history.assign(4096, 0);
    m_history_capacity = 4096;
    m_history_length = 0;
    m_suggestion_count = 0;
    m_replacement[0] = '\0';
    static constexpr std::uint8_t vowels[] = { 'a', 'e', 'i', 'o', 'u', 'w', 'y' };
    m_vowel_count = 7;
    for (std::size_t i = 0; i < 7; ++i) {
        m_first_vowels[i] = static_cast<std::uint8_t>(vowels[i] - 'a');
        m_second_vowels[i] = static_cast<std::uint8_t>(vowels[i] - 96);
    }
    m_initialised = 1;
    return 1;
}

short TSPELL::READUSERDICT(const char *path)
{
    koz::spell_files::ReadFile file(path ? path : "");
    std::int64_t size = file.is_open() ? file.length() : 0;
    if (size + koz::dict::user_list_headroom > koz::dict::max_list_bytes) {
        show("User dictionary too large.");
        return 0;
    }
    m_user.assign(static_cast<std::size_t>(size + koz::dict::user_list_headroom), 0);
    if (size > 0 && !file.read(m_user.data(), static_cast<std::size_t>(size))) {
        show("Error reading the user dictionary file.");
        m_user.clear();
        m_user_length = m_user_saved_length = m_user_capacity = 0;
        return 0;
    }
    m_user_length = m_user_saved_length = static_cast<std::uint16_t>(size);
    m_user_capacity = static_cast<std::uint16_t>(size + koz::dict::user_list_headroom - 1);
    return 1;
}

bool TSPELL::write_user_list(const std::string &path)
{
    if (m_user_length == m_user_saved_length)
        return true;
    switch (koz::spell_files::write_file(path, m_user.data(), m_user_length)) {
    case koz::spell_files::WriteStatus::ok: return true;
    case koz::spell_files::WriteStatus::cannot_create: show("Error accessing the user dictionary file."); return false;
    case koz::spell_files::WriteStatus::short_write: show("Error writing the user dictionary file."); return false;
    }
    return false;
}

short TSPELL::UPDATEUSERDICT(const char *path, short keep)
{
    if (!m_user.empty())
        write_user_list(path ? path : "");
    if (!keep) {
        m_user.clear();
        m_user_length = m_user_saved_length = m_user_capacity = 0;
    }
    return 1;
}

std::string TSPELL::entry_form(const char *word, std::size_t length)
{
    std::string entry(word, length);
    std::size_t at = (entry.size() > 1 && entry[0] == '\'') ? 1 : 0;
    if (at < entry.size() && entry[at] >= 'a' && entry[at] <= 'z')
        entry[at] = static_cast<char>(entry[at] - 32);
    return entry;
}

short TSPELL::CHECKOTHERLIST(const char *word, short length)
{
    if (length <= 0)
        return 0;
    auto n = static_cast<std::size_t>(length);
    if (n <= 2 && !m_small_entries.empty()) {
        // The same answer as a search for ",w," in the list.
        auto first = static_cast<unsigned char>(word[0]);
        if (n == 1 ? m_small_entries[first] : m_small_entries[256 + first * 256u + static_cast<unsigned char>(word[1])])
            return 1;
    }
    if (m_application_length == 0 && m_user_length == 0)
        return 0;
    std::string pattern = entry_form(word, n) + ",";
    auto pattern_length = static_cast<unsigned short>(pattern.size());
    if (m_application_length > 0
        && FARSTRINGINDEX(m_application.data(), pattern.c_str(), m_application_length, pattern_length) < m_application_length)
        return 1;
    if (m_user_length > 0 && FARSTRINGINDEX(m_user.data(), pattern.c_str(), m_user_length, pattern_length) < m_user_length)
        return 1;
    return 0;
}

short TSPELL::TRANSLATEWORD(const unsigned char *codes, char *out, short count)
{
    int kept = 0;
    for (int i = 0; i < count && kept < koz::dict::max_word_length; ++i) {
        int code = codes[i];
        if (code > 28)
            code = ((code - 1) % 28) + 1;
        out[kept++] = code == koz::dict::code_apostrophe ? '\'' : static_cast<char>(code + 96);
    }
    out[kept] = '\0';
    return 1;
}

unsigned short TSPELL::FARSTRINGINDEX(const char *text, const char *pattern, unsigned short text_length, unsigned short pattern_length)
{
    if (pattern_length > text_length)
        return text_length;
    std::int64_t at = koz::find_bytes(
        reinterpret_cast<const std::uint8_t *>(text), text_length, reinterpret_cast<const std::uint8_t *>(pattern), pattern_length, false);
    return at < 0 ? text_length : static_cast<unsigned short>(at);
}

void TSPELL::FARMOVE(const void *source, void *destination, long count)
{
    if (count > 0)
        std::memmove(destination, source, static_cast<std::size_t>(count));
}

const TSPELL::Block *TSPELL::load_block(int entry, bool &failed)
{
    failed = false;
    Block &block = m_index->blocks[static_cast<std::size_t>(entry)];
    if (block.loaded)
        return &block;
    std::uint16_t size = m_index->sizes[static_cast<std::size_t>(entry)];
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc &) {
        show("Unable to allocate memory for dictionary data. ");
        failed = true;
        return nullptr;
    }
    // The main dictionary stays open from the first block read until the
    // next initialisation: a text touches hundreds of blocks.
    if (!m_main_file) {
        m_main_file = std::make_unique<koz::spell_files::ReadFile>(m_main_path);
        if (!m_main_file->is_open()) {
            m_main_file.reset();
            show("Can not open the dictionary data file.");
            failed = true;
            return nullptr;
        }
    }
    koz::spell_files::ReadFile &file = *m_main_file;
    if (!file.seek(m_index->offsets[static_cast<std::size_t>(entry)])) {
        show("Error positioning in the main dictionary file.");
        failed = true;
        return nullptr;
    }
    if (!file.read(bytes.data(), size)) {
        show("Error reading the main dictionary.");
        failed = true;
        return nullptr;
    }
    block.bytes = std::move(bytes);
    // Where the groups of each first letter start, so that an exact lookup
    // goes straight from one group that may hold the word to the next: every
    // other group would be skipped at its first letter.
    std::vector<std::uint16_t> groups;
    for (std::size_t at = 0; at < block.bytes.size(); ++at)
        if (block.bytes[at] == koz::dict::group_start)
            groups.push_back(static_cast<std::uint16_t>(at));
    block.group_list.clear();
    block.group_second.clear();
    block.letter_start.fill(0);
    for (std::uint8_t letter = 1; letter <= 28; ++letter) {
        block.letter_start[letter] = static_cast<std::uint32_t>(block.group_list.size());
        for (std::uint16_t group : groups) {
            std::uint8_t first = group + 1u < block.bytes.size() ? block.bytes[group + 1u] : 0;
            if (first == letter || first < 1 || first > 28) {
                std::uint8_t second = (first == letter && group + 2u < block.bytes.size()) ? block.bytes[group + 2u] : 0;
                block.group_list.push_back(group);
                block.group_second.push_back(second <= 28 ? second : 0);
            }
        }
    }
    block.letter_start[29] = static_cast<std::uint32_t>(block.group_list.size());
    block.loaded = true;
    return &block;
}

void TSPELL::score_candidate(const char *word, int length, const char *candidate, int candidate_length, int threshold)
{
    // Both texts carry at least two zeros behind their letters, so the
    // look-ahead reads past an end find the terminator.
    int shorter = std::min(length, candidate_length);
    if (shorter < threshold)
        return;
    int score = 0;
    for (int i = 0, j = 0; i < length && j < candidate_length; ++i, ++j) {
        if (word[i] == candidate[j]) {
            score += 2;
        } else if (word[i] == candidate[j + 1] && word[i + 1] == candidate[j]) {
            score += 4;
            ++i;
            ++j;
        } else {
            if (word[i] == candidate[j + 1])
                ++j;
            if (word[i + 1] == candidate[j])
                ++i;
            if (word[i] == candidate[j])
                score += 1;
        }
    }
    if (candidate_length > length)
        score = std::max(0, score - (candidate_length - length));
    if (score < threshold)
        return;
    int position;
    if (m_suggestion_count < 12) {
        position = m_suggestion_count++;
    } else {
        position = -1;
        for (int k = 0; k < 12; ++k) {
            if (m_scores[k] < score) {
                position = k;
                break;
            }
        }
        if (position < 0)
            return;
    }
    std::memcpy(m_suggestions[position], candidate, static_cast<std::size_t>(candidate_length));
    m_suggestions[position][candidate_length] = '\0';
    m_scores[position] = score;
    if (score > m_best_score) {
        m_best_score = score;
        m_best_position = position;
    }
}

// Searches one block for the word (letters, zero-terminated with room for
// look-ahead). Returns 1 found, 0 not found, -1 when the block could not be
// read.
int TSPELL::search_block(int entry, const char *word, int length, int mode, int threshold)
{
    const std::uint16_t size = m_index->sizes[static_cast<std::size_t>(entry)];
    if (size == 0)
        return 0;
    bool failed = false;
    const Block *block = load_block(entry, failed);
    if (block == nullptr)
        return failed ? -1 : 0;
    const std::uint8_t *bytes = block->bytes.data();

    std::size_t start = 0;
    std::size_t end = size;
    const std::uint8_t third = koz::dict::letter_code(word[2]);
    if (mode == 0 && third != koz::dict::code_apostrophe) {
        std::size_t split = std::min<std::size_t>(m_index->breaks[static_cast<std::size_t>(entry)], size);
        if (third < koz::dict::break_letter_code)
            end = split;
        else
            start = split;
    }
    // The target's suffix in letter codes; code 0 behind its end.
    std::uint8_t target[32] {};
    for (int i = 2; i < length; ++i)
        target[i - 2] = koz::dict::letter_code(word[i]);
    const int target_suffix = length - 2;

    // The candidate as text: the block's two letters and the suffix.
    char candidate[32] {};
    candidate[0] = koz::dict::code_letter(entry / 28 + 1);
    candidate[1] = koz::dict::code_letter(entry % 28);
    const bool own_pair = candidate[0] == word[0] && candidate[1] == word[1];
    std::uint8_t suffix[32] {};
    int suffix_length = 0;
    int level = 0;
    int recorded[8] {};
    bool comparing = false;
    bool after_end = false;
    constexpr int max_suffix = koz::dict::max_word_length - 2;
    constexpr std::size_t max_plain = max_suffix;

    // The groups that may hold the word, from the range's first interpreted
    // byte on.
    const std::uint16_t *groups = nullptr;
    const std::uint8_t *seconds = nullptr;
    std::size_t group_count = 0;
    std::size_t next_group = 0;
    if (mode == 0 && target[0] >= 1 && target[0] <= 28) {
        groups = block->group_list.data() + block->letter_start[target[0]];
        seconds = block->group_second.data() + block->letter_start[target[0]];
        group_count = block->letter_start[target[0] + 1u] - block->letter_start[target[0]];
        next_group = static_cast<std::size_t>(std::lower_bound(groups, groups + group_count, start + 1) - groups);
    }

    // The range's first byte is not interpreted, except that a group start
    // there lets the first group be compared and skipped like any other: it
    // leaves the state as it is at the beginning, with the comparison on.
    std::size_t first_byte = (start < end && bytes[start] == koz::dict::group_start) ? start : start + 1;
    for (std::size_t at = first_byte; at < end; ++at) {
        const std::uint8_t code = bytes[at];
        bool word_end = false;
        if (code == koz::dict::group_start) {
            level = 0;
            suffix_length = 0;
            comparing = true;
            after_end = false;
            if (groups != nullptr) {
                // A group whose leading plain letters differ from the word's
                // would be skipped at the first difference: skip it at once.
                while (next_group < group_count && groups[next_group] <= at)
                    ++next_group;
                for (;;) {
                    std::size_t p = 0;
                    while (at + 1 + p < end && bytes[at + 1 + p] >= 1 && bytes[at + 1 + p] <= 28 && p < max_plain
                        && bytes[at + 1 + p] == target[p])
                        ++p;
                    const std::size_t next = at + 1 + p;
                    if (next >= end || bytes[next] < 1 || bytes[next] > 28 || p >= max_plain)
                        break; // the letters match as far as they go
                    // Groups whose second letter differs need not be looked at.
                    while (next_group < group_count && seconds[next_group] != 0 && seconds[next_group] != target[1])
                        ++next_group;
                    if (next_group >= group_count || groups[next_group] >= end)
                        return 0;
                    at = groups[next_group++];
                }
            }
            continue;
        }
        if (code <= 28) {
            if (code == 0)
                return 0; // not a code of the format: a damaged block
            if (after_end) {
                suffix_length = 0;
                level = 0;
                after_end = false;
            }
            if (suffix_length >= max_suffix)
                return 0;
            suffix[suffix_length++] = code;
            if (comparing && groups != nullptr && target[suffix_length - 1] != code) {
                // Every word of the group shares these letters: skip it.
                while (next_group < group_count && groups[next_group] <= at)
                    ++next_group;
                if (next_group >= group_count || groups[next_group] >= end)
                    return 0;
                at = groups[next_group] - 1u;
            }
            continue;
        }
        if (code <= koz::dict::last_level_code) {
            int new_level = (code - 1) / 28;
            if (new_level > level)
                recorded[new_level] = suffix_length;
            int position = std::min(recorded[new_level], suffix_length);
            if (position >= max_suffix)
                return 0;
            suffix[position] = static_cast<std::uint8_t>(((code - 1) % 28) + 1);
            suffix_length = position + 1;
            level = new_level;
            comparing = false;
            after_end = false;
            continue;
        }
        if (code <= koz::dict::last_end_code) {
            if (suffix_length >= max_suffix)
                return 0;
            suffix[suffix_length++] = static_cast<std::uint8_t>(((code - 1) % 28) + 1);
            word_end = true;
        } else {
            word_end = true; // 254
        }
        if (!word_end)
            continue;
        after_end = true;
        const bool same_length = suffix_length == target_suffix;
        if (same_length && own_pair) {
            int i = 0;
            while (i < suffix_length && suffix[i] == target[i])
                ++i;
            if (i == suffix_length)
                return 1;
        }
        if (mode == 0) {
            // Words are in order: past the target's third letter it cannot come.
            if (same_length && suffix_length > 0 && target[0] < suffix[0] && target[0] != koz::dict::code_apostrophe
                && suffix[0] != koz::dict::code_apostrophe)
                return 0;
            continue;
        }
        for (int i = 0; i < suffix_length; ++i)
            candidate[2 + i] = koz::dict::code_letter(suffix[i]);
        candidate[2 + suffix_length] = '\0';
        candidate[3 + suffix_length] = '\0';
        score_candidate(word, length, candidate, 2 + suffix_length, threshold);
    }
    return 0;
}

short TSPELL::SPELLDICT(const char *word, short length, short mode)
{
    if (!m_initialised && !SPELLINIT())
        return -1;
    m_suggestion_count = 0;
    m_best_score = 0;
    m_best_position = 0;
    if (length <= 0 || length > koz::dict::max_word_length)
        return 0;
    if (CHECKOTHERLIST(word, length))
        return 1;
    if (length <= 2)
        return 0;
    // A padded copy, so that look-ahead past the end reads zeros.
    char padded[32] {};
    std::memcpy(padded, word, static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        if (koz::dict::letter_code(padded[i]) == 0)
            return 0;
    const int threshold = (6 * length) / 10;
    const int first = koz::dict::letter_code(padded[0]) - 1;
    const int second = koz::dict::letter_code(padded[1]);
    int first_vowel = -1;
    int second_vowel = -1;
    for (int i = 0; i < m_vowel_count; ++i) {
        if (m_first_vowels[static_cast<std::size_t>(i)] == first)
            first_vowel = i;
        if (m_second_vowels[static_cast<std::size_t>(i)] == second)
            second_vowel = i;
    }
    int found = search_block(first * 28 + second, padded, length, mode, threshold);
    if (found != 0 || mode == 0)
        return static_cast<short>(found);
    // Suggestions also come from the blocks whose first or second letter is
    // another vowel.
    if (first_vowel >= 0) {
        for (int step = 1; step < m_vowel_count; ++step) {
            int other = m_first_vowels[static_cast<std::size_t>((first_vowel + step) % m_vowel_count)];
            if ((found = search_block(other * 28 + second, padded, length, mode, threshold)) != 0)
                return static_cast<short>(found);
        }
    }
    if (second_vowel >= 0) {
        for (int step = 1; step < m_vowel_count; ++step) {
            int other = m_second_vowels[static_cast<std::size_t>((second_vowel + step) % m_vowel_count)];
            if ((found = search_block(first * 28 + other, padded, length, mode, threshold)) != 0)
                return static_cast<short>(found);
        }
    }
    if (m_best_position != 0 && m_suggestion_count > 0) {
        std::swap(m_suggestions[0], m_suggestions[m_best_position]);
        std::swap(m_scores[0], m_scores[m_best_position]);
    }
    return 0;
}
