/*
 * Takes TFILE through its life on the fixture's temporary drive: opening modes, positions, reading
 * and writing, access levels, renaming, copying, deleting and the limits on names. A TFILE is tied
 * to a name, a directory and a drive; unless SECURE holds the file open, operations open it by
 * that name again, so a file renamed behind its back is lost to it. Many results are checked from
 * two sides, by the object's own answers and by looking at the host's file.
 */
#include "temp_drive.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using File = TempDrive;

TEST_F(File, OpenModes)
{
    write_host("Data/old.txt", "old content");
    TPATH data("\\DATA\\");
    TDISK disk("T:");
    struct Case {
        const char *name;
        TFILEOPEN mode;
        bool opened, created;
        const char *content; // what the file holds afterwards, null for none
    };
    // The rows run in order on the same folder, so old.txt must keep its content until
    // CREATEREPLACE empties it in the seventh row. CREATED is also true there, although the file
    // existed before.
    const Case cases[] = {
        { "missing.txt", OPENEXISTING, false, false, nullptr },
        { "old.txt", OPENEXISTING, true, false, "old content" },
        { "old.txt", OPENORCREATE, true, false, "old content" },
        { "new1.txt", OPENORCREATE, true, true, "" },
        { "old.txt", CREATENEW, false, false, "old content" },
        { "new3.txt", CREATENEW, true, true, "" },
        { "old.txt", CREATEREPLACE, true, true, "" },
        { "NOEXTENSION", CREATEREPLACE, false, false, nullptr },
    };
    for (const Case &c : cases) {
        TFILE file(c.name, &data, &disk, c.mode);
        EXPECT_EQ(static_cast<bool>(file.OPENED()), c.opened) << c.name << " mode " << c.mode;
        EXPECT_EQ(static_cast<bool>(file.CREATED()), c.created) << c.name << " mode " << c.mode;
        if (c.content != nullptr) {
            EXPECT_EQ(read_host(std::string("Data/") + c.name), c.content) << c.name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(host("Data/missing.txt")));
    EXPECT_FALSE(std::filesystem::exists(host("Data/NOEXTENSION"))) << "a name without extension names no file";
}

TEST_F(File, NameDirectoryAndDrive)
{
    write_host("Data/a.txt", "a");
    TPATH data("\\DATA\\");
    ASSERT_TRUE(data.MOUNT());
    TFILE current("C:\\ELSEWHERE\\A.TXT", nullptr, nullptr, OPENEXISTING);
    EXPECT_TRUE(current.OPENED()) << "drive and directory in the name are ignored; the current ones are used";
    char name[32] = "";
    TPATH path(nullptr);
    TDISK disk(nullptr);
    // The call fills in the path and the disk, which then serve as the place to search for
    // FILEEXISTS below. The path comes back as Data, in the host's spelling, although DATA was
    // mounted.
    EXPECT_TRUE(current.GETFILEIDENTIFIERS(name, &path, &disk));
    EXPECT_STREQ(name, "A.TXT");
    char text[128] = "";
    path.GETPATH(text);
    EXPECT_STREQ(text, "\\Data\\");
    disk.GETDISK(text);
    EXPECT_STREQ(text, "T:");
    EXPECT_TRUE(TFILE::FILEEXISTS("A.TXT", &path, &disk));
    EXPECT_FALSE(TFILE::FILEEXISTS("B.TXT", &path, &disk));
    TPATH missing("\\MISSING\\");
    EXPECT_FALSE(TFILE::FILEEXISTS("A.TXT", &missing, &disk));
}

TEST_F(File, PositionsClampToTheLength)
{
    write_host("f.bin", std::string(100, 'x'));
    TFILE file("f.bin", nullptr, nullptr, OPENEXISTING);
    ASSERT_EQ(file.GETFILELENGTH(), 100);
    struct Case {
        long start, offset;
        TFROMWHERE from;
        long position;
    };
    // FROMEND counts backwards: 10 from the end of 100 bytes is position 90, and -5 would be 105
    // and is cut to 100. FROMCURRENT adds to the start value: 50 - 80 is -30 and is cut to 0.
    const Case cases[] = {
        { 0, -10, FROMSTART, 0 },
        { 0, 30, FROMSTART, 30 },
        { 0, 300, FROMSTART, 100 },
        { 0, 10, FROMEND, 90 },
        { 0, -5, FROMEND, 100 },
        { 0, 500, FROMEND, 0 },
        { 50, 500, FROMCURRENT, 100 },
        { 50, -20, FROMCURRENT, 30 },
        { 50, -80, FROMCURRENT, 0 },
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(file.SETFILEPOS(c.start, FROMSTART));
        EXPECT_TRUE(file.SETFILEPOS(c.offset, c.from));
        EXPECT_EQ(file.GETFILEPOS(), c.position) << c.start << " " << c.offset << " from " << c.from;
    }
    TFILE unnamed("NOEXT", nullptr, nullptr, OPENEXISTING);
    EXPECT_FALSE(unnamed.SETFILEPOS(0, FROMSTART));
}

TEST_F(File, ReadPastTheEndFillsZeros)
{
    std::string bytes(100, '\0');
    for (int i = 0; i < 100; ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    write_host("f.bin", bytes);
    TFILE file("f.bin", nullptr, nullptr, OPENEXISTING);
    // Four of the 100 bytes remain from here. The read of eight delivers them, fills the rest with
    // zeros and still succeeds, and it moves the position by the full eight to 104. That is past
    // the end, so the next read fails.
    ASSERT_TRUE(file.SETFILEPOS(96, FROMSTART));
    std::array<char, 8> out {};
    out.fill('?');
    EXPECT_TRUE(file.READ(out.data(), 8));
    EXPECT_EQ(std::string(out.data(), 8), bytes.substr(96, 4) + std::string(4, '\0'));
    EXPECT_EQ(file.GETFILEPOS(), 104);
    out.fill('?');
    EXPECT_FALSE(file.READ(out.data(), 8)) << "a read that starts past the end fails";
    EXPECT_EQ(std::string(out.data(), 8), std::string(8, '\0')) << "and leaves a zeroed buffer";
    EXPECT_FALSE(file.READ(nullptr, 8));
    EXPECT_FALSE(file.READ(out.data(), -1));

    // Large reads go in pieces and land whole.
    std::string big(40000, '\0');
    // The pattern repeats every 256 bytes, so a piece that landed shifted by any other distance
    // would show in the comparison.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    write_host("big.bin", big);
    TFILE large("big.bin", nullptr, nullptr, OPENEXISTING);
    TMEMBLOCK block;
    // Without a length the whole file is read, and the block takes on the file's size.
    EXPECT_TRUE(large.READ(block));
    ASSERT_EQ(block.GETMEMLENGTH(), 40000);
    EXPECT_EQ(std::memcmp(block.PTR(0), big.data(), big.size()), 0);
}

TEST_F(File, WriteNumbersAndLength)
{
    TFILE file("n.bin", nullptr, nullptr, CREATEREPLACE);
    ASSERT_TRUE(file.CREATED());
    EXPECT_TRUE(file.WRITESHORT(0x1234));
    // A long is stored in four bytes even where the host's type is wider, so the position below is
    // 2 + 4 + 3 = 9. Reading it back has to extend the sign to give -2 again.
    EXPECT_TRUE(file.WRITELONG(-2));
    EXPECT_TRUE(file.WRITE("end", 3));
    EXPECT_EQ(file.GETFILEPOS(), 9);
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit that
    // follows: joined up, \xFE would swallow the e of "end".
    EXPECT_EQ(read_host("n.bin"),
        std::string("\x12\x34\xFF\xFF\xFF\xFE"
                    "end",
            9))
        << "typed numbers are big-endian";
    ASSERT_TRUE(file.SETFILEPOS(0, FROMSTART));
    short s = 0;
    long l = 0;
    EXPECT_TRUE(file.READSHORT(&s));
    EXPECT_TRUE(file.READLONG(&l));
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(l, -2);

    // The two reads left the position at 6, so cutting the file to four bytes has to pull it back.
    EXPECT_TRUE(file.SETFILELENGTH(4));
    EXPECT_EQ(file.GETFILEPOS(), 4) << "a position beyond the new length moves to it";
    EXPECT_EQ(file.GETFILELENGTH(), 4);
    EXPECT_FALSE(file.SETFILELENGTH(-1));
    EXPECT_TRUE(file.CLEAR());
    EXPECT_EQ(file.GETFILELENGTH(), 0);
    EXPECT_EQ(read_host("n.bin"), "");
}

TEST_F(File, AccessRefusals)
{
    write_host("a.txt", "abc");
    TFILE file("a.txt", nullptr, nullptr, OPENEXISTING);
    // SETACCESS returns the level that was in force before, so the second call answers with
    // FILENOREAD. That level stops reading and copying; FILEREADONLY stops writing, changing the
    // length, renaming and deleting, while reading works again.
    EXPECT_EQ(file.SETACCESS(FILENOREAD), FILEREADWRITE);
    char out[4] = "";
    EXPECT_FALSE(file.READ(out, 3));
    TPATH here;
    TDISK disk;
    EXPECT_FALSE(file.COPY("b.txt", here, disk));
    EXPECT_EQ(file.SETACCESS(FILEREADONLY), FILENOREAD);
    EXPECT_TRUE(file.READ(out, 3));
    EXPECT_FALSE(file.WRITE("x", 1));
    EXPECT_FALSE(file.SETFILELENGTH(0));
    EXPECT_FALSE(file.RENAME("b.txt"));
    EXPECT_FALSE(file.DELETE());
    EXPECT_EQ(read_host("a.txt"), "abc");
}

// Opens a file that the host lets this process only read, and reports
// through the exit code what TFILE made of it: 0 when the access became 1
// and a write was refused.
int read_only_probe()
{
    TFILE file("locked.txt", nullptr, nullptr, OPENEXISTING);
    // Each failing step has its own number, because an expectation that failed inside a forked
    // child would not reach the parent's test result.
    if (!file.OPENED() || file.GETACCESS() != FILEREADONLY)
        return 1;
    if (file.WRITE("x", 1) || file.SETFILELENGTH(0))
        return 2;
    char out[7] = "";
    return file.READ(out, 6) && std::strcmp(out, "locked") == 0 ? 0 : 3;
}

TEST_F(File, ReadOnlyFileGetsAccessOne)
{
    write_host("locked.txt", "locked");
    ASSERT_EQ(chmod(host("locked.txt").c_str(), 0444), 0);
    if (geteuid() != 0) {
        EXPECT_EQ(read_only_probe(), 0);
        return;
    }
    // The superuser may write any file, so the check runs as nobody.
    ASSERT_EQ(chmod(m_root.c_str(), 0755), 0);
    // The superuser's rights are given up in a child because setuid cannot be undone there, and
    // the parent still needs them for the tests that follow. The folder was opened to others just
    // before, so that the child can reach the file.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first: after setuid the process may no longer change it. _exit
        // ends the child without running exit handlers or flushing output buffers copied from the
        // parent.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(9);
        _exit(read_only_probe());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only for a child that ended by itself, so this is asserted
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_host("locked.txt"), "locked");
}

TEST_F(File, SecuredFileStaysOpen)
{
    TFILE file("s.txt", nullptr, nullptr, CREATEREPLACE);
    // Securing is a state and not a counter: releasing a file that is not secured fails, a second
    // SECURE is refused, and one UNSECURE lets go.
    EXPECT_FALSE(file.UNSECURE());
    EXPECT_TRUE(file.SECURE());
    EXPECT_FALSE(file.SECURE());
    // Removing the name does not close an open handle: writes still land.
    std::filesystem::rename(host("s.txt"), host("moved.txt"));
    EXPECT_TRUE(file.WRITE("kept", 4));
    EXPECT_EQ(file.GETFILELENGTH(), 4);
    EXPECT_TRUE(file.UNSECURE());
    EXPECT_EQ(read_host("moved.txt"), "kept");
    EXPECT_FALSE(file.WRITE("x", 1)) << "unsecured, it opens by name again";
}

TEST_F(File, RenameDeleteDateAndCopy)
{
    write_host("Data/a.txt", "payload");
    std::filesystem::create_directories(host("Out"));
    TPATH data("\\DATA\\");
    TFILE file("a.txt", &data, nullptr, OPENEXISTING);
    EXPECT_TRUE(file.RENAME("b.txt"));
    EXPECT_TRUE(std::filesystem::exists(host("Data/b.txt")));
    char name[32] = "";
    file.GETFILEIDENTIFIERS(name, nullptr, nullptr);
    EXPECT_STREQ(name, "b.txt");

    // The sum is an odd number of seconds, so a stamp rounded to steps of two seconds would not
    // compare equal.
    const long stamp = 725846400 + 86400 * 365 + 17;
    EXPECT_TRUE(file.SETFILEDATE(stamp));
    EXPECT_EQ(file.GETFILEDATE(), stamp);
    TPATH out("\\OUT\\");
    TDISK disk("T:");
    EXPECT_TRUE(file.COPY("c.txt", out, disk));
    EXPECT_EQ(read_host("Out/c.txt"), "payload");
    TFILE copy("c.txt", &out, &disk, OPENEXISTING);
    EXPECT_EQ(copy.GETFILEDATE(), stamp) << "the copy keeps the time stamp";
    // B.TXT finds the source b.txt itself, and replacing that as the target would destroy the
    // content to be copied.
    EXPECT_FALSE(file.COPY("B.TXT", data, disk)) << "never onto itself";
    EXPECT_EQ(read_host("Data/b.txt"), "payload");
    EXPECT_FALSE(file.COPY("", out, disk));

    // Deleting also makes the object forget its name, so the position reads 0 and a second DELETE
    // is refused.
    EXPECT_TRUE(file.DELETE());
    EXPECT_FALSE(std::filesystem::exists(host("Data/b.txt")));
    EXPECT_EQ(file.GETFILEPOS(), 0);
    EXPECT_FALSE(file.GETFILEIDENTIFIERS(name, nullptr, nullptr)) << "the name is gone";
    EXPECT_FALSE(file.DELETE());
}

} // namespace

