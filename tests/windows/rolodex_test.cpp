/*
 * Exercises a rolodex, a window whose pages share one area beside a strip of tabs, through
 * synthetic clicks, direct calls and golden pictures. The tests build a driver, then a top window,
 * then the rolodex, so destruction runs the other way round. Two helper types make hidden
 * behaviour countable: one counts paints, to show when nothing was redrawn, and one counts living
 * pictures, to show who deletes them. Checks on painted output or clicks first let the driver run
 * until idle.
 */
#include "windows/rolodex.h"

#include "golden.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using koz::HeadlessDriver;

// The caller holds the only owner of the window and must keep it alive longer than the rolodex
// built on its raw pointer.
std::unique_ptr<TWINDOW> top_window(long w, long h)
{
    auto window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
    window->SETCLIENTPOSITION(0, 0, w, h, 0);
    window->CREATE();
    window->SHOW();
    return window;
}

// A rolodex that counts its paints.
struct CountingRolodex : TROLODEX {
    using TROLODEX::TROLODEX;
    int paints { 0 };
    TBOOLEAN PAINT(TRECTANGLE &area) override
    {
        ++paints;
        return TROLODEX::PAINT(area);
    }
};

// A picture that counts the copies alive.
struct CountedPicture : TPICTURE {
    // Shared by the whole test program, so a test that relies on exact counts has to reset it
    // first.
    static int alive;
    explicit CountedPicture(TRGB colour, long w = 8, long h = 8)
        : TPICTURE(size_of(w, h), PICTURE32BITS)
    {
        ++alive;
        TBRUSH brush(this);
        brush.SETCOLOR(colour);
        brush.RECTANGLE(0L, 0L, w, h, nullptr);
        brush.SETCOLOR(TRGB(255, 255, 255));
        brush.RECTANGLE(2L, 2L, w - 2, h - 2, nullptr);
    }
    ~CountedPicture() override { --alive; }
    // An implicit copy would not raise the count, yet its destructor would lower it, so copying is
    // ruled out.
    CountedPicture(const CountedPicture &) = delete;
    CountedPicture &operator=(const CountedPicture &) = delete;
    // Gives the base constructor a named point to refer to before the object has members of its
    // own. Each call overwrites the same static point, so a result holds good only until the next
    // call.
    static TPOINT &size_of(long w, long h)
    {
        static TPOINT p;
        p.SET(w, h);
        return p;
    }
};
int CountedPicture::alive = 0;

// Returns -1 when no page is visible. With several visible the expectation fails and the last one
// found is returned.
int visible_page(TROLODEX &r)
{
    int shown = -1;
    for (long i = 0; i < r.NUMBEROFPAGES(); ++i)
        if (r.GETPAGEWINDOW(i)->visible()) {
            EXPECT_EQ(shown, -1) << "more than one page is shown";
            shown = static_cast<int>(i);
        }
    return shown;
}

TEST(Rolodex, PagesAndTabsShareTheWindow)
{
    HeadlessDriver driver(400, 400);
    auto top = top_window(330, 330);
    TROLODEX rolodex(top.get(), 10, 10, 300, 300, 3);
    EXPECT_EQ(rolodex.NUMBEROFPAGES(), 3);
    EXPECT_EQ(rolodex.CURRENTPAGE(), 0);
    EXPECT_EQ(visible_page(rolodex), 0);
    for (long i = 0; i < 3; ++i) {
        TWINDOW *page = rolodex.GETPAGEWINDOW(i);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GETPOSITION(), TPOINT(0, 0));
        // 300 - 14 - 6 = 280, which is also the x at which the tab strip begins.
        EXPECT_EQ(page->GETWIDTH(), 300 - 14 - 6);
        EXPECT_EQ(page->GETHEIGHT(), 300);
    }
    EXPECT_EQ(rolodex.GETPAGEWINDOW(-1), nullptr);
    EXPECT_EQ(rolodex.GETPAGEWINDOW(3), nullptr);
    // Invalid pages take no pictures.
    auto *spare = new CountedPicture(TRGB(1, 2, 3));
    rolodex.SETPAGEPICTURE(-1, spare, nullptr);
    rolodex.SETPAGEPICTURE(3, spare, nullptr);
    // The refused picture still belongs to the test. Had the rolodex kept it, this delete would
    // lead to a second one later.
    delete spare;

    // The pages follow the rolodex when it is resized.
    rolodex.SETPOSITION(10, 10, 250, 200, 1);
    driver.run_until_idle();
    // 250 - 14 - 6 = 230. Page 1 is hidden at this point, so hidden pages are resized as well.
    EXPECT_EQ(rolodex.GETPAGEWINDOW(1)->GETWIDTH(), 250 - 14 - 6);
    EXPECT_EQ(rolodex.GETPAGEWINDOW(1)->GETHEIGHT(), 200);
}

