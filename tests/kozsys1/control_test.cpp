/*
 * Checks how controls and dialogs behave as windows: Tab order, held updates, focus, life without
 * an owner, stacking, modal input, and drawing that crosses window borders. Input is queued
 * through a headless driver and takes effect when the driver runs until idle or MODALLOOP()
 * handles it, so a check on input follows such a call. Windows declared after the fixture or
 * driver are destroyed before it.
 */
#include "controls_fixture.h"
#include "kozsys1/controls/button.h"
#include "kozsys1/memory/system_status.h"
#include "kozsys1/window/gdi.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using koz::test::DialogFixture;

// A control that counts its paints.
struct Counting : TCONTROL {
    using TCONTROL::TCONTROL;
    int paints { 0 };
    void paint(const TRECTANGLE &) override { ++paints; }
};

TEST(Control, TabAndShiftTabGoRoundInCreationOrder)
{
    DialogFixture f;
    std::vector<std::unique_ptr<TBUTTON>> b;
    for (int i = 0; i < 4; ++i) {
        b.push_back(std::make_unique<TBUTTON>(f.dialog.get(), 10, 10 + 26 * i, 60, 24, "B", static_cast<unsigned short>(i)));
        b.back()->CREATE();
        b.back()->SHOW();
    }
    b[2]->hide();
    // Created after, placed in front: creation order still decides.
    b[0]->window()->BRINGTOFRONT();
    EXPECT_EQ(f.dialog->MODALLOOP(), 0);
    EXPECT_TRUE(b[0]->HASFOCUS()) << "the modal loop focuses the first control";
    // From button 0, Tab goes to 1, over the hidden 2 to 3, then round to 0; Shift+Tab goes back
    // round to 3 and on to 1. Each step starts from the focus the last one left, so their order
    // matters.
    const struct {
        bool shift;
        int focused;
    } steps[] = { { false, 1 }, { false, 3 }, { false, 0 }, { true, 3 }, { true, 1 } };
    for (const auto &s : steps) {
        if (s.shift)
            f.driver.key_down(koz::key_shift);
        f.key(koz::key_tab);
        if (s.shift)
            f.driver.key_up(koz::key_shift);
        f.run();
        EXPECT_TRUE(b[static_cast<std::size_t>(s.focused)]->HASFOCUS()) << "expected " << s.focused;
    }
}

TEST(Control, BasicOperations)
{
    DialogFixture f;
    Counting c(f.dialog.get(), 5, 6, 70, 30, 44);
    EXPECT_EQ(c.GETOWNER(), f.dialog.get());
    c.CREATE();
    c.SHOW();
    f.run();
    EXPECT_EQ(c.paints, 1);
    EXPECT_EQ(c.GETPOSITION(), TPOINT(5, 6));
    EXPECT_EQ(c.GETHEIGHT(), 30);
    c.SETPOSITION(8, 9, 50, 20, 1);
    EXPECT_EQ(c.GETPOSITION(), TPOINT(8, 9));
    EXPECT_EQ(c.GETHEIGHT(), 20);
    // Lets any repaint from the move happen now, so it is not counted in the checks below.
    f.run();

    // Updates held (nested) until the last ENABLEUPDATE, which repaints.
    int before = c.paints;
    // Two holds need two releases: the first leaves one hold, so the invalidated control stays
    // unpainted, and the second brings a single delayed paint.
    c.DISABLEUPDATE();
    c.DISABLEUPDATE();
    c.INVALIDATE();
    f.run();
    c.ENABLEUPDATE();
    f.run();
    EXPECT_EQ(c.paints, before);
    c.ENABLEUPDATE();
    f.run();
    EXPECT_EQ(c.paints, before + 1);
    c.ENABLEUPDATE(); // one too many: nothing happens
    EXPECT_EQ(c.SETFOCUS(), 1);
    EXPECT_EQ(c.HASFOCUS(), 1);
    c.DISABLECONTROL();
    EXPECT_EQ(c.HASFOCUS(), 0);
    EXPECT_EQ(c.SETFOCUS(), 0);
}

TEST(Control, WithoutOwnerLivesInAPopUp)
{
    koz::HeadlessDriver driver(200, 100);
    TBUTTON b(nullptr, 10, 10, 60, 24, "Alone", 1);
    b.CREATE();
    b.SHOW();
    driver.run_until_idle();
    EXPECT_EQ(b.GETOWNER(), nullptr);
    EXPECT_EQ(b.notify(NOTIFY_CLICKED), 0);
    // The driver takes screen coordinates; without an owner the button's position is on the screen
    // itself, so 20, 20 hits it.
    driver.click(20, 20);
    driver.run_until_idle();
    EXPECT_TRUE(b.HASFOCUS());
}