namespace {

TEST_F(File, NamesTooLongToKeepNameNoFile)
{
    // 31 characters and a zero fill the 32-byte buffers that names are read into. A longer name is
    // refused as a whole, since cutting it would reach a different file.
    const std::string fits = std::string(27, 'f') + ".txt"; // 31 characters
    const std::string too_long = std::string(28, 'g') + ".txt"; // 32
    TFILE kept(fits.c_str(), nullptr, nullptr, CREATEREPLACE);
    EXPECT_TRUE(kept.CREATED());
    EXPECT_TRUE(std::filesystem::exists(host(fits)));
    TFILE refused(too_long.c_str(), nullptr, nullptr, CREATEREPLACE);
    EXPECT_FALSE(refused.CREATED());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_root), std::filesystem::directory_iterator()), 1)
        << "no file named by the first 31 characters";
    EXPECT_FALSE(kept.RENAME(too_long.c_str()));
    EXPECT_TRUE(std::filesystem::exists(host(fits)));
}

TEST_F(File, PathsTooLongToKeepNameNoDirectory)
{
    const std::string deep = "\\" + std::string(120, 'd') + "\\sub\\"; // 126 characters
    TPATH fits(deep.c_str());
    char out[128] = "";
    fits.GETPATH(out);
    EXPECT_EQ(std::string(out), deep);
    TPATH longer((deep + "more\\").c_str());
    longer.GETPATH(out);
    EXPECT_STREQ(out, "") << "not cut to its first 127 characters";
    EXPECT_FALSE(longer.MOUNT());
    ASSERT_TRUE(fits.CREATE());
    ASSERT_TRUE(koz::change_directory(deep.substr(0, deep.size() - 1)));
    // Short by itself, but 126 characters of current directory and these 11 make 137.
    TPATH relative("and\\deeper\\");
    relative.GETPATH(out);
    EXPECT_STREQ(out, "") << "joined with the current directory it is too long";
    // The path came out empty, which must not be taken for the current directory: nothing may be
    // created.
    TFILE file("x.txt", &longer, nullptr, CREATEREPLACE);
    EXPECT_FALSE(file.CREATED());
}

} // namespace

