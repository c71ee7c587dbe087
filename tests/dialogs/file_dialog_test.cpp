/*
 * Runs the open and save dialogs against a temporary drive T: and checks the name, folder, drive
 * and filter index that come back. A script made by choose types a file name into the chooser
 * while OPENFILE or SAVEFILE waits, so it must exist before the call. The tests also follow the
 * shared disk and path, which keep the last folder used, and check that the process's current
 * folder stays as it was. The filter texts are tested without a screen.
 */
#include "dialog_drive.h"
#include "dialogs/file_dialog.h"
#include "frame/shared_folder.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/controls/file_chooser.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/message_box.h"
#include "modal_script.h"
#include "system/disk.h"
#include "system/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using koz::HeadlessDriver;
using koz::test::ModalScript;
using koz::test::press_key;

using koz::test::disk_text;
using koz::test::path_text;
using koz::test::text;

// Drive T: with \WORK\REPORT.TXT, \WORK\NOTES.DOC and \OTHER\ANNUAL.TXT;
// the current folder is \ of T:.
struct FileDialog : ::testing::Test {
    // The driver comes first, so it is made before the drive and destroyed after it.
    HeadlessDriver driver { 800, 600 };
    koz::test::DialogDrive drive { "file_dialog",
        { "WORK/REPORT.TXT", "WORK/NOTES.DOC", "OTHER/ANNUAL.TXT", "WORK/a-name-that-is-much-longer-than-the-buffer.txt" } };

    // Types a name into the chooser's name box and presses Return.
    std::function<void(TWINDOW &)> choose(const std::string &name)
    {
        // The name is captured by value, because the script runs after choose has returned and its
        // argument may be gone.
        return [this, name](TWINDOW &w) {
            for (TCONTROL *c : TCONTROL::controls_of(&w))
                if (c->id() == koz::file_chooser::name_id) {
                    // A click in the middle of the box gives it the focus for the keys that
                    // follow.
                    koz::Rect r = c->window()->screen_outer_rect();
                    driver.click(r.x + r.w / 2, r.y + r.h / 2);
                }
            // End and 40 backspaces empty the box: the initial name comes from a buffer of 32, so
            // it has at most 31 characters.
            press_key(driver, 35); // End
            for (int i = 0; i < 40; ++i)
                press_key(driver, 8);
            driver.type(name.c_str());
            press_key(driver, 13);
        };
    }
};

TEST_F(FileDialog, TheChosenFileComesBackAsNameFolderAndDriveAndTheCurrentFolderStays)
{
    TFILEDIALOG dialog(nullptr, 0);
    char name[32] = "*.TXT";
    TDISK disk(text("T:"));
    TPATH path(text("\\WORK\\"));
    auto *filters = new TFILEFILTER(text("Text Files (*.TXT)"), text("*.TXT"));
    filters->APPEND(new TFILEFILTER(text("Documents (*.DOC)"), text("*.DOC")));
    // Goes in as 2 and the script touches no filter, so 2 must come back.
    short index = 2;
    std::string title;
    ModalScript script({ [&](TWINDOW &w) {
        title = w.title();
        choose("REPORT.TXT")(w);
    } });
    ASSERT_EQ(dialog.OPENFILE(name, &path, &disk, text("Open a Story"), filters, &index), 1);
    // The caller still owns the filters after the call and deletes the list through its head.
    delete filters;
    EXPECT_EQ(title, "Open a Story");
    EXPECT_STREQ(name, "REPORT.TXT");
    EXPECT_EQ(disk_text(disk), "T:");
    EXPECT_EQ(path_text(path), "\\WORK\\");
    EXPECT_EQ(disk_text(koz::shared_disk()), "T:");
    EXPECT_EQ(path_text(koz::shared_path()), "\\WORK\\");
    EXPECT_EQ(index, 2) << "the filter chosen last";
    // A TPATH made without a text stands for the current folder.
    TPATH now;
    EXPECT_EQ(path_text(now), "\\") << "the current folder is as it was";
}

