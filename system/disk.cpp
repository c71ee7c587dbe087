/*
 * Keeps a drive as short text and works on it through the letter before its colon. A constructor
 * or SETDISK fills m_disk; MOUNT and the queries look for the colon afresh on each call, so an
 * object without a drive gets 0, false or DISKUNKNOWN from them. MOUNT is the one method that
 * changes the current drive.
 */
#include "system/disk.h"

#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"

#include <cstring>
#include <string>

namespace {

// The first 127 characters of a caller's text.
std::string taken(const char *text) { return std::string(text, strnlen(text, 127)); }

} // namespace

TDISK::TDISK(const char *name) { SETDISK(name); }

TDISK::TDISK()
{
    char drive[3] = { koz::current_drive(), ':', '\0' };
    koz::copy_bounded(m_disk, sizeof m_disk, drive);
}

TBOOLEAN TDISK::GETDISK(char *out) const
{
    if (out == nullptr)
        return 0;
    koz::copy_bounded(out, sizeof m_disk, m_disk);
    return 1;
}

TBOOLEAN TDISK::SETDISK(const char *name)
{
    m_disk[0] = '\0';
    if (name == nullptr)
        return 1;
    koz::DosNameParts parts = koz::split_dos_name(koz::apply_directory_rule(taken(name)));
    // A name without a drive takes the drive current at this moment. The letter is stored, so a
    // later change of current drive does not move the object.
    if (parts.drive.empty()) {
        char drive[3] = { koz::current_drive(), ':', '\0' };
        parts.drive = drive;
    }
    koz::copy_bounded(m_disk, sizeof m_disk, parts.drive);
    return 1;
}

TBOOLEAN TDISK::MOUNT() const
{
    const char *colon = std::strchr(m_disk, ':');
    // The second test keeps colon[-1] from reading in front of m_disk.
    if (colon == nullptr || colon == m_disk)
        return 0;
    return koz::set_current_drive(colon[-1]) ? 1 : 0;
}

long TDISK::FREESPACE() const
{
    const char *colon = std::strchr(m_disk, ':');
    if (colon == nullptr || colon == m_disk)
        return 0;
    std::uint64_t bytes = koz::drive_free_bytes(colon[-1]);
    return bytes > 2147483647U ? 2147483647L : static_cast<long>(bytes);
}

TDISKTYPE TDISK::TYPE() const
{
    const char *colon = std::strchr(m_disk, ':');
    if (colon == nullptr || colon == m_disk)
        return DISKUNKNOWN;
    return static_cast<TDISKTYPE>(koz::drive_kind(colon[-1]));
}

bool TDISK::is_network() const
{
    const char *colon = std::strchr(m_disk, ':');
    return colon != nullptr && colon != m_disk && koz::drive_is_network(colon[-1]);
}
