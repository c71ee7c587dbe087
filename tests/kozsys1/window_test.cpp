/*
 * Runs windows on a headless screen and checks their geometry, painting, stacking, input, modal
 * loops, cursors and drawing tools. The helpers create top-level and child windows, and Recorder
 * turns mouse events into strings that can be compared. A test queues input on the driver, lets it
 * take effect through run_until_idle, YIELDS or a modal loop, then reads pixels, logs or state.
 * koz::Screen::get() holds the window order, focus, capture and idle hook, so a hook set there is
 * cleared after use. Event handlers are locals and are detached from their windows before they go
 * out of scope.
 */
#include "golden.h"
#include "kozsys1/window/elements.h"
#include "kozsys1/window/frame_metrics.h"
#include "kozsys1/window/gdi.h"
#include "kozsys1/window/message_box_window.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"
#include "kozsys1/window/test_driver.h"
#include "kozsys1/window/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using koz::HeadlessDriver;

std::uint32_t value(TRGB c) { return koz::rgb(c.red, c.green, c.blue); }

// Logs each event as its name and window coordinates, so a test can compare a whole sequence at
// once. With end_on_click set, a press also ends that window's modal loop.
struct Recorder : TMOUSEEVENTHANDLER {
    std::vector<std::string> log;
    TWINDOW *end_on_click { nullptr };
    long end_id { 0 };
    TBOOLEAN BUTTONDOWN(TPOINT p) override
    {
        log.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
        // The id goes up after each use: starting at 7, three clicks end loops with 7, 8 and 9.
        if (end_on_click)
            end_on_click->end_modal_loop(end_id++);
        return 1;
    }
    TBOOLEAN BUTTONUP(TPOINT p) override
    {
        log.push_back("up " + std::to_string(p.x) + "," + std::to_string(p.y));
        return 1;
    }
    TBOOLEAN MOVETO(TPOINT p) override
    {
        log.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y));
        return 1;
    }
    TBOOLEAN CHILDBUTTONDOWN(TPOINT p) override
    {
        log.push_back("child down " + std::to_string(p.x) + "," + std::to_string(p.y));
        return 1;
    }
};

// A top-level window at a place with a client area of a size.
std::unique_ptr<TWINDOW> top_window(long x, long y, long w, long h)
{
    auto window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
    // The size is that of the client area; the window grows around it by frame and caption, 100 x
    // 50 becoming 108 x 77. SHOW is left to the caller.
    window->SETCLIENTPOSITION(x, y, w, h, 0);
    window->CREATE();
    return window;
}

// Unlike top_window this takes the outer size and shows the window at once. A border lies inside
// that size and takes one pixel from each side, so 30 x 20 leaves a client area of 28 x 18.
std::unique_ptr<TWINDOW> child_window(TWINDOW *parent, long x, long y, long w, long h, bool border = false)
{
    auto window = std::make_unique<TWINDOW>(parent, WINDOWCHILD);
    if (border)
        window->ENABLEBORDER();
    window->CREATE();
    window->SETPOSITION(x, y, w, h, 0);
    window->SHOW();
    return window;
}

TEST(Window, GeometryOfFramesAndClientAreas)
{
    HeadlessDriver driver;
    auto top = top_window(10, 20, 100, 50);
    // The frame adds 4 on both sides: 4 + 100 + 4. The height has 23 above, frame and caption, and
    // 4 below: 23 + 50 + 4.
    EXPECT_EQ(top->GETWIDTH(), 108);
    EXPECT_EQ(top->GETHEIGHT(), 77);
    TRECTANGLE client;
    top->GETCLIENTPOSITION(&client);
    EXPECT_EQ(client, TRECTANGLE(0, 0, 100, 50));
    auto child = child_window(top.get(), 5, 6, 30, 20, true);
    child->GETCLIENTPOSITION(&client);
    EXPECT_EQ(client, TRECTANGLE(0, 0, 28, 18));
    EXPECT_EQ(child->GETPOSITION(), TPOINT(5, 6));
    EXPECT_EQ(child->GETPARENT(), top.get());
    // Each sum runs from the screen inwards: the top window's place, its frame, the child's place
    // in the client area, the child's border. The corner comes to (20, 50).
    EXPECT_EQ(child->screen_client_rect(), (koz::Rect { 10 + 4 + 5 + 1, 20 + 23 + 6 + 1, 28, 18 }));
    EXPECT_EQ(koz::window_from_hwnd(child->GETHWND()), child.get());
    TSCREENSTATUS screen;
    EXPECT_EQ(screen.GETWIDTH(), 320);
    EXPECT_EQ(screen.GETHEIGHT(), 240);
}

