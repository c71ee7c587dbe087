/*
 * Checks how TDISK takes a drive from a name and what it reports about it: the kind, the free
 * space and whether it can become the current drive. The fixture's temporary folder serves as T:,
 * the current drive at the start, and map_drives puts other letters in force for a single test.
 */
#include "temp_drive.h"

#include <climits>

namespace {

using Disk = TempDrive;

TEST_F(Disk, SetDiskKeepsTheDrivePart)
{
    struct Case {
        const char *name;
        const char *disk;
    };
    const Case cases[] = {
        { "C:\\WORK\\A.TXT", "C:" },
        { "d:", "d:" },
        { "A:\\", "A:" },
        { "\\WORK\\A.TXT", "T:" }, // no drive part: the current drive
        { "A.TXT", "T:" },
    };
    for (const Case &c : cases) {
        TDISK disk(c.name);
        char out[32] = "?";
        EXPECT_TRUE(disk.GETDISK(out));
        EXPECT_STREQ(out, c.disk) << c.name;
    }
    // A null name is not the same as no name: null leaves the drive text empty, while the default
    // constructor further down takes the current drive.
    TDISK empty(nullptr);
    char out[32] = "?";
    EXPECT_TRUE(empty.GETDISK(out));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(empty.GETDISK(nullptr));
    EXPECT_EQ(empty.TYPE(), DISKUNKNOWN) << "no ':' gives 0";
    EXPECT_FALSE(empty.MOUNT());
    EXPECT_EQ(empty.FREESPACE(), 0);
    TDISK current;
    EXPECT_TRUE(current.GETDISK(out));
    EXPECT_STREQ(out, "T:");
}

TEST_F(Disk, MountChangesTheCurrentDriveOnlyToADrive)
{
    map_drives("T=" + m_root.string() + ",U=" + m_root.string());
    // Lower case and a trailing backslash are accepted; the current drive is still reported as a
    // capital U.
    TDISK u("u:\\");
    EXPECT_TRUE(u.MOUNT());
    EXPECT_EQ(koz::current_drive(), 'U');
    TDISK missing("E:");
    EXPECT_FALSE(missing.MOUNT()) << "an unmapped letter is no drive";
    EXPECT_EQ(koz::current_drive(), 'U');
}

TEST_F(Disk, TypeFollowsTheTableAndTheMountTable)
{
    map_drives("A=" + m_root.string() + ":floppy,N=" + m_root.string() + ":network,R=" + m_root.string() + ":removable,D=" + m_root.string()
        + ":cdrom,T=" + m_root.string());
    struct Case {
        const char *name;
        TDISKTYPE type;
    };
    const Case cases[] = {
        { "A:\\", DISKFLOPPY },
        { "N:", DISKNETWORK },
        { "R:", DISKREMOVABLE },
        { "D:", DISKCDROM },
        { "E:", DISKUNKNOWN },
    };
    for (const Case &c : cases)
        EXPECT_EQ(TDISK(c.name).TYPE(), c.type) << c.name;
    TDISKTYPE temp = TDISK("T:").TYPE();
    EXPECT_NE(temp, DISKUNKNOWN) << "a mounted folder has a kind";
    EXPECT_NE(temp, DISKFLOPPY) << "only A: and B: are floppies";
}

TEST_F(Disk, FreeSpaceIsLimitedTo32Bits)
{
    // A long may have 64 bits on the host, so the limit has to be applied explicitly: 5000000000
    // free bytes must read as 2147483647 and not as the wrapped 705032704.
    long free = TDISK("T:").FREESPACE();
    EXPECT_GT(free, 0);
    EXPECT_LE(free, 2147483647L);
    std::uint64_t bytes = koz::drive_free_bytes('T');
    if (bytes > 2147483647U) {
        EXPECT_EQ(free, 2147483647L) << "a large disk reports the largest figure, not a wrapped one";
    }
    EXPECT_EQ(TDISK("E:").FREESPACE(), 0);
}

} // namespace
