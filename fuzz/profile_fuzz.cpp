// Reads an arbitrary profile text and writes one entry into it, checking
// that the entry reads back as written and that writing it again changes
// nothing.
#include <kozsys2.h>

#include "system/profile.h"

#include <cstdint>
#include <string>

namespace {

std::string expected_value(std::string value)
{
    for (char &c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::size_t last = value.find_last_not_of(" \t");
    return value.substr(first, last - first + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t key_length = 1 + data[0] % 8;
    std::size_t value_length = data[1] % 16;
    if (size < 2 + key_length + value_length)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    std::string key(bytes + 2, key_length);
    std::string value(bytes + 2 + key_length, value_length);
    value = value.substr(0, value.find('\0'));
    std::string text(bytes + 2 + key_length + value_length, size - 2 - key_length - value_length);

    koz::ProfileText profile(text);
    std::string found;
    if (profile.find("Preferences", key, found))
        (void)koz::leading_number(found);
    bool written = profile.set("Preferences", key, value.c_str());
    if (written != koz::is_writable_profile_key(key))
        __builtin_trap();
    if (!written)
        return 0;
    if (!profile.find("preferences", key, found) || found != expected_value(value))
        __builtin_trap();
    std::string once = profile.text();
    profile.set("PREFERENCES", key, value.c_str());
    if (profile.text() != once)
        __builtin_trap();
    profile.set("Preferences", key, nullptr);
    return 0;
}