TEST(Window, PaintDrawsBackgroundElementsThenHandler)
{
    HeadlessDriver driver;
    auto top = top_window(0, 0, 40, 30);
    top->BACKCOLOR(TRGB(0, 0, 255));
    TRECTANGLE r(2, 2, 10, 10);
    auto *rect = new TELEMENTRECTANGLE(r);
    rect->SETFILLCOLOR(TRGB(255, 0, 0));
    top->ADDELEMENT(rect);
    // Draws at (5, 5), inside the red rectangle, so a green pixel there proves that PAINT ran
    // after the elements.
    struct Handler : TPAINTEVENTHANDLER {
        int calls = 0;
        TBOOLEAN PAINT(TRECTANGLE &, TWINDOW *w) override
        {
            ++calls;
            TPEN pen(w);
            TPOINT p(5, 5);
            pen.SETPIXEL(p, TRGB(0, 255, 0));
            return 1;
        }
    } handler;
    EXPECT_EQ(top->SETPAINTEVENTHANDLER(&handler), nullptr);
    top->SHOW();
    driver.run_until_idle();
    koz::Rect c = top->screen_client_rect();
    EXPECT_EQ(driver.pixel(c.x + 20, c.y + 20), koz::rgb(0, 0, 255)) << "background";
    EXPECT_EQ(driver.pixel(c.x + 2, c.y + 2), koz::black) << "element outline";
    EXPECT_EQ(driver.pixel(c.x + 3, c.y + 3), koz::rgb(255, 0, 0)) << "element fill";
    EXPECT_EQ(driver.pixel(c.x + 5, c.y + 5), koz::rgb(0, 255, 0)) << "handler last";
    EXPECT_EQ(handler.calls, 1);

    // Geometry changed in place shows at the next paint, and an
    // invalidation without erasing keeps what the background would cover.
    rect->GETRECTANGLE().SET(20, 2, 5, 5);
    // A mark made outside PAINT: no later paint draws it again, so its survival tells whether the
    // background was erased.
    TBRUSH paint(top.get());
    paint.SETCOLOR(TRGB(9, 9, 9));
    TRECTANGLE corner(30, 20, 5, 5);
    paint.RECTANGLE(corner, nullptr);
    // The argument is the erase flag: 0 paints elements and handler over what is there, 1 puts
    // down the background first.
    top->INVALIDATE(0);
    driver.run_until_idle();
    EXPECT_EQ(driver.pixel(c.x + 21, c.y + 3), koz::rgb(255, 0, 0));
    EXPECT_EQ(driver.pixel(c.x + 31, c.y + 21), koz::rgb(9, 9, 9)) << "not erased";
    top->INVALIDATE(corner, 1);
    driver.run_until_idle();
    EXPECT_EQ(driver.pixel(c.x + 31, c.y + 21), koz::rgb(0, 0, 255)) << "erased";
    EXPECT_EQ(handler.calls, 3);
    // handler is destroyed before top, being declared later, so the window must not keep its
    // address.
    top->SETPAINTEVENTHANDLER(nullptr);
}

TEST(Window, InvalidationCollectsAreasUntilPainted)
{
    HeadlessDriver driver;
    auto top = top_window(0, 0, 50, 50);
    top->SHOW();
    driver.run_until_idle();
    EXPECT_TRUE(top->invalid_region().empty());
    TRECTANGLE a(1, 1, 5, 5);
    TRECTANGLE b(40, 40, 20, 20);
    top->INVALIDATE(a, 1);
    // From 40 only 10 pixels are left in a client area of 50, so b counts for 10 * 10 instead of
    // 400.
    top->INVALIDATE(b, 0);
    EXPECT_EQ(top->invalid_region().area(), 25 + 100) << "cut to the client area";
    struct Count : TPAINTEVENTHANDLER {
        TRECTANGLE last;
        TBOOLEAN PAINT(TRECTANGLE &area, TWINDOW *) override
        {
            last = area;
            return 1;
        }
    } count;
    top->SETPAINTEVENTHANDLER(&count);
    top->UPDATE();
    EXPECT_TRUE(top->invalid_region().empty());
    // The bounds run from (1, 1) to the clipped end of b at (50, 50), hence 49 each way, although
    // only 125 pixels within them are invalid.
    EXPECT_EQ(count.last, TRECTANGLE(1, 1, 49, 49)) << "PAINT gets the bounds of the invalid area";
    top->SETPAINTEVENTHANDLER(nullptr);
}

