#include "windows/tracking_rect.h"

#include "golden.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"
#include "screen_compare.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using koz::HeadlessDriver;

constexpr int shift_key = 16;

// A rectangle that counts how often it was told of a change.
struct CountingRect : TTRACKINGRECT {
    CountingRect(TWINDOW *window, TRECTANGLE &r)
        : TTRACKINGRECT(window, r)
    {
    }
    int resized { 0 };
    void RESIZED(TBOOLEAN) override { ++resized; }
};

// A layout editor as an application writes it: the window forwards its
// paint and mouse events to the head of the chain, and the arrow keys
// nudge the selection.
struct Editor : TWINDOW, TPAINTEVENTHANDLER, TMOUSEEVENTHANDLER {
    std::unique_ptr<TTRACKINGRECT> head;
    std::vector<CountingRect *> rects;
    std::unique_ptr<TTRACKINGGUIDELINE> guides;
    long grid { 0 };
    long reach { 0 };

    Editor(int w, int h)
        : TWINDOW(nullptr, WINDOWCHILD)
    {
        SETCLIENTPOSITION(0, 0, w, h, 0);
        SETPAINTEVENTHANDLER(this);
        SETMOUSEEVENTHANDLER(this);
        CREATE();
        SHOW();
    }
    ~Editor() override
    {
        SETPAINTEVENTHANDLER(nullptr);
        SETMOUSEEVENTHANDLER(nullptr);
    }
    CountingRect *add(long x, long y, long w, long h)
    {
        TRECTANGLE r(x, y, w, h);
        auto *rect = new CountingRect(this, r);
        if (rects.empty())
            head.reset(rect);
        else
            rects.back()->next = rect;
        rects.push_back(rect);
        INVALIDATE(1);
        return rect;
    }
    void add_guide(TTRACKINGGUIDELINETYPE type, long position, long guide_reach)
    {
        auto *g = new TTRACKINGGUIDELINE(type, position, guide_reach);
        g->next = guides.release();
        guides.reset(g);
    }
    TBOOLEAN PAINT(TRECTANGLE &area, TWINDOW *) override
    {
        if (head)
            head->PAINT(area);
        return 1;
    }
    TBOOLEAN BUTTONDOWN(TPOINT p) override
    {
        head->BUTTONDOWN(p, guides.get());
        return 1;
    }
    TBOOLEAN MOVETO(TPOINT p) override
    {
        head->MOVETO(p, guides.get(), TPOINT(0, 0), grid, reach);
        return 1;
    }
    TBOOLEAN BUTTONUP(TPOINT p) override
    {
        head->BUTTONUP(p);
        return 1;
    }
    bool handle_key(const koz::Event &e) override
    {
        if (e.type != koz::EventType::key_down)
            return false;
        switch (e.key) {
        case 37: head->NUDGESELECTED(-1, 0); return true;
        case 38: head->NUDGESELECTED(0, -1); return true;
        case 39: head->NUDGESELECTED(1, 0); return true;
        case 40: head->NUDGESELECTED(0, 1); return true;
        default: return false;
        }
    }
};

// Mouse events in the editor's client coordinates.
struct Mouse {
    HeadlessDriver &driver;
    Editor &editor;
    int ox() const { return editor.screen_client_rect().x; }
    int oy() const { return editor.screen_client_rect().y; }
    void click(int x, int y)
    {
        driver.click(ox() + x, oy() + y);
        driver.run_until_idle();
    }
    void drag(int x0, int y0, int x1, int y1)
    {
        driver.move(ox() + x0, oy() + y0);
        driver.press(ox() + x0, oy() + y0);
        driver.move(ox() + (x0 + x1) / 2, oy() + (y0 + y1) / 2);
        driver.move(ox() + x1, oy() + y1);
        driver.release(ox() + x1, oy() + y1);
        driver.run_until_idle();
    }
    void shift(bool down)
    {
        down ? driver.key_down(shift_key) : driver.key_up(shift_key);
        driver.run_until_idle();
    }
};

TRECTANGLE place(const TTRACKINGRECT *r) { return r->rectangle(); }

