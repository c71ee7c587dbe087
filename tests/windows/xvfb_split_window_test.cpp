// A split window holding a folder list on the real display path: under a
// private X server, on the SDL2 backend, the mouse played by xdotool.
#include "list_lines.h"
#include "screen_compare.h"
#include "windows/folder_list_box.h"
#include "windows/split_window.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct XvfbCustomWindows : koz::test::XvfbScreenTest {
    XvfbCustomWindows()
        : XvfbScreenTest(400, 300)
    {
    }
};

std::vector<std::string> lines(const TFOLDERLISTBOX &list) { return koz::test::list_lines(list); }

TEST_F(XvfbCustomWindows, ABarDraggedWithTheMouseAndAFolderOpenedByDoubleClick)
{
    if (!find_window())
        GTEST_SKIP() << "xdotool (or timeout) is not installed, or the SDL window was not found";
    koz::Screen &screen = koz::Screen::get();
    TWINDOW top(nullptr, WINDOWCHILD);
    top.SETCLIENTPOSITION(0, 0, 300, 220, 0);
    top.CREATE();
    top.SHOW();
    TSPLITWINDOW split(&top, 10, 10, 280, 200, 2, SPLITSIDEBYSIDE);
    split.SETSPLITPOSITION(0, 100);
    TRECTANGLE place(4, 4, 90, 150);
    TFOLDERLISTBOX list(split.GETPAGEWINDOW(0), place, nullptr);
    list.SHOW();
    // All holds A (1) and B (2: B1 3, B2 4).
    TMEMBLOCK tree;
    auto folder = [&](std::int32_t id, const char *name, std::vector<std::int32_t> subs) {
        tree.APPENDNUMBER(id, MEMLONG);
        tree.APPENDNSTRING(name, 1);
        tree.APPENDNUMBER(static_cast<long>(subs.size()), MEMLONG);
        for (auto s : subs)
            tree.APPENDNUMBER(s, MEMLONG);
        tree.APPENDNUMBER(0L, MEMLONG);
    };
    folder(4, "B2", {});
    folder(3, "B1", {});
    folder(2, "B", { 3, 4 });
    folder(1, "A", {});
    folder(0, "All", { 1, 2 });
    ASSERT_TRUE(list.SETFOLDERS(tree));
    list.BUILDTREE();
    screen.run_until_idle();
    screen.paint_pending();
    koz::Bitmap before = screen.framebuffer();

    // Pressed on the bar and moved 80 pixels right: the bar shows inverted
    // there, straight on the screen.
    koz::Rect client = split.screen_client_rect();
    int y = client.y + 60;
    ASSERT_TRUE(xdotool(move_to(client.x + 100, y) + " mousedown 1 " + move_to(client.x + 140, y) + " " + move_to(client.x + 180, y)));
    int bar_x = client.x + 180;
    unsigned int plain = before.pixel(bar_x, y);
    EXPECT_TRUE(pump_until([&] { return screen.framebuffer().pixel(bar_x, y) == (0xFFFFFFu ^ plain); })) << "the bar where the mouse is";
    EXPECT_EQ(koz::test::differing_pixels(before, screen.framebuffer()), 2L * split.client_height()) << "only the bar has changed";
    EXPECT_EQ(split.GETSPLITPOSITION(0), 100) << "nothing moves before the button is let go";

    ASSERT_TRUE(xdotool("mouseup 1"));
    EXPECT_TRUE(pump_until([&] { return split.GETSPLITPOSITION(0) != 100; }));
    EXPECT_EQ(split.GETSPLITPOSITION(0), 180);
    TWINDOW *left = split.GETPAGEWINDOW(0);
    TWINDOW *right = split.GETPAGEWINDOW(1);
    EXPECT_EQ(left->GETPOSITION().x, -1);
    EXPECT_EQ(left->GETWIDTH(), 181);
    EXPECT_EQ(right->GETPOSITION().x, 182);
    EXPECT_EQ(right->GETPOSITION().x + right->GETWIDTH(), split.client_width() + 1) << "the right page keeps its end";
    // No trace of the bar is left: the screen is what painting it all
    // afresh gives.
    screen.run_until_idle();
    koz::Bitmap after = screen.framebuffer();
    screen.expose(koz::Rect { 0, 0, screen.width(), screen.height() });
    screen.paint_pending();
    EXPECT_TRUE(koz::test::same_picture(after, screen.framebuffer()));

    // A double click on All opens it, one on B opens B.
    auto on_line = [&](short line) {
        TRECTANGLE r = list.line_rect(line);
        koz::Rect at = list.window()->screen_client_rect();
        return move_to(at.x + r.left + 20, at.y + r.top + r.height / 2);
    };
    ASSERT_TRUE(xdotool(on_line(0) + " click --repeat 2 --delay 80 1"));
    EXPECT_TRUE(pump_until([&] { return list.GETITEMCOUNT() == 3; }));
    EXPECT_EQ(lines(list), (std::vector<std::string> { ",All,0", "2,A,1", "3,B,2" }));
    ASSERT_TRUE(xdotool(on_line(2) + " click --repeat 2 --delay 80 1"));
    EXPECT_TRUE(pump_until([&] { return list.GETITEMCOUNT() == 5; }));
    EXPECT_EQ(lines(list), (std::vector<std::string> { ",All,0", "2,A,1", "3,B,2", "02,B1,3", "03,B2,4" }));
    EXPECT_EQ(list.GETFOLDERSELECTION(), 2);
}

} // namespace