TEST(Window, ChildrenClipTheirParentsAndFrontWindowsTheOnesBehind)
{
    HeadlessDriver driver;
    auto back = top_window(10, 10, 100, 80);
    back->BACKCOLOR(TRGB(255, 0, 0));
    back->SHOW();
    auto child = child_window(back.get(), 10, 10, 20, 20);
    child->BACKCOLOR(TRGB(0, 255, 0));
    auto front = top_window(60, 40, 100, 80);
    front->BACKCOLOR(TRGB(0, 0, 255));
    front->SHOW();
    driver.run_until_idle();
    koz::Rect bc = back->screen_client_rect();
    EXPECT_EQ(driver.pixel(bc.x + 15, bc.y + 15), koz::rgb(0, 255, 0));
    // Painting the parent again does not paint over the child, and a brush
    // on the back window does not reach into the front one.
    back->INVALIDATE(1);
    TBRUSH brush(back.get());
    brush.SETCOLOR(TRGB(1, 2, 3));
    // The rectangle covers the child and reaches under the front window, so both have to be cut
    // out of it.
    brush.RECTANGLE(0L, 0L, 200L, 200L, nullptr);
    EXPECT_EQ(driver.pixel(bc.x + 15, bc.y + 15), koz::rgb(0, 255, 0));
    koz::Rect fc = front->screen_client_rect();
    EXPECT_EQ(driver.pixel(fc.x + 5, fc.y + 5), koz::rgb(0, 0, 255));
    EXPECT_EQ(driver.pixel(bc.x + 40, bc.y + 5), koz::rgb(1, 2, 3));
    driver.run_until_idle();
    EXPECT_EQ(driver.pixel(bc.x + 40, bc.y + 5), koz::rgb(255, 0, 0));

    // Hit testing follows the front order; bringing to front changes it.
    koz::Screen &screen = koz::Screen::get();
    EXPECT_EQ(screen.window_at(fc.x + 5, fc.y + 5), front.get());
    EXPECT_EQ(screen.window_at(bc.x + 15, bc.y + 15), child.get());
    EXPECT_EQ(screen.window_at(bc.x + 40, bc.y + 5), back.get());
    back->BRINGTOFRONT();
    driver.run_until_idle();
    // The point lies in both client areas, at (55, 35) of the back one, so the window order alone
    // decides.
    EXPECT_EQ(screen.window_at(fc.x + 5, fc.y + 5), back.get());
    EXPECT_EQ(driver.pixel(fc.x + 5, fc.y + 5), koz::rgb(255, 0, 0));
    // Hiding shows what lay beneath again.
    back->HIDE();
    driver.run_until_idle();
    EXPECT_EQ(driver.pixel(fc.x + 5, fc.y + 5), koz::rgb(0, 0, 255));
    // The front window starts at x 60 and this point is at 29, so with the back window hidden
    // nothing is there, its child included.
    EXPECT_EQ(screen.window_at(bc.x + 15, bc.y + 15), nullptr);
    EXPECT_EQ(driver.pixel(bc.x + 15, bc.y + 15), value(koz::system_color(koz::COLOR_BACKGROUND)));
}

