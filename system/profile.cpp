/*
 * Reads and edits sectioned key=value text while leaving unrelated lines alone. The text is cut
 * into lines by offset, locate scans them for a section and key, and ProfileText either copies the
 * value out or splices a change into the string. The file functions wrap this in a whole-file read
 * and, for writes, an atomic replacement under a folder lock. Nothing is kept between calls, so
 * each one works from the file's present contents.
 */
#include "system/profile.h"

#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/file_io.h"
#include "kozsys1/platform/file_state.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace koz {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's characters, so it lasts no longer than they do. Carriage
// returns are dropped at the end only.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// One line of the text: where it begins, the length of its content and
// the length of its ending (0, 1 or 2).
struct Line {
    std::size_t start;
    std::size_t length;
    std::size_t ending;
};

// The text "a=1\r\nb" gives {0, 3, 2} and {5, 1, 0}. Start plus length plus ending is where the
// next line starts, which set relies on to erase or insert whole lines. Empty text gives no lines,
// and a final line feed doesn't add an empty one.
std::vector<Line> lines_of(const std::string &text)
{
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        Line line { at, 0, 0 };
        if (end == std::string::npos) {
            line.length = text.size() - at;
            at = text.size();
        } else {
            line.length = end - at;
            line.ending = 1;
            // The length test keeps an empty line from looking at the character before its own
            // start, which for the first line would lie outside the text.
            if (line.length > 0 && text[end - 1] == '\r') {
                --line.length;
                line.ending = 2;
            }
            at = end + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// The section that a line opens, if it is a header line.
bool section_of(std::string_view content, std::string_view &name)
{
    std::string_view text = trim(content);
    if (text.empty() || text.front() != '[')
        return false;
    // The first ']' closes the name and the rest of the line is ignored: "[ Fonts ] x" opens
    // "Fonts". Without a ']' the line is no header and may still be read as an entry.
    std::size_t close = text.find(']');
    if (close == std::string_view::npos)
        return false;
    name = trim(text.substr(1, close - 1));
    return true;
}

// The key and value of an entry line.
bool entry_of(std::string_view content, std::string_view &key, std::string_view &value)
{
    std::string_view text = trim(content);
    if (text.empty() || text.front() == ';' || text.front() == '#')
        return false;
    // Splitting at the first '=' lets a value hold more of them: "a = b=c" gives "a" and "b=c".
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return false;
    key = trim(text.substr(0, equals));
    value = trim(text.substr(equals + 1));
    return true;
}

// The result of one scan. key_line and value mean something only when key_found is set, and value
// points into the scanned text, so it must be used before that text changes.
struct Located {
    bool section_found { false };
    std::size_t section_end { 0 }; // index of the line after the last section's last non-blank line
    bool key_found { false };
    std::size_t key_line { 0 };
    std::string_view value;
};

// Sections that repeat a name are treated as one: the key may be found in any of them, the first
// match wins, and section_end ends up in the last of them.
Located locate(const std::string &text, const std::vector<Line> &lines, std::string_view section, std::string_view key)
{
    Located found;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view content(text.data() + lines[i].start, lines[i].length);
        std::string_view name;
        if (section_of(content, name)) {
            // Any other header ends the section, so inside is recomputed at each header line.
            inside = equal_ignoring_case(name, section);
            if (inside) {
                found.section_found = true;
                found.section_end = i + 1;
            }
            continue;
        }
        if (!inside)
            continue;
        // Trailing blank lines don't move section_end, so a new entry goes above the gap before
        // the next section. For the lines "[A]", "x=1", "" and "[B]", section A ends at index 2.
        if (!trim(content).empty())
            found.section_end = i + 1;
        std::string_view entry_key;
        std::string_view entry_value;
        if (!found.key_found && entry_of(content, entry_key, entry_value) && equal_ignoring_case(entry_key, key)) {
            found.key_found = true;
            found.key_line = i;
            found.value = entry_value;
        }
    }
    return found;
}

// Each character is replaced by itself, so a CR LF pair becomes two spaces and the length stays
// the same. The value must not be null.
std::string clean_value(const char *value)
{
    std::string clean(value);
    for (char &c : clean)
        if (c == '\r' || c == '\n')
            c = ' ';
    return clean;
}

} // namespace

bool is_writable_profile_key(std::string_view key)
{
    // A key with surrounding blanks is refused because entry_of trims the keys it reads, so such a
    // key would never be found again.
    std::string_view text = trim(key);
    if (text.empty() || text.size() != key.size() || text.front() == '[' || text.front() == ';' || text.front() == '#')
        return false;
    return key.find_first_of("=\r\n") == std::string_view::npos;
}

