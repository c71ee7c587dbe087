/*
 * Runs the colour dialog on a headless screen and checks its result, the focus afterwards and the
 * custom colours shared by the dialog objects. GETCOLOR returns only when the chooser is closed,
 * so a ModalScript is set up first and plays the user's clicks and keys in the chooser's window.
 * The custom colours live outside the dialog objects and carry over from one test to the next, so
 * the tests that check them set them first.
 */
#include "dialogs/color_dialog.h"
#include "kozsys1/controls/color_chooser.h"
#include "kozsys1/controls/color_model.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/draw/bitmap.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"
#include "kozsys1/window/window.h"
#include "modal_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using koz::HeadlessDriver;

using koz::test::click_in;
using koz::test::ModalScript;
using koz::test::press_key;

struct ColorDialog : ::testing::Test {
    HeadlessDriver driver { 640, 480 };
    std::unique_ptr<TWINDOW> owner;
    ColorDialog()
    {
        owner = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
        owner->SETCLIENTPOSITION(10, 10, 200, 100, 0);
        owner->CREATE();
        owner->SHOW();
        driver.run_until_idle();
    }
};

TEST_F(ColorDialog, TheFirstDialogMakesTheCustomColoursWhite)
{
    // A colour other than white, so that white afterwards can only come from the constructor.
    koz::shared_custom_colours().fill(0x123456);
    TCOLORDIALOG first(owner.get());
    for (std::uint32_t c : koz::shared_custom_colours())
        EXPECT_EQ(c, 0xFFFFFFu);
    // Changes one entry while the first dialog still lives; the second constructor must leave it
    // alone.
    koz::shared_custom_colours()[4] = 0x010203;
    TCOLORDIALOG second(owner.get());
    EXPECT_EQ(koz::shared_custom_colours()[4], 0x010203u) << "only the first dialog initialises them";
}

TEST_F(ColorDialog, AChosenColourIsStoredAndTheOwnerGetsTheFocusBack)
{
    TCOLORDIALOG dialog(owner.get());
    TRGB colour(1, 2, 3);
    std::string title;
    koz::Rect placed;
    // Title and place are copied out here, because the window can only be looked at while the
    // chooser is open.
    ModalScript s({ [&](TWINDOW &w) {
        title = w.title();
        placed = w.screen_outer_rect();
        click_in(driver, w, koz::color_chooser::basic_swatch(0));
        press_key(driver, 13);
    } });
    ASSERT_EQ(dialog.GETCOLOR(&colour, const_cast<char *>("Ink")), 1);
    EXPECT_EQ(title, "Ink");
    // The screen is 640 by 480, so its centre is 320, 240; the tolerance of 1 allows for halving
    // an odd size.
    EXPECT_NEAR(placed.x + placed.w / 2, 320, 1) << "centred on the screen";
    EXPECT_NEAR(placed.y + placed.h / 2, 240, 1) << "centred on the screen";
    EXPECT_EQ(koz::rgb(colour.red, colour.green, colour.blue), koz::basic_colors()[0]) << "the swatch's colour was taken";
    EXPECT_EQ(koz::Screen::get().focus(), owner.get());
}

TEST_F(ColorDialog, CancellingLeavesTheColourAndStillGivesTheFocusBack)
{
    TCOLORDIALOG dialog(owner.get());
    TRGB colour(10, 20, 30);
    std::string title;
    ModalScript s({ [&](TWINDOW &w) {
        title = w.title();
        // A swatch is clicked before Escape, so the unchanged 10, 20, 30 shows that a choice
        // already made is thrown away.
        click_in(driver, w, koz::color_chooser::basic_swatch(5));
        press_key(driver, 27);
    } });
    EXPECT_EQ(dialog.GETCOLOR(&colour, nullptr), 0);
    EXPECT_EQ(title, "Color") << "without a title the chooser keeps its own";
    EXPECT_EQ(colour.red, 10);
    EXPECT_EQ(colour.green, 20);
    EXPECT_EQ(colour.blue, 30);
    EXPECT_EQ(koz::Screen::get().focus(), owner.get());
    // A null colour gives 0, the same answer as a cancel.
    EXPECT_EQ(dialog.GETCOLOR(nullptr, nullptr), 0) << "no colour to fill";
}

TEST_F(ColorDialog, CustomColoursAddedInOneCallAreOfferedInTheNextThroughAnotherObject)
{
    TCOLORDIALOG first(owner.get());
    // Comes after the first constructor and makes slot 0 white, whatever earlier tests left there,
    // so an added colour can be seen.
    koz::shared_custom_colours().fill(0xFFFFFF);
    TRGB colour(0, 0, 0);
    ModalScript s({ [&](TWINDOW &w) {
        click_in(driver, w, koz::color_chooser::basic_swatch(7));
        // The button is found by its id among the chooser's controls; if it were not there,
        // nothing would be clicked and the check on slot 0 would fail.
        for (TCONTROL *c : TCONTROL::controls_of(&w))
            if (c->id() == koz::color_chooser::add_custom_id) {
                koz::Rect r = c->window()->screen_outer_rect();
                driver.click(r.x + r.w / 2, r.y + r.h / 2);
            }
        press_key(driver, 27);
    } });
    first.GETCOLOR(&colour, nullptr);
    EXPECT_NE(koz::shared_custom_colours()[0], 0xFFFFFFu) << "the added colour is kept even on cancel";
    std::uint32_t added = koz::shared_custom_colours()[0];
    // Making another object must not reset the colours, or the addition would be lost between two
    // calls.
    TCOLORDIALOG second(owner.get());
    EXPECT_EQ(koz::shared_custom_colours()[0], added);
}

} // namespace
