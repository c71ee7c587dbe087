// The file dialog on the real display path: under a private X server, on
// the SDL2 backend, a person's clicks and keys played by xdotool.
#include "dialog_drive.h"
#include "dialogs/file_dialog.h"
#include "frame/shared_folder.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/controls/file_chooser.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/message_box.h"
#include "system/disk.h"
#include "system/path.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace file_chooser = koz::file_chooser;

using koz::test::disk_text;
using koz::test::path_text;
using koz::test::text;

TCONTROL *control(TWINDOW &dialog, unsigned short id)
{
    for (TCONTROL *c : TCONTROL::controls_of(&dialog))
        if (c->id() == id)
            return c;
    return nullptr;
}

std::string name_box(TWINDOW &dialog)
{
    auto *edit = dynamic_cast<TEDITBOX *>(control(dialog, file_chooser::name_id));
    return edit ? edit->text() : std::string("<no name box>");
}

// One step of a person at the dialog: once the dialog is ready for it
// (the step before has shown), the xdotool command lines it plays. The X
// server keeps their order, so a step that starts early still acts after
// the one before.
struct Step {
    std::function<bool(TWINDOW &)> ready;
    std::function<std::vector<std::string>(TWINDOW &)> commands;
};

// Drive T: with \WORK\ALPHA.TXT, BETA.TXT, GAMMA.TXT and NOTES.DOC and
// \OTHER\ANNUAL.TXT; the current folder is \ of T:.
struct XvfbFileDialog : koz::test::XvfbScreenTest {
    XvfbFileDialog()
        : XvfbScreenTest(640, 480)
    {
    }
    std::optional<koz::test::DialogDrive> drive;

    void SetUp() override
    {
        XvfbScreenTest::SetUp();
        if (IsSkipped())
            return;
        if (!find_window())
            GTEST_SKIP() << "xdotool (or timeout) is not installed, or the SDL window was not found";
        drive.emplace("xvfb_file_dialog",
            std::initializer_list<const char *> {
                "WORK/ALPHA.TXT", "WORK/BETA.TXT", "WORK/GAMMA.TXT", "WORK/NOTES.DOC", "OTHER/ANNUAL.TXT" });
    }
    void TearDown() override
    {
        drive.reset();
        XvfbScreenTest::TearDown();
    }

    // Point of a control's middle, or of a spot in it, on the screen.
    std::string at(TWINDOW &dialog, unsigned short id, int dx = -1, int dy = -1) const
    {
        TCONTROL *c = control(dialog, id);
        if (!c)
            return move_to(0, 0);
        koz::Rect r = c->window()->screen_outer_rect();
        return move_to(r.x + (dx < 0 ? r.w / 2 : dx), r.y + (dy < 0 ? r.h / 2 : dy));
    }

    // Plays the steps while the dialog titled title runs its modal loop;
    // a dialog that is not over within a minute is cancelled.
    struct Player {
        std::vector<Step> steps;
        std::string title;
        std::size_t next { 0 };
        bool failed { false };
        bool timed_out { false };
        const XvfbFileDialog *test { nullptr };
        int ticker { -1 };
        std::chrono::steady_clock::time_point deadline { std::chrono::steady_clock::now() + std::chrono::seconds(60) };

        Player(const XvfbFileDialog *t, std::string dialog_title, std::vector<Step> s)
            : steps(std::move(s))
            , title(std::move(dialog_title))
            , test(t)
        {
            ticker = koz::Screen::get().add_ticker([this] { tick(); });
        }
        ~Player() { koz::Screen::get().remove_ticker(ticker); }
        Player(const Player &) = delete;
        Player &operator=(const Player &) = delete;

        void tick()
        {
            TWINDOW *dialog = koz::Screen::get().modal();
            if (!dialog || dialog->title() != title)
                return;
            if (std::chrono::steady_clock::now() > deadline) {
                timed_out = true;
                dialog->end_modal_loop(file_chooser::cancel_id);
                return;
            }
            if (next >= steps.size() || !steps[next].ready(*dialog))
                return;
            for (const std::string &line : steps[next].commands(*dialog))
                if (!test->xdotool(line))
                    failed = true;
            ++next;
        }
        void expect_played() const
        {
            EXPECT_FALSE(timed_out) << "the dialog was still open after a minute, at step " << next;
            EXPECT_FALSE(failed) << "an xdotool command failed";
            EXPECT_EQ(next, steps.size()) << "steps played";
        }
    };
};