TEST(Window, AttachedEdgesKeepTheirDistanceAndSizeRunsOnEveryResize)
{
    HeadlessDriver driver;
    struct Sized : TWINDOW {
        Sized()
            : TWINDOW(nullptr, WINDOWCHILD)
        {
        }
        std::vector<TRECTANGLE> sizes;

    protected:
        TBOOLEAN SIZE(TRECTANGLE &client) override
        {
            TWINDOW::SIZE(client);
            sizes.push_back(client);
            return 1;
        }
    } parent;
    parent.SETCLIENTPOSITION(0, 0, 200, 100, 0);
    parent.CREATE();
    // Forgets calls made while the window was set up, so that the count below is for the one
    // resize.
    parent.sizes.clear();
    struct Case {
        bool l, t, r, b;
        koz::Rect after;
    };
    // The parent grows by 50 and 30. Attached only at right and bottom, a child moves along: 10 +
    // 50 = 60, 10 + 30 = 40. Attached at opposite sides, it stretches: 30 + 50 = 80, 20 + 30 = 50.
    // With none attached it stays put, as with left and top.
    const Case cases[] = {
        { false, false, false, false, { 10, 10, 30, 20 } },
        { true, true, false, false, { 10, 10, 30, 20 } },
        { false, false, true, true, { 60, 40, 30, 20 } },
        { true, true, true, true, { 10, 10, 80, 50 } },
        { true, false, true, true, { 10, 40, 80, 20 } },
    };
    std::vector<std::unique_ptr<TWINDOW>> children;
    for (const Case &c : cases) {
        children.push_back(child_window(&parent, 10, 10, 30, 20));
        children.back()->ATTACH(c.l, c.t, c.r, c.b);
    }
    TRECTANGLE r(10, 10, 30, 20);
    auto *element = new TELEMENTRECTANGLE(r);
    parent.ADDELEMENT(element);
    element->ATTACH(&parent, 1, 1, 1, 1);
    parent.SETCLIENTPOSITION(0, 0, 250, 130, 1);
    ASSERT_EQ(parent.sizes.size(), 1u);
    EXPECT_EQ(parent.sizes[0], TRECTANGLE(0, 0, 250, 130));
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->outer_rect(), cases[i].after) << "case " << i;
    EXPECT_EQ(element->GETRECTANGLE(), TRECTANGLE(10, 10, 80, 50));
    // Minimising keeps the attachments as they were; restoring runs SIZE.
    parent.SETDISPLAYSTATE(1);
    EXPECT_EQ(parent.GETDISPLAYSTATE(), 1);
    EXPECT_EQ(parent.sizes.back(), TRECTANGLE(0, 0, 0, 0));
    parent.SETDISPLAYSTATE(0);
    EXPECT_EQ(parent.sizes.back(), TRECTANGLE(0, 0, 250, 130));
    EXPECT_EQ(children[3]->outer_rect(), (koz::Rect { 10, 10, 80, 50 }));
}

TEST(Window, MouseEventsGoToHandlersAndCaptureHoldsThem)
{
    HeadlessDriver driver;
    auto top = top_window(0, 0, 100, 100);
    top->SHOW();
    auto child = child_window(top.get(), 50, 50, 20, 20);
    Recorder parent_log;
    Recorder child_log;
    top->SETMOUSEEVENTHANDLER(&parent_log);
    child->SETMOUSEEVENTHANDLER(&child_log);
    koz::Rect c = top->screen_client_rect();
    driver.click(c.x + 55, c.y + 56);
    driver.run_until_idle();
    // Each window hears the press in its own coordinates: 55 - 50 = 5 and 56 - 50 = 6 for the
    // child, unshifted for the parent.
    EXPECT_EQ(child_log.log, (std::vector<std::string> { "move 5,6", "down 5,6", "up 5,6" }));
    EXPECT_EQ(parent_log.log, (std::vector<std::string> { "child down 55,56" }));
    child_log.log.clear();
    {
        // While this object lives the child gets the pointer wherever it is. Left of or above the
        // child the coordinates turn negative: 1 - 50 = -49.
        TMOUSECONTROLLER capture(child.get(), 1);
        driver.move(c.x + 1, c.y + 2);
        driver.release(c.x + 1, c.y + 2);
        driver.run_until_idle();
        EXPECT_EQ(child_log.log, (std::vector<std::string> { "move -49,-48", "up -49,-48" }));
    }
    parent_log.log.clear();
    driver.click(c.x + 1, c.y + 2);
    driver.run_until_idle();
    EXPECT_EQ(parent_log.log.size(), 3u) << "capture ends with the controller";
    top->SETMOUSEEVENTHANDLER(nullptr);
    child->SETMOUSEEVENTHANDLER(nullptr);
}