TEST(TrackingRect, ClicksSelectShiftClicksAddAndRemove)
{
    HeadlessDriver driver;
    Editor editor(200, 150);
    auto *a = editor.add(10, 10, 40, 30);
    auto *b = editor.add(80, 10, 40, 30);
    Mouse mouse { driver, editor };
    driver.run_until_idle();

    mouse.click(20, 20);
    EXPECT_TRUE(a->SELECTED());
    EXPECT_FALSE(b->SELECTED());
    EXPECT_FALSE(editor.head->TRACKING()) << "a click on an unselected rectangle only selects it";
    mouse.click(90, 20);
    EXPECT_FALSE(a->SELECTED()) << "a plain click drops the other selection";
    EXPECT_TRUE(b->SELECTED());
    mouse.shift(true);
    mouse.click(20, 20);
    EXPECT_TRUE(a->SELECTED());
    EXPECT_TRUE(b->SELECTED());
    mouse.click(90, 20);
    EXPECT_FALSE(b->SELECTED()) << "Shift-click on a selected rectangle deselects it";
    mouse.shift(false);
    mouse.click(150, 120);
    EXPECT_FALSE(a->SELECTED()) << "a click on the empty window deselects everything";
    EXPECT_EQ(a->resized + b->resized, 0);
}

TEST(TrackingRect, RubberBandSelectsWhatItEnclosesAndShiftFlips)
{
    HeadlessDriver driver;
    Editor editor(200, 150);
    auto *a = editor.add(10, 10, 20, 20);
    auto *b = editor.add(40, 10, 20, 20);
    auto *c = editor.add(120, 100, 20, 20);
    Mouse mouse { driver, editor };
    driver.run_until_idle();

    mouse.drag(70, 40, 5, 5); // drawn backwards: the corners are put in order
    EXPECT_TRUE(a->SELECTED());
    EXPECT_TRUE(b->SELECTED());
    EXPECT_FALSE(c->SELECTED());
    EXPECT_FALSE(editor.head->TRACKING());

    // With Shift a band over a selected and an unselected rectangle flips both.
    mouse.shift(true);
    mouse.drag(35, 5, 145, 125);
    mouse.shift(false);
    EXPECT_TRUE(a->SELECTED());
    EXPECT_FALSE(b->SELECTED());
    EXPECT_TRUE(c->SELECTED());

    // Without Shift a band first clears the selection; one that only
    // touches a rectangle does not take it.
    mouse.drag(5, 5, 25, 25);
    EXPECT_FALSE(a->SELECTED());
    EXPECT_FALSE(c->SELECTED());
}

TEST(TrackingRect, DragMovesEverySelectedUnlockedRectangle)
{
    HeadlessDriver driver;
    Editor editor(240, 160);
    auto *a = editor.add(10, 10, 40, 30);
    auto *b = editor.add(80, 10, 40, 30);
    auto *locked = editor.add(10, 80, 40, 30);
    Mouse mouse { driver, editor };
    driver.run_until_idle();
    editor.head->SELECTALL(1);
    locked->LOCK(1);

    mouse.drag(20, 20, 45, 35);
    EXPECT_EQ(place(a), TRECTANGLE(35, 25, 40, 30));
    EXPECT_EQ(place(b), TRECTANGLE(105, 25, 40, 30));
    EXPECT_EQ(place(locked), TRECTANGLE(10, 80, 40, 30)) << "a locked rectangle stays";
    EXPECT_EQ(a->resized, 1);
    EXPECT_EQ(locked->resized, 0);
    EXPECT_FALSE(editor.head->TRACKING());

    // A press and release without a move changes nothing.
    mouse.drag(40, 30, 40, 30);
    EXPECT_EQ(place(a), TRECTANGLE(35, 25, 40, 30));
    EXPECT_EQ(a->resized, 1);
}

