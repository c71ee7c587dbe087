/*
 * Runs the colour and file choosers on a headless display and plays a user at them. choose_color
 * and choose_file block in a modal loop, so each test first installs a Script whose steps run one
 * by one whenever the input has run out; a step queues clicks and keys or checks controls, and the
 * last one ends the chooser. Only then does the call return the result to the test. The file tests
 * also set up a temporary drive D: and a message box handler that records each question and
 * answers it.
 */
#include "golden.h"
#include "kozsys1/controls/color_chooser.h"
#include "kozsys1/controls/combo_box.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/controls/file_chooser.h"
#include "kozsys1/draw/bitmap.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/message_box.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>
#include <vector>

namespace koz {
namespace {

// Runs a chooser with a script of steps, one each time the scripted input
// runs out; the chooser's own window is the modal one.
struct Script {
    // Needed because the deleted copy constructor below keeps the compiler from supplying a
    // default one.
    Script() = default;
    std::vector<std::function<void(TWINDOW &)>> steps;
    std::size_t next { 0 };
    // The hook keeps a pointer to this object, so the script must stay alive, and at the same
    // address, until the destructor clears the hook.
    void install()
    {
        Screen::get().idle_hook = [this] {
            // False tells the screen that no more input will come; with steps left it is also the
            // answer when no window is modal.
            if (next >= steps.size() || !Screen::get().modal())
                return false;
            // The index moves on before the step runs, so a step is not started twice if the hook
            // is called from within it.
            steps[next++](*Screen::get().modal());
            return true;
        };
    }
    ~Script() { Screen::get().idle_hook = nullptr; }
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;
};

// r is relative to the window's client area; the click goes to its middle in screen coordinates.
void click_in(HeadlessDriver &d, TWINDOW &w, const Rect &r)
{
    Rect c = w.screen_client_rect();
    d.click(c.x + r.x + r.w / 2, c.y + r.y + r.h / 2);
}

TCONTROL *control_by_id(TWINDOW &w, unsigned short id)
{
    for (TCONTROL *c : TCONTROL::controls_of(&w))
        if (c->id() == id)
            return c;
    return nullptr;
}

void click_control(HeadlessDriver &d, TWINDOW &w, unsigned short id)
{
    TCONTROL *c = control_by_id(w, id);
    // A failed ASSERT leaves only this helper, so the calling step goes on.
    ASSERT_TRUE(c) << id;
    Rect r = c->window()->screen_outer_rect();
    d.click(r.x + r.w / 2, r.y + r.h / 2);
}

void keys(HeadlessDriver &d, std::initializer_list<int> codes)
{
    for (int k : codes) {
        d.key_down(k);
        d.key_up(k);
    }
}

TEST(ColorChooser, ASwatchClickedAndOkGiveItsColour)
{
    HeadlessDriver d(480, 320);
    std::array<std::uint32_t, 16> custom {};
    custom.fill(0xFFFFFF);
    Script s;
    s.steps = {
        [&](TWINDOW &w) { click_in(d, w, color_chooser::basic_swatch(8)); },
        [&](TWINDOW &w) {
            // The boxes have consecutive ids from first_box_id: red first, then green at 1, hue at
            // 3, saturation at 4 and lightness at 5.
            auto *red = dynamic_cast<TEDITBOX *>(control_by_id(w, color_chooser::first_box_id));
            auto *lum = dynamic_cast<TEDITBOX *>(control_by_id(w, color_chooser::first_box_id + 5));
            EXPECT_EQ(red->text(), "255");
            // Pure red lies halfway between black and white, on a scale up to 240.
            EXPECT_EQ(lum->text(), "120");
            click_control(d, w, color_chooser::ok_id);
        },
    };
    s.install();
    ColorChooserRequest request;
    // Starts on green, so a red result can only come from the swatch.
    request.colour = 0x00FF00;
    request.custom = &custom;
    std::optional<std::uint32_t> got = choose_color(request);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, 0x0000FFU) << "packed: red in the low byte";
}

TEST(ColorChooser, TypedValuesFollowEachOtherAndCustomColoursStayOnCancel)
{
    HeadlessDriver d(480, 320);
    std::array<std::uint32_t, 16> custom {};
    custom.fill(0xFFFFFF);
    Script s;
    s.steps = {
        [&](TWINDOW &w) {
            // Hue 80 (green), saturation 240, lightness 60: a dark green.
            click_control(d, w, color_chooser::first_box_id + 3);
            // End and three Backspaces clear a box of up to three digits before the new value is
            // typed.
            keys(d, { key_end, key_backspace, key_backspace, key_backspace });
            d.type("80");
            click_control(d, w, color_chooser::first_box_id + 4);
            keys(d, { key_end, key_backspace, key_backspace, key_backspace });
            d.type("240");
            click_control(d, w, color_chooser::first_box_id + 5);
            keys(d, { key_end, key_backspace, key_backspace, key_backspace });
            d.type("60");
            keys(d, { key_tab });
        },
        [&](TWINDOW &w) {
            auto *green = dynamic_cast<TEDITBOX *>(control_by_id(w, color_chooser::first_box_id + 1));
            // Lightness 60 of 240 is a quarter; at full saturation green is twice that, 0.5 x 255
            // = 127.5, rounded to 128.
            EXPECT_EQ(green->text(), "128");
            click_in(d, w, color_chooser::custom_swatch(3));
        },
        [&](TWINDOW &w) {
            // The custom slot was white: picking it made white current.
            click_in(d, w, color_chooser::basic_swatch(28)); // a blue
            // The colour goes into the slot picked last, 3, and leaves slot 0 white.
            click_control(d, w, color_chooser::add_custom_id);
        },
        [&](TWINDOW &) { keys(d, { key_escape }); },
    };
    s.install();
    ColorChooserRequest request;
    request.colour = 0x123456;
    request.custom = &custom;
    // Cancelling gives no colour, but the custom colour added earlier stays in the caller's array.
    EXPECT_FALSE(choose_color(request).has_value());
    EXPECT_EQ(custom[3], to_packed_bgr(rgb(0, 0, 255)));
    EXPECT_EQ(custom[0], 0xFFFFFFU);
}

TEST(ColorChooser, Picture)
{
    HeadlessDriver d(480, 320);
    std::array<std::uint32_t, 16> custom {};
    custom.fill(0xFFFFFF);
    custom[0] = 0x808000;
    Bitmap shot;
    Script s;
    s.steps = {
        [&](TWINDOW &w) { click_in(d, w, color_chooser::basic_swatch(13)); },
        [&](TWINDOW &w) {
            shot = d.window_picture(&w);
            keys(d, { key_escape });
        },
    };
    s.install();
    ColorChooserRequest request;
    request.title = "Pick a Colour";
    request.custom = &custom;
    request.positioned = true;
    request.x = 20;
    request.y = 10;
    choose_color(request);
    EXPECT_TRUE(test::matches_golden(shot, "color_chooser"));
}

} // namespace
} // namespace koz