TEST(Window, ModalLoopEndsWithTheIdAndContinuesTheSameDialog)
{
    HeadlessDriver driver;
    TRECTANGLE r(20, 20, 120, 80);
    TDIALOG dialog(nullptr, r, 1, "Modal", 0, 1);
    Recorder ender;
    ender.end_on_click = &dialog;
    ender.end_id = 7;
    dialog.SETMOUSEEVENTHANDLER(&ender);
    koz::Rect c = dialog.screen_client_rect();
    // Input is queued before the loop starts, because the test gets no control back until
    // MODALLOOP returns.
    driver.click(c.x + 5, c.y + 5);
    EXPECT_EQ(dialog.MODALLOOP(), 7);
    driver.click(c.x + 6, c.y + 6);
    EXPECT_EQ(dialog.MODALLOOP(), 8) << "a second loop continues the dialog";
    EXPECT_TRUE(dialog.visible());
    driver.key_down(27);
    EXPECT_EQ(dialog.MODALLOOP(), 2) << "Escape cancels";
    driver.key_down(13);
    EXPECT_EQ(dialog.MODALLOOP(), 1) << "Return is OK";
    EXPECT_EQ(dialog.MODALLOOP(), 0) << "no more input on a headless screen";
    // While the loop runs, other windows get no clicks.
    auto other = top_window(200, 150, 50, 50);
    other->SHOW();
    Recorder other_log;
    other->SETMOUSEEVENTHANDLER(&other_log);
    koz::Rect oc = other->screen_client_rect();
    // The click on the other window comes first and would be in other_log if it got through. The
    // second click is what ends the loop, with the next id, 9.
    driver.click(oc.x + 5, oc.y + 5);
    driver.click(c.x + 5, c.y + 5);
    EXPECT_EQ(dialog.MODALLOOP(), 9);
    EXPECT_TRUE(other_log.log.empty());
    EXPECT_EQ(koz::Screen::get().top_levels().back(), &dialog) << "the modal window came to the front";
    other->SETMOUSEEVENTHANDLER(nullptr);
    dialog.SETMOUSEEVENTHANDLER(nullptr);
    // YIELDS reports a request to close.
    EXPECT_EQ(int(dialog.YIELDS(1)), 1);
    driver.close();
    EXPECT_EQ(int(dialog.YIELDS(1)), 0);
}

TEST(Window, DoubleClickOnTheSystemMenuBoxClosesTheWindow)
{
    HeadlessDriver driver;
    // The box is the caption's square at its left end, under the frame.
    auto click_box = [&driver](TWINDOW &w, bool twice) {
        koz::Rect outer = w.screen_outer_rect();
        // The middle of the box is worked out from frame_metrics, so a change of sizes there moves
        // the click with it.
        int x = outer.x + koz::frame_metrics::frame_width + koz::frame_metrics::menu_box_size / 2;
        int y = outer.y + koz::frame_metrics::frame_width + koz::frame_metrics::caption_height / 2;
        if (twice)
            driver.double_click(x, y);
        else
            driver.click(x, y);
    };

    TRECTANGLE r(20, 20, 120, 80);
    TDIALOG dialog(nullptr, r, 1, "Modal", 0, 1);
    click_box(dialog, false);
    // 0 is the result for running out of input, so the click itself ended nothing.
    EXPECT_EQ(dialog.MODALLOOP(), 0) << "a single click on the box closes nothing";
    EXPECT_EQ(int(dialog.YIELDS(1)), 1);
    // The double click ends the loop and also leaves a close request standing, which the next
    // YIELDS still reports.
    click_box(dialog, true);
    EXPECT_EQ(dialog.MODALLOOP(), 2) << "a modal loop ends as if cancelled";
    EXPECT_EQ(int(dialog.YIELDS(0)), 0) << "and the window stays asked to close";

    auto plain = top_window(150, 40, 100, 60);
    plain->SHOW();
    EXPECT_EQ(int(plain->YIELDS(1)), 1);
    click_box(*plain, true);
    EXPECT_EQ(int(plain->YIELDS(1)), 0) << "a window without a loop is asked through YIELDS";
}

TEST(Window, KeyboardStatusAndCursors)
{
    HeadlessDriver driver;
    TKEYBOARDSTATUS keys;
    driver.key_down(16);
    driver.run_until_idle();
    EXPECT_EQ(int(keys.KEYPRESSED(16)), 1);
    driver.key_up(16);
    driver.run_until_idle();
    EXPECT_EQ(int(keys.KEYPRESSED(16)), 0);

    auto top = top_window(0, 0, 100, 100);
    top->SHOW();
    auto split = child_window(top.get(), 0, 0, 50, 50);
    split->SETCURSOR(CURSORSIZENS);
    koz::Rect c = split->screen_client_rect();
    driver.move(c.x + 5, c.y + 5);
    driver.run_until_idle();
    EXPECT_EQ(driver.backend().cursor(), koz::CursorShape::size_ns);
    // The pointer already rests over split, so the new shape shows without another move.
    split->SETCURSOR(CURSORSIZEWE);
    EXPECT_EQ(driver.backend().cursor(), koz::CursorShape::size_we);
    split->SETWAITCURSOR();
    EXPECT_EQ(driver.backend().cursor(), koz::CursorShape::wait);
    split->RESTORECURSOR();
    EXPECT_EQ(driver.backend().cursor(), koz::CursorShape::size_we);
    // split ends at 50, so 70 is over the parent, which has had no cursor set and shows the arrow.
    driver.move(c.x + 70, c.y + 5);
    driver.run_until_idle();
    EXPECT_EQ(driver.backend().cursor(), koz::CursorShape::arrow);
    EXPECT_EQ(TCURSOR(10).shape(), koz::CursorShape::no);
}

