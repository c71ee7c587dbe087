/*
 * Checks how a split window divides its client area into pages with draggable bars between them,
 * side by side or stacked. The tests reduce the layout to a start and size per page along the
 * split axis, then compare these after construction, set positions, drags, zooming and resizing.
 * One shared rule check covers page order, bar width, minimum page size and the outer limit.
 * Screen pictures taken before, during and after an action show whether the inverted drag bar and
 * the zoom leave traces.
 */
#include "windows/split_window.h"

#include "golden.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"
#include "screen_compare.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using koz::HeadlessDriver;

// Must outlive the split windows built on its raw pointer, so tests declare it before them.
std::unique_ptr<TWINDOW> top_window(long w, long h)
{
    auto window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
    window->SETCLIENTPOSITION(0, 0, w, h, 0);
    window->CREATE();
    window->SHOW();
    return window;
}

// Start and size of every page along the split axis.
struct Span {
    long start;
    long size;
    // Lets whole vectors of spans be compared in one expectation.
    bool operator==(const Span &) const = default;
};

// Reads y and height when stacked, x and width when side by side. Positions are relative to the
// split window's client area, so the first page starts at -1.
std::vector<Span> spans(TSPLITWINDOW &split)
{
    std::vector<Span> out;
    for (long i = 0; i < split.NUMBEROFPAGES(); ++i) {
        TWINDOW *p = split.GETPAGEWINDOW(i);
        bool stacked = split.direction() == SPLITSTACKED;
        out.push_back({ stacked ? p->GETPOSITION().y : p->GETPOSITION().x, stacked ? p->GETHEIGHT() : p->GETWIDTH() });
    }
    return out;
}

// Lets a failed expectation print spans as readable numbers.
std::ostream &operator<<(std::ostream &os, const Span &s) { return os << "(" << s.start << ", " << s.size << ")"; }

// Pages lie in order with a bar between neighbours, at least 3 pixels each,
// within the layout area (client area grown by 1).
void expect_laid_out(TSPLITWINDOW &split)
{
    TRECTANGLE client;
    split.GETCLIENTPOSITION(&client);
    long along = split.direction() == SPLITSTACKED ? client.height : client.width;
    std::vector<Span> s = spans(split);
    // Leaves this function on an empty list, before front() would be called on it. The calling
    // test carries on.
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(s.front().start, -1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_GE(s[i].size, 3) << "page " << i;
        // The layout area reaches from -1 to along + 1, so a page may end one pixel beyond the
        // client area.
        EXPECT_LE(s[i].start + s[i].size, along + 1) << "page " << i;
        if (i + 1 < s.size()) {
            // The gap of 2 is the bar's width.
            EXPECT_EQ(s[i + 1].start, s[i].start + s[i].size + 2) << "bar after page " << i;
        }
    }
}

TEST(SplitWindow, PagesAreLaidOutAlongTheAxis)
{
    HeadlessDriver driver;
    auto top = top_window(320, 220);
    // Outer width 300: the client area is 298 wide and the layout area 300.
    TSPLITWINDOW split(top.get(), 10, 10, 300, 200, 3, SPLITSIDEBYSIDE);
    EXPECT_EQ(split.NUMBEROFPAGES(), 3);
    // Pages 1 and 2 start at the minimum of 3 and page 0 gets the rest: 300 - 2 * 3 - 2 * 2 = 290.
    // The starts follow as -1 + 290 + 2 = 291 and 291 + 3 + 2 = 296, and the last page ends at
    // 299.
    EXPECT_EQ(spans(split), (std::vector<Span> { { -1, 290 }, { 291, 3 }, { 296, 3 } }));
    EXPECT_EQ(split.GETPAGEWINDOW(0)->GETPOSITION().y, -1);
    EXPECT_EQ(split.GETPAGEWINDOW(0)->GETHEIGHT(), 200);
    // A bar's position is the end of the page before it: -1 + 290 = 289, and 291 + 3 = 294 for the
    // next.
    EXPECT_EQ(split.GETSPLITPOSITION(0), 289);
    EXPECT_EQ(split.GETSPLITPOSITION(1), 294);
    EXPECT_EQ(split.GETSPLITPOSITION(2), -1) << "the last page has no bar after it";
    EXPECT_EQ(split.GETSPLITPOSITION(-1), -1);
    EXPECT_EQ(split.GETPAGEWINDOW(-1), nullptr);
    EXPECT_EQ(split.GETPAGEWINDOW(3), nullptr);
    EXPECT_EQ(split.cursor(), CURSORSIZEWE);
    EXPECT_EQ(split.zoomed_page(), -1);
    EXPECT_EQ(split.resize_page(), 0);

    TSPLITWINDOW one(top.get(), 10, 10, 100, 100, 1, SPLITSTACKED);
    EXPECT_EQ(one.NUMBEROFPAGES(), 2) << "a split window has at least two pages";
    // Two pages share 100 with a single bar: 100 - 3 - 2 = 95.
    EXPECT_EQ(spans(one), (std::vector<Span> { { -1, 95 }, { 96, 3 } }));
    EXPECT_EQ(one.cursor(), CURSORSIZENS);
}