namespace {

TEST_F(File, LetterCaseOfNames)
{
    write_host("Mixed.txt", "mixed");
    write_host("twin.txt", "lower");
    write_host("TWIN.TXT", "upper");
    struct Case {
        const char *name;
        const char *content; // null: the file does not open
    };
    const Case cases[] = {
        { "MIXED.TXT", "mixed" }, { "mixed.txt", "mixed" }, { "twin.txt", "lower" }, { "TWIN.TXT", "upper" },
        { "Twin.txt", nullptr }, // two candidates, neither exact
    };
    for (const Case &c : cases) {
        // OPENEXISTING makes the ambiguous name fail: it matches both twins, is kept as given, and
        // no file has exactly that spelling.
        TFILE file(c.name, nullptr, nullptr, OPENEXISTING);
        EXPECT_EQ(static_cast<bool>(file.OPENED()), c.content != nullptr) << c.name;
        char out[8] = "";
        if (c.content != nullptr) {
            // The expected texts all have five letters, and the zeroed buffer supplies the
            // terminator.
            EXPECT_TRUE(file.READ(out, 5));
            EXPECT_STREQ(out, c.content) << c.name;
        }
    }
    TFILE created("New.TXT", nullptr, nullptr, CREATEREPLACE);
    EXPECT_TRUE(std::filesystem::exists(host("New.TXT"))) << "a new file keeps the case given";
}

} // namespace
