/*
 * Drives a combo box with mouse and keyboard input on a headless screen, then checks its
 * selection, its field text and the place of its drop list. The shared fixture builds a dialog and
 * shows one filled, closed combo box in it. Input goes in through the driver or the fixture's
 * helpers, and run() lets the control handle it before the checks. The open list is a top-level
 * window of its own, so clicks on it use screen coordinates.
 */
#include "controls_fixture.h"
#include "golden.h"
#include "kozsys1/controls/combo_box.h"

#include <gtest/gtest.h>

namespace koz {
namespace {

using test::DialogFixture;

constexpr int key_f4 = 0x73;

// Takes a plain DialogFixture, so it also serves tests that build their combo boxes by hand. Alt
// is held until the key is up again, because Alt+Down must differ from Down.
void alt(DialogFixture &f, int k)
{
    f.driver.key_down(key_alt);
    f.key(k);
    f.driver.key_up(key_alt);
}

struct ComboFixture : DialogFixture {
    // The base class is built first, so the dialog exists when combo gets it as owner, and combo
    // is destroyed before the dialog. Style and items are set before CREATE. 9 is the id that
    // selection_changes() filters on.
    explicit ComboFixture(bool editable = false, int items = 4)
        : DialogFixture(200, 100)
        , combo(dialog.get(), 10, 10, 120, 90, 9)
    {
        editable ? combo.EDITDROPDOWNLIST() : combo.DROPDOWNLIST();
        combo.ENABLEBORDER();
        combo.ENABLEVERTICALSCROLLING();
        const char *names[] = { "Apple", "Banana", "Cherry", "Avocado", "Date", "Elder", "Fig", "Grape", "Kiwi", "Lemon" };
        for (int i = 0; i < items; ++i)
            combo.ADDITEM(names[i % 10]);
        combo.CREATE();
        combo.SHOW();
        run();
    }
    void click_field() { click(10 + 20, 10 + 8); }
    void click_button() { click(10 + 120 - 8, 10 + 8); }
    // Clicks the list's item (screen coordinates of the open list).
    void click_item(short item)
    {
        // item_rect() is relative to the list, so the list's screen origin is added. The click
        // goes straight to the driver, since click() would add the dialog's origin instead.
        Rect list = combo.drop_list()->window()->screen_client_rect();
        Rect r = combo.drop_list()->item_rect(item);
        driver.click(list.x + r.x + 5, list.y + r.y + r.h / 2);
    }
    void alt(int k)
    {
        driver.key_down(key_alt);
        key(k);
        driver.key_up(key_alt);
    }
    int selection_changes() const
    {
        int n = 0;
        for (auto &e : events.heard)
            n += e.first == 9 && e.second == NOTIFY_LISTSELECTIONCHANGED;
        return n;
    }
    TCOMBOBOX combo;
};

TEST(ComboBox, MouseOpensChoosesAndCloses)
{
    ComboFixture f;
    // The 90 passed as height becomes the drop height; the closed field measures one text line
    // plus 8.
    EXPECT_EQ(f.combo.GETHEIGHT(), f.combo.font().font().line_height() + 8) << "only the closed field";
    EXPECT_EQ(f.combo.drop_height(), 90);
    f.click_field();
    f.run();
    ASSERT_TRUE(f.combo.is_open());
    // The list is in front of every window, just below the field.
    Rect list = f.combo.drop_list()->window()->screen_outer_rect();
    EXPECT_EQ(Screen::get().top_levels().back(), f.combo.drop_list()->window());
    EXPECT_EQ(list.y, f.combo.window()->screen_outer_rect().bottom());
    f.click_item(2);
    f.run();
    EXPECT_FALSE(f.combo.is_open());
    EXPECT_EQ(f.combo.GETSELECTION(), 2);
    EXPECT_EQ(f.combo.field_text(), "Cherry");
    EXPECT_EQ(f.selection_changes(), 1);

    // A click outside closes the list and changes nothing.
    f.click_button();
    f.run();
    ASSERT_TRUE(f.combo.is_open());
    // x = 190 is inside the 200 wide dialog but right of the combo box, which ends at 10 + 120 =
    // 130.
    f.click(190, 90);
    f.run();
    EXPECT_FALSE(f.combo.is_open());
    EXPECT_EQ(f.combo.GETSELECTION(), 2);
    EXPECT_EQ(f.selection_changes(), 1);
}

TEST(ComboBox, KeyboardOpensMovesChoosesAndCancels)
{
    ComboFixture f;
    f.combo.SETFOCUS();
    f.key(key_down);
    f.run();
    EXPECT_EQ(f.combo.GETSELECTION(), 0) << "closed, Down chooses";
    alt(f, key_down);
    f.run();
    ASSERT_TRUE(f.combo.is_open());
    f.key(key_down);
    f.key(key_down);
    f.run();
    EXPECT_EQ(f.combo.highlighted(), 2);
    EXPECT_EQ(f.combo.GETSELECTION(), 0) << "open, moving only highlights";
    f.key(key_escape);
    f.run();
    EXPECT_FALSE(f.combo.is_open());
    EXPECT_EQ(f.combo.GETSELECTION(), 0);
    // F4 opens, End highlights the last of the four items and Return takes it, giving index 3.
    f.key(key_f4);
    f.key(key_end);
    f.key(key_return);
    f.run();
    EXPECT_FALSE(f.combo.is_open());
    EXPECT_EQ(f.combo.GETSELECTION(), 3);

    // The first letter finds the next item that begins with it, round the end.
    f.driver.type("a");
    f.run();
    EXPECT_EQ(f.combo.field_text(), "Apple");
    f.driver.type("A");
    f.run();
    EXPECT_EQ(f.combo.field_text(), "Avocado");
    f.driver.type("z");
    f.run();
    EXPECT_EQ(f.combo.field_text(), "Avocado");
}

TEST(ComboBox, TheListTakesInputWhileItsDialogRunsModally)
{
    ComboFixture f;
    int step = 0;
    // Feeds one action per idle turn, since MODALLOOP() does not return to the test in between.
    // True keeps the loop going for the new input; false on the third call lets it end.
    Screen::get().idle_hook = [&] {
        switch (step++) {
        case 0: f.click_button(); return true;
        case 1: f.click_item(1); return true;
        default: return false;
        }
    };
    f.dialog->MODALLOOP();
    // The hook refers to f and step, so it must be gone before they are.
    Screen::get().idle_hook = nullptr;
    EXPECT_EQ(f.combo.GETSELECTION(), 1);
}

TEST(ComboBox, ALongListScrollsAndOpensAboveWhenThereIsNoRoomBelow)
{
    DialogFixture f(200, 200, 320, 240);
    // A list 120 high under a field that starts 150 down the dialog would reach at least 270, past
    // the 240 of the screen, so it has to open upwards.
    TCOMBOBOX combo(f.dialog.get(), 10, 150, 100, 120, 4);
    combo.DROPDOWNLIST();
    combo.ENABLEBORDER();
    combo.ENABLEVERTICALSCROLLING();
    for (int i = 0; i < 30; ++i)
        combo.ADDITEM(("Item " + std::to_string(i)).c_str());
    combo.CREATE();
    combo.SHOW();
    combo.SETFOCUS();
    alt(f, key_down);
    f.run();
    ASSERT_TRUE(combo.is_open());
    Rect list = combo.drop_list()->window()->screen_outer_rect();
    EXPECT_EQ(list.bottom(), combo.window()->screen_outer_rect().y) << "above the field";
    EXPECT_TRUE(combo.drop_list()->has_scroll_bar());
    f.key(key_end);
    f.run();
    EXPECT_EQ(combo.highlighted(), 29);
    EXPECT_GT(combo.drop_list()->top(), 0) << "scrolled to show it";
    f.key(key_return);
    f.run();
    EXPECT_EQ(combo.GETSELECTION(), 29);
}

TEST(ComboBox, EditableFieldTakesTypingAndChosenItems)
{
    ComboFixture f(true);
    f.click_field();
    f.driver.type("Kiwi");
    f.run();
    EXPECT_EQ(f.combo.field_text(), "Kiwi");
    EXPECT_EQ(f.combo.GETSELECTION(), -1);
    f.key(key_backspace);
    f.run();
    EXPECT_EQ(f.combo.field_text(), "Kiw");
    f.click_button();
    f.run();
    f.click_item(1);
    f.run();
    EXPECT_EQ(f.combo.field_text(), "Banana");
}

TEST(ComboBox, ItemsAreBoundedAndBadNumbersRefused)
{
    ComboFixture f(false, 0);
    EXPECT_EQ(f.combo.ADDITEM(nullptr), -1);
    std::string long_text(300, 'q');
    EXPECT_EQ(f.combo.ADDITEM(long_text.c_str()), 0);
    char buffer[300];
    ASSERT_TRUE(f.combo.GETITEM(buffer, 0));
    EXPECT_EQ(std::string(buffer).size(), 255U);
    EXPECT_FALSE(f.combo.GETITEM(buffer, 1));
    EXPECT_FALSE(f.combo.GETITEM(buffer, -1));
    f.combo.SETSELECTION(5);
    EXPECT_EQ(f.combo.GETSELECTION(), -1);
    // One item is in already; 32766 more make 32767, the largest signed 16-bit number, and the
    // next is refused.
    for (int i = 1; i < 32767; ++i)
        f.combo.ADDITEM("x");
    EXPECT_EQ(f.combo.GETITEMCOUNT(), 32767);
    EXPECT_EQ(f.combo.ADDITEM("one too many"), -1);
    EXPECT_EQ(f.combo.GETITEMCOUNT(), 32767);
}

TEST(ComboBox, Pictures)
{
    DialogFixture f(200, 130, 320, 240);
    TCOMBOBOX fixed(f.dialog.get(), 10, 10, 110, 100, 1);
    TCOMBOBOX edit(f.dialog.get(), 10, 40, 110, 100, 2);
    TCOMBOBOX disabled(f.dialog.get(), 10, 70, 110, 100, 3);
    fixed.DROPDOWNLIST();
    edit.EDITDROPDOWNLIST();
    disabled.DROPDOWNLIST();
    for (TCOMBOBOX *c : { &fixed, &edit, &disabled }) {
        c->ENABLEBORDER();
        c->ENABLEVERTICALSCROLLING();
        for (const char *t : { "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Black", "White" })
            c->ADDITEM(t);
        c->SETSELECTION(1);
        c->CREATE();
        c->SHOW();
    }
    disabled.DISABLECONTROL();
    fixed.SETFOCUS();
    f.run();
    EXPECT_TRUE(test::matches_golden(f.driver.window_picture(f.dialog.get()), "combo_boxes"));
    // Open, reaching past the bottom of its dialog.
    disabled.ENABLECONTROL();
    disabled.SETFOCUS();
    alt(f, key_down);
    f.key(key_down);
    f.run();
    // The list is a separate window that reaches beyond the dialog, so the whole screen is
    // pictured.
    EXPECT_TRUE(test::matches_golden(f.driver.screen_picture(), "combo_box_open"));
}

} // namespace
} // namespace koz
