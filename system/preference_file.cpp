/*
 * Maps typed settings and numbered array items onto text entries of one profile file, whose path
 * the constructor settles once and the other methods share. Numbers are turned into text and pass
 * through the string calls, and a null value travels down the same path as a removal. An array
 * keeps its item count under the plain key and each item under the key with its index in brackets,
 * so PUTARRAYSTRING has to keep the two in step. Nothing is cached: each access goes to the file
 * again.
 */
#include "system/preference_file.h"

#include "kozsys1/memory/system_status.h"
#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/file_state.h"
#include "system/disk.h"
#include "system/path.h"
#include "system/profile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char *section = "Preferences";
// Serves as the fallback when probing for an item, so that an absent item can be told from one
// stored with an empty value.
constexpr const char *missing_marker = "+_)(*";

// Key "Font" with index 2 becomes "Font[2]", an ordinary entry key to the profile service.
std::string item_key(const char *key, short index)
{
    char text[300];
    std::snprintf(text, sizeof text, "%s[%d]", key, index);
    return text;
}

} // namespace

TPREFERENCEFILE::TPREFERENCEFILE(const char *name, TDISK *disk, TPATH *path)
{
    char application[256] = "";
    TSYSTEMSTATUS().GETAPPLICATION(application, sizeof application);
    koz::DosNameParts parts = koz::split_dos_name(application);
    std::string file;
    char text[128] = "";
    // Drive, directory and name are chosen independently, so a name given without a disk or path
    // still lands beside the program. The drive is copied into file before GETPATH reuses the
    // buffer.
    if (disk != nullptr && disk->GETDISK(text))
        file = text;
    else
        file = parts.drive;
    if (path != nullptr && path->GETPATH(text))
        file += text;
    else
        file += parts.directory;
    if (name != nullptr)
        file += name;
    else
        file += parts.name + ".ini";
    // A path too long to keep whole leaves the object without a file: every
    // read gives nothing and every write is dropped.
    if (file.size() <= static_cast<std::size_t>(max_path))
        koz::copy_bounded(m_file, sizeof m_file, file);
}

short TPREFERENCEFILE::GETSTRING(const char *key, char *out, short size) const
{
    // A non-positive size becomes 0 here, because converting a negative one to size_t would give a
    // huge bound.
    if (key == nullptr || m_file[0] == '\0') {
        koz::copy_bounded(out, size > 0 ? static_cast<std::size_t>(size) : 0, "");
        return 0;
    }
    return static_cast<short>(koz::read_profile_string(koz::host_path(m_file), section, key, "", out, size));
}

void TPREFERENCEFILE::PUTSTRING(const char *key, const char *value)
{
    if (key != nullptr && m_file[0] != '\0')
        koz::write_profile_string(koz::host_path(m_file), section, key, value);
}

short TPREFERENCEFILE::GETINT(const char *key) const
{
    // The 32-bit number is cut to 16 bits, so a stored 70000 reads as 4464.
    return key != nullptr && m_file[0] != '\0' ? static_cast<short>(koz::read_profile_int(koz::host_path(m_file), section, key)) : 0;
}

void TPREFERENCEFILE::PUTINT(const char *key, short value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    PUTSTRING(key, text);
}

void TPREFERENCEFILE::REMOVEITEM(const char *key) { PUTSTRING(key, nullptr); }

short TPREFERENCEFILE::NUMBEROFARRAYITEMS(const char *key) const { return GETINT(key); }

short TPREFERENCEFILE::GETARRAYSTRING(const char *key, short index, char *out, short size) const
{
    // Passing the null key on still empties out, and keeps a null pointer from reaching the "%s"
    // in item_key.
    if (key == nullptr)
        return GETSTRING(nullptr, out, size);
    return GETSTRING(item_key(key, index).c_str(), out, size);
}

void TPREFERENCEFILE::PUTARRAYSTRING(const char *key, short index, const char *value)
{
    if (key == nullptr || m_file[0] == '\0')
        return;
    std::string item = item_key(key, index);
    std::string host = koz::host_path(m_file);
    // The count and the item change together, under one lock.
    const koz::FolderLock lock(host);
    char present[10] = "";
    koz::read_profile_string(host, section, item, missing_marker, present, sizeof present);
    bool missing = std::strcmp(present, missing_marker) == 0;
    // The count moves only when an item appears or disappears. From 2, storing a new item gives 3,
    // storing it again leaves 3, and removing it gives 2. Removal doesn't renumber other items, so
    // the count isn't necessarily the highest index plus one.
    long count = koz::read_profile_int(host, section, key);
    if (value != nullptr && missing)
        ++count;
    if (value == nullptr && !missing)
        --count;
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<short>(count)));
    // write_profile_string takes the folder lock again while this method holds it, so the lock has
    // to allow nesting.
    koz::write_profile_string(host, section, key, text);
    koz::write_profile_string(host, section, item, value);
}

short TPREFERENCEFILE::GETARRAYINT(const char *key, short index) const { return key != nullptr ? GETINT(item_key(key, index).c_str()) : 0; }

void TPREFERENCEFILE::PUTARRAYINT(const char *key, short index, short value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    PUTARRAYSTRING(key, index, text);
}

void TPREFERENCEFILE::REMOVEARRAYITEM(const char *key, short index) { PUTARRAYSTRING(key, index, nullptr); }