TEST(Window, InvertingOnTheScreenTwiceRestoresIt)
{
    HeadlessDriver driver;
    auto top = top_window(0, 0, 60, 60);
    top->BACKCOLOR(TRGB(200, 100, 50));
    top->SHOW();
    driver.run_until_idle();
    koz::Bitmap before = driver.screen_picture();
    const koz::Rect c = top->screen_client_rect();
    const unsigned short dotted[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
    for (TGDIMODE mode : { GDIMODEINVERT, GDIMODENOTXOR }) {
        for (int pass = 0; pass < 2; ++pass) {
            TPEN pen(top.get());
            pen.SETMODE(mode);
            pen.RECTANGLE(5L, 5L, 40L, 30L, dotted);
            TBRUSH brush(top.get());
            brush.SETMODE(mode);
            // Black matters for the second mode: NOT (screen XOR 0) is NOT screen, so both modes
            // invert.
            brush.SETCOLOR(TRGB(0, 0, 0));
            brush.RECTANGLE(50L, 3L, 2L, 55L, nullptr); // a split bar, corners in either order
            if (pass == 0) {
                // The first pass must have drawn, or the second restoring
                // the screen would prove nothing.
                EXPECT_NE(driver.screen_picture().bits(), before.bits()) << "mode " << mode << " drew nothing";
                // (20, 45) is in the bar but below the pen's rectangle, which ends at 30, so it is
                // inverted just once: 255 - 200 = 55, 255 - 100 = 155, 255 - 50 = 205.
                EXPECT_EQ(driver.pixel(c.x + 20, c.y + 45), koz::rgb(55, 155, 205)) << "mode " << mode << " inverts the bar";
            }
        }
        EXPECT_EQ(driver.screen_picture().bits(), before.bits()) << "mode " << mode;
    }
}

TEST(Window, GoldenDialogWithElementsAndChildren)
{
    HeadlessDriver driver(240, 160);
    TRECTANGLE r(10, 10, 200, 110);
    TDIALOG dialog(nullptr, r, 1, "Golden", 0, 1);
    TRECTANGLE box(8, 8, 90, 40);
    auto *frame = new TELEMENTRECTANGLE(box);
    frame->OUTLINEONLY();
    dialog.ADDELEMENT(frame);
    TPOINT from(8, 56);
    TPOINT to(190, 56);
    auto *rule = new TELEMENTLINE(from, to);
    rule->SETCOLOR(TRGB(128, 128, 128));
    dialog.ADDELEMENT(rule);
    TFONT font("Arial", 10, 0);
    auto *label = new TELEMENTTEXT("Hello, window", TPOINT(12, 16), &font, TEXTLEFT, TEXTTOP);
    dialog.ADDELEMENT(label);
    TPOINT size(8, 8);
    TPICTURE picture(size, PICTURESCREEN);
    {
        TBRUSH b(&picture);
        b.SETCOLOR(TRGB(255, 0, 0));
        b.ELLIPSE(0L, 0L, 8L, 8L, nullptr);
    }
    // The box is four times as wide and high as the picture, so the stored image also fixes what
    // FRAMECOPY does with a difference in size.
    TRECTANGLE picture_box(110, 8, 32, 32);
    dialog.ADDELEMENT(new TELEMENTPICTURE(picture_box, &picture, FRAMECOPY, 0));
    dialog.SHOW();
    auto inner = child_window(&dialog, 120, 60, 70, 40, true);
    inner->BACKCOLOR(TRGB(255, 255, 255));
    auto nested = child_window(inner.get(), 10, 10, 30, 15, true);
    nested->BACKCOLOR(TRGB(0, 0, 128));
    driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(&dialog), "dialog_elements"));
    EXPECT_TRUE(koz::test::matches_golden(driver.screen_picture(), "screen_with_dialog"));
}

} // namespace