TEST(Rolodex, ClicksOnTabsChooseTheirPage)
{
    // Three pages, 300 high: L = 94, tabs at 0, 94 and 188, each 110 high;
    // the tab strip begins at x = 280.
    struct Case {
        long current;
        int x, y;
        long expected;
    };
    // With tabs 94 apart and 110 high, neighbours overlap by 16 rows: 94 to 109 and 188 to 203.
    // Inside an overlap the current tab wins, otherwise the upper one does. Row 205 is just below
    // the second overlap and belongs to tab 2 alone, while x = 279 and 280 test both sides of the
    // strip's edge.
    const Case cases[] = {
        { 0, 290, 150, 1 },
        { 0, 290, 250, 2 },
        { 0, 290, 50, 0 }, // the current tab
        { 1, 290, 100, 1 }, // the overlap of tabs 0 and 1: the upper one is current
        { 2, 290, 200, 2 },
        { 2, 290, 100, 0 }, // the overlap of tabs 0 and 1: the upper one
        { 1, 290, 205, 2 },
        { 0, 279, 150, 0 }, // on the pages
        { 0, 280, 150, 1 },
    };
    for (const Case &c : cases) {
        // A fresh driver and rolodex for each case, so no click or current page carries over.
        HeadlessDriver driver(400, 400);
        auto top = top_window(330, 330);
        TROLODEX rolodex(top.get(), 10, 10, 300, 300, 3);
        rolodex.SETCURRENTPAGE(c.current);
        driver.run_until_idle();
        koz::Rect at = rolodex.screen_client_rect();
        driver.click(at.x + c.x, at.y + c.y);
        driver.run_until_idle();
        EXPECT_EQ(rolodex.CURRENTPAGE(), c.expected) << "page " << c.current << ", click at " << c.x << "," << c.y;
        EXPECT_EQ(visible_page(rolodex), c.expected);
    }
}

TEST(Rolodex, ChoosingTheCurrentOrNoPageDoesNothing)
{
    HeadlessDriver driver(400, 400);
    auto top = top_window(330, 330);
    CountingRolodex rolodex(top.get(), 10, 10, 300, 300, 3);
    driver.run_until_idle();
    // Taken after the first paints have run, so that only later ones count as a difference.
    int paints = rolodex.paints;
    for (long index : { 0L, -1L, 3L })
        rolodex.SETCURRENTPAGE(index);
    driver.run_until_idle();
    // A press at the very bottom of the tab strip reaches index 3.
    rolodex.mouse_handler()->BUTTONDOWN(TPOINT(290, 300));
    driver.run_until_idle();
    // Row 300 is one past the client rows 0 to 299, and 300 / 94 gives 3, one beyond the last
    // page. That press, like the three calls before it, must leave both the paint count and the
    // page alone.
    EXPECT_EQ(rolodex.paints, paints);
    EXPECT_EQ(rolodex.CURRENTPAGE(), 0);
    rolodex.SETCURRENTPAGE(2);
    // Events are not run between the call and this check, so the paint has to happen inside
    // SETCURRENTPAGE.
    EXPECT_GT(rolodex.paints, paints) << "a new page repaints at once";
    EXPECT_EQ(visible_page(rolodex), 2);
}

