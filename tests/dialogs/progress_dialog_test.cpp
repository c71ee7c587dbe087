/*
 * Tests the progress bar alone and inside its dialog, on a headless screen. Fractions go in
 * through SETPERCENT and are checked as bar widths or pixels; cancel requests come in through the
 * driver and are read with HASBEENCANCELED. The working loop has to ask for itself, since a cancel
 * neither stops it nor closes the dialog.
 */
#include "dialogs/progress_dialog.h"
#include "golden.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/window/elements.h"
#include "kozsys1/window/test_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using koz::HeadlessDriver;

char *text(const char *s) { return const_cast<char *>(s); }

struct Progress : ::testing::Test {
    HeadlessDriver driver { 640, 480 };
    TRGB blue { 0, 0, 128 };
};

TEST_F(Progress, TheBarIsOnePixelAtNothingAndFullAtAllWithOutOfRangeValuesLimited)
{
    auto window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
    window->SETCLIENTPOSITION(0, 0, 300, 100, 0);
    window->CREATE();
    TRECTANGLE area(10, 10, 205, 25);
    TPROGRESSBAR bar(window.get(), area, blue, 1);
    EXPECT_EQ(area, TRECTANGLE(2, 2, 200, 20)) << "the caller's rectangle ends as the bar's room";
    struct Case {
        float fraction;
        long width;
    };
    // The width is 1 + fraction * 200, with 200 the width of the bar's room: 0.5 gives 101 and 1.0
    // gives 201. Fractions outside 0 to 1 are held to the nearer end, and NaN counts as 0.
    for (Case c :
        { Case { 0.0F, 1 }, Case { 0.5F, 101 }, Case { 1.0F, 201 }, Case { 1.5F, 201 }, Case { -3.0F, 1 }, Case { std::nanf(""), 1 } }) {
        bar.SETPERCENT(c.fraction);
        EXPECT_EQ(bar.bar_rect().width, c.width) << c.fraction;
    }
}

TEST_F(Progress, AShorterBarErasesWhatItNoLongerCovers)
{
    auto window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
    window->SETCLIENTPOSITION(0, 0, 300, 100, 0);
    window->CREATE();
    window->SHOW();
    TRECTANGLE area(10, 10, 205, 25);
    TPROGRESSBAR bar(window.get(), area, blue, 1);
    driver.run_until_idle();
    auto at = [&](int x) { return driver.pixel(bar.screen_client_rect().x + x, bar.screen_client_rect().y + 10); };
    // In a room of 200 pixels, 0.8 reaches beyond x = 150 while 0.3 ends a little past 60. So 150
    // must change back, and 40 stays covered both times.
    bar.SETPERCENT(0.8F);
    driver.run_until_idle();
    EXPECT_EQ(at(150), koz::rgb(0, 0, 128));
    bar.SETPERCENT(0.3F);
    driver.run_until_idle();
    EXPECT_EQ(at(150), koz::rgb(192, 192, 192)) << "erased back to the trough";
    EXPECT_EQ(at(40), koz::rgb(0, 0, 128));
}

TEST_F(Progress, CancelPressedHalfwayThroughALongLoopShowsAtTheNextCheck)
{
    TPROGRESSDIALOG dialog(nullptr, 200, text("Copying"), text("Copying the story"), blue);
    TCONTROL *cancel = nullptr;
    for (TCONTROL *c : TCONTROL::controls_of(&dialog))
        if (c->id() == 0)
            cancel = c;
    ASSERT_NE(cancel, nullptr);
    int cancelled_at = -1;
    for (int i = 0; i <= 100; ++i) {
        if (i == 50) {
            koz::Rect r = cancel->window()->screen_outer_rect();
            driver.click(r.x + r.w / 2, r.y + r.h / 2);
        }
        dialog.SETPERCENT(static_cast<float>(i) / 100.0F);
        // Only the first sighting is kept. The loop still runs to 100, so that the bar can be
        // checked at its full width after a cancel.
        if (cancelled_at < 0 && dialog.HASBEENCANCELED())
            cancelled_at = i;
    }
    EXPECT_EQ(cancelled_at, 50);
    EXPECT_EQ(dialog.progress_bar()->bar_rect().width, dialog.progress_bar()->client_width() - 4) << "the bar kept working to the end";
    EXPECT_TRUE(dialog.visible()) << "the dialog does not close itself";
}

TEST_F(Progress, AStopRequestFromTheWindowSystemCountsAsCancel)
{
    TPROGRESSDIALOG dialog(nullptr, 200, text("Copying"), nullptr, blue);
    EXPECT_EQ(dialog.HASBEENCANCELED(), 0);
    // No button is pressed here; SETPERCENT is called between the request and the question, as a
    // working loop would do.
    driver.close();
    dialog.SETPERCENT(0.1F);
    EXPECT_EQ(dialog.HASBEENCANCELED(), 1);
}

TEST_F(Progress, CommentsChangeInPlaceAndOnlyWhenThereIsOne)
{
    // A dialog made with a null comment has no text element, and a later SETCOMMENT must be
    // accepted without adding one.
    TPROGRESSDIALOG without(nullptr, 200, text("Plain"), nullptr, blue);
    without.SETCOMMENT(text("ignored"));
    for (TELEMENT *e : without.elements())
        EXPECT_EQ(dynamic_cast<TELEMENTTEXT *>(e), nullptr) << "no comment appears";

    TPROGRESSDIALOG dialog(nullptr, 200, text("Copying"), text("Reading chapter 1"), blue);
    dialog.SETPERCENT(0.4F);
    dialog.SETCOMMENT(text("Reading chapter 2"));
    TELEMENTTEXT *comment = nullptr;
    for (TELEMENT *e : dialog.elements())
        if (auto *t = dynamic_cast<TELEMENTTEXT *>(e))
            comment = t;
    ASSERT_NE(comment, nullptr);
    EXPECT_STREQ(comment->GETTEXT(), "Reading chapter 2");
    driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(&dialog), "progress_dialog"));
}

} // namespace
