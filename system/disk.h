// TDISK: a drive, held as its letter and colon (such as C:).
//
// Drive letters map onto host directories through the drive table
// (kozsys1/platform/drives.h): C: is the host's root unless KOZ_DRIVES says
// otherwise. Choices made here:
// * MOUNT of a letter that is not in the drive table gives 0 and leaves the
//   current drive as it was, so that a later operation never works on
//   another drive than the one named.
// * FREESPACE reports the bytes free to unprivileged users, limited to
//   2,147,483,647: the result is 32 bits wide and must not wrap to a small
//   or negative figure on a large disk.
// * TYPE reads the drive's kind from its file system (its type number, and
//   for the types that does not tell the mount table): network file systems
//   give 4, iso9660 and udf 3, a removable block device 1 for A: and B: and
//   5 otherwise, any other mounted file system 2, no drive 0.
#pragma once

#include "kozsys1/core/types.h"

#include <cstdint>

// The kind of a drive.
enum TDISKTYPE : std::uint16_t {
    DISKUNKNOWN = 0,
    DISKFLOPPY = 1,
    DISKFIXED = 2,
    DISKCDROM = 3,
    DISKNETWORK = 4,
    DISKREMOVABLE = 5,
};

class TDISK : public TKOZLIBCLASS {
public:
    explicit TDISK(const char *name);
    TDISK();
    ~TDISK() override = default;
    TDISK(const TDISK &) = default;
    TDISK &operator=(const TDISK &) = default;

    // Copies the drive text into out (at least 32 bytes); 0 if out is null.
    TBOOLEAN GETDISK(char *out) const;
    TBOOLEAN SETDISK(const char *name);
    TBOOLEAN MOUNT() const;
    long FREESPACE() const;
    TDISKTYPE TYPE() const;
    // Our own: TYPE() == DISKNETWORK, asked without looking at a local file
    // system's block device.
    bool is_network() const;

    // The longest drive text kept, terminator excluded.
    static constexpr int max_text = 31;

private:
    char m_disk[max_text + 1] {};
};
