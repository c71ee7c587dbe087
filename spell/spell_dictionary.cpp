// TSPELL, the dictionaries: locating and loading the five files, the lists,
// the exact lookup and the suggestion search.
#include "spell/block_decoder.h"
#include "spell/dict_files.h"
#include "spell/dict_format.h"
#include "spell/spell.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/core/byte_order.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/platform/message_box.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace {

constexpr const char *caption = "Spelling";

void show(const char *text) { koz::show_message_box(text, caption, koz::MessageButtons::ok, koz::MessageIcon::warning); }

constexpr const char *index_mismatch = "The dictionary index does not match the dictionary data file.";
constexpr const char *damaged_block = "The main dictionary is damaged.";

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

std::vector<std::string> TSPELL::dictionary_search_folders() const
{
    std::vector<std::string> folders;
    if (!m_forced_folder.empty()) {
        folders.push_back(m_forced_folder);
        return folders;
    }
    if (std::string application = koz::spell_files::application_directory(); !application.empty())
        folders.push_back(application);
    for (const std::string &folder : koz::spell_files::search_path())
        folders.push_back(folder);
    return folders;
}

short TSPELL::LOCATEDICT(const char *probe)
{
    koz::spell_files::Folder folder;
    std::int64_t main_length = -1;
    return locate(probe, folder, main_length) ? 1 : 0;
}

bool TSPELL::locate(const char *probe, koz::spell_files::Folder &held, std::int64_t &main_length)
{
    const std::string name = probe ? probe : "";
    // The probe for the main dictionary is first tried with the spelling
    // that spell build gives it, in the folder held open for reading the
    // other files; that needs no search of the folder for another letter
    // case.
    const std::string built_name = "dict.D";
    const bool main_probe = std::equal(name.begin(), name.end(), built_name.begin(), built_name.end(),
        [](char a, char b) { return koz::ascii_to_lower(a) == koz::ascii_to_lower(b); });
    for (const std::string &folder : dictionary_search_folders()) {
        bool found = false;
        if (main_probe) {
            koz::spell_files::Folder open(folder);
            if (open.holds(built_name.c_str(), main_length)) {
                held = std::move(open);
                found = true;
            }
        }
        if (found || koz::spell_files::exists(folder + name)) {
            m_dictionary_folder = folder;
            m_dictionary_name = folder + "dict";
            m_main_path = dictionary_file(".D");
            if (!found)
                main_length = -1;
            return true;
        }
    }
    return false;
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
    m_main_failed = false;
}

bool TSPELL::read_list(const koz::spell_files::Folder &folder, const char *extension, std::vector<char> &list, std::uint16_t &length,
    const char *cannot_open, const char *too_large, const char *short_read)
{
    const std::string file_name = std::string("dict") + extension;
    koz::spell_files::ReadFile file(folder, file_name.c_str(), dictionary_file(extension));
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

bool TSPELL::read_index(const koz::spell_files::Folder &folder, std::int64_t main_length)
{
    koz::spell_files::ReadFile index_file(folder, "dict.I", dictionary_file(".I"));
    if (!index_file.is_open()) {
        show("Can not open the dictionary index file.");
        return false;
    }
    auto index = std::unique_ptr<Index>(new (std::nothrow) Index());
    if (!index) {
        show("Unable to allocate memory for the index structure.");
        return false;
    }
    // The whole index in one read; a short file is read part by part, so
    // that the message names the part that is missing.
    std::vector<std::uint8_t> bytes(koz::dict::index_file_bytes);
    const std::uint8_t *offsets = bytes.data();
    const std::uint8_t *sizes = offsets + koz::dict::index_offsets_bytes;
    const std::uint8_t *breaks = sizes + koz::dict::index_sizes_bytes;
    if (index_file.length() < koz::dict::index_file_bytes || !index_file.read(bytes.data(), bytes.size())) {
        if (!index_file.seek(0) || !index_file.read(bytes.data(), koz::dict::index_offsets_bytes)) {
            show("Error reading the index pointers from the dictionary file.");
            return false;
        }
        if (!index_file.read(bytes.data() + koz::dict::index_offsets_bytes, koz::dict::index_sizes_bytes)) {
            show("Error reading the index sizes from the dictionary file.");
            return false;
        }
        if (!index_file.read(bytes.data() + koz::dict::index_offsets_bytes + koz::dict::index_sizes_bytes, koz::dict::index_breaks_bytes)) {
            show("Error reading the index break data from the dictionary file.");
            return false;
        }
    }
    for (std::size_t i = 0; i < koz::dict::block_count; ++i) {
        index->offsets[i] = koz::le32(offsets + i * 4);
        index->sizes[i] = koz::le16(sizes + i * 2);
        index->breaks[i] = koz::le16(breaks + i * 2);
    }
    // The index must describe blocks that dict.D holds; a damaged index
    // would otherwise pass misspellings and give garbage suggestions. The
    // length is the one seen when the dictionary was found, where it was
    // found under that spelling.
    if (main_length < 0) {
        koz::spell_files::ReadFile main_file(m_main_path);
        if (!main_file.is_open()) {
            show("Can not open the dictionary data file.");
            return false;
        }
        main_length = main_file.length();
    }
    m_index = std::move(index);
    if (!index_fits_main_file(main_length)) {
        m_index.reset();
        show(index_mismatch);
        return false;
    }
    return true;
}

bool TSPELL::index_fits_main_file(std::int64_t main_length) const
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans; // offset, end
    for (std::size_t entry = 0; entry < koz::dict::block_count; ++entry) {
        const std::uint32_t size = m_index->sizes[entry];
        if (size == 0)
            continue;
        if (m_index->breaks[entry] > size)
            return false;
        const std::uint64_t end = static_cast<std::uint64_t>(m_index->offsets[entry]) + size;
        if (end > static_cast<std::uint64_t>(main_length))
            return false;
        spans.emplace_back(m_index->offsets[entry], static_cast<std::uint32_t>(end));
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second)
            return false;
    return true;
}

