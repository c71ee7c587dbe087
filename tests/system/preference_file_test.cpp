#include "temp_drive.h"

#include <string>

namespace {

using Preferences = TempDrive;

TEST_F(Preferences, EntriesKeepTheRestOfTheFile)
{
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
    EXPECT_EQ(prefs.GETSTRING("font", out, 6), 5) << "at most size bytes with the terminator";
    EXPECT_STREQ(out, "Times");
    EXPECT_EQ(prefs.GETSTRING("Left", out, sizeof out), 0) << "another section's entry is not seen";
    EXPECT_STREQ(out, "");
    EXPECT_EQ(prefs.GETINT("count"), 2);
    EXPECT_EQ(prefs.GETINT("missing"), 0);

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
    prefs.PUTSTRING("Name", "one\r\n[Evil]\nkey=1");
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
    EXPECT_EQ(std::string(prefs.file_path()), parts.drive + parts.directory + parts.name + ".ini");
    TPATH other("\\OTHER\\");
    TPREFERENCEFILE placed(nullptr, nullptr, &other);
    EXPECT_EQ(std::string(placed.file_path()), parts.drive + "\\OTHER\\" + parts.name + ".ini");
}

TEST(SystemStatus, ApplicationInDriveNotation)
{
    char application[512] = "";
    ASSERT_TRUE(TSYSTEMSTATUS().GETAPPLICATION(application, sizeof application));
    EXPECT_EQ(koz::host_path(application), koz::executable_path());
    EXPECT_EQ(std::string(application).substr(0, 3), "C:\\");
    char small[8] = "";
    EXPECT_FALSE(TSYSTEMSTATUS().GETAPPLICATION(small, sizeof small)) << "cut short";
    EXPECT_EQ(std::string(small), std::string(application).substr(0, 7));
    EXPECT_FALSE(TSYSTEMSTATUS().GETAPPLICATION(nullptr, 8));
}

} // namespace
