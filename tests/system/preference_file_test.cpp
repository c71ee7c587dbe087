/*
 * Checks that TPREFERENCEFILE reads and changes single entries of an INI file and leaves the
 * remaining text as it was. Most tests write through the object and then compare the raw bytes on
 * the host, so line ends and blanks count too. Array items are ordinary entries with the index in
 * the key. Simultaneous and failing writes run in forked children, which are judged by their exit
 * status and by the file they leave behind.
 */
#include "temp_drive.h"

#include "system/profile.h"

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Preferences = TempDrive;

TEST_F(Preferences, EntriesKeepTheRestOfTheFile)
{
    // Font stands in two sections and Left only in a foreign one, so a lookup that ignored section
    // borders would be noticed. The CRLF line ends must survive every change.
    const std::string before = "; settings of the editor\r\n"
                               "[Window]\r\n"
                               "Left=10\r\n"
                               "\r\n"
                               "[preferences]\r\n"
                               "  Font = Times New Roman  \r\n"
                               "; the last files\r\n"
                               "Count=2\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "Font=Courier\r\n";
    write_host("App/editor.ini", before);
    TPATH app("\\APP\\");
    TDISK disk("T:");
    TPREFERENCEFILE prefs("editor.ini", &disk, &app);
    EXPECT_STREQ(prefs.file_path(), "T:\\APP\\editor.ini");

    char out[64] = "?";
    EXPECT_EQ(prefs.GETSTRING("FONT", out, sizeof out), 15) << "keys ignore case, blanks around values go";
    EXPECT_STREQ(out, "Times New Roman");
    // Six bytes hold five characters and the terminator, and the result is the length actually
    // stored.
    EXPECT_EQ(prefs.GETSTRING("font", out, 6), 5) << "at most size bytes with the terminator";
    EXPECT_STREQ(out, "Times");
    EXPECT_EQ(prefs.GETSTRING("Left", out, sizeof out), 0) << "another section's entry is not seen";
    EXPECT_STREQ(out, "");
    EXPECT_EQ(prefs.GETINT("count"), 2);
    EXPECT_EQ(prefs.GETINT("missing"), 0);

    // Replacing keeps the text up to the equals sign, so "  Font =" retains its blanks and
    // spelling and only the value changes. The new Size entry goes after the section's last filled
    // line, ahead of the blank line that separates it from [Other].
    prefs.PUTSTRING("font", "Arial");
    prefs.PUTINT("Size", -12);
    prefs.REMOVEITEM("COUNT");
    EXPECT_EQ(prefs.GETINT("size"), -12);
    EXPECT_EQ(read_host("App/editor.ini"),
        "; settings of the editor\r\n"
        "[Window]\r\n"
        "Left=10\r\n"
        "\r\n"
        "[preferences]\r\n"
        "  Font =Arial\r\n"
        "; the last files\r\n"
        "Size=-12\r\n"
        "\r\n"
        "[Other]\r\n"
        "Font=Courier\r\n");
    // Removing a key that is not there must leave the other entries readable; "-12" has 3
    // characters.
    prefs.REMOVEITEM("never there");
    EXPECT_EQ(prefs.GETSTRING("size", out, sizeof out), 3);
}

TEST_F(Preferences, NewFileAndHostileText)
{
    TPATH root("\\");
    TDISK disk("T:");
    TPREFERENCEFILE prefs("new.ini", &disk, &root);
    prefs.REMOVEITEM("x");
    EXPECT_FALSE(std::filesystem::exists(host("new.ini"))) << "removing from no file writes none";
    // Each CR and LF is stored as one blank, so "\r\n" leaves two blanks before [Evil] and "\n"
    // leaves one before key=1.
    prefs.PUTSTRING("Name", "one\r\n[Evil]\nkey=1");
    // Neither of these two keys is written. In the file, "a=b=x" would read as key a, and a line
    // starting with "[Evil]" would look like a section header.
    prefs.PUTSTRING("a=b", "x");
    prefs.PUTSTRING("[Evil]", "x");
    EXPECT_EQ(read_host("new.ini"), "[Preferences]\nName=one  [Evil] key=1\n") << "no value or key adds lines";
    char out[64] = "";
    prefs.GETSTRING("name", out, sizeof out);
    EXPECT_STREQ(out, "one  [Evil] key=1");
    std::filesystem::directory_iterator files(m_root);
    EXPECT_EQ(std::distance(files, std::filesystem::directory_iterator()), 1) << "no temporary file is left behind";
}

TEST_F(Preferences, ArrayCounts)
{
    TPATH root("\\");
    TDISK disk("T:");
    TPREFERENCEFILE prefs("arrays.ini", &disk, &root);
    struct Step {
        const char *what;
        short index;
        const char *value; // null removes
        short count;
    };
    // The steps build on each other, so their order matters. The count is the number of items
    // present, not the highest index: items 0, 1 and 5 make 3. "null" is an ordinary text here,
    // while the null pointer removes. Storing the marker text over item 5 leaves the count at 2,
    // as if the item were gone.
    const Step steps[] = {
        { "put 0", 0, "zero", 1 },
        { "put 1", 1, "one", 2 },
        { "put 5", 5, "five", 3 },
        { "remove 1", 1, nullptr, 2 },
        { "remove 1 again", 1, nullptr, 2 },
        { "put 0 again", 0, "null", 2 },
        { "put the marker", 5, "+_)(*", 2 },
        { "the marker counts as missing", 5, "five", 3 },
    };
    for (const Step &step : steps) {
        prefs.PUTARRAYSTRING("Recent", step.index, step.value);
        EXPECT_EQ(prefs.NUMBEROFARRAYITEMS("recent"), step.count) << step.what;
    }
    char out[16] = "";
    EXPECT_EQ(prefs.GETARRAYSTRING("Recent", 0, out, sizeof out), 4);
    EXPECT_STREQ(out, "null");
    // Item 1 was removed above, and a missing item reads as length 0.
    EXPECT_EQ(prefs.GETARRAYSTRING("Recent", 1, out, sizeof out), 0);
    prefs.PUTARRAYINT("Sizes", 3, 240);
    EXPECT_EQ(prefs.GETARRAYINT("sizes", 3), 240);
    EXPECT_EQ(prefs.NUMBEROFARRAYITEMS("Sizes"), 1);
    prefs.REMOVEARRAYITEM("Sizes", 3);
    EXPECT_EQ(prefs.NUMBEROFARRAYITEMS("Sizes"), 0);
    EXPECT_EQ(prefs.GETARRAYINT("sizes", 3), 0);
    EXPECT_NE(read_host("arrays.ini").find("Recent[0]=null\n"), std::string::npos) << "items are named with %s[%d]";
}

