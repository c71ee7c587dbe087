/*
 * Drives scroll bars with simulated pointer, time, keys and wheel, and checks the position and the
 * notifications the dialog hears. The fixture supplies the dialog, the driver and the event log;
 * make_bar puts a visible bar on that dialog. Input takes effect when the fixture runs or the
 * driver waits, so the checks follow those calls. The last test compares the drawn states with a
 * stored picture.
 */
#include "controls_fixture.h"
#include "golden.h"
#include "kozsys1/controls/scroll_bar.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using koz::test::DialogFixture;
using Heard = std::vector<std::pair<unsigned short, int>>;

std::unique_ptr<TSCROLLBAR> make_bar(TWINDOW *owner, long x, long y, long w, long h, unsigned short id)
{
    auto bar = std::make_unique<TSCROLLBAR>(owner, x, y, w, h, id);
    bar->CREATE();
    bar->SHOW();
    return bar;
}

// The bar is 16 wide and 136 high at (10, 10): arrows of 16, a track of
// 104, a thumb of 104 * 10 / 110 = 9 pixels.
TEST(ScrollBar, ArrowsRepeatWhileHeldAndPagesStopAtThePointer)
{
    DialogFixture f;
    auto bar = make_bar(f.dialog.get(), 10, 10, 16, 136, 3);
    f.run();
    // Y 140 is 130 down the bar, inside the lower arrow at 120 to 135.
    f.driver.press(f.sx(18), f.sy(140));
    f.run();
    EXPECT_EQ(bar->position(), 1);
    f.driver.wait(390);
    EXPECT_EQ(bar->position(), 1) << "no repeat before 400 ms";
    // 390 + 130 = 520 ms held: one step at once and three repeats make 4.
    f.driver.wait(10 + 120);
    EXPECT_EQ(bar->position(), 4) << "at 400, 460 and 520 ms";
    f.driver.release(f.sx(18), f.sy(140));
    f.driver.wait(500);
    EXPECT_EQ(bar->position(), 4);
    EXPECT_EQ(f.events.heard,
        (Heard { { 3, NOTIFY_SCROLLLINEFORWARD }, { 3, NOTIFY_SCROLLLINEFORWARD }, { 3, NOTIFY_SCROLLLINEFORWARD },
            { 3, NOTIFY_SCROLLLINEFORWARD }, { 3, NOTIFY_SCROLLEND } }));

    // Held on the track above the thumb: pages back until the thumb gets
    // under the pointer (60 pixels down; the thumb of position 40 spans 54
    // to 63), then stops.
    bar->set_position(60);
    f.events.heard.clear();
    f.driver.press(f.sx(18), f.sy(70));
    f.driver.wait(2000);
    f.driver.release(f.sx(18), f.sy(70));
    f.run();
    EXPECT_EQ(bar->position(), 40);
    EXPECT_EQ(f.events.heard.front().second, NOTIFY_SCROLLPAGEBACK);
}

TEST(ScrollBar, ThumbDragKeysAndWheel)
{
    DialogFixture f;
    auto bar = make_bar(f.dialog.get(), 10, 10, 16, 136, 3);
    f.run();
    koz::Rect thumb = bar->part_rect(TSCROLLBAR::Part::thumb);
    EXPECT_EQ(thumb, (koz::Rect { 0, 16, 16, 9 }));
    // 30 is 20 down the bar, inside the thumb at 16 to 24, so this grabs the thumb instead of
    // paging.
    f.driver.press(f.sx(18), f.sy(10 + 20));
    // The room is the track less the thumb, 104 - 9 = 95, so 19 pixels are 19 * 100 / 95 = 20.
    f.driver.move(f.sx(18), f.sy(10 + 20 + 19));
    f.run();
    EXPECT_EQ(bar->position(), 20) << "19 of the 95 pixels of room, rounded";
    f.driver.move(f.sx(40), f.sy(400)); // far off: clamped to the end
    f.driver.release(f.sx(40), f.sy(400));
    f.run();
    EXPECT_EQ(bar->position(), 100);
    EXPECT_EQ(f.events.heard.back().second, NOTIFY_SCROLLEND);

    bar->SETFOCUS();
    // Each key starts from the position the one before it left, so the order of the rows matters.
    const struct {
        int key;
        long position;
    } keys[] = { { koz::key_home, 0 }, { koz::key_page_down, 10 }, { koz::key_down, 11 }, { koz::key_up, 10 }, { koz::key_end, 100 } };
    for (const auto &k : keys) {
        f.key(k.key);
        f.run();
        EXPECT_EQ(bar->position(), k.position) << "key " << k.key;
    }
    // Two notches go back 6 lines from 100, three to a notch.
    f.driver.wheel(f.sx(18), f.sy(80), 2);
    f.run();
    EXPECT_EQ(bar->position(), 94);

    // Odd ranges: an empty one has no thumb; a reversed one is empty; a
    // huge one keeps its proportions.
    bar->set_range(5, -5);
    EXPECT_EQ(bar->maximum(), 5);
    EXPECT_TRUE(bar->part_rect(TSCROLLBAR::Part::thumb).empty());
    // The span of 4,000,000,000 does not fit a signed 32-bit number.
    bar->set_range(-2000000000L, 2000000000L);
    bar->set_position(0);
    koz::Rect mid = bar->part_rect(TSCROLLBAR::Part::thumb);
    // The thumb is down to 8 pixels, which leaves 96 of room; the middle is 16 + 48 = 64.
    EXPECT_EQ(mid.y, 16 + (104 - 8) / 2);
}

TEST(ScrollBar, Looks)
{
    DialogFixture f(200, 100);
    auto plain = make_bar(f.dialog.get(), 10, 10, 16, 80, 1);
    auto scrolled = make_bar(f.dialog.get(), 36, 10, 16, 80, 2);
    scrolled->set_position(50);
    auto off = make_bar(f.dialog.get(), 62, 10, 16, 80, 3);
    off->DISABLECONTROL();
    auto across = make_bar(f.dialog.get(), 90, 10, 100, 16, 4);
    across->ENABLEHORIZONTAL();
    across->set_page(40);
    across->set_position(30);
    auto held = make_bar(f.dialog.get(), 90, 40, 100, 16, 5);
    held->ENABLEHORIZONTAL();
    held->SETFOCUS();
    f.run();
    // The press lands 3 pixels into the left arrow and is held while the picture is taken, so the
    // pressed look is part of it.
    f.driver.press(f.sx(90 + 3), f.sy(40 + 8));
    f.run();
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(f.dialog.get()), "scroll_bars"));
    f.driver.release(f.sx(90 + 3), f.sy(40 + 8));
    f.run();
}

} // namespace