TEST(TrackingRect, HandlesResizeFromTheOppositeCorner)
{
    struct Case {
        int handle_x, handle_y; // offsets of the grabbed corner
        int to_x, to_y;
        TRECTANGLE expected;
    };
    // The rectangle is (50, 40, 40, 30): corners at x 50/90, y 40/70.
    const Case cases[] = {
        { 90, 70, 110, 90, TRECTANGLE(50, 40, 60, 50) }, // bottom-right
        { 50, 70, 30, 80, TRECTANGLE(30, 40, 60, 40) }, // bottom-left
        { 90, 40, 100, 20, TRECTANGLE(50, 20, 50, 50) }, // top-right
        { 50, 40, 60, 50, TRECTANGLE(60, 50, 30, 20) }, // top-left
        { 90, 70, 20, 10, TRECTANGLE(20, 10, 30, 30) }, // past the anchor: the point becomes the left
        { 90, 70, 50, 90, TRECTANGLE(50, 40, 1, 50) }, // no width left: width 1
    };
    for (const Case &c : cases) {
        HeadlessDriver driver;
        Editor editor(200, 150);
        auto *r = editor.add(50, 40, 40, 30);
        Mouse mouse { driver, editor };
        driver.run_until_idle();
        r->SELECT(1);
        mouse.drag(c.handle_x + 1, c.handle_y - 1, c.to_x, c.to_y);
        EXPECT_EQ(place(r), c.expected) << "handle at " << c.handle_x << "," << c.handle_y;
        EXPECT_EQ(r->resized, 1);
    }
}

TEST(TrackingRect, LockedRectanglesKeepTheirShape)
{
    HeadlessDriver driver;
    Editor editor(200, 150);
    auto *r = editor.add(50, 40, 40, 30);
    Mouse mouse { driver, editor };
    driver.run_until_idle();
    r->SELECT(1);
    editor.head->LOCKSELECTED(1);
    EXPECT_TRUE(r->LOCKED());
    driver.press(mouse.ox() + 90, mouse.oy() + 70);
    driver.run_until_idle();
    EXPECT_FALSE(editor.head->TRACKING()) << "a locked rectangle's handle starts nothing";
    driver.release(mouse.ox() + 120, mouse.oy() + 100);
    mouse.drag(60, 50, 80, 60);
    editor.head->NUDGESELECTED(5, 5);
    editor.head->ALIGNSELECTEDLEFTS();
    EXPECT_EQ(place(r), TRECTANGLE(50, 40, 40, 30));
    editor.head->LOCKSELECTED(0);
    editor.head->NUDGESELECTED(5, 5);
    EXPECT_EQ(place(r), TRECTANGLE(55, 45, 40, 30));
}

TEST(TrackingRect, GridSnapsTheFarEdgeFirstThenTheNearOne)
{
    struct Case {
        int height;
        int to_y; // where the drag takes the top of the rectangle
        int expected_top;
    };
    // Grid 10, reach 2. A 30-high rectangle: the bottom at 39 snaps to 40,
    // at 42 to 40; at 35 neither edge snaps. A 25-high one: the bottom at
    // 36 does not snap, so the top at 11 snaps to 10.
    const Case cases[] = { { 30, 9, 10 }, { 30, 12, 10 }, { 30, 5, 5 }, { 30, 18, 20 }, { 25, 11, 10 }, { 25, 14, 15 } };
    for (const Case &c : cases) {
        HeadlessDriver driver;
        Editor editor(200, 150);
        editor.grid = 10;
        editor.reach = 2;
        auto *r = editor.add(55, 55, 25, c.height);
        Mouse mouse { driver, editor };
        driver.run_until_idle();
        r->SELECT(1);
        // Grabbed 5 in from the top-left corner.
        mouse.drag(60, 60, 60, c.to_y + 5);
        EXPECT_EQ(place(r).top, c.expected_top) << "top dragged to " << c.to_y;
        // Left 55, right 80: the right edge is on the grid.
        EXPECT_EQ(place(r).left, 55);
    }
}

TEST(TrackingRect, GuidelinesCatchEdgesAndPoints)
{
    HeadlessDriver driver;
    Editor editor(240, 160);
    editor.add_guide(GUIDELINEVERTICAL, 100, 3);
    editor.add_guide(GUIDELINEHORIZONTAL, 120, 3);
    auto *r = editor.add(10, 10, 40, 30);
    Mouse mouse { driver, editor };
    driver.run_until_idle();
    r->SELECT(1);

    // The right edge comes to 98: onto the line at 100.
    mouse.drag(20, 20, 68, 20);
    EXPECT_EQ(place(r), TRECTANGLE(60, 10, 40, 30));
    // The bottom edge comes to 122: onto 120.
    mouse.drag(70, 20, 70, 102);
    EXPECT_EQ(place(r), TRECTANGLE(60, 90, 40, 30));
    // A resize puts the point onto the lines.
    r->SELECT(0);
    auto *s = editor.add(10, 10, 20, 20);
    s->SELECT(1);
    mouse.drag(30, 30, 102, 118);
    EXPECT_EQ(place(s), TRECTANGLE(10, 10, 90, 110));
    // A press on the empty window near a guideline does nothing.
    mouse.click(101, 5);
    EXPECT_TRUE(s->SELECTED());
    EXPECT_FALSE(editor.head->TRACKING());
}