TEST_F(Preferences, DefaultFileIsBesideTheProgram)
{
    char application[256] = "";
    ASSERT_TRUE(TSYSTEMSTATUS().GETAPPLICATION(application, sizeof application));
    koz::DosNameParts parts = koz::split_dos_name(application);
    TPREFERENCEFILE prefs;
    // Without arguments the file takes the program's drive, directory and name, with .ini as the
    // extension.
    EXPECT_EQ(std::string(prefs.file_path()), parts.drive + parts.directory + parts.name + ".ini");
    TPATH other("\\OTHER\\");
    // Null for the name and the drive keeps the program's own; only the directory is replaced.
    TPREFERENCEFILE placed(nullptr, nullptr, &other);
    EXPECT_EQ(std::string(placed.file_path()), parts.drive + "\\OTHER\\" + parts.name + ".ini");
}

TEST_F(Preferences, ProgramsWritingAtOnceLoseNothing)
{
    // Two programs, each its own key 150 times and its own array's items.
    constexpr int rounds = 150;
    std::vector<pid_t> children;
    // Both children change the same file. An update that read the file before the other program's
    // write and stored its result after it would drop the other's entry, which the counts at the
    // end would show.
    for (int p = 0; p < 2; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TPATH root("\\");
            TDISK disk("T:");
            TPREFERENCEFILE prefs("shared.ini", &disk, &root);
            const std::string key = "Key" + std::to_string(p);
            const std::string list = "List" + std::to_string(p);
            for (int r = 1; r <= rounds; ++r) {
                prefs.PUTINT(key.c_str(), static_cast<short>(r));
                // The round number serves as index and value, so each list gets items 1 to 25.
                if (r <= 25)
                    prefs.PUTARRAYINT(list.c_str(), static_cast<short>(r), static_cast<short>(r));
            }
            // Ends the child at once. Returning would run the rest of the test and TearDown, which
            // deletes the folder the other processes still use.
            _exit(0);
        }
        children.push_back(child);
    }
    // The file is read only after both children have ended, so the values are final.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TPATH root("\\");
    TDISK disk("T:");
    TPREFERENCEFILE prefs("shared.ini", &disk, &root);
    EXPECT_EQ(prefs.GETINT("Key0"), rounds);
    EXPECT_EQ(prefs.GETINT("Key1"), rounds);
    EXPECT_EQ(prefs.NUMBEROFARRAYITEMS("List0"), 25);
    EXPECT_EQ(prefs.NUMBEROFARRAYITEMS("List1"), 25);
}

TEST_F(Preferences, AWriteThatCannotBeMadeFailsAndKeepsTheOldFile)
{
    const std::string before = "[Preferences]\nName=old\n";
    write_host("full.ini", before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file system refuses files longer than the old one.
        signal(SIGXFSZ, SIG_IGN);
        // The old file has 23 bytes and the new one would need 43. SIGXFSZ is ignored above
        // because it would otherwise end the process; this way the write returns an error. The
        // limit applies to the child alone.
        const rlimit limit { static_cast<rlim_t>(before.size()), static_cast<rlim_t>(before.size()) };
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = koz::write_profile_string(host("full.ini").string(), "Preferences", "Name", "a much longer new value");
        // The exit status is turned round: 0 means the write reported its failure, as it should.
        _exit(written ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failed write is reported";
    EXPECT_EQ(read_host("full.ini"), before);
    // Looks for names that continue "full.ini" with a dot and a suffix.
    for (const auto &entry : std::filesystem::directory_iterator(m_root))
        EXPECT_EQ(entry.path().filename().string().find("full.ini."), std::string::npos) << "no temporary file left";
}

TEST(SystemStatus, ApplicationInDriveNotation)
{
    char application[512] = "";
    ASSERT_TRUE(TSYSTEMSTATUS().GETAPPLICATION(application, sizeof application));
    // Translating the drive notation back must lead to the running program's host path.
    EXPECT_EQ(koz::host_path(application), koz::executable_path());
    EXPECT_EQ(std::string(application).substr(0, 3), "C:\\");
    // Eight bytes take seven characters and the terminator; the shortened text is still stored
    // although the call returns false.
    char small[8] = "";
    EXPECT_FALSE(TSYSTEMSTATUS().GETAPPLICATION(small, sizeof small)) << "cut short";
    EXPECT_EQ(std::string(small), std::string(application).substr(0, 7));
    EXPECT_FALSE(TSYSTEMSTATUS().GETAPPLICATION(nullptr, 8));
}

} // namespace
