// Splits arbitrary names, matches them against arbitrary patterns and reads
// arbitrary mount tables, checking that a split loses no character and that
// a name matches itself and "*".
#include <kozsys1.h>

#include <cstdint>
#include <string>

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
        if (pattern.size() <= 64)
            (void)koz::matches_dos_pattern(name, pattern);
    }
    // Odd device numbers stand for removable devices, so that every kind
    // of drive can come out of the table.
    auto odd_is_removable = [](unsigned major, unsigned minor) { return ((major ^ minor) & 1) != 0; };
    (void)koz::classify_mount(input, "/media/x", static_cast<char>('A' + size % 4), odd_is_removable);
    return 0;
}
