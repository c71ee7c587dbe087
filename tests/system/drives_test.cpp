/*
 * Checks the layer that maps drive letters to host folders: reading the drive table, classifying
 * what lies behind a letter, translating names in both directions and keeping a current directory
 * for each drive. A call of map_drives puts a new table in force. The current drive, the drives'
 * directories and the host's working directory are shared by the whole process, so the order of
 * calls within a test matters. The last test hands mount tables to classify_mount as plain text
 * and needs no drives at all.
 */
#include "temp_drive.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using Drives = TempDrive;

TEST_F(Drives, TableFromTheEnvironment)
{
    // Entries are separated by commas and read letter=directory, with an optional kind after a
    // colon. A lower-case letter such as q is accepted, and the bad entries at the end do not
    // spoil the good ones before them.
    map_drives("D=" + m_root.string() + ":cdrom,N=" + m_root.string() + "/:network,q=" + m_root.string() + ",Z=relative,1=/x");
    EXPECT_TRUE(koz::drive_exists('C')) << "C: is the host's root unless replaced";
    EXPECT_EQ(koz::drive_root('C'), "/");
    EXPECT_EQ(koz::drive_root('d'), m_root.string());
    EXPECT_EQ(koz::drive_root('N'), m_root.string()) << "closing slashes are dropped";
    EXPECT_TRUE(koz::drive_exists('Q'));
    EXPECT_FALSE(koz::drive_exists('Z')) << "a relative directory is no drive";
    EXPECT_FALSE(koz::drive_exists('E'));
    EXPECT_EQ(koz::drive_kind('D'), koz::DriveKind::cdrom);
    EXPECT_EQ(koz::drive_kind('N'), koz::DriveKind::network);
    EXPECT_EQ(koz::drive_kind('E'), koz::DriveKind::none);
    EXPECT_FALSE(koz::set_current_drive('E'));

    map_drives("C=");
    EXPECT_FALSE(koz::drive_exists('C')) << "an empty directory removes a drive";
}

// Questions asked inside (nested) scopes that share one read of the mount
// table get the answers they get alone, before, between and after.
TEST_F(Drives, SharedMountLookupsGiveTheSameAnswers)
{
    std::filesystem::create_directories(host("Real"));
    std::filesystem::create_directory_symlink(host("Real"), host("Link"));
    map_drives("L=" + host("Link").string() + ",N=" + m_root.string() + ":network");
    // Puts the six questions as plain numbers, so that a single vector comparison covers them all.
    // The path below Real does not exist, which makes the lookup deal with a missing file as well.
    const auto answers = [this] {
        return std::vector<int> { static_cast<int>(koz::drive_kind('C')), static_cast<int>(koz::drive_kind('L')),
            static_cast<int>(koz::drive_kind('N')), static_cast<int>(koz::drive_kind('E')),
            static_cast<int>(koz::on_network_file_system(host("Real/missing/file").string())),
            static_cast<int>(koz::on_network_file_system("/proc/self/mountinfo")) };
    };
    // Taken while no scope is alive, which makes these answers the reference for the ones inside
    // and after the scopes.
    const std::vector<int> alone = answers();
    EXPECT_EQ(alone[1], static_cast<int>(koz::DriveKind::fixed)) << "a linked root is classified where it leads";
    EXPECT_EQ(alone[2], static_cast<int>(koz::DriveKind::network));
    EXPECT_EQ(alone[3], static_cast<int>(koz::DriveKind::none));
    {
        // The scopes work by their lifetime, and the braces decide when each one ends. Moving a
        // question across a brace changes which state it tests.
        const koz::MountTableScope outer;
        EXPECT_EQ(answers(), alone);
        {
            const koz::MountTableScope inner;
            EXPECT_EQ(answers(), alone);
        }
        EXPECT_EQ(answers(), alone) << "the inner scope's end leaves the outer one's lookups";
    }
    EXPECT_EQ(answers(), alone);
}