TEST(SplitWindow, SplitPositionsAreKeptWithinTheNeighbours)
{
    struct Case {
        long index, position;
        std::vector<Span> expected;
    };
    // Moving a bar changes only its two neighbours. Bar 0 to 100 makes page 0 101 wide, and page 1
    // runs from 102 to its old end at 294, so 192. Position 1 is raised to -1 + 3 = 2, and 1000 is
    // lowered to 294 - 5 = 289, which leaves room for the bar and 3 pixels of page 1.
    const Case cases[] = {
        { 0, 100, { { -1, 101 }, { 102, 192 }, { 296, 3 } } }, { 0, 1, { { -1, 3 }, { 4, 290 }, { 296, 3 } } }, // page 0's start + 3
        { 0, 1000, { { -1, 290 }, { 291, 3 }, { 296, 3 } } }, // page 1's end - 5
        { 1, 200, { { -1, 290 }, { 291, 3 }, { 296, 3 } } }, // below page 1's start + 3
        { 2, 50, { { -1, 290 }, { 291, 3 }, { 296, 3 } } }, // no bar after the last page
    };
    for (const Case &c : cases) {
        HeadlessDriver driver;
        auto top = top_window(320, 220);
        TSPLITWINDOW split(top.get(), 10, 10, 300, 200, 3, SPLITSIDEBYSIDE);
        split.SETSPLITPOSITION(c.index, c.position);
        EXPECT_EQ(spans(split), c.expected) << "bar " << c.index << " to " << c.position;
    }
}

struct Fixture {
    // Members are destroyed in reverse order: the split window, then its parent, then the driver.
    HeadlessDriver driver { 360, 260 };
    std::unique_ptr<TWINDOW> top = top_window(320, 220);
    std::unique_ptr<TSPLITWINDOW> split;
    explicit Fixture(TSPLITDIRECTION direction = SPLITSIDEBYSIDE)
    {
        split = std::make_unique<TSPLITWINDOW>(top.get(), 10, 10, 300, 200, 3, direction);
        // Bar 0 has to move first. Page 1 starts out at 291, so bar 1 could not go below 294; once
        // bar 0 is at 100, page 1 starts at 102 and 200 is allowed. Side by side this gives (-1,
        // 101), (102, 98) and (202, 97).
        split->SETSPLITPOSITION(0, 100);
        split->SETSPLITPOSITION(1, 200);
        driver.run_until_idle();
    }
    // Screen coordinates of a point in the split window's client area.
    int sx(long x) const { return split->screen_client_rect().x + static_cast<int>(x); }
    int sy(long y) const { return split->screen_client_rect().y + static_cast<int>(y); }
};

