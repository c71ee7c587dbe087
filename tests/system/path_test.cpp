/*
 * Checks how TPATH stores a directory, makes it current, creates it, searches it and handles the
 * files in it. The tests build a tree through host() and write_host(), name it with backslash
 * paths, often in another letter case, and compare the answers with what the host file system
 * holds. Every test starts with an empty folder as drive T:, which is also the current drive. The
 * current directory is shared by the whole process, so relative paths and the checks after MOUNT()
 * depend on the calls made before them.
 */
#include "temp_drive.h"

#include <filesystem>
#include <set>
#include <string>

namespace {

using Path = TempDrive;

std::string text_of(TPATH &path)
{
    // The "?" differs from the empty string an empty path yields, so a GETPATH that leaves the
    // buffer alone is noticed.
    char out[128] = "?";
    EXPECT_TRUE(path.GETPATH(out));
    return out;
}

TEST_F(Path, SetPathForms)
{
    std::filesystem::create_directories(host("WORK"));
    // Must come before any TPATH is built: the relative forms below are completed from the current
    // directory, as "SUB" becomes "\WORK\SUB\".
    ASSERT_TRUE(koz::change_directory("\\WORK"));
    struct Case {
        const char *path;
        const char *stored;
    };
    // A last part with an extension is taken as a file name and dropped, so "SUB\X.TXT" and "SUB"
    // both give "\WORK\SUB\". The drive letter never shows in the result.
    const Case cases[] = {
        { "C:\\DATA", "\\DATA\\" },
        { "C:\\DATA\\X.TXT", "\\DATA\\" },
        { "\\DATA\\LETTERS\\", "\\DATA\\LETTERS\\" },
        { "SUB", "\\WORK\\SUB\\" },
        { "SUB\\X.TXT", "\\WORK\\SUB\\" },
        { "X.TXT", "\\WORK\\" },
        { "T:SUB", "\\WORK\\SUB\\" },
        { "\\", "\\" },
    };
    for (const Case &c : cases) {
        TPATH path(c.path);
        EXPECT_EQ(text_of(path), c.stored) << c.path;
    }
    // A null pointer gives an empty path, while the default constructor further down takes the
    // current directory.
    TPATH empty(nullptr);
    EXPECT_EQ(text_of(empty), "");
    EXPECT_FALSE(empty.GETPATH(nullptr));
    TPATH current;
    EXPECT_EQ(text_of(current), "\\WORK\\");
}

TEST_F(Path, MountMakesTheDirectoryCurrentAndTheRootStays)
{
    std::filesystem::create_directories(host("Data/Letters"));
    TPATH letters("\\DATA\\LETTERS\\");
    EXPECT_TRUE(letters.MOUNT());
    // The drive reports the spelling found on the host, whereas the TPATH goes on returning the
    // text it was given.
    EXPECT_EQ(koz::current_directory('T'), "\\Data\\Letters");
    EXPECT_EQ(text_of(letters), "\\DATA\\LETTERS\\") << "the closing backslash comes back";
    TPATH root("\\");
    EXPECT_TRUE(root.MOUNT());
    EXPECT_EQ(text_of(root), "\\");
    EXPECT_EQ(koz::current_directory('T'), "\\");
    // The root is current at this point, so the last check shows that a failed MOUNT does not move
    // the current directory.
    TPATH missing("\\NOWHERE\\");
    EXPECT_FALSE(missing.MOUNT());
    EXPECT_EQ(koz::current_directory('T'), "\\");
}

TEST_F(Path, CreateMakesEveryMissingDirectory)
{
    std::filesystem::create_directories(host("Have"));
    TPATH deep("\\have\\New\\Deeper\\");
    EXPECT_TRUE(deep.CREATE());
    EXPECT_TRUE(std::filesystem::is_directory(host("Have/New/Deeper"))) << "existing parts keep their spelling, new ones get the given one";
    EXPECT_EQ(koz::current_directory('T'), "\\Have\\New\\Deeper") << "the last one is left current";
    EXPECT_TRUE(deep.CREATE()) << "all present: still 1";
    // An empty path has nothing to create, which counts as success.
    TPATH empty(nullptr);
    EXPECT_TRUE(empty.CREATE());
    write_host("Blocked", "a file where a directory should go");
    TPATH blocked("\\Blocked\\Sub\\");
    EXPECT_FALSE(blocked.CREATE());
}

TEST_F(Path, FindFirstAndNext)
{
    std::filesystem::create_directories(host("Only"));
    TPATH only("\\ONLY\\");
    char out[32] = "";
    EXPECT_EQ(only.FINDFIRST("*.*", out), FINDNOTHING) << "only . and ..";
    EXPECT_EQ(only.FINDNEXT(out), FINDNOTHING) << "no search is active";

    // Names starting with a dot are not reported: .hidden.plg fits "*.plg" but is in neither
    // expected set. Extensions match without regard to case, and a directory called Folder.plg is
    // found like a file, told apart only by the result type.
    write_host("Plugins/spell.plg", "");
    write_host("Plugins/Query.PLG", "");
    write_host("Plugins/readme.txt", "");
    write_host("Plugins/.hidden.plg", "");
    std::filesystem::create_directories(host("Plugins/Folder"));
    std::filesystem::create_directories(host("Plugins/Folder.plg"));
    TPATH plugins("\\plugins\\");
    std::set<std::string> files;
    std::set<std::string> directories;
    for (TFINDFILETYPE found = plugins.FINDFIRST("*.plg", out); found != FINDNOTHING; found = plugins.FINDNEXT(out))
        (found == FINDFILE ? files : directories).insert(out);
    EXPECT_EQ(files, (std::set<std::string> { "Query.PLG", "spell.plg" }));
    EXPECT_EQ(directories, (std::set<std::string> { "Folder.plg" }));

    // "*." matches names without an extension, so Folder is found and Folder.plg is not.
    EXPECT_EQ(plugins.FINDFIRST("*.", out), FINDDIRECTORY);
    EXPECT_STREQ(out, "Folder");
    EXPECT_EQ(plugins.FINDNEXT(out), FINDNOTHING);
    // The name readme has six letters: five question marks cannot cover it, six can.
    EXPECT_EQ(plugins.FINDFIRST("?????.txt", out), FINDNOTHING);
    EXPECT_EQ(plugins.FINDFIRST("??????.txt", out), FINDFILE);
    EXPECT_STREQ(out, "readme.txt");

    // Names come in byte order: Folder.plg, Query.PLG, spell.plg. The assignment takes over the
    // position after Folder.plg, and from then on each object advances by itself, so both return
    // Query.PLG next.
    EXPECT_EQ(plugins.FINDFIRST("*.plg", out), FINDDIRECTORY);
    TPATH copy;
    copy = plugins;
    EXPECT_EQ(copy.FINDNEXT(out), FINDFILE) << "a copy continues the search";
    EXPECT_STREQ(out, "Query.PLG");
    EXPECT_EQ(plugins.FINDNEXT(out), FINDFILE);
    EXPECT_STREQ(out, "Query.PLG");

    TPATH missing("\\MISSING\\");
    EXPECT_EQ(missing.FINDFIRST("*", out), FINDNOTHING);
}

TEST_F(Path, SubdirectoriesWithoutExtensionAreCounted)
{
    std::filesystem::create_directories(host("Top/One"));
    std::filesystem::create_directories(host("Top/Two"));
    std::filesystem::create_directories(host("Top/Three.d"));
    std::filesystem::create_directories(host("Top/.git"));
    write_host("Top/file", "");
    TPATH top("\\TOP\\");
    char out[32] = "";
    // The order is One, Three.d, Two. Counting runs between two steps of this search, and the
    // following FINDNEXT must still give Three.d. The count of 2 is One and Two; .git and the
    // plain file are left out.
    ASSERT_EQ(top.FINDFIRST("*", out), FINDDIRECTORY);
    EXPECT_STREQ(out, "One") << "in byte order of the names";
    EXPECT_EQ(top.NUMBEROFSUBDIRECTORIES(), 2) << "\"*.\" does not see Three.d";
    EXPECT_TRUE(top.HASSUBDIRECTORIES());
    EXPECT_EQ(top.FINDNEXT(out), FINDDIRECTORY) << "an open search is undisturbed";
    EXPECT_STREQ(out, "Three.d");
    TPATH one("\\TOP\\ONE\\");
    EXPECT_FALSE(one.HASSUBDIRECTORIES());
    EXPECT_EQ(one.NUMBEROFSUBDIRECTORIES(), 0);
    TPATH missing("\\MISSING\\");
    EXPECT_EQ(missing.NUMBEROFSUBDIRECTORIES(), 0);
}

TEST_F(Path, FileExistsDeleteAndCopy)
{
    write_host("Src/Letter.txt", "Dear reader");
    std::filesystem::create_directories(host("Dst"));
    TPATH src("\\SRC\\");
    EXPECT_TRUE(src.FILEEXISTS("LETTER.TXT"));
    EXPECT_TRUE(src.FILEEXISTS("C:\\ELSEWHERE\\letter.txt")) << "only name and extension count";
    EXPECT_FALSE(src.FILEEXISTS("other.txt"));
    TPATH missing("\\MISSING\\");
    EXPECT_FALSE(missing.FILEEXISTS("letter.txt")) << "a path that cannot be mounted has no files";

    // With the source dated 50 hours back, a copy stamped with the present time would be off by
    // 180000 seconds. The cast to whole seconds ignores smaller differences.
    std::filesystem::last_write_time(host("Src/Letter.txt"), std::filesystem::file_time_type::clock::now() - std::chrono::hours(50));
    TPATH dst("\\DST\\");
    TDISK disk("T:");
    EXPECT_TRUE(src.COPY("letter.txt", "Copy.txt", dst, disk));
    EXPECT_EQ(read_host("Dst/Copy.txt"), "Dear reader");
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(
                  std::filesystem::last_write_time(host("Dst/Copy.txt")) - std::filesystem::last_write_time(host("Src/Letter.txt"))),
        std::chrono::seconds(0))
        << "the copy keeps the time stamp";
    // The names differ only in case and mean the same file. Reading it afterwards shows that the
    // refusal came before the contents were touched.
    EXPECT_FALSE(src.COPY("letter.txt", "LETTER.TXT", src, disk)) << "never onto itself";
    EXPECT_EQ(read_host("Src/Letter.txt"), "Dear reader");
    EXPECT_FALSE(src.COPY("none.txt", "x.txt", dst, disk));
    EXPECT_FALSE(src.COPY("", "x.txt", dst, disk));

    EXPECT_TRUE(dst.DELETE("COPY.TXT"));
    EXPECT_FALSE(std::filesystem::exists(host("Dst/Copy.txt")));
    EXPECT_FALSE(dst.DELETE("COPY.TXT"));
    EXPECT_FALSE(dst.DELETE(""));
}

} // namespace