TEST(Rolodex, WithoutPagesNothingDividesByZero)
{
    HeadlessDriver driver(400, 400);
    auto top = top_window(330, 330);
    // A negative number of pages counts as none, and without pages the current page is -1.
    for (long pages : { 0L, -4L }) {
        TROLODEX rolodex(top.get(), 10, 10, 300, 300, pages);
        driver.run_until_idle();
        koz::Rect at = rolodex.screen_client_rect();
        // x = 295 lies in the tab strip, where a click has to be turned into a page number even
        // though there are no tabs.
        driver.click(at.x + 295, at.y + 100);
        driver.run_until_idle();
        EXPECT_EQ(rolodex.NUMBEROFPAGES(), 0);
        EXPECT_EQ(rolodex.CURRENTPAGE(), -1);
    }
    // Tabs with no length left in a low window.
    TROLODEX low(top.get(), 10, 10, 300, 12, 5);
    driver.run_until_idle();
    koz::Rect at = low.screen_client_rect();
    driver.click(at.x + 295, at.y + 10);
    driver.run_until_idle();
    // The window is 12 high for five tabs. The click must neither fail nor move away from page 0.
    EXPECT_EQ(low.CURRENTPAGE(), 0);
}

TEST(Rolodex, PagesOwnTheirPictures)
{
    HeadlessDriver driver(400, 400);
    auto top = top_window(330, 330);
    CountedPicture::alive = 0;
    {
        TROLODEX rolodex(top.get(), 10, 10, 300, 300, 2);
        auto *a = new CountedPicture(TRGB(255, 0, 0));
        auto *b = new CountedPicture(TRGB(0, 0, 255));
        rolodex.SETPAGEPICTURE(0, a, b);
        // Both pictures are already the page's own. Deleting the old pair before storing the new
        // one would free the very pictures being set.
        rolodex.SETPAGEPICTURE(0, b, a); // swapped: both stay
        EXPECT_EQ(CountedPicture::alive, 2);
        // One is added and one deleted, so the count stays 2; b is passed again and must survive.
        rolodex.SETPAGEPICTURE(0, new CountedPicture(TRGB(0, 255, 0)), b); // a is replaced
        EXPECT_EQ(CountedPicture::alive, 2);
        rolodex.SETPAGEPICTURE(1, new CountedPicture(TRGB(0, 0, 0)), nullptr);
        // Page 1 had no pictures to replace, so the count only grows. A null second picture is
        // accepted.
        EXPECT_EQ(CountedPicture::alive, 3);
    }
    EXPECT_EQ(CountedPicture::alive, 0) << "the rolodex's pages delete their pictures";
}

TEST(Rolodex, Looks)
{
    HeadlessDriver driver(260, 220);
    auto top = top_window(240, 190);
    TROLODEX rolodex(top.get(), 5, 5, 230, 180, 3);
    const TRGB colours[3] = { TRGB(255, 0, 0), TRGB(0, 128, 0), TRGB(0, 0, 255) };
    TFONT font("Arial", 8, 0);
    for (long i = 0; i < 3; ++i) {
        rolodex.SETPAGEPICTURE(i, new CountedPicture(colours[i], 10, 12), new CountedPicture(colours[i], 8, 8));
        char text[16];
        std::snprintf(text, sizeof text, "Card %ld", i);
        rolodex.GETPAGEWINDOW(i)->ADDELEMENT(new TELEMENTTEXT(text, TPOINT(8, 8), &font, TEXTLEFT, TEXTTOP));
    }
    // The middle page is current, so the golden picture shows a current tab with an ordinary one
    // on either side.
    rolodex.SETCURRENTPAGE(1);
    driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(&rolodex), "rolodex"));
    // Resized, the pages stretch and the tabs are drawn anew.
    top->SETCLIENTPOSITION(0, 0, 240, 190, 0);
    rolodex.SETPOSITION(5, 5, 200, 120, 1);
    driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(&rolodex), "rolodex_resized"));
}

} // namespace
