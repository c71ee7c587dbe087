// Splits arbitrary names, matches them against arbitrary patterns and reads
// arbitrary mount tables, checking that a split loses no character and that
// a name matches itself and "*", and that a pattern matches exactly the
// names that a plain table-driven matcher accepts.
#include "kozsys1/core/ascii.h"

#include <kozsys1.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Wildcard matching by dynamic programming: at[i][j] tells whether the first
// i characters of the name match the first j of the pattern.
bool table_match(const std::string &name, const std::string &pattern)
{
    std::size_t n = name.size();
    std::size_t m = pattern.size();
    std::vector<std::vector<char>> at(n + 1, std::vector<char>(m + 1, 0));
    at[0][0] = 1;
    for (std::size_t j = 1; j <= m; ++j)
        at[0][j] = pattern[j - 1] == '*' && at[0][j - 1];
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            char p = pattern[j - 1];
            if (p == '*')
                at[i][j] = at[i - 1][j] || at[i][j - 1];
            else
                at[i][j] = (p == '?' || koz::ascii_to_lower(p) == koz::ascii_to_lower(name[i - 1])) && at[i - 1][j - 1];
        }
    return at[n][m] != 0;
}

// The old command line's rules on top: a closing dot asks for no extension,
// a closing ".*" also admits names without one.
bool expected_match(const std::string &name, const std::string &pattern)
{
    bool has_dot = name.find('.') != std::string::npos;
    if (!pattern.empty() && pattern.back() == '.')
        return !has_dot && table_match(name, pattern.substr(0, pattern.size() - 1));
    if (table_match(name, pattern))
        return true;
    return pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && !has_dot
        && table_match(name, pattern.substr(0, pattern.size() - 2));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    std::size_t newline = input.find('\n');
    std::string name = input.substr(0, newline);
    std::string pattern = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    koz::DosNameParts parts = koz::split_dos_name(name);
    std::string joined = parts.drive + parts.directory + parts.name + parts.extension;
    std::string expected = name;
    for (std::size_t i = parts.drive.size(); i < expected.size(); ++i)
        if (expected[i] == '/')
            expected[i] = '\\';
    if (joined != expected)
        __builtin_trap();
    std::string rule = koz::apply_directory_rule(name);
    if (rule.compare(0, name.size(), name) != 0 || rule.size() > name.size() + 1)
        __builtin_trap();

    if (name.size() <= 64) {
        if (!koz::matches_dos_pattern(name, "*"))
            __builtin_trap();
        if ((name.empty() || name.back() != '.') && !koz::matches_dos_pattern(name, name))
            __builtin_trap();
        if (pattern.size() <= 64 && koz::matches_dos_pattern(name, pattern) != expected_match(name, pattern))
            __builtin_trap();
    }
    // Odd device numbers stand for removable devices, so that every kind
    // of drive can come out of the table.
    auto odd_is_removable = [](unsigned major, unsigned minor) { return ((major ^ minor) & 1) != 0; };
    (void)koz::classify_mount(input, "/media/x", static_cast<char>('A' + size % 4), odd_is_removable);
    return 0;
}