// The file system's type number answers for the types it knows as the mount
// table would, at every mount point of this machine (and at a missing file
// under it, which is asked of the folder that holds it): for A: and F: (a
// removable device gives floppy for A:), and whether it is a network drive
// or the file lies on a network file system.
TEST_F(Drives, FileSystemTypesAnswerAsTheMountTableDoes)
{
    std::vector<std::string> places { "/", "/proc", m_root.string(), host("missing/file").string() };
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string field;
        // The fifth word of a mountinfo line is the mount point, and the loop leaves it in field.
        // In "28 1 254:0 / / rw" that is the second slash, not the first.
        for (int i = 0; i < 5 && fields >> field; ++i) { }
        // Mount points with blanks or commas are escaped in the table and
        // cannot be given in KOZ_DRIVES.
        if (!field.empty() && field.front() == '/' && field.find_first_of("\\,:") == std::string::npos)
            places.push_back(field);
    }
    // Four places were put in by hand, so a fifth proves that at least one usable line was read
    // from the table.
    ASSERT_GT(places.size(), 4u);
    for (const std::string &place : places) {
        SCOPED_TRACE(place);
        map_drives("A=" + place + ",F=" + place);
        for (const char letter : { 'A', 'F' }) {
            // The mount table's answer is the reference; the ordinary lookups have to agree with
            // it, for the kind as well as for the plain network question.
            const koz::DriveKind kind = koz::kind_by_mount_table(letter);
            EXPECT_EQ(koz::drive_kind(letter), kind) << letter;
            EXPECT_EQ(koz::drive_is_network(letter), kind == koz::DriveKind::network) << letter;
        }
        const std::string file = place + "/no such file";
        EXPECT_EQ(koz::on_network_file_system(file), koz::on_network_file_system_by_mount_table(file));
        EXPECT_EQ(koz::on_network_file_system(place), koz::on_network_file_system_by_mount_table(place));
    }
    map_drives("N=" + m_root.string() + ":network,D=" + m_root.string() + ":cdrom");
    EXPECT_TRUE(koz::drive_is_network('N')) << "a forced kind is the answer";
    EXPECT_FALSE(koz::drive_is_network('D'));
    EXPECT_FALSE(koz::drive_is_network('E')) << "no drive";
}

TEST_F(Drives, StartsOnTheDriveThatHoldsTheWorkingDirectory)
{
    std::filesystem::create_directories(host("Work/Sub"));
    // The starting drive is chosen from the host's working directory, so this has to be set before
    // the new table is mapped.
    std::filesystem::current_path(host("Work/Sub"));
    map_drives("T=" + m_root.string() + ",U=" + host("Work").string());
    EXPECT_EQ(koz::current_drive(), 'U') << "the longest match wins";
    // The working directory lies below both roots. U: is current and starts in the part left after
    // its root, while T: starts at its own root.
    EXPECT_EQ(koz::current_directory('U'), "\\Sub");
    EXPECT_EQ(koz::current_directory('T'), "\\");
    // Neither a.txt nor Other exists on the host; the translation does not depend on it.
    EXPECT_EQ(koz::drive_notation(host("Work/Sub/a.txt").string()), "U:\\Sub\\a.txt");
    EXPECT_EQ(koz::drive_notation(host("Other").string()), "T:\\Other");
    // The path lies under neither T: nor U:, so it falls to C:, whose root is the host's root.
    EXPECT_EQ(koz::drive_notation("/etc/passwd"), "C:\\etc\\passwd");
}

TEST_F(Drives, NamesIgnoreLetterCaseButTheExactSpellingWins)
{
    write_host("Data/Report.TXT", "one");
    // These two names differ only in case, which makes a lookup without regard to case ambiguous
    // unless one of them is spelled exactly.
    write_host("Data/same.txt", "lower");
    write_host("Data/SAME.txt", "upper");
    std::string data = host("Data").string();
    EXPECT_EQ(koz::host_path("T:\\DATA\\REPORT.txt"), data + "/Report.TXT");
    EXPECT_EQ(koz::host_path("T:\\data\\SAME.txt"), data + "/SAME.txt");
    EXPECT_EQ(koz::host_path("T:\\data\\same.txt"), data + "/same.txt");
    EXPECT_EQ(koz::host_path("T:\\data\\Same.TXT"), data + "/Same.TXT") << "two candidates and no exact one: as given";
    EXPECT_EQ(koz::host_path("T:\\data\\New.txt"), data + "/New.txt") << "a new name keeps its case";
    // Both .. parts are swallowed at the root and the single dot is dropped, which leaves
    // \data\report.txt to be looked up.
    EXPECT_EQ(koz::host_path("T:\\..\\..\\data\\.\\report.txt"), data + "/Report.TXT") << "never above the root";
    EXPECT_EQ(koz::host_path("E:\\X"), "");
}

TEST_F(Drives, CurrentDirectoryPerDrive)
{
    std::filesystem::create_directories(host("One/Two"));
    // Both letters lead to the same folder, so the directories below are kept apart by the letter
    // and not by the folder.
    map_drives("T=" + m_root.string() + ",U=" + m_root.string());
    ASSERT_TRUE(koz::set_current_drive('T'));
    EXPECT_TRUE(koz::change_directory("\\one"));
    EXPECT_EQ(koz::current_directory('T'), "\\One") << "the host's spelling is kept";
    EXPECT_TRUE(koz::change_directory("two"));
    EXPECT_EQ(koz::current_directory('T'), "\\One\\Two");
    EXPECT_EQ(std::filesystem::current_path(), host("One/Two")) << "the host follows the current drive";
    EXPECT_TRUE(koz::change_directory(".."));
    EXPECT_EQ(koz::current_directory('T'), "\\One");
    // A refused change must leave the drive's directory as it was, which the next line checks.
    EXPECT_FALSE(koz::change_directory("missing"));
    EXPECT_EQ(koz::current_directory('T'), "\\One");
    EXPECT_TRUE(koz::change_directory("U:\\one\\two"));
    EXPECT_EQ(koz::current_drive(), 'T') << "another drive's directory changes, the current drive stays";
    EXPECT_EQ(koz::current_directory('U'), "\\One\\Two");
    // A letter without a backslash is relative to that drive's own directory: U:x.txt starts in
    // \One\Two, while y.txt starts in \One, where the current drive T: stands.
    EXPECT_EQ(koz::host_path("U:x.txt"), host("One/Two/x.txt").string());
    EXPECT_EQ(koz::host_path("y.txt"), host("One/y.txt").string());
}

