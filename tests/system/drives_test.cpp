#include "temp_drive.h"

#include <filesystem>

namespace {

using Drives = TempDrive;

TEST_F(Drives, TableFromTheEnvironment)
{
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

TEST_F(Drives, StartsOnTheDriveThatHoldsTheWorkingDirectory)
{
    std::filesystem::create_directories(host("Work/Sub"));
    std::filesystem::current_path(host("Work/Sub"));
    map_drives("T=" + m_root.string() + ",U=" + host("Work").string());
    EXPECT_EQ(koz::current_drive(), 'U') << "the longest match wins";
    EXPECT_EQ(koz::current_directory('U'), "\\Sub");
    EXPECT_EQ(koz::current_directory('T'), "\\");
    EXPECT_EQ(koz::drive_notation(host("Work/Sub/a.txt").string()), "U:\\Sub\\a.txt");
    EXPECT_EQ(koz::drive_notation(host("Other").string()), "T:\\Other");
    EXPECT_EQ(koz::drive_notation("/etc/passwd"), "C:\\etc\\passwd");
}

TEST_F(Drives, NamesIgnoreLetterCaseButTheExactSpellingWins)
{
    write_host("Data/Report.TXT", "one");
    write_host("Data/same.txt", "lower");
    write_host("Data/SAME.txt", "upper");
    std::string data = host("Data").string();
    EXPECT_EQ(koz::host_path("T:\\DATA\\REPORT.txt"), data + "/Report.TXT");
    EXPECT_EQ(koz::host_path("T:\\data\\SAME.txt"), data + "/SAME.txt");
    EXPECT_EQ(koz::host_path("T:\\data\\same.txt"), data + "/same.txt");
    EXPECT_EQ(koz::host_path("T:\\data\\Same.TXT"), data + "/Same.TXT") << "two candidates and no exact one: as given";
    EXPECT_EQ(koz::host_path("T:\\data\\New.txt"), data + "/New.txt") << "a new name keeps its case";
    EXPECT_EQ(koz::host_path("T:\\..\\..\\data\\.\\report.txt"), data + "/Report.TXT") << "never above the root";
    EXPECT_EQ(koz::host_path("E:\\X"), "");
}

TEST_F(Drives, CurrentDirectoryPerDrive)
{
    std::filesystem::create_directories(host("One/Two"));
    map_drives("T=" + m_root.string() + ",U=" + m_root.string());
    ASSERT_TRUE(koz::set_current_drive('T'));
    EXPECT_TRUE(koz::change_directory("\\one"));
    EXPECT_EQ(koz::current_directory('T'), "\\One") << "the host's spelling is kept";
    EXPECT_TRUE(koz::change_directory("two"));
    EXPECT_EQ(koz::current_directory('T'), "\\One\\Two");
    EXPECT_EQ(std::filesystem::current_path(), host("One/Two")) << "the host follows the current drive";
    EXPECT_TRUE(koz::change_directory(".."));
    EXPECT_EQ(koz::current_directory('T'), "\\One");
    EXPECT_FALSE(koz::change_directory("missing"));
    EXPECT_EQ(koz::current_directory('T'), "\\One");
    EXPECT_TRUE(koz::change_directory("U:\\one\\two"));
    EXPECT_EQ(koz::current_drive(), 'T') << "another drive's directory changes, the current drive stays";
    EXPECT_EQ(koz::current_directory('U'), "\\One\\Two");
    EXPECT_EQ(koz::host_path("U:x.txt"), host("One/Two/x.txt").string());
    EXPECT_EQ(koz::host_path("y.txt"), host("One/y.txt").string());
}

TEST_F(Drives, ListingMatchesPatternsInNameOrder)
{
    write_host("b.plg", "");
    write_host("A.PLG", "");
    write_host("c.txt", "");
    std::filesystem::create_directories(host("sub.plg"));
    write_host(std::string(32, 'n') + ".plg", "");
    auto found = koz::list_directory(m_root.string(), "*.plg");
    ASSERT_EQ(found.size(), 3U) << "names over 31 characters are left out";
    EXPECT_EQ(found[0].name, "A.PLG");
    EXPECT_EQ(found[1].name, "b.plg");
    EXPECT_EQ(found[2].name, "sub.plg");
    EXPECT_TRUE(found[2].is_directory);
    EXPECT_FALSE(found[0].is_directory);
    EXPECT_TRUE(koz::list_directory(host("missing").string(), "*").empty());
}

} // namespace
