// The real display path under a private X server: the SDL2 backend, the
// X11 clipboard shared with xclip, and (with the controls) a dialog driven
// by xdotool.
#include "kozsys1/backend/backend.h"
#include "kozsys1/backend/headless/headless_backend.h"
#include "kozsys1/controls/button.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/draw/bmp_codec.h"
#include "kozsys1/draw/png_io.h"
#include "kozsys1/platform/clipboard.h"
#include "kozsys1/window/screen.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>

namespace koz {
namespace {

using test::have_program;
using test::run_output;

using XvfbTest = test::XvfbScreenTest;

// Covers both directions in turn: first this process owns the clipboard and xclip asks for it,
// then xclip owns it and this process reads. run_output blocks this thread until xclip exits, so
// xclip's requests must be answered without the test pumping events.
TEST_F(XvfbTest, ClipboardIsSharedWithXclip)
{
    if (!have_program("xclip"))
        GTEST_SKIP() << "xclip is not installed (scripts/install-deps installs it)";
    int owner = 0;
    Bitmap picture(5, 4, 32);
    picture.fill(rgb(0, 128, 255));
    // One odd pixel in the last column and row shows up a picture that comes back flipped or cut
    // short.
    picture.set_pixel(4, 3, rgb(255, 0, 0));
    ASSERT_TRUE(open_clipboard(&owner));
    ASSERT_TRUE(empty_clipboard(&owner));
    // In Windows-1252, E9 is an accented e and 80 the euro sign; xclip must get them as the UTF-8
    // bytes C3 A9 and E2 82 AC, and CR LF as a bare LF. The stored bytes include the terminating
    // zero, which must not reach xclip.
    const char text[] = "Caf\xE9 \x80 1\r\n2";
    ASSERT_TRUE(put_clipboard_data(&owner, clipboard_text, Bytes(text, text + sizeof text)));
    ASSERT_TRUE(put_clipboard_data(&owner, clipboard_bitmap, write_bmp(picture)));
    ASSERT_TRUE(close_clipboard(&owner));

    // Our text and picture, as another program reads them.
    EXPECT_EQ(run_output("xclip -o -selection clipboard -t UTF8_STRING"), "Caf\xC3\xA9 \xE2\x82\xAC 1\n2");
    std::string targets = run_output("xclip -o -selection clipboard -t TARGETS");
    EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
    EXPECT_NE(targets.find("text/plain;charset=utf-8"), std::string::npos) << targets;
    std::string png = run_output("xclip -o -selection clipboard -t image/png");
    Bitmap back;
    ASSERT_TRUE(decode_png(reinterpret_cast<const std::uint8_t *>(png.data()), png.size(), back)) << png.size() << " bytes";
    EXPECT_EQ(back.width(), 5);
    EXPECT_EQ(back.pixel(0, 0), rgb(0, 128, 255));
    EXPECT_EQ(back.pixel(4, 3), rgb(255, 0, 0));

    // Text that xclip puts there, as we read it.
    int fds[2];
    // Close-on-exec keeps the write end out of xclip, which would otherwise hold its own input
    // open and never see the end of it. The dup2 in start_program clears the flag on the copy that
    // becomes standard input.
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    // With -quiet xclip stays in the foreground, so this pid is the process that serves the
    // selection and the one to stop later.
    pid_t xclip = test::start_program({ "xclip", "-quiet", "-selection", "clipboard", "-i" }, fds[0]);
    close(fds[0]);
    const char from_xclip[] = "from xclip \xE2\x82\xAC\nline 2 \xE2\x98\x83";
    ASSERT_EQ(write(fds[1], from_xclip, sizeof from_xclip - 1), static_cast<ssize_t>(sizeof from_xclip - 1));
    close(fds[1]);
    std::optional<std::string> got;
    // Until xclip takes over, a read may still give the earlier text, so this waits for the exact
    // result, with up to 100 pauses of 50 ms. The euro sign becomes 80, LF becomes CR LF, and the
    // snowman, which Windows-1252 lacks, goes, leaving the space before it.
    for (int i = 0; i < 100 && got.value_or("") != "from xclip \x80\r\nline 2 "; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        got = clipboard_text_of(&owner);
    }
    test::stop_program(xclip);
    EXPECT_EQ(got.value_or("<none>"), "from xclip \x80\r\nline 2 ") << "the snowman is left out";
}

// Keeps each notification in order of arrival, repeats included, so a test can ask afterwards
// whether a control sent a given code.
struct Heard : TCONTROLEVENTHANDLER {
    std::vector<std::pair<unsigned short, int>> heard;
    TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code) override
    {
        heard.emplace_back(id, static_cast<int>(code));
        return 1;
    }
    bool has(unsigned short id, int code) const { return std::find(heard.begin(), heard.end(), std::make_pair(id, code)) != heard.end(); }
};

TEST_F(XvfbTest, XdotoolClicksAButtonAndTypesIntoAnEditBox)
{
    if (!have_program("xdotool"))
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
    TRECTANGLE client(20, 20, 200, 100);
    TDIALOG dialog(nullptr, client, 1, "Driven", 0, 1);
    Heard heard;
    dialog.SETCONTROLEVENTHANDLER(&heard);
    TEDITBOX edit(&dialog, 10, 10, 150, 20, "", 5);
    edit.ENABLEBORDER();
    edit.ENABLEHORIZONTALSCROLL();
    TBUTTON button(&dialog, 10, 50, 80, 24, "Press", 6);
    edit.CREATE();
    edit.SHOW();
    button.CREATE();
    button.SHOW();
    dialog.SHOW();
    Screen &screen = Screen::get();
    screen.run_until_idle();

    // Points on the screen window, which shows the virtual screen at 1:1.
    Rect e = edit.window()->screen_outer_rect();
    Rect b = button.window()->screen_outer_rect();
    std::string window = run_output("xdotool search --sync --name '^kozsys$' | head -1");
    ASSERT_FALSE(window.empty()) << "the SDL window was not found";
    window.pop_back();
    // The middle of a rectangle as xdotool arguments: one at 30,30 sized 150 by 20 gives "105 40".
    auto at = [&](const Rect &r) { return std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2); };
    // The button is clicked last, and only if the typing succeeded, so its notification also marks
    // the end of the input to the edit box.
    std::string script = "xdotool mousemove --window " + window + " " + at(e) + " click 1 sleep 0.2 type --delay 20 'Hello x'"
        + " && xdotool mousemove --window " + window + " " + at(b) + " click 1";
    // Runs in the background because this thread has to pump the events that xdotool causes.
    pid_t xdotool = test::start_program({ "sh", "-c", script });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!heard.has(6, NOTIFY_CLICKED) && std::chrono::steady_clock::now() < deadline) {
        screen.pump(20);
        screen.paint_pending();
    }
    waitpid(xdotool, nullptr, 0);
    EXPECT_TRUE(heard.has(6, NOTIFY_CLICKED)) << "the button's click";
    EXPECT_TRUE(heard.has(5, NOTIFY_CHANGED)) << "the edit box's change";
    EXPECT_EQ(edit.text(), "Hello x");
    // heard is declared after dialog and so is destroyed first; detaching it keeps the dialog from
    // holding a dangling handler.
    dialog.SETCONTROLEVENTHANDLER(nullptr);
}

} // namespace
} // namespace koz