TEST_F(XvfbFileDialog, AFileClickedInTheListAndOkComeBackAsNameFolderAndDrive)
{
    TFILEDIALOG dialog(nullptr, 0);
    char name[32] = "*.TXT";
    TDISK disk(text("T:"));
    TPATH path(text("\\WORK\\"));
    auto *filters = new TFILEFILTER(text("Text Files (*.TXT)"), text("*.TXT"));
    filters->APPEND(new TFILEFILTER(text("Documents (*.DOC)"), text("*.DOC")));
    short index = 1;
    koz::shared_path().SETPATH(text("\\OTHER\\"));
    Player player(this, "Pick a Story",
        {
            // The file list shows ALPHA.TXT, BETA.TXT and GAMMA.TXT: a click
            // on the second line.
            { [](TWINDOW &) { return true; },
                [this](TWINDOW &d) {
                    TCONTROL *files = control(d, file_chooser::files_id);
                    int line = files ? files->font().font().line_height() : 0;
                    return std::vector<std::string> { at(d, file_chooser::files_id, 20, 2 + line + line / 2) + " click 1" };
                } },
            // Once the name box shows it, OK.
            { [](TWINDOW &d) { return name_box(d) == "BETA.TXT"; },
                [this](TWINDOW &d) { return std::vector<std::string> { at(d, file_chooser::ok_id) + " click 1" }; } },
        });
    TBOOLEAN chosen = dialog.OPENFILE(name, &path, &disk, text("Pick a Story"), filters, &index);
    delete filters;
    player.expect_played();
    ASSERT_EQ(chosen, 1);
    EXPECT_STREQ(name, "BETA.TXT");
    EXPECT_EQ(disk_text(disk), "T:");
    EXPECT_EQ(path_text(path), "\\WORK\\");
    EXPECT_EQ(path_text(koz::shared_path()), "\\WORK\\") << "the folder chosen last";
    EXPECT_EQ(index, 1);
    EXPECT_EQ(koz::current_drive(), 'T');
    TPATH now;
    EXPECT_EQ(path_text(now), "\\") << "the current folder is as it was";
    EXPECT_TRUE(drive->asked.empty()) << drive->asked.front().text;
}

TEST_F(XvfbFileDialog, CancelAfterOpeningAnotherFolderAndPickingAFileChangesNothing)
{
    TFILEDIALOG dialog(nullptr, 0);
    char name[32] = "NOTES.DOC";
    TDISK disk(text("T:"));
    TPATH path(text("\\WORK\\"));
    koz::shared_disk().SETDISK(text("T:"));
    koz::shared_path().SETPATH(text("\\WORK\\"));
    Player player(this, "Open",
        {
            // Into the name box: the name goes, \OTHER is typed, Return.
            { [](TWINDOW &d) { return name_box(d) == "NOTES.DOC"; },
                [this](TWINDOW &d) {
                    return std::vector<std::string> { at(d, file_chooser::name_id) + " click 1 key End key --repeat 12 BackSpace",
                        "type --delay 20 '\\OTHER'", "key Return" };
                } },
            // The folder opened and emptied the name box: its first file is
            // clicked (ANNUAL.TXT only if the folder opened), then Cancel.
            { [](TWINDOW &d) { return name_box(d).empty(); },
                [this](TWINDOW &d) {
                    TCONTROL *files = control(d, file_chooser::files_id);
                    int line = files ? files->font().font().line_height() : 0;
                    return std::vector<std::string> { at(d, file_chooser::files_id, 20, 2 + line / 2) + " click 1" };
                } },
            { [](TWINDOW &d) { return name_box(d) == "ANNUAL.TXT"; },
                [this](TWINDOW &d) { return std::vector<std::string> { at(d, file_chooser::cancel_id) + " click 1" }; } },
        });
    TBOOLEAN chosen = dialog.OPENFILE(name, &path, &disk, nullptr, nullptr, nullptr);
    player.expect_played();
    EXPECT_EQ(chosen, 0);
    EXPECT_STREQ(name, "NOTES.DOC");
    EXPECT_EQ(disk_text(disk), "T:");
    EXPECT_EQ(path_text(path), "\\WORK\\");
    EXPECT_EQ(path_text(koz::shared_path()), "\\WORK\\");
    EXPECT_EQ(koz::current_drive(), 'T');
    TPATH now;
    EXPECT_EQ(path_text(now), "\\");
    EXPECT_TRUE(drive->asked.empty()) << drive->asked.front().text;
}

} // namespace