TEST_F(Drives, ListingMatchesPatternsInNameOrder)
{
    write_host("b.plg", "");
    write_host("A.PLG", "");
    write_host("c.txt", "");
    std::filesystem::create_directories(host("sub.plg"));
    // 32 letters and .plg make 36 characters, so this name matches the pattern and is dropped for
    // its length alone. The folder sub.plg matches like a file.
    write_host(std::string(32, 'n') + ".plg", "");
    auto found = koz::list_directory(m_root.string(), "*.plg");
    ASSERT_EQ(found.size(), 3U) << "names over 31 characters are left out";
    EXPECT_EQ(found[0].name, "A.PLG");
    EXPECT_EQ(found[1].name, "b.plg");
    EXPECT_EQ(found[2].name, "sub.plg");
    EXPECT_TRUE(found[2].is_directory);
    EXPECT_FALSE(found[0].is_directory);
    // A folder that does not exist gives an empty list instead of an error.
    EXPECT_TRUE(koz::list_directory(host("missing").string(), "*").empty());
}

} // namespace

namespace {

// Answers for the device whether its medium is removable, so the result does not depend on the
// machine running the test. Only 8:16 does, which is /dev/sdb in the table below.
bool removable_8_16(unsigned major, unsigned minor) { return major == 8 && minor == 16; }

TEST(MountTable, KindsOfFileSystems)
{
    // The layout is that of /proc/self/mountinfo: the device number comes third, the mount point
    // fifth, and the file system's type follows the lone dash. One line has shared:1 before the
    // dash, so the type cannot be found by counting words from the left. The malformed last line
    // must not disturb the others.
    const std::string table = "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
                              "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                              "40 28 0:50 / /srv/share rw shared:1 - nfs4 server:/export rw\n"
                              "41 28 0:51 / /mnt/smb rw - cifs //host/share rw\n"
                              "42 28 0:52 / /mnt/ssh rw - fuse.sshfs me@host: rw\n"
                              "43 28 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
                              "44 28 11:1 / /media/dvd ro - udf /dev/sr1 ro\n"
                              "45 28 8:16 / /media/stick rw - vfat /dev/sdb rw\n"
                              "46 45 0:53 / /media/stick/net rw - 9p share rw\n"
                              "47 28 8:0 / /media/my\\040disk rw - ext4 /dev/sda rw\n"
                              "broken line\n";
    struct Case {
        const char *path;
        char letter;
        koz::DriveKind kind;
    };
    // The same stick is a floppy under A: and a removable drive under F:. The path with a blank
    // matches the entry written my\040disk, so the octal escape has to be undone before the
    // comparison.
    const Case cases[] = {
        { "/home/user", 'C', koz::DriveKind::fixed },
        { "/srv/share/docs", 'N', koz::DriveKind::network },
        { "/srv/shared", 'N', koz::DriveKind::fixed }, // a prefix of a name is not inside
        { "/mnt/smb", 'S', koz::DriveKind::network },
        { "/mnt/ssh/x", 'S', koz::DriveKind::network },
        { "/media/cdrom", 'D', koz::DriveKind::cdrom },
        { "/media/dvd/video", 'E', koz::DriveKind::cdrom },
        { "/media/stick", 'A', koz::DriveKind::floppy },
        { "/media/stick", 'F', koz::DriveKind::removable },
        { "/media/stick/net/a", 'F', koz::DriveKind::network }, // the longest mount point decides
        { "/media/my disk/a", 'G', koz::DriveKind::fixed },
    };
    for (const Case &c : cases)
        EXPECT_EQ(koz::classify_mount(table, c.path, c.letter, removable_8_16), c.kind) << c.path;
    // Without a mount point that holds the path there is no kind: the first table is empty, and
    // the second covers /srv but not /home.
    EXPECT_EQ(koz::classify_mount("", "/x", 'C', removable_8_16), koz::DriveKind::none);
    EXPECT_EQ(koz::classify_mount("40 28 0:50 / /srv rw - nfs x rw\n", "/home", 'C', nullptr), koz::DriveKind::none);
}

} // namespace