short TSPELL::SPELLINIT()
{
    release();
    // The folder stays open while its files are read; dict.D itself is
    // opened at the first block read.
    koz::spell_files::Folder folder;
    std::int64_t main_length = -1;
    if (!locate("dict.d", folder, main_length)) {
        show("Can not locate the dictionary files.");
        return 0;
    }
    if (!read_index(folder, main_length))
        return 0;
    if (!read_list(folder, ".APP", m_application, m_application_length, "Can not open the application dictionary file.",
            "Application dictionary too large.", "Error reading the application dictionary file."))
        return 0;
    if (!read_list(folder, ".s", m_small, m_small_length, "Can not open the small word dictionary file.",
            "Small Word dictionary too large.", "Error reading the small word dictionary file."))
        return 0;
    // An empty small-word list needs no table: no entry can be found.
    if (m_small_length > 2)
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
    koz::spell_files::ReadFile user_file(folder, "dict.u", m_user_path);
    if (!read_user_list(user_file))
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
    return read_user_list(file) ? 1 : 0;
}

bool TSPELL::read_user_list(koz::spell_files::ReadFile &file)
{
    std::int64_t size = file.is_open() ? file.length() : 0;
    if (size + koz::dict::user_list_headroom > koz::dict::max_list_bytes) {
        show("User dictionary too large.");
        return false;
    }
    m_user.assign(static_cast<std::size_t>(size + koz::dict::user_list_headroom), 0);
    if (size > 0 && !file.read(m_user.data(), static_cast<std::size_t>(size))) {
        show("Error reading the user dictionary file.");
        m_user.clear();
        m_user_length = m_user_saved_length = m_user_capacity = 0;
        return false;
    }
    m_user_length = m_user_saved_length = static_cast<std::uint16_t>(size);
    m_user_capacity = static_cast<std::uint16_t>(size + koz::dict::user_list_headroom - 1);
    return true;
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
    if (at < entry.size())
        entry[at] = koz::ascii_to_upper(entry[at]);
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

namespace {

// Whether the words of a block lie on the right side of its break offset:
// those before it have a third letter below n, those behind it n or later
// (words with an apostrophe there may lie on either side). A word whose
// last byte is the break byte itself belongs before it.
bool block_is_sound(const std::vector<std::uint8_t> &bytes, std::size_t break_offset)
{
    const auto walked = koz::dict::for_each_word(bytes.data(), 0, bytes.size(), [&](const koz::dict::SuffixDecoder &word, std::size_t at) {
        const std::uint8_t third = word.suffix[0];
        if (word.length == 0 || third == koz::dict::code_apostrophe)
            return true;
        return at <= break_offset ? third < koz::dict::break_letter_code : third >= koz::dict::break_letter_code;
    });
    return walked == koz::dict::WalkResult::finished;
}

} // namespace

void TSPELL::report_damage(const char *message)
{
    if (!m_main_failed)
        show(message);
    m_main_failed = true;
}

bool TSPELL::read_block_bytes(int entry, std::vector<std::uint8_t> &bytes)
{
    const auto slot = static_cast<std::size_t>(entry);
    try {
        bytes.resize(m_index->sizes[slot]);
    } catch (const std::bad_alloc &) {
        report_damage("Unable to allocate memory for dictionary data. ");
        return false;
    }
    // The main dictionary stays open from the first block read until the
    // next initialisation: a text touches hundreds of blocks.
    if (!m_main_file) {
        m_main_file = std::make_unique<koz::spell_files::ReadFile>(m_main_path);
        if (!m_main_file->is_open()) {
            m_main_file.reset();
            report_damage("Can not open the dictionary data file.");
            return false;
        }
    }
    if (!m_main_file->seek(m_index->offsets[slot])) {
        report_damage("Error positioning in the main dictionary file.");
        return false;
    }
    if (!m_main_file->read(bytes.data(), bytes.size())) {
        report_damage("Error reading the main dictionary.");
        return false;
    }
    if (!block_is_sound(bytes, m_index->breaks[slot])) {
        report_damage(damaged_block);
        return false;
    }
    return true;
}

// Where the groups of each first letter start, so that an exact lookup goes
// straight from one group that may hold the word to the next: every other
// group would be skipped at its first letter.
void TSPELL::index_groups(Block &block) const
{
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
}

const TSPELL::Block *TSPELL::load_block(int entry, bool &failed)
{
    failed = false;
    std::unique_ptr<Block> &slot = m_index->blocks[static_cast<std::size_t>(entry)];
    if (slot)
        return slot.get();
    if (m_main_failed) {
        failed = true;
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (!read_block_bytes(entry, bytes)) {
        failed = true;
        return nullptr;
    }
    auto block = std::unique_ptr<Block>(new (std::nothrow) Block());
    if (!block) {
        report_damage("Unable to allocate memory for dictionary data. ");
        failed = true;
        return nullptr;
    }
    block->bytes = std::move(bytes);
    index_groups(*block);
    slot = std::move(block);
    return slot.get();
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

namespace {

// The groups of a block that may hold the word of an exact lookup (those of
// its third letter), and the next of them to go to.
class GroupCursor {
public:
    GroupCursor(const std::uint16_t *groups, const std::uint8_t *seconds, std::size_t count, std::size_t start)
        : m_groups(groups)
        , m_seconds(seconds)
        , m_count(count)
        , m_next(static_cast<std::size_t>(std::lower_bound(groups, groups + count, start + 1) - groups))
    {
    }

    // The start of the next group behind offset at and before end, or 0
    // when there is none. With a second letter, groups whose second plain
    // letter is another one are passed over too.
    std::size_t next_group(std::size_t at, std::size_t end, std::uint8_t second = 0)
    {
        while (m_next < m_count && m_groups[m_next] <= at)
            ++m_next;
        if (second != 0)
            while (m_next < m_count && m_seconds[m_next] != 0 && m_seconds[m_next] != second)
                ++m_next;
        if (m_next >= m_count || m_groups[m_next] >= end)
            return 0;
        return m_groups[m_next++];
    }

private:
    const std::uint16_t *m_groups;
    const std::uint8_t *m_seconds;
    std::size_t m_count;
    std::size_t m_next;
};

bool is_plain_letter(std::uint8_t code) { return code >= 1 && code <= 28; }

// At a group start: how many of the group's leading plain letters equal the
// target's, and whether the group can be left at once because the first
// plain letter behind them differs.
bool group_differs(const std::uint8_t *bytes, std::size_t group, std::size_t end, const std::uint8_t *target)
{
    std::size_t p = 0;
    while (group + 1 + p < end && p < static_cast<std::size_t>(koz::dict::max_suffix) && is_plain_letter(bytes[group + 1 + p])
        && bytes[group + 1 + p] == target[p])
        ++p;
    const std::size_t next = group + 1 + p;
    return next < end && p < static_cast<std::size_t>(koz::dict::max_suffix) && is_plain_letter(bytes[next]);
}

struct Range {
    std::size_t start;
    std::size_t end;
};

} // namespace

// Searches one block for the word (letters, zero-terminated with room for
// look-ahead).
TSPELL::Lookup TSPELL::search_block(int entry, const char *word, int length, SearchMode mode, int threshold)
{
    if (m_index->sizes[static_cast<std::size_t>(entry)] == 0)
        return Lookup::not_found;
    bool failed = false;
    const Block *block = load_block(entry, failed);
    if (block == nullptr)
        return failed ? Lookup::failed : Lookup::not_found;
    if (mode == SearchMode::exact)
        return find_exact(*block, entry, word, length);
    return score_block(*block, entry, word, length, threshold);
}

// The exact lookup: only the half of the block that the break offset
// selects, whole groups skipped at their first differing plain letter, and
// the scan stops at the first word of the same length that sorts after the
// target.
TSPELL::Lookup TSPELL::find_exact(const Block &block, int entry, const char *word, int length) const
{
    const std::uint8_t *bytes = block.bytes.data();
    const std::size_t size = block.bytes.size();
    Range range { 0, size };
    const std::uint8_t third = koz::dict::letter_code(word[2]);
    if (third != koz::dict::code_apostrophe) {
        const std::size_t split = std::min<std::size_t>(m_index->breaks[static_cast<std::size_t>(entry)], size);
        if (third < koz::dict::break_letter_code)
            range.end = split;
        else
            range.start = split;
    }
    // The target's suffix in letter codes; code 0 behind its end.
    std::uint8_t target[32] {};
    for (int i = 2; i < length; ++i)
        target[i - 2] = koz::dict::letter_code(word[i]);
    const int target_suffix = length - 2;

    std::optional<GroupCursor> cursor;
    if (is_plain_letter(target[0])) {
        const std::size_t first = block.letter_start[target[0]];
        cursor.emplace(
            block.group_list.data() + first, block.group_second.data() + first, block.letter_start[target[0] + 1u] - first, range.start);
    }

    koz::dict::SuffixDecoder decoder;
    bool comparing = false;
    for (std::size_t at = koz::dict::first_scanned_byte(bytes, range.start, range.end); at < range.end; ++at) {
        switch (decoder.step(bytes[at])) {
        case koz::dict::DecodeStep::group_start:
            comparing = true;
            // A group whose leading plain letters differ from the word's
            // would be skipped at the first difference: skip it at once.
            while (cursor && group_differs(bytes, at, range.end, target)) {
                at = cursor->next_group(at, range.end, target[1]);
                if (at == 0)
                    return Lookup::not_found;
            }
            break;
        case koz::dict::DecodeStep::letter:
            if (comparing && cursor && target[decoder.length - 1] != bytes[at]) {
                // Every word of the group shares these letters: skip it.
                const std::size_t next = cursor->next_group(at, range.end);
                if (next == 0)
                    return Lookup::not_found;
                at = next - 1;
            }
            break;
        case koz::dict::DecodeStep::level_letter: comparing = false; break;
        case koz::dict::DecodeStep::damaged: return Lookup::not_found;
        case koz::dict::DecodeStep::word_end:
            if (decoder.length != target_suffix)
                break;
            if (std::equal(decoder.suffix, decoder.suffix + target_suffix, target))
                return Lookup::found;
            // Words are in order: past the target's third letter it cannot come.
            if (target_suffix > 0 && target[0] < decoder.suffix[0] && target[0] != koz::dict::code_apostrophe
                && decoder.suffix[0] != koz::dict::code_apostrophe)
                return Lookup::not_found;
            break;
        }
    }
    return Lookup::not_found;
}

// The suggestion search over a whole block: every word is scored against
// the target; the target itself ends the search.
TSPELL::Lookup TSPELL::score_block(const Block &block, int entry, const char *word, int length, int threshold)
{
    char candidate[32] {};
    candidate[0] = koz::dict::code_letter(entry / 28 + 1);
    candidate[1] = koz::dict::code_letter(entry % 28);
    const bool own_pair = candidate[0] == word[0] && candidate[1] == word[1];
    bool found = false;
    koz::dict::for_each_word(block.bytes.data(), 0, block.bytes.size(), [&](const koz::dict::SuffixDecoder &decoded, std::size_t) {
        for (int i = 0; i < decoded.length; ++i)
            candidate[2 + i] = koz::dict::code_letter(decoded.suffix[i]);
        candidate[2 + decoded.length] = '\0';
        candidate[3 + decoded.length] = '\0';
        if (own_pair && 2 + decoded.length == length && std::memcmp(candidate, word, static_cast<std::size_t>(length)) == 0) {
            found = true;
            return false;
        }
        score_candidate(word, length, candidate, 2 + decoded.length, threshold);
        return true;
    });
    return found ? Lookup::found : Lookup::not_found;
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
    const SearchMode search = mode == 0 ? SearchMode::exact : SearchMode::suggest;
    // The answer of SPELLDICT for a search that decides the lookup.
    auto answer = [](Lookup found) -> short { return found == Lookup::found ? 1 : -1; };
    Lookup found = search_block(first * 28 + second, padded, length, search, threshold);
    if (found != Lookup::not_found)
        return answer(found);
    if (search == SearchMode::exact)
        return 0;
    // Suggestions also come from the blocks whose first or second letter is
    // another vowel.
    if (first_vowel >= 0) {
        for (int step = 1; step < m_vowel_count; ++step) {
            int other = m_first_vowels[static_cast<std::size_t>((first_vowel + step) % m_vowel_count)];
            if ((found = search_block(other * 28 + second, padded, length, search, threshold)) != Lookup::not_found)
                return answer(found);
        }
    }
    if (second_vowel >= 0) {
        for (int step = 1; step < m_vowel_count; ++step) {
            int other = m_second_vowels[static_cast<std::size_t>((second_vowel + step) % m_vowel_count)];
            if ((found = search_block(first * 28 + other, padded, length, search, threshold)) != Lookup::not_found)
                return answer(found);
        }
    }
    if (m_best_position != 0 && m_suggestion_count > 0) {
        std::swap(m_suggestions[0], m_suggestions[m_best_position]);
        std::swap(m_scores[0], m_scores[m_best_position]);
    }
    return 0;
}