namespace {

TEST(MessageBoxWindow, AnswersByKeyAndByClick)
{
    HeadlessDriver driver;
    // The last value is the default button counted from 0, so 1 is the second, No.
    koz::MessageBoxRequest request { "Save the changes to the document before closing?", "Question", koz::MessageButtons::yes_no_cancel,
        koz::MessageIcon::question, 1 };
    driver.key_down(13);
    EXPECT_EQ(koz::run_message_box_window(request), koz::MessageAnswer::no) << "Return takes the default button";
    driver.key_down(27);
    EXPECT_EQ(koz::run_message_box_window(request), koz::MessageAnswer::cancel);
    EXPECT_EQ(koz::run_message_box_window(request), koz::MessageAnswer::cancel) << "no input: as if closed";
    // The dialog is centred and its buttons sit centred at the bottom: the
    // first of three is left of the middle.
    bool shown = false;
    // The box exists only inside the call, so its place cannot be asked for beforehand. The hook
    // runs when the queue is empty, finds the box at the front, clicks, and returns true so that
    // the loop takes the click. A second idle turn returns false, which keeps a missed click from
    // hanging the test.
    koz::Screen::get().idle_hook = [&] {
        if (shown)
            return false;
        shown = true;
        TWINDOW *box = koz::Screen::get().top_levels().back();
        koz::Rect c = box->screen_client_rect();
        // Three buttons of 72 with two gaps of 8 make 232 pixels; 10 past the row's left end is
        // inside the first. The height goes 16 up for the margin, then 12 into the button.
        int row = 3 * 72 + 2 * 8;
        driver.click(c.x + (c.w - row) / 2 + 10, c.y + c.h - 16 - 12);
        return true;
    };
    EXPECT_EQ(koz::run_message_box_window(request), koz::MessageAnswer::yes);
    // The hook refers to the local shown, so it must not outlive this test.
    koz::Screen::get().idle_hook = nullptr;
}

} // namespace

namespace {

TEST(Window, GoldenOverlappingWindowsAndPopup)
{
    HeadlessDriver driver(200, 140);
    auto back = top_window(8, 8, 110, 60);
    back->set_title("Behind");
    back->SHOW();
    auto clipped = child_window(back.get(), 70, 5, 60, 30, true); // cut by the parent's edge
    clipped->BACKCOLOR(TRGB(255, 255, 0));
    auto front = top_window(60, 50, 120, 60);
    front->set_title("In front");
    front->BACKCOLOR(TRGB(192, 192, 192));
    front->SHOW();
    TRECTANGLE r(20, 110, 60, 20);
    TDIALOG popup(nullptr, r, 0, "", 0, 0);
    popup.SHOW();
    // Both lines end at x 60, beyond the last column of a popup 60 wide, so the picture also shows
    // them cut at its edge.
    struct Cross : TPAINTEVENTHANDLER {
        TBOOLEAN PAINT(TRECTANGLE &, TWINDOW *w) override
        {
            TPEN pen(w);
            pen.MOVETO(0, 0);
            pen.LINETO(60, 20);
            pen.MOVETO(0, 19);
            pen.LINETO(60, -1);
            return 1;
        }
    } cross;
    popup.SETPAINTEVENTHANDLER(&cross);
    driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(driver.screen_picture(), "overlapping_windows"));
    popup.SETPAINTEVENTHANDLER(nullptr);
}

} // namespace

namespace {

TEST(Window, DestroyingWindowsLeavesNoDanglingState)
{
    HeadlessDriver driver;
    auto parent = top_window(0, 0, 100, 100);
    parent->SHOW();
    auto child = child_window(parent.get(), 10, 10, 30, 30);
    auto controller = std::make_unique<TMOUSECONTROLLER>(child.get(), 1);
    child->SETWINDOWFOCUS();
    EXPECT_EQ(koz::Screen::get().capture(), child.get());
    // Capture and focus point to the child, so destroying it has to clear them; later input would
    // otherwise go to a dead window.
    child.reset();
    EXPECT_EQ(koz::Screen::get().capture(), nullptr);
    EXPECT_EQ(koz::Screen::get().focus(), nullptr);
    controller.reset(); // gives back nothing: its window is gone
    // A child outlives its parent: it is cut loose and no longer shown.
    auto orphan = child_window(parent.get(), 5, 5, 20, 20);
    koz::Rect where = orphan->screen_outer_rect();
    parent.reset();
    EXPECT_EQ(orphan->GETPARENT(), nullptr);
    EXPECT_FALSE(orphan->shown_on_screen());
    // The orphan's old place holds no window now: the click must find no target, and the
    // background must have been painted there again.
    driver.click(where.x + 2, where.y + 2);
    driver.run_until_idle();
    EXPECT_EQ(driver.pixel(where.x + 2, where.y + 2), value(koz::system_color(koz::COLOR_BACKGROUND)));
}

} // namespace