TEST(SplitWindow, DraggingABarMovesItAndLeavesTheScreenAsItWas)
{
    Fixture f;
    EXPECT_EQ(f.split->GETSPLITPOSITION(0), 100);
    koz::Bitmap before = f.driver.screen_picture();

    // While the bar is dragged it is inverted across the panes.
    f.driver.move(f.sx(100), f.sy(50));
    f.driver.press(f.sx(100), f.sy(50));
    f.driver.move(f.sx(150), f.sy(60));
    f.driver.run_until_idle();
    koz::Bitmap during = f.driver.screen_picture();
    // Inverting changes every pixel of the 2-pixel bar. A larger count would mean that the bar
    // drawn at its former place had not been taken back.
    EXPECT_EQ(koz::test::differing_pixels(before, during), 2L * f.split->client_height()) << "only the bar where it is now";
    EXPECT_EQ(during.pixel(f.sx(150), f.sy(10)), 0xFFFFFFu ^ before.pixel(f.sx(150), f.sy(10)));
    // Back to where it started and released: nothing has changed.
    f.driver.move(f.sx(100), f.sy(60));
    f.driver.release(f.sx(100), f.sy(60));
    f.driver.run_until_idle();
    EXPECT_TRUE(koz::test::same_picture(f.driver.screen_picture(), before));
    // The bar was pressed and released at 100, so the position and the screen must both match the
    // start.
    EXPECT_EQ(f.split->GETSPLITPOSITION(0), 100);

    // A real move.
    f.driver.press(f.sx(101), f.sy(50));
    f.driver.move(f.sx(160), f.sy(50));
    f.driver.release(f.sx(160), f.sy(50));
    f.driver.run_until_idle();
    // The press at 101 was on the bar's second pixel, yet the bar lands at 160, where the pointer
    // was released, and not at 159. Page 1 shrinks to 200 - 162 = 38, and bar 1 stays at 200.
    EXPECT_EQ(spans(*f.split), (std::vector<Span> { { -1, 161 }, { 162, 38 }, { 202, 97 } }));
    expect_laid_out(*f.split);
    // A press on a page is the page's, not a drag.
    f.driver.click(f.sx(50), f.sy(50));
    f.driver.run_until_idle();
    // x = 50 lies inside page 0, well away from the bar at 160.
    EXPECT_EQ(f.split->GETSPLITPOSITION(0), 160);
}

TEST(SplitWindow, DraggingABarOverItsNeighbourCollapsesThePassedPage)
{
    // Forwards over page 1: it keeps 3 pixels and page 2 gives way.
    {
        Fixture f;
        f.driver.press(f.sx(100), f.sy(50));
        f.driver.move(f.sx(250), f.sy(50));
        f.driver.release(f.sx(250), f.sy(50));
        f.driver.run_until_idle();
        // The first bar passes the second, which was at 200. Page 1 now starts at 252 and ends at
        // 255, so the second bar is pushed to 255 and page 2 starts at 257.
        EXPECT_EQ(spans(*f.split)[1].size, 3);
        EXPECT_EQ(f.split->GETSPLITPOSITION(0), 250);
        expect_laid_out(*f.split);
    }
    // Backwards over page 1 with the second bar: page 1 collapses behind it.
    {
        Fixture f;
        f.driver.press(f.sx(200), f.sy(50));
        f.driver.move(f.sx(60), f.sy(50));
        f.driver.release(f.sx(60), f.sy(50));
        f.driver.run_until_idle();
        // Page 1 keeps 3 pixels in front of the bar at 60, so it starts at 57 and the first bar is
        // pushed back to 55. Page 0 is left with 56, and page 2 runs from 62 to 299.
        EXPECT_EQ(spans(*f.split), (std::vector<Span> { { -1, 56 }, { 57, 3 }, { 62, 237 } }));
        expect_laid_out(*f.split);
    }
    // Past the window's edge: the bar stays inside.
    {
        Fixture f(SPLITSTACKED);
        f.driver.press(f.sx(50), f.sy(100));
        // The pointer leaves the client area at the top while the button is held; the drag must
        // still end in a valid layout.
        f.driver.move(f.sx(50), f.sy(-80));
        f.driver.release(f.sx(50), f.sy(-80));
        f.driver.run_until_idle();
        expect_laid_out(*f.split);
        EXPECT_EQ(spans(*f.split)[0].size, 3);
    }
}

TEST(SplitWindow, ZoomFillsTheWindowAndRestoreGivesThePlaceBack)
{
    Fixture f;
    std::vector<Span> laid = spans(*f.split);
    koz::Bitmap before = f.driver.screen_picture();
    f.split->ZOOMPAGE(1);
    f.driver.run_until_idle();
    TWINDOW *page1 = f.split->GETPAGEWINDOW(1);
    // A zoomed page covers exactly the client area from (0, 0), without the one-pixel overhang of
    // the normal layout.
    EXPECT_EQ(page1->GETPOSITION(), TPOINT(0, 0));
    EXPECT_EQ(page1->GETWIDTH(), f.split->client_width());
    EXPECT_EQ(page1->GETHEIGHT(), f.split->client_height());
    EXPECT_EQ(f.split->zoomed_page(), 1);
    // Zooming page 0 restores page 1 first.
    f.split->ZOOMPAGE(0);
    // Checked while page 0 is still zoomed, so page 1's old place must come back as part of the
    // switch.
    EXPECT_EQ(spans(*f.split)[1], laid[1]);
    EXPECT_EQ(f.split->zoomed_page(), 0);
    f.split->UNZOOMPAGE();
    f.driver.run_until_idle();
    EXPECT_EQ(spans(*f.split), laid);
    EXPECT_EQ(f.split->zoomed_page(), -1);
    EXPECT_EQ(koz::test::differing_pixels(f.driver.screen_picture(), before), 0);
    f.split->UNZOOMPAGE(); // nothing zoomed: nothing happens
    // Index 3 is one past the last page and is ignored.
    f.split->ZOOMPAGE(3);
    EXPECT_EQ(f.split->zoomed_page(), -1);
}