namespace koz {
namespace {

// A drive D: of a few files and a folder, for the file chooser.
struct ChooserDrive {
    std::filesystem::path root;
    std::vector<MessageBoxRequest> asked;
    MessageAnswer answer { MessageAnswer::no };
    MessageBoxHandler before;
    ChooserDrive()
    {
        // The process id in the name keeps test processes that run side by side apart.
        root = std::filesystem::path(::testing::TempDir()) / ("chooser_drive_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "SUB");
        for (const char *name : { "REPORT.TXT", "NOTES.DOC", "IMAGE.BMP", "SUB/INNER.TXT" })
            std::ofstream(root / name) << "x";
        setenv("KOZ_DRIVES", ("C=/,D=" + root.string()).c_str(), 1);
        // The variable has to be set first, since this call rebuilds the table from it.
        reload_drive_table();
        // The handler captures this, so it must be taken out before the object goes; the
        // destructor does so first.
        before = set_message_box_handler([this](const MessageBoxRequest &r) {
            asked.push_back(r);
            return answer;
        });
    }
    ~ChooserDrive()
    {
        set_message_box_handler(before);
        unsetenv("KOZ_DRIVES");
        reload_drive_table();
        std::filesystem::remove_all(root);
    }
    ChooserDrive(const ChooserDrive &) = delete;
    ChooserDrive &operator=(const ChooserDrive &) = delete;
};

FileChooserRequest open_request(bool save = false)
{
    FileChooserRequest r;
    r.save = save;
    r.folder = "D:\\";
    // filter_index counts from 1, so the text filter answers 1 and the second, with two patterns,
    // answers 2.
    r.filters = { { "Text files (*.TXT)", "*.TXT" }, { "Documents", "*.DOC;*.BMP" } };
    return r;
}

void type_name(HeadlessDriver &d, TWINDOW &w, const char *name)
{
    auto *box = dynamic_cast<TEDITBOX *>(control_by_id(w, file_chooser::name_id));
    box->SETFOCUS();
    // Puts the name in directly instead of typing it, so no keys are queued and what the box held
    // is replaced.
    box->set_text(name);
    (void)d;
}

TEST(FileChooser, ATypedNameIsOpenedWithItsFolderAndFilter)
{
    ChooserDrive drive;
    HeadlessDriver d(480, 320);
    Script s;
    s.steps = { [&](TWINDOW &w) {
        type_name(d, w, "report.txt");
        keys(d, { key_return });
    } };
    s.install();
    std::optional<FileChooserResult> got = choose_file(open_request());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->path, "D:\\REPORT.TXT") << "the spelling found on the disk";
    // The name starts after the three characters of the drive and its backslash.
    EXPECT_EQ(got->name_offset, 3U);
    EXPECT_EQ(got->filter_index, 1);
}

TEST(FileChooser, KeyboardOpensAFolderAndChoosesAFile)
{
    ChooserDrive drive;
    HeadlessDriver d(480, 320);
    Script s;
    s.steps = {
        [&](TWINDOW &) {
            // The Tab counts rest on the focus starting in the name box.
            keys(d, { key_tab, key_tab }); // the file list, then the folder list
            d.type("s"); // [SUB]
            keys(d, { key_return });
        },
        [&](TWINDOW &) {
            d.key_down(key_shift);
            keys(d, { key_tab }); // back to the file list
            d.key_up(key_shift);
            keys(d, { key_home, key_return });
        },
    };
    s.install();
    std::optional<FileChooserResult> got = choose_file(open_request());
    ASSERT_TRUE(got);
    EXPECT_EQ(got->path, "D:\\SUB\\INNER.TXT");
    EXPECT_EQ(got->name_offset, 7U);
}

TEST(FileChooser, OpenRefusesAMissingFileAndCancelChangesNothing)
{
    ChooserDrive drive;
    HeadlessDriver d(480, 320);
    Script s;
    s.steps = {
        [&](TWINDOW &w) {
            type_name(d, w, "missing.txt");
            keys(d, { key_return });
        },
        [&](TWINDOW &w) {
            // The handler has answered already, and the chooser is still open after the refusal.
            EXPECT_EQ(drive.asked.size(), 1U);
            click_control(d, w, file_chooser::cancel_id);
        },
    };
    s.install();
    EXPECT_FALSE(choose_file(open_request()).has_value());
    ASSERT_EQ(drive.asked.size(), 1U);
    EXPECT_NE(drive.asked[0].text.find("File not found."), std::string::npos);
}

TEST(FileChooser, SaveAsksBeforeReplacingAndAddsTheDefaultExtension)
{
    ChooserDrive drive;
    HeadlessDriver d(480, 320);
    Script s;
    s.steps = {
        [&](TWINDOW &w) {
            type_name(d, w, "report");
            // The extension is added before the disk is checked: report becomes REPORT.TXT, which
            // exists. The answer no keeps the chooser open for the next step.
            keys(d, { key_return });
        },
        [&](TWINDOW &) {
            ASSERT_EQ(drive.asked.size(), 1U);
            EXPECT_EQ(drive.asked[0].text, "D:\\REPORT.TXT already exists.\nDo you want to replace it?");
            drive.answer = MessageAnswer::yes;
            keys(d, { key_return });
        },
    };
    s.install();
    FileChooserRequest r = open_request(true);
    r.default_extension = "TXT";
    std::optional<FileChooserResult> got = choose_file(r);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->path, "D:\\REPORT.TXT");
    // One question for each Return, first answered no and then yes.
    EXPECT_EQ(drive.asked.size(), 2U);