namespace {

TEST(Window, ClipAndFrameOperationsOnAWindow)
{
    HeadlessDriver driver;
    auto top = top_window(0, 0, 60, 40);
    top->SHOW();
    driver.run_until_idle();
    koz::Rect c = top->screen_client_rect();
    {
        // The clip works on the window, not on one tool: a separate TBRUSH obeys it.
        TCLIP clip(top.get());
        TPOINT a(30, 20);
        TPOINT b(10, 5); // corners in either order
        // Corners (30, 20) and (10, 5) give x 10 to 29 and y 5 to 19, right and bottom being
        // outside. The pixels checked below lie on both sides of those edges.
        clip.RECTANGLE(a, b);
        TBRUSH brush(top.get());
        brush.RECTANGLE(0L, 0L, 60L, 40L, nullptr);
        EXPECT_EQ(driver.pixel(c.x + 10, c.y + 5), koz::black);
        EXPECT_EQ(driver.pixel(c.x + 29, c.y + 19), koz::black);
        EXPECT_EQ(driver.pixel(c.x + 30, c.y + 19), koz::white);
        EXPECT_EQ(driver.pixel(c.x + 9, c.y + 5), koz::white);
        clip.CLEAR();
        brush.SETCOLOR(TRGB(0, 0, 255));
        // A single pixel outside the old clip, as right and bottom are not included; it shows that
        // CLEAR lifted the limit.
        brush.RECTANGLE(40L, 30L, 41L, 31L, nullptr);
        EXPECT_EQ(driver.pixel(c.x + 40, c.y + 30), koz::rgb(0, 0, 255));
    }
    // A strip of four 2 x 2 images; CROP takes one of them unscaled.
    TPOINT strip_size(8, 2);
    TPICTURE strip(strip_size, PICTURESCREEN);
    {
        TBRUSH b(&strip);
        const TRGB colours[4] = { TRGB(255, 0, 0), TRGB(0, 255, 0), TRGB(0, 0, 255), TRGB(255, 255, 0) };
        // Image i takes columns 2i and 2i + 1: red, green, blue, yellow. Column 4 therefore starts
        // the blue one.
        for (long i = 0; i < 4; ++i) {
            b.SETCOLOR(colours[i]);
            b.RECTANGLE(i * 2, 0L, i * 2 + 2, 2L, nullptr);
        }
    }
    TFRAME frame(top.get());
    TPOINT source(4, 0);
    TRECTANGLE to(50, 2, 2, 2);
    frame.CROP(&strip, source, to, FRAMEEFFECTNONE);
    EXPECT_EQ(driver.pixel(c.x + 50, c.y + 2), koz::rgb(0, 0, 255));
    EXPECT_EQ(driver.pixel(c.x + 51, c.y + 3), koz::rgb(0, 0, 255));
    EXPECT_EQ(driver.pixel(c.x + 52, c.y + 2), koz::white) << "no more than the area";
    // STRETCH 2 fills the area, 1 keeps the proportions, 0 cuts.
    TRECTANGLE area(0, 30, 16, 8);
    // 8 x 2 becomes 16 x 8, so column 15 comes from column 7 of the strip, in the yellow image.
    frame.STRETCH(&strip, area, FRAMESTRETCHED, FRAMEEFFECTNONE);
    EXPECT_EQ(driver.pixel(c.x + 15, c.y + 37), koz::rgb(255, 255, 0));
    TRECTANGLE tall(20, 22, 8, 16);
    // Fitting keeps 8 x 2, as the width already matches. (16 - 2) / 2 = 7 rows stay free above, so
    // the strip starts at 22 + 7 = 29.
    frame.STRETCH(&strip, tall, FRAMEFIT, FRAMEEFFECTNONE);
    EXPECT_EQ(driver.pixel(c.x + 20, c.y + 29), koz::rgb(255, 0, 0)) << "8 x 2 fitted into 8 x 16, centred";
    EXPECT_EQ(driver.pixel(c.x + 20, c.y + 22), koz::white);
    TRECTANGLE small(30, 22, 3, 1);
    // Unscaled, three columns and one row fit: two red, then the first green one at 32. Column 33
    // and row 23 stay white.
    frame.STRETCH(&strip, small, FRAMENATURAL, FRAMEEFFECTNONE);
    EXPECT_EQ(driver.pixel(c.x + 32, c.y + 22), koz::rgb(0, 255, 0));
    EXPECT_EQ(driver.pixel(c.x + 33, c.y + 22), koz::white);
    EXPECT_EQ(driver.pixel(c.x + 30, c.y + 23), koz::white);
}

} // namespace
