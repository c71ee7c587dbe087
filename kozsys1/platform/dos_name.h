// Names in drive notation: a drive letter and colon, a backslash directory
// and a file name with its extension, such as C:\WORK\LETTER.TXT.
//
// These helpers only look at text; the drive table (drives.h) turns such
// names into places on the host.
#pragma once

#include <string>
#include <string_view>

namespace koz {

// The four parts of a name. The drive keeps its colon ("C:"), the directory
// its closing backslash ("\WORK\"), the extension its dot (".TXT").
struct DosNameParts {
    std::string drive;
    std::string directory;
    std::string name;
    std::string extension;
};

// Splits a name into its parts. Forward slashes count as backslashes. The
// extension begins at the last dot of the final component; a final component
// that is "." or ".." is a name without extension.
DosNameParts split_dos_name(std::string_view text);

// The rule by which a text without a dot that does not end with a backslash
// names a directory: such a text gets a closing backslash.
std::string apply_directory_rule(std::string_view text);

// Letter case is ignored for the ASCII letters A to Z only.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Matches a name against a pattern of the old command line: '?' stands for
// any one character, '*' for any run of characters, letter case is ignored.
// A pattern that ends with a dot ("*.") matches only names without an
// extension, and one that ends with ".*" also matches names without one
// ("*.*" matches every name).
bool matches_dos_pattern(std::string_view name, std::string_view pattern);

// Copies text into a fixed buffer of capacity bytes (terminator included),
// cutting it when it is too long. Does nothing when out is null or capacity
// is 0.
void copy_bounded(char *out, std::size_t capacity, std::string_view text);

} // namespace koz