    // A new name needs no question.
    Script t;
    t.steps = { [&](TWINDOW &w) {
        type_name(d, w, "SUB\\NEW.DOC");
        keys(d, { key_return });
    } };
    t.install();
    got = choose_file(open_request(true));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->path, "D:\\SUB\\NEW.DOC");
    EXPECT_EQ(drive.asked.size(), 2U);
}

TEST(FileChooser, TheFilterComboChangesTheFilesListed)
{
    ChooserDrive drive;
    HeadlessDriver d(480, 320);
    Bitmap shot;
    Script s;
    s.steps = {
        [&](TWINDOW &w) {
            auto *filters = dynamic_cast<TCOMBOBOX *>(control_by_id(w, file_chooser::filters_id));
            filters->SETFOCUS();
            keys(d, { key_down });
        },
        [&](TWINDOW &w) {
            // Taken before the double click below, which closes the chooser.
            shot = d.window_picture(&w);
            TCONTROL *files = control_by_id(w, file_chooser::files_id);
            Rect r = files->window()->screen_outer_rect();
            d.double_click(r.x + 10, r.y + 2 + 5); // the first file
        },
    };
    s.install();
    std::optional<FileChooserResult> got = choose_file(open_request());
    ASSERT_TRUE(got);
    // IMAGE.BMP comes before NOTES.DOC, so it is the first file listed.
    EXPECT_EQ(got->path, "D:\\IMAGE.BMP") << "the second filter's patterns";
    EXPECT_EQ(got->filter_index, 2);
    EXPECT_TRUE(test::matches_golden(shot, "file_chooser"));
}

} // namespace
} // namespace koz