TEST(TrackingRect, ArrowKeysNudgeTheSelection)
{
    HeadlessDriver driver;
    Editor editor(200, 150);
    auto *a = editor.add(10, 10, 40, 30);
    auto *b = editor.add(80, 10, 40, 30);
    driver.run_until_idle();
    a->SELECT(1);
    for (int key : { 39, 39, 40, 37, 38, 38 }) {
        driver.key_down(key);
        driver.key_up(key);
    }
    driver.run_until_idle();
    EXPECT_EQ(place(a), TRECTANGLE(11, 9, 40, 30));
    EXPECT_EQ(place(b), TRECTANGLE(80, 10, 40, 30));
    EXPECT_EQ(a->resized, 6);
}

TEST(TrackingRect, Alignments)
{
    struct Case {
        void (TTRACKINGRECT::*align)();
        std::vector<TRECTANGLE> before;
        std::vector<TRECTANGLE> after;
    };
    const std::vector<Case> cases = {
        { &TTRACKINGRECT::ALIGNSELECTEDLEFTS, { { 10, 0, 5, 5 }, { 30, 10, 5, 5 }, { 20, 20, 5, 5 } },
            { { 10, 0, 5, 5 }, { 10, 10, 5, 5 }, { 10, 20, 5, 5 } } },
        { &TTRACKINGRECT::ALIGNSELECTEDRIGHTS, { { 10, 0, 5, 5 }, { 30, 10, 10, 5 } }, { { 35, 0, 5, 5 }, { 30, 10, 10, 5 } } },
        // Centres 2 and 13, reference 7: lefts 5 and 4.
        { &TTRACKINGRECT::ALIGNSELECTEDHCENTERS, { { 0, 0, 5, 5 }, { 10, 10, 6, 5 } }, { { 5, 0, 5, 5 }, { 4, 10, 6, 5 } } },
        { &TTRACKINGRECT::ALIGNSELECTEDTOPS, { { 0, 40, 5, 5 }, { 10, 20, 5, 8 } }, { { 0, 20, 5, 5 }, { 10, 20, 5, 8 } } },
        { &TTRACKINGRECT::ALIGNSELECTEDBOTTOMS, { { 0, 40, 5, 5 }, { 10, 20, 5, 8 } }, { { 0, 40, 5, 5 }, { 10, 37, 5, 8 } } },
        { &TTRACKINGRECT::ALIGNSELECTEDVCENTERS, { { 0, 0, 5, 5 }, { 10, 10, 5, 6 } }, { { 0, 5, 5, 5 }, { 10, 4, 5, 6 } } },
    };
    for (const Case &c : cases) {
        HeadlessDriver driver;
        Editor editor(200, 150);
        for (const TRECTANGLE &r : c.before)
            editor.add(r.left + 20, r.top + 20, r.width, r.height)->SELECT(1);
        // An unselected and a locked rectangle keep their place.
        auto *idle = editor.add(150, 100, 10, 10);
        auto *locked = editor.add(170, 100, 10, 10);
        locked->SELECT(1);
        locked->LOCK(1);
        (editor.head.get()->*c.align)();
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            TRECTANGLE expected(c.after[i].left + 20, c.after[i].top + 20, c.after[i].width, c.after[i].height);
            EXPECT_EQ(place(editor.rects[i]), expected) << "rectangle " << i;
        }
        EXPECT_EQ(place(idle), TRECTANGLE(150, 100, 10, 10));
        EXPECT_EQ(place(locked), TRECTANGLE(170, 100, 10, 10));
    }
    // Nothing active: nothing happens.
    HeadlessDriver driver;
    Editor editor(100, 100);
    auto *only = editor.add(5, 5, 10, 10);
    editor.head->ALIGNSELECTEDRIGHTS();
    EXPECT_EQ(place(only), TRECTANGLE(5, 5, 10, 10));
    EXPECT_EQ(only->resized, 0);
}