TEST(Control, ControlOutlivingItsOwnerHasNone)
{
    koz::HeadlessDriver driver(200, 100);
    auto owner = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
    TBUTTON b(owner.get(), 10, 10, 60, 24, "Left", 1);
    // Destroying the owner first must clear the button's link to it; GETOWNER() would otherwise
    // return a dangling pointer.
    owner.reset();
    EXPECT_EQ(b.GETOWNER(), nullptr);
    EXPECT_EQ(b.notify(NOTIFY_CLICKED), 0);
}

TEST(ScreenWideDrawing, CrossesWindowsAndInvertsBack)
{
    koz::HeadlessDriver driver(160, 120);
    TRECTANGLE area(10, 10, 100, 60);
    TDIALOG dialog(nullptr, area, 1, "Panes", 0, 1);
    TWINDOW pane(&dialog, WINDOWCHILD);
    pane.SETPOSITION(0, 0, 50, 60, 0);
    pane.CREATE();
    pane.SHOW();
    dialog.SHOW();
    driver.run_until_idle();
    koz::Bitmap before = driver.screen_picture();

    // A bar over the pane, the dialog's frame and off the screen's edge.
    TPOINT at = koz::client_to_screen(&pane, TPOINT(40, 0));
    EXPECT_EQ(at, TPOINT(dialog.screen_client_rect().x + 40, dialog.screen_client_rect().y));
    // Both modes undo themselves when the same rectangle is drawn again. For NOTXOR with a source
    // bit of 0, a 0 becomes 1 and then 0 again. The second mode needs the screen restored by the
    // first, as both are compared with one earlier picture.
    for (TGDIMODE mode : { GDIMODEINVERT, GDIMODENOTXOR }) {
        TBRUSH bar(koz::whole_screen);
        bar.SETMODE(mode);
        // The bar starts 40 into the 50 wide pane and runs past the 160 by 120 screen, so clipping
        // at the edges is tested too.
        bar.RECTANGLE(at.x, -5, at.x + 300, 200, nullptr);
        EXPECT_NE(driver.pixel(at.x, 0), before.pixel(at.x, 0)) << "the caption is drawn over";
        EXPECT_NE(driver.pixel(at.x + 2, at.y + 5), before.pixel(at.x + 2, at.y + 5)) << "the pane is drawn over";
        EXPECT_NE(driver.pixel(159, 119), before.pixel(159, 119)) << "the desktop is drawn over";
        bar.RECTANGLE(at.x, -5, at.x + 300, 200, nullptr);
        koz::Bitmap after = driver.screen_picture();
        long different = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                different += after.pixel(x, y) != before.pixel(x, y);
        EXPECT_EQ(different, 0) << "mode " << mode;
    }
}

TEST(DialogParent, StaysInFrontAndTakesTheKeysWhileModal)
{
    DialogFixture f;
    auto other = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
    other->SETCLIENTPOSITION(100, 100, 80, 60, 0);
    other->CREATE();
    other->SHOW();
    TRECTANGLE area(30, 30, 120, 80);
    TDIALOG child(f.dialog.get(), area, 1, "Child", 0, 1);
    EXPECT_EQ(child.dialog_parent(), f.dialog.get());
    TBUTTON ok(&child, 10, 10, 60, 24, "OK", 1);
    ok.SETDEFAULTPUSHBUTTON();
    ok.CREATE();
    ok.SHOW();
    child.SHOW();
    f.run();
    // Raising the parent puts it over the other window, so the order from back to front becomes
    // other, parent, child.
    f.dialog->BRINGTOFRONT();
    const auto &top = koz::Screen::get().top_levels();
    ASSERT_EQ(top.size(), 3U);
    EXPECT_EQ(top[1], f.dialog.get());
    EXPECT_EQ(top[2], &child) << "the dialog comes along with its parent";

    // Modal: a click on the parent goes nowhere, Return with the focus
    // left in the parent still goes to the dialog.
    TBUTTON parent_button(f.dialog.get(), 5, 5, 40, 20, "P", 9);
    parent_button.CREATE();
    parent_button.SHOW();
    parent_button.SETFOCUS();
    f.run();
    // The click and Return wait in the queue until MODALLOOP() runs. An empty event list shows
    // that the click did not reach the parent's button; Return presses the default button and the
    // loop ends with 1.
    f.click(10, 10);
    f.key(koz::key_return);
    EXPECT_EQ(child.MODALLOOP(), 1);
    EXPECT_TRUE(f.events.heard.empty());
    EXPECT_TRUE(parent_button.HASFOCUS()) << "the focus goes back when the loop ends";
}

} // namespace

namespace {

// Asks twice, because the handle must stay the same between calls; beyond being non-null, its
// value is not tested.
TEST(ApplicationInstance, OneValueForTheProcess)
{
    HINSTANCE instance = _GETAPPLICATIONINSTANCE();
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(instance, _GETAPPLICATIONINSTANCE());
}

} // namespace
