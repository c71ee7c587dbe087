// TSPELL, the checking interface: jobs, words, the history of ignored
// words and the user list.
#include "spell/dict_files.h"
#include "spell/dict_format.h"
#include "spell/spell.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/platform/message_box.h"

#include <cstring>

namespace {

bool is_upper(char c) { return koz::is_ascii_upper(static_cast<unsigned char>(c)); }
bool is_letter(char c) { return koz::is_ascii_letter(static_cast<unsigned char>(c)); }
char to_upper(char c) { return koz::ascii_to_upper(c); }
char to_lower(char c) { return koz::ascii_to_lower(c); }

// A text that does not fit is cut to room - 1 characters, so out always ends in a zero. With room
// 13, a text of 20 characters keeps its first 12. room counts the terminator and must be at least
// 1.
void copy_text(char *out, const char *text, std::size_t room)
{
    std::size_t length = std::strlen(text);
    if (length >= room)
        length = room - 1;
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The last component of a file name: the text after its last '/' or '\'.
std::string last_component(const char *name)
{
    std::string text = name ? name : "";
    std::size_t slash = text.find_last_of("/\\");
    // A name that ends in a separator, such as "docs/", gives an empty text, as a null name does;
    // BEGIN takes that as having no job file.
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

} // namespace

short TSPELL::INIT(short, long) { return 0; }

short TSPELL::COMMAND(short, long) { return 0; }

// Copies the state of the last check out of the members. A null result is accepted, for callers
// that want only the return value. Entries of suggestions from count onwards are not written.
short TSPELL::STLOADRESULT(STRSTRESULT *result)
{
    if (result == nullptr)
        return 1;
    result->flags = m_result_flags;
    copy_text(result->replacement, m_replacement, sizeof result->replacement);
    result->count = m_suggestion_count;
    for (int i = 0; i < m_suggestion_count && i < 12; ++i)
        copy_text(result->suggestions[i], m_suggestions[i], sizeof result->suggestions[i]);
    return 1;
}

// Emptying resets the length and keeps the buffer, so its capacity stays. BEGIN also relies on the
// SPELLINIT call here to load the dictionaries.
short TSPELL::STCLEARHIST()
{
    if (!m_initialised && !SPELLINIT())
        return 0;
    m_history_length = 0;
    if (!m_history.empty())
        m_history[0] = '\0';
    return 1;
}

// Appends one entry of the form "Word[replacement,". With code 'R' and m_replacement "the", the
// word "teh" becomes "Teh[the,"; with another code "foo" becomes "Foo[,", which marks an ignored
// word. m_replacement must therefore be set before a call with 'R'.
short TSPELL::TOSPELLHIST(const char *word, char code)
{
    // The history lives with the dictionaries; an entry made before they
    // are loaded would be lost at the loading.
    if (!m_initialised && !SPELLINIT())
        return 0;
    std::string entry = entry_form(word, std::strlen(word)) + "[";
    if (code == 'R')
        entry += m_replacement;
    entry += ",";
    std::size_t needed = m_history_length + entry.size() + 1;
    // needed counts the terminator as well. The buffer grows by one step of 2048, for example from
    // 4096 to 6144; an entry that still does not fit, or a size above the list limit, is refused
    // with the history unchanged.
    if (needed > m_history_capacity) {
        std::size_t capacity = static_cast<std::size_t>(m_history_capacity) + 2048;
        if (capacity > koz::dict::max_list_bytes || needed > capacity)
            return 0;
        m_history.resize(capacity, 0);
        m_history_capacity = static_cast<std::uint16_t>(capacity);
    }
    std::memcpy(m_history.data() + m_history_length, entry.data(), entry.size());
    m_history_length = static_cast<std::uint16_t>(m_history_length + entry.size());
    m_history[m_history_length] = '\0';
    return 1;
}

// Returns 1 for a word in the history, whether ignored or replaced; only the replacement flag
// tells the two apart. The pattern is built by entry_form, as the entries are, so both capitalise
// alike.
short TSPELL::CHECKSPELLHIST(const char *word, short length)
{
    if (length <= 0 || m_history_length == 0)
        return 0;
    std::string pattern = entry_form(word, static_cast<std::size_t>(length)) + "[";
    unsigned short at = FARSTRINGINDEX(m_history.data(), pattern.c_str(), m_history_length, static_cast<unsigned short>(pattern.size()));
    // FARSTRINGINDEX answers the text length when nothing matches.
    if (at >= m_history_length)
        return 0;
    // The replacement lies between '[' and ','. In "Teh[the," the pattern "Teh[" matches at 0, so
    // copying starts at 4 and keeps three letters.
    std::size_t from = at + pattern.size();
    std::size_t kept = 0;
    while (from < m_history_length && m_history[from] != ',' && kept < koz::dict::max_word_length)
        m_replacement[kept++] = m_history[from++];
    m_replacement[kept] = '\0';
    if (kept > 0)
        m_result_flags |= koz::spell_flag_replacement;
    return 1;
}

// Gives word the capitals of model, position by position, then its ending. Model "Teh's" turns
// "the" into "The's". Letters are only raised, never lowered. The buffer of word must hold
// max_word_length characters and a terminator.
short TSPELL::SPELLCONVERT(char *word, const char *model)
{
    const std::size_t model_length = std::strlen(model);
    bool all_capitals = true;
    for (std::size_t i = 0; i < model_length; ++i)
        if (model[i] != '\'' && !is_upper(model[i]))
            all_capitals = false;
    std::size_t length = std::strlen(word);
    for (std::size_t i = 0; i < length; ++i) {
        if (!is_letter(word[i]))
            continue;
        // Letters beyond the model's end, or opposite an apostrophe in it, have no letter to
        // follow; they become capitals only when the whole model is in capitals.
        if (i < model_length && model[i] != '\'') {
            if (is_upper(model[i]))
                word[i] = to_upper(word[i]);
        } else if (all_capitals) {
            word[i] = to_upper(word[i]);
        }
    }
    // The ending of the model comes back, where the word has room for it.
    const char *ending = "";
    if (model_length >= 2 && model[model_length - 2] == '\'' && (model[model_length - 1] == 's' || model[model_length - 1] == 'S'))
        ending = all_capitals ? "'S" : "'s";
    else if (model_length > 1 && model[model_length - 1] == '\'')
        ending = "'";
    // An ending that does not fit is left off whole, never cut.
    if (length + std::strlen(ending) <= static_cast<std::size_t>(koz::dict::max_word_length))
        std::memcpy(word + length, ending, std::strlen(ending) + 1);
    return 1;
}

short TSPELL::SPELLWORD(const char *word, short flags, void *window, STRSTRESULT *result)
{
    (void)window;
    return spell_word(word, flags, result, true);
}

short TSPELL::check_without_suggestions(const char *word, STRSTRESULT *result) { return spell_word(word, 0, result, false); }

// Asks the history first, then the lists and the exact lookup, and only then the slower suggestion
// search. Returns 1 for an accepted word and 0 otherwise, with the flags giving the reason; each
// exit passes through STLOADRESULT, so result is filled on failure too.
short TSPELL::spell_word(const char *word, short flags, STRSTRESULT *result, bool suggest)
{
    if (!m_initialised && !SPELLINIT()) {
        m_result_flags = koz::spell_flag_no_dictionary;
        m_suggestion_count = 0;
        m_replacement[0] = '\0';
        STLOADRESULT(result);
        return 0;
    }
    m_result_flags = 0;
    m_replacement[0] = '\0';
    m_suggestion_count = 0;
    const char *given = word ? word : "";
    std::size_t length = std::strlen(given);
    // This limit must be tested before the copy into lowered, which has a fixed size.
    if (length > static_cast<std::size_t>(koz::dict::max_word_length)) {
        m_result_flags |= koz::spell_flag_too_long;
        STLOADRESULT(result);
        return 0;
    }
    char lowered[32] {};
    for (std::size_t i = 0; i < length; ++i)
        lowered[i] = to_lower(given[i]);
    // The dictionary is asked for the bare word: "dog's" goes from length 5 to 3, "dogs'" from 5
    // to 4. SPELLCONVERT puts the ending back on what is offered.
    if (length >= 2 && lowered[length - 2] == '\'' && lowered[length - 1] == 's')
        length -= 2;
    else if (length > 1 && lowered[length - 1] == '\'')
        length -= 1;
    lowered[length] = '\0';
    if (length == 1) {
        STLOADRESULT(result);
        return 1;
    }
    // The history comes before the dictionary, so a recorded replacement wins even for a word the
    // dictionary holds. A replaced word returns 0, an ignored one 1.
    if (CHECKSPELLHIST(lowered, static_cast<short>(length))) {
        if (m_replacement[0] != '\0')
            SPELLCONVERT(m_replacement, given);
        STLOADRESULT(result);
        return (m_result_flags & koz::spell_flag_replacement) ? 0 : 1;
    }
    short found = SPELLDICT(lowered, static_cast<short>(length), 0);
    if (found == 1) {
        STLOADRESULT(result);
        return 1;
    }
    if (flags & 2)
        koz::message_beep();
    if (found < 0) {
        m_result_flags |= koz::spell_flag_no_dictionary;
        STLOADRESULT(result);
        return 0;
    }
    if (!suggest) {
        STLOADRESULT(result);
        return 0;
    }
    found = SPELLDICT(lowered, static_cast<short>(length), 1);
    // The suggestion search scans the whole block, while the exact lookup scans only the half
    // chosen by the break offset, so the word can still turn up here.
    if (found == 1) {
        STLOADRESULT(result);
        return 1;
    }
    if (found < 0) {
        m_result_flags |= koz::spell_flag_no_dictionary;
        m_suggestion_count = 0;
        STLOADRESULT(result);
        return 0;
    }
    for (int i = 0; i < m_suggestion_count; ++i)
        SPELLCONVERT(m_suggestions[i], given);
    STLOADRESULT(result);
    return 0;
}

TBOOLEAN TSPELL::CHECKWORD(const char *word, TMEMBLOCK &suggestions)
{
    STRSTRESULT result;
    short correct = SPELLWORD(word, 0, nullptr, &result);
    suggestions.SETMEMLENGTH(0);
    if (!correct)
        for (int i = 0; i < result.count && i < 12; ++i)
            suggestions.APPENDNSTRING(result.suggestions[i], 1);
    suggestions.APPEND("", 1);
    return correct;
}

TBOOLEAN TSPELL::IGNOREWORD(const char *word)
{
    TOSPELLHIST(word ? word : "", 'I');
    return 1;
}

// The word is added in memory only; the file is written when the list is saved or released. The
// buffer does not grow: a full list returns 0 and stays as it was.
TBOOLEAN TSPELL::ADDWORD(const char *word)
{
    if (!m_initialised && !SPELLINIT())
        return 0;
    const char *text = word ? word : "";
    std::string entry = text;
    std::size_t at = (entry.size() > 1 && entry[0] == '\'') ? 1 : 0;
    if (at < entry.size())
        entry[at] = to_upper(entry[at]);
    entry += ",";
    if (m_user.empty() || m_user_length + entry.size() >= m_user_capacity)
        return 0;
    std::memcpy(m_user.data() + m_user_length, entry.data(), entry.size());
    m_user_length = static_cast<std::uint16_t>(m_user_length + entry.size());
    m_user[m_user_length] = '\0';
    return 1;
}

// A null new_path, or the path already in use, only saves the list. Another path saves the current
// list under its old path before clearing it, then loads the new one; a file that cannot be opened
// gives an empty list.
short TSPELL::reset_user_list(const std::string *new_path, std::string *old_path)
{
    if (!m_initialised && !SPELLINIT())
        return 0;
    if (old_path)
        *old_path = m_user_path;
    if (new_path && *new_path != m_user_path) {
        if (!m_user.empty())
            write_user_list(m_user_path);
        m_user.clear();
        m_user_length = m_user_saved_length = m_user_capacity = 0;
        m_user_path = *new_path;
        return READUSERDICT(m_user_path.c_str());
    }
    return (m_user.empty() || write_user_list(m_user_path)) ? 1 : 0;
}

short TSPELL::STRESETUSERDICT(const char *new_path, char *old_path)
{
    std::string old;
    std::string next = new_path ? new_path : "";
    short result = reset_user_list(new_path ? &next : nullptr, &old);
    if (old_path)
        copy_text(old_path, old.c_str(), koz::spell_path_buffer);
    return result;
}

// Call repeatedly with the same position until it returns 0. In "it's 'ok'" the first call gives
// "it's" and leaves position at 4; the second skips the opening quote and gives "ok'" with start
// 6.
short TSPELL::STPARSELINE(const char *line, char *word, short *start, short *position, short length)
{
    int at = *position;
    while (at < length && !is_letter(line[at]))
        ++at;
    if (at >= length) {
        *position = static_cast<short>(at);
        word[0] = '\0';
        return 0;
    }
    *start = static_cast<short>(at);
    int kept = 0;
    while (at < length && (is_letter(line[at]) || (line[at] == '\'' && at > *start))) {
        // An overlong word is cut in the buffer, but at still runs to its end, so the rest is not
        // returned as another word.
        if (kept < koz::spell_word_buffer - 1)
            word[kept++] = line[at];
        ++at;
    }
    word[kept] = '\0';
    *position = static_cast<short>(at);
    return static_cast<short>(kept);
}

TBOOLEAN TSPELL::BEGIN(const char *file, TPATH *path, TDISK *disk)
{
    m_dictionary_name = "dict";
    // Clearing this makes STCLEARHIST load everything afresh.
    m_initialised = 0;
    // A failed loading is reported, not passed over.
    if (!STCLEARHIST())
        return 0;
    m_job_copy.SETMEMLENGTH(0);
    m_job_copy.APPEND("", 1);
    m_job_path = koz::spell_files::job_file_path(last_component(file), path, disk);
    if (m_job_path.empty() || last_component(file).empty()) {
        m_job_path.clear();
        return 1;
    }
    // For the length of the job its file serves as the user list; the previous path is kept for
    // END.
    reset_user_list(&m_job_path, &m_previous_user_path);
    koz::spell_files::ReadFile job(m_job_path);
    m_job_copy.SETMEMLENGTH(0);
    if (job.is_open() && job.length() > 0) {
        m_job_copy.SETMEMLENGTH(static_cast<long>(job.length()));
        if (m_job_copy.GETMEMLENGTH() != job.length() || !job.read(m_job_copy.PTR(0), static_cast<std::size_t>(job.length())))
            m_job_copy.SETMEMLENGTH(0);
    }
    return 1;
}

TBOOLEAN TSPELL::END()
{
    if (m_job_path.empty()) {
        reset_user_list(nullptr, nullptr);
        return 1;
    }
    // The copy must go back before the switch below, which writes the job's list to the same path
    // if words were added; in the other order the copy would overwrite them.
    koz::spell_files::write_file(m_job_path, m_job_copy.PTR(0), static_cast<std::size_t>(m_job_copy.GETMEMLENGTH()));
    reset_user_list(&m_previous_user_path, nullptr);
    // The job is over: a second END must not put the old copy back.
    m_job_path.clear();
    return 1;
}