TEST(SplitWindow, ResizingKeepsThePagesWithinTheWindow)
{
    struct Case {
        long resize_page;
        long width;
        std::vector<Span> expected;
    };
    // Pages at (-1, 101), (102, 98), (202, 97) in a window 300 wide.
    const Case cases[] = {
        { 0, 400, { { -1, 201 }, { 202, 98 }, { 302, 97 } } }, // page 0 takes the growth
        { 1, 400, { { -1, 101 }, { 102, 198 }, { 302, 97 } } },
        { 2, 400, { { -1, 101 }, { 102, 98 }, { 202, 197 } } },
        { 0, 250, { { -1, 51 }, { 52, 98 }, { 152, 97 } } },
        { 2, 250, { { -1, 101 }, { 102, 98 }, { 202, 47 } } },
        { 2, 150, { { -1, 101 }, { 102, 42 }, { 146, 3 } } }, // more than the resize page can give
        { 0, 20, { { -1, 3 }, { 4, 10 }, { 16, 3 } } },
    };
    // The resize page gives way first, down to 3, then the others from the last one backwards. For
    // page 2 at width 150, 150 pixels must go: page 2 gives 97 - 3 = 94 and page 1 the other 56,
    // leaving 42. At width 20 page 0 gives 98, page 2 gives 94 and page 1 gives 88, leaving 10.
    for (const Case &c : cases) {
        Fixture f;
        // Set before the resize, which is when the choice takes effect.
        f.split->SETRESIZEPAGE(c.resize_page);
        f.split->SETPOSITION(10, 10, c.width, 200, 1);
        f.driver.run_until_idle();
        EXPECT_EQ(spans(*f.split), c.expected) << "resize page " << c.resize_page << ", width " << c.width;
        expect_laid_out(*f.split);
    }
    // The split window follows its parent when attached to it.
    Fixture f(SPLITSTACKED);
    f.split->ATTACH(1, 1, 1, 1);
    f.top->SETCLIENTPOSITION(0, 0, 320, 120, 1);
    f.driver.run_until_idle();
    expect_laid_out(*f.split);
    // The parent's client height drops from 220 to 120, and the attached split window loses the
    // same 100 from its 200.
    EXPECT_EQ(f.split->GETHEIGHT(), 100);
}

TEST(SplitWindow, Looks)
{
    for (TSPLITDIRECTION direction : { SPLITSIDEBYSIDE, SPLITSTACKED }) {
        Fixture f(direction);
        // Page 1 starts at 102 here, so 130 is not clamped, and bar 0 then has room to go down to
        // 60. In both directions the pages start at -1, 62 and 132.
        f.split->SETSPLITPOSITION(1, 130);
        f.split->SETSPLITPOSITION(0, 60);
        for (long i = 0; i < 3; ++i) {
            TWINDOW *page = f.split->GETPAGEWINDOW(i);
            // The middle page gets its own colour so that its edges stand out against its
            // neighbours in the golden picture.
            page->BACKCOLOR(i == 1 ? TRGB(255, 255, 224) : TRGB(255, 255, 255));
            TFONT font("Arial", 8, 0);
            char text[16];
            std::snprintf(text, sizeof text, "Page %ld", i);
            page->ADDELEMENT(new TELEMENTTEXT(text, TPOINT(6, 6), &font, TEXTLEFT, TEXTTOP));
        }
        f.driver.run_until_idle();
        EXPECT_TRUE(koz::test::matches_golden(
            f.driver.window_picture(f.split.get()), direction == SPLITSTACKED ? "split_window_stacked" : "split_window_side_by_side"));
    }
}

} // namespace
