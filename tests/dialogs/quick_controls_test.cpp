/*
 * Builds the quick controls in a shown window, works them with clicks and keys on a headless
 * screen, and reads back their state, text or selection. The helpers click and key run the driver
 * until it is idle, so a check that follows sees the finished result; after typing, the tests do
 * this themselves. The controls are locals of each test and so are destroyed before the fixture's
 * window.
 */
#include "dialogs/quick_controls.h"
#include "golden.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/test_driver.h"
#include "kozsys1/window/window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using koz::HeadlessDriver;

char *text(const char *s) { return const_cast<char *>(s); }

struct Quick : ::testing::Test {
    HeadlessDriver driver { 480, 360 };
    std::unique_ptr<TWINDOW> window;
    Quick()
    {
        window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
        window->SETCLIENTPOSITION(0, 0, 460, 320, 0);
        window->BACKCOLOR(TRGB(192, 192, 192));
        window->CREATE();
        window->SHOW();
        driver.run_until_idle();
    }
    void click(TCONTROL &c)
    {
        koz::Rect r = c.window()->screen_outer_rect();
        driver.click(r.x + 8, r.y + r.h / 2);
        driver.run_until_idle();
    }
    void key(int k)
    {
        driver.key_down(k);
        driver.key_up(k);
        driver.run_until_idle();
    }
};

TEST_F(Quick, ButtonsAreDrawnByTheirDrawersAndWorkWhenClicked)
{
    // Declared ahead of the radio buttons that are given its address, so it outlives them.
    TBUTTONGROUP group;
    TRECTANGLE r1(10, 10, 120, 20), r2(10, 34, 120, 20), r3(10, 58, 120, 20), r4(10, 82, 120, 20), r5(10, 106, 120, 20);
    TQUICKRADIOBUTTON first(window.get(), r1, text("First"), 1, &group, RADIOROUND);
    TQUICKRADIOBUTTON second(window.get(), r2, text("Second"), 2, &group, RADIODIAMOND);
    TQUICKRADIOBUTTON alone(window.get(), r3, text("Alone"), 3, nullptr, RADIOROUND);
    TQUICKCHECKBOX check(window.get(), r4, text("Check"), 4, CHECKFLAT);
    TQUICK3STATE three(window.get(), r5, text("Three"), 5, CHECKRAISED);
    EXPECT_EQ(group.buttons().size(), 2u) << "the null group took no button";

    click(first);
    click(second);
    EXPECT_EQ(first.state(), 0) << "one of a group at a time";
    EXPECT_EQ(second.state(), 1);
    click(alone);
    EXPECT_EQ(alone.state(), 1);
    EXPECT_EQ(second.state(), 1) << "a radio button without a group leaves the group alone";
    click(check);
    EXPECT_EQ(check.state(), 1);
    // Three clicks lead through 1 and 2 and back to 0, so the third state is part of the round.
    for (short expected : { 1, 2, 0 }) {
        click(three);
        EXPECT_EQ(three.state(), expected);
    }
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(window.get()), "quick_buttons"));
}

TEST_F(Quick, PushButtonsHaveADrawerOnlyWithAFirstPicture)
{
    TRECTANGLE r(10, 10, 80, 26);
    // With -1 in all four picture places the button gets no drawer.
    TQUICKPUSHBUTTON plain(window.get(), r, text("Plain"), 1, -1, -1, -1, -1);
    EXPECT_EQ(plain.drawer(), nullptr);
    TPICTURE *kept = new TPICTURE;
    TQUICKDEFAULTPUSHBUTTON no_first(window.get(), r, text("None"), 2, static_cast<TPICTURE *>(nullptr), kept, nullptr, nullptr);
    EXPECT_EQ(no_first.drawer(), nullptr) << "the pictures stay the caller's";
    // The button is still alive at this point, so it must neither use nor free the picture from
    // here on. A drawer depends on the first picture alone; one in second place does not count.
    delete kept;
    TPOINT size(80, 26);
    // This picture is handed over with the call; the test keeps no pointer to it and does not
    // delete it.
    TQUICKPUSHBUTTON pictured(window.get(), r, text("Pictured"), 3, new TPICTURE(size, PICTURETRUECOLOR), nullptr, nullptr, nullptr);
    EXPECT_NE(pictured.drawer(), nullptr);
}

TEST_F(Quick, EditBoxesTakeTypingAsTheirStylesSay)
{
    TRECTANGLE r1(10, 10, 200, 22), r2(10, 40, 200, 60), r3(10, 110, 200, 22), r4(10, 140, 120, 22);
    TQUICKEDITBOX edit(window.get(), r1, text("ab"), 0, 1);
    TQUICKTEXTBOX locked(window.get(), r2, text("read only"), 1, 2);
    TQUICKPASSWORDBOX secret(window.get(), r3, text(""), 3);
    TQUICKVALUEBOX value(window.get(), r4, 12.0, 4, 1.0, 0.0, 20.0);
    EXPECT_EQ(value.text(), "12") << "the value shows after the spin range is set";
    click(edit);
    // The click may leave the caret within the text, and the expected abcd needs it behind the b
    // before typing starts.
    key(35);
    driver.type("cd");
    driver.run_until_idle();
    EXPECT_EQ(edit.text(), "abcd");
    click(locked);
    driver.type("xyz");
    driver.run_until_idle();
    EXPECT_EQ(locked.text(), "read only") << "a multi-line text box is locked";
    click(secret);
    driver.type("pw");
    driver.run_until_idle();
    // The text is read back as typed, however the box draws it.
    EXPECT_EQ(secret.text(), "pw");
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(window.get()), "quick_edit_boxes"));
}

TEST_F(Quick, ListsCombosAndBarsAreReadyToUse)
{
    TRECTANGLE r1(10, 10, 150, 80), r2(170, 10, 150, 100), r3(330, 10, 16, 100), r4(10, 120, 200, 16);
    TQUICKLISTBOX list(window.get(), r1, 1);
    for (const char *item : { "one", "two", "three" })
        list.ADDITEM(item);
    TQUICKSTATICCOMBOBOX combo(window.get(), r2, 2);
    combo.ADDITEM("red");
    combo.ADDITEM("green");
    TQUICKVERTICALSCROLLBAR vertical(window.get(), r3, 3);
    TQUICKHORIZONTALSCROLLBAR horizontal(window.get(), r4, 4);
    EXPECT_TRUE(vertical.vertical());
    EXPECT_FALSE(horizontal.vertical());
    koz::Rect lr = list.window()->screen_outer_rect();
    TFONTSTATUS status(*std::make_unique<TFONT>());
    // One line height and 2 + 2 pixels below the top edge, the click falls on the second line.
    // Items count from 0, so that is item 1, "two".
    driver.click(lr.x + 20, lr.y + 2 + static_cast<int>(status.LINEHEIGHT()) + 2);
    driver.run_until_idle();
    EXPECT_EQ(list.ITEMISSELECTED(1), 1);
    click(combo);
    key(40);
    key(13);
    // A single key 40 after the click must land on the first entry, "red", and not step past it to
    // the second.
    EXPECT_EQ(combo.GETSELECTION(), 0);
}

} // namespace
