/*
 * Splits, completes, compares and matches file names by DOS conventions, working on the text alone
 * without looking at the disk. Comparison ignores case through ascii_to_lower, and matching adds
 * the DOS meanings of a final "." and ".*" around a plain wildcard match.
 */
#include "kozsys1/platform/dos_name.h"

#include "kozsys1/core/ascii.h"

#include <cstring>

namespace koz {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Plain wildcard match with '*' and '?', iterative with one backtrack point,
// so that a long pattern never takes more than linear steps per star.
bool glob_match(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || ascii_to_lower(pattern[p]) == ascii_to_lower(name[n]))) {
            ++n;
            ++p;
        } else if (star != std::string_view::npos) {
            // Lets the last star take one more character and retries. With "aab" and "*ab", the
            // star first takes nothing, "b" fails against the second "a", and the retry from there
            // matches.
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

DosNameParts split_dos_name(std::string_view text)
{
    DosNameParts parts;
    if (text.size() >= 2 && text[1] == ':') {
        parts.drive = std::string(text.substr(0, 2));
        text.remove_prefix(2);
    }
    std::size_t last_separator = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (is_separator(text[i]))
            last_separator = i;
    std::string_view file = text;
    if (last_separator != std::string_view::npos) {
        parts.directory = std::string(text.substr(0, last_separator + 1));
        for (char &c : parts.directory)
            if (c == '/')
                c = '\\';
        file = text.substr(last_separator + 1);
    }
    std::size_t dot = file.rfind('.');
    // The last dot starts the extension and stays with it: "a.tar.gz" gives "a.tar" and ".gz", and
    // ".profile" an empty name.
    if (file == "." || file == ".." || dot == std::string_view::npos) {
        parts.name = std::string(file);
    } else {
        parts.name = std::string(file.substr(0, dot));
        parts.extension = std::string(file.substr(dot));
    }
    return parts;
}

std::string apply_directory_rule(std::string_view text)
{
    std::string result(text);
    // A dot anywhere marks the text as complete: "c:\tmp" gains a backslash, "*.txt" stays as it
    // is.
    if (result.find('.') == std::string::npos && (result.empty() || !is_separator(result.back())))
        result.push_back('\\');
    return result;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_to_lower(a[i]) != ascii_to_lower(b[i]))
            return false;
    return true;
}

bool matches_dos_pattern(std::string_view name, std::string_view pattern)
{
    // A final dot asks for names without an extension: "read*." matches "readme" but not
    // "readme.txt".
    if (!pattern.empty() && pattern.back() == '.') {
        if (name.find('.') != std::string_view::npos)
            return false;
        return glob_match(name, pattern.substr(0, pattern.size() - 1));
    }
    if (glob_match(name, pattern))
        return true;
    // Lets "*.*" match "readme", which has no dot.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return glob_match(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

void copy_bounded(char *out, std::size_t capacity, std::string_view text)
{
    if (out == nullptr || capacity == 0)
        return;
    // The capacity includes the zero: with 4, "abcdef" is cut to "abc".
    std::size_t count = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
}

} // namespace koz