// Handles, outlines and the band are drawn in inverting modes: drawn twice,
// every pixel of the screen is as before.
TEST(TrackingRect, InvertedDrawingRestoresTheWholeScreen)
{
    HeadlessDriver driver;
    Editor editor(200, 150);
    auto *a = editor.add(10, 10, 40, 30);
    auto *b = editor.add(30, 25, 60, 40); // overlapping a
    auto *c = editor.add(120, 90, 2, 2); // handles overlapping each other
    driver.run_until_idle();
    a->SELECT(1);
    c->SELECT(1);
    b->SELECT(1);
    b->LOCK(1);
    driver.run_until_idle();
    koz::Bitmap before = driver.screen_picture();

    for (TTRACKINGRECT *r : { static_cast<TTRACKINGRECT *>(a), static_cast<TTRACKINGRECT *>(b), static_cast<TTRACKINGRECT *>(c) }) {
        r->INVERTHANDLES();
        EXPECT_FALSE(koz::test::same_picture(driver.screen_picture(), before));
        r->INVERTHANDLES();
        EXPECT_TRUE(koz::test::same_picture(driver.screen_picture(), before));
    }
    // A drag that draws outlines and bands and ends where it began.
    Mouse mouse { driver, editor };
    mouse.drag(20, 20, 20, 20);
    mouse.shift(true); // a band with Shift keeps the selection
    mouse.drag(150, 20, 150, 20);
    EXPECT_TRUE(koz::test::same_picture(driver.screen_picture(), before));
    // A band drawn while the mouse moves about leaves nothing behind.
    driver.press(mouse.ox() + 190, mouse.oy() + 140);
    driver.move(mouse.ox() + 100, mouse.oy() + 60);
    driver.move(mouse.ox() + 185, mouse.oy() + 130);
    driver.move(mouse.ox() + 160, mouse.oy() + 30);
    driver.run_until_idle();
    EXPECT_FALSE(koz::test::same_picture(driver.screen_picture(), before));
    driver.release(mouse.ox() + 190, mouse.oy() + 140);
    mouse.shift(false);
    EXPECT_TRUE(koz::test::same_picture(driver.screen_picture(), before));
}

TEST(TrackingRect, LooksOfSelectedLockedAndPlainRectangles)
{
    HeadlessDriver driver(200, 140);
    Editor editor(180, 100);
    editor.add(10, 10, 50, 30);
    auto *selected = editor.add(80, 10, 60, 40);
    auto *locked = editor.add(30, 55, 100, 30);
    driver.run_until_idle();
    selected->SELECT(1);
    locked->SELECT(1);
    locked->LOCK(1);
    driver.run_until_idle();
    // A repaint draws the same picture as the changes made directly.
    koz::Bitmap direct = driver.screen_picture();
    editor.INVALIDATE(1);
    driver.run_until_idle();
    EXPECT_TRUE(koz::test::same_picture(driver.screen_picture(), direct));
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(&editor), "tracking_rects"));

    // A move in progress shows its dotted outline.
    Mouse mouse { driver, editor };
    driver.press(mouse.ox() + 100, mouse.oy() + 20);
    driver.move(mouse.ox() + 110, mouse.oy() + 45);
    driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(&editor), "tracking_rects_moving"));
    driver.release(mouse.ox() + 110, mouse.oy() + 45);
    driver.run_until_idle();
    EXPECT_EQ(place(selected), TRECTANGLE(90, 35, 60, 40));
}

TEST(TrackingRect, LongChainsAreDestroyedWithoutDeepRecursion)
{
    TRECTANGLE r(0, 0, 1, 1);
    auto *head = new TTRACKINGRECT(nullptr, r);
    TTRACKINGRECT *last = head;
    for (int i = 0; i < 200000; ++i) {
        last->next = new TTRACKINGRECT(nullptr, r);
        last = last->next;
    }
    delete head;
    auto *guide = new TTRACKINGGUIDELINE(GUIDELINEHORIZONTAL, 0, 0);
    TTRACKINGGUIDELINE *g = guide;
    for (int i = 0; i < 200000; ++i) {
        g->next = new TTRACKINGGUIDELINE(GUIDELINEVERTICAL, i, 1);
        g = g->next;
    }
    delete guide;
}

} // namespace
