// Reads an arbitrary profile text and writes one entry into it, checking
// that the entry reads back as written, that writing it again changes
// nothing and that no other entry of the text changes its value.
#include <kozsys2.h>

#include "system/profile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The model of what a value becomes after being written and read back: each line break turns into
// a blank, then blanks and tabs at both ends go. "\ta\nb " gives "a b"; a value of nothing but
// blanks gives the empty string.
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

// Folds only A to Z, so bytes above 127 must match exactly.
bool same_key(const std::string &a, const std::string &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The keys of the text's entry lines, roughly as the reader sees them: the
// text before each '=' without blanks around it.
std::vector<std::string> entry_keys(const std::string &text)
{
    std::vector<std::string> keys;
    std::size_t at = 0;
    // At most 32 keys are taken, which bounds the lookups, since each key is probed in two
    // sections before and after the write.
    while (at < text.size() && keys.size() < 32) {
        std::size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::size_t first = key.find_first_not_of(" \t");
        std::size_t last = key.find_last_not_of(" \t");
        if (first != std::string::npos)
            keys.push_back(key.substr(first, last - first + 1));
    }
    return keys;
}

// What a lookup gave before the write. The section pointer is not owned; it points at a string
// literal.
struct Probe {
    const char *section;
    std::string key;
    bool found;
    std::string value;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The key takes 1 to 8 bytes and the value 0 to 15: first bytes 10 and 20 give a key of 3 and
    // a value of 4.
    std::size_t key_length = 1 + data[0] % 8;
    std::size_t value_length = data[1] % 16;
    if (size < 2 + key_length + value_length)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    std::string key(bytes + 2, key_length);
    std::string value(bytes + 2 + key_length, value_length);
    // The value is passed on as a C string, so it is cut at its first zero byte to keep the model
    // on the same bytes.
    value = value.substr(0, value.find('\0'));
    std::string text(bytes + 2 + key_length + value_length, size - 2 - key_length - value_length);

    koz::ProfileText profile(text);
    std::vector<Probe> probes;
    // The keys carry no section, so each is asked for in both. Misses are recorded too, so that an
    // entry appearing through the write is noticed. The key about to be written is left out under
    // "Preferences" only.
    for (const char *section : { "Preferences", "Other" })
        for (const std::string &other : entry_keys(text))
            if (std::string(section) != "Preferences" || !same_key(other, key)) {
                Probe probe { section, other, false, {} };
                probe.found = profile.find(section, other, probe.value);
                probes.push_back(probe);
            }
    std::string found;
    if (profile.find("Preferences", key, found))
        (void)koz::leading_number(found);
    bool written = profile.set("Preferences", key, value.c_str());
    if (written != koz::is_writable_profile_key(key))
        __builtin_trap();
    if (!written)
        return 0;
    // The section is spelled in another case here to check that its case does not matter.
    if (!profile.find("preferences", key, found) || found != expected_value(value))
        __builtin_trap();
    for (const Probe &probe : probes) {
        std::string now;
        if (profile.find(probe.section, probe.key, now) != probe.found || (probe.found && now != probe.value))
            __builtin_trap();
    }
    std::string once = profile.text();
    // Yet another spelling of the section: a second section or a repeated entry would change the
    // text.
    profile.set("PREFERENCES", key, value.c_str());
    if (profile.text() != once)
        __builtin_trap();
    profile.set("Preferences", key, nullptr);
    return 0;
}