// On failure value is left as it was.
bool ProfileText::find(std::string_view section, std::string_view key, std::string &value) const
{
    std::vector<Line> lines = lines_of(m_text);
    Located found = locate(m_text, lines, section, key);
    if (!found.key_found)
        return false;
    value = std::string(found.value);
    return true;
}

bool ProfileText::set(std::string_view section, std::string_view key, const char *value)
{
    if (!is_writable_profile_key(key))
        return false;
    // These offsets describe the text before any change, so each branch below works out its
    // position before it edits m_text.
    std::vector<Line> lines = lines_of(m_text);
    Located found = locate(m_text, lines, section, key);
    std::string eol = !lines.empty() && lines[0].ending == 2 ? "\r\n" : "\n";
    if (found.key_found) {
        const Line &line = lines[found.key_line];
        if (value == nullptr) {
            // The ending goes with the line, so removal leaves no blank line behind.
            m_text.erase(line.start, line.length + line.ending);
            return true;
        }
        // The key keeps its spelling and its place; only the value changes.
        std::string_view content(m_text.data() + line.start, line.length);
        // The '=' is sure to exist, since locate accepted this line as an entry. Everything up to
        // it is kept and the blanks after it are not: setting "Size = 3" to 4 gives "Size =4". The
        // line's ending lies outside the replaced range.
        std::size_t equals = content.find('=');
        std::string replacement = std::string(content.substr(0, equals + 1)) + clean_value(value);
        m_text.replace(line.start, line.length, replacement);
        return true;
    }
    // Removing an entry that isn't there changes nothing.
    if (value == nullptr)
        return false;
    std::string entry(key);
    entry.push_back('=');
    entry.append(clean_value(value));
    if (found.section_found) {
        std::size_t at = m_text.size();
        if (found.section_end < lines.size()) {
            at = lines[found.section_end].start;
        } else if (!lines.empty() && lines.back().ending == 0) {
            // The section runs to the end of a text whose last line has no ending. Without this
            // one, the new entry would be joined onto that line.
            m_text += eol;
            at = m_text.size();
        }
        m_text.insert(at, entry + eol);
        return true;
    }
    // A new section finishes an open last line and then leaves one blank line before its header:
    // "[A]\nx=1" with y=2 for section B becomes "[A]\nx=1\n\n[B]\ny=2\n". An empty text starts
    // directly with the header.
    if (!m_text.empty() && m_text.back() != '\n')
        m_text += eol;
    if (!m_text.empty())
        m_text += eol;
    m_text.push_back('[');
    m_text.append(section);
    m_text.push_back(']');
    m_text.append(eol).append(entry).append(eol);
    return true;
}

long leading_number(std::string_view text)
{
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Unsigned arithmetic makes overflow wrap with a defined result: "4294967295" reads as -1, and
    // "-12 pt" as -12.
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10U + static_cast<std::uint32_t>(c - '0');
    }
    if (negative)
        value = 0U - value;
    return static_cast<std::int32_t>(value);
}

int read_profile_string(const std::string &host, std::string_view section, std::string_view key, const char *fallback, char *out, int size)
{
    if (out == nullptr || size <= 0)
        return 0;
    std::string text;
    std::string value;
    // A file that can't be read and a key that isn't there both lead to the fallback. The
    // temporary ProfileText is gone after this condition, which is why find copies the value out.
    if (!read_whole_file(host, text) || !ProfileText(std::move(text)).find(section, key, value))
        value = fallback != nullptr ? fallback : "";
    copy_bounded(out, static_cast<std::size_t>(size), value);
    // Measured after the copy, so a shortened value reports the length that fitted.
    return static_cast<int>(std::strlen(out));
}

long read_profile_int(const std::string &host, std::string_view section, std::string_view key)
{
    std::string text;
    std::string value;
    if (!read_whole_file(host, text) || !ProfileText(std::move(text)).find(section, key, value))
        return 0;
    return leading_number(value);
}

bool write_profile_string(const std::string &host, std::string_view section, std::string_view key, const char *value)
{
    // Programs on this machine change the file one at a time: each reads
    // it, changes it and renames the new text over it under the lock, so
    // that none writes back a text read before another's change.
    const FolderLock lock(host);
    std::string text;
    bool exists = read_whole_file(host, text);
    // A file that exists but can't be read is left alone. Treating it as empty would replace all
    // its contents with the single new entry. A file that doesn't exist starts as empty text.
    if (!exists && path_exists(host))
        return false;
    ProfileText profile(std::move(text));
    // set returns false for two reasons: an unwritable key, which is a failure, and the removal of
    // an absent entry, which counts as success with nothing to write.
    if (!profile.set(section, key, value))
        return is_writable_profile_key(key);
    return replace_file_atomically(host, profile.text());
}

} // namespace koz