TEST_F(FileDialog, CancelChangesNothing)
{
    TFILEDIALOG dialog(nullptr, 0);
    char name[32] = "NOTES.DOC";
    TDISK disk(text("T:"));
    TPATH path(text("\\WORK\\"));
    // Differs from the folder passed in, so a cancel that stored either folder in the wrong place
    // would show.
    koz::shared_path().SETPATH(text("\\OTHER\\"));
    short index = 1;
    ModalScript script({ [&](TWINDOW &) { press_key(driver, 27); } });
    EXPECT_EQ(dialog.OPENFILE(name, &path, &disk, nullptr, nullptr, &index), 0);
    EXPECT_STREQ(name, "NOTES.DOC");
    EXPECT_EQ(path_text(path), "\\WORK\\");
    EXPECT_EQ(path_text(koz::shared_path()), "\\OTHER\\");
    TPATH now;
    EXPECT_EQ(path_text(now), "\\");
}

TEST_F(FileDialog, WithTheLastFolderFlagTheDialogStartsWhereTheLastOneEnded)
{
    koz::shared_disk().SETDISK(text("T:"));
    koz::shared_path().SETPATH(text("\\OTHER\\"));
    // The second argument is the flag; with 0, as in the other tests, the passed folder is used.
    TFILEDIALOG dialog(nullptr, 1);
    char name[32] = "";
    TDISK disk(text("T:"));
    TPATH path(text("\\WORK\\"));
    // ANNUAL.TXT exists only in \OTHER\, so the dialog can find it only if it starts there.
    ModalScript script({ choose("ANNUAL.TXT") });
    ASSERT_EQ(dialog.OPENFILE(name, &path, &disk, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(path_text(path), "\\OTHER\\") << "the passed folder \\WORK\\ was not used";
}

TEST_F(FileDialog, AChosenNameTooLongForTheBufferIsRefusedWithAMessage)
{
    TFILEDIALOG dialog(nullptr, 0);
    char name[32] = "";
    TDISK disk(text("T:"));
    TPATH path(text("\\WORK\\"));
    // The name has 46 characters and the buffer holds 31 and the end mark. The file does exist on
    // the drive, so the refusal is about the length alone.
    ModalScript script({ choose("a-name-that-is-much-longer-than-the-buffer.txt") });
    EXPECT_EQ(dialog.OPENFILE(name, &path, &disk, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(name, "");
    // Stops the test here if no message came, since back() on an empty list is undefined.
    ASSERT_FALSE(drive.asked.empty());
    EXPECT_NE(drive.asked.back().text.find("too long"), std::string::npos);
}

TEST_F(FileDialog, SavingAddsTheInitialNamesExtension)
{
    TFILEDIALOG dialog(nullptr, 0);
    // The pattern gives the extension: "colours" is typed without one and comes back as
    // "colours.pal".
    char name[32] = "*.pal";
    TDISK disk(text("T:"));
    TPATH path(text("\\WORK\\"));
    ModalScript script({ choose("colours") });
    ASSERT_EQ(dialog.SAVEFILE(name, &path, &disk, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(name, "colours.pal");
}

TEST(FileFilter, LongDescriptionsAndPatternsAreCutWhereDocumented)
{
    struct Case {
        const char *pattern;
        const char *kept;
    };
    // Up to 7 characters are kept, and only whole patterns: "*.A;*.B" just fits, "*.htm;*.html"
    // falls back to the part before the semicolon, and "*.config" with 8 leaves nothing.
    for (Case c :
        { Case { "*.TXT", "*.TXT" }, Case { "*.htm;*.html", "*.htm" }, Case { "*.config", "" }, Case { "*.A;*.B;*.C", "*.A;*.B" } }) {
        TFILEFILTER filter(text("A description that is much longer than the field"), const_cast<char *>(c.pattern));
        EXPECT_STREQ(filter.pattern(), c.kept) << c.pattern;
        // The description is simply cut after 31 characters, even inside a word.
        EXPECT_EQ(std::string(filter.description()), std::string("A description that is much long"));
    }
    TFILEFILTER null_texts(nullptr, nullptr);
    EXPECT_STREQ(null_texts.pattern(), "");
}

} // namespace
