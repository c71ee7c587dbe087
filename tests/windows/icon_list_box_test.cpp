/*
 * Exercises TICONLISTBOX with a headless driver: its line format, selection calls, drops and
 * drawing. Fixture owns the driver, a top window and the type list, and makes list boxes with icon
 * strips drawn in code. Drops are tested twice, once by passing a hand-made TDRAG straight to
 * DROPONITEM and once with simulated mouse input between two lists. The results are read back as
 * text lines or compared with golden pictures.
 */
#include "windows/icon_list_box.h"

#include "golden.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"
#include "list_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using koz::HeadlessDriver;

// Two types (Letter, Memo), each an icon and its mask, 12 x 12.
TPICTURE *icon_strip()
{
    // The strip has four cells of 12 pixels: icon, mask, icon, mask. Each mask repeats its icon's
    // shape in black 12 pixels further right, so 1 to 11 becomes 13 to 23. A shape moved without
    // its mask no longer matches it.
    TPOINT size(48, 12);
    auto *strip = new TPICTURE(size, PICTURE32BITS);
    TBRUSH brush(strip);
    brush.SETCOLOR(TRGB(255, 255, 255));
    brush.RECTANGLE(0L, 0L, 48L, 12L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 200));
    brush.RECTANGLE(1L, 2L, 11L, 10L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 0));
    brush.RECTANGLE(13L, 2L, 23L, 10L, nullptr);
    brush.SETCOLOR(TRGB(200, 0, 0));
    brush.ELLIPSE(25L, 1L, 35L, 11L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 0));
    brush.ELLIPSE(37L, 1L, 47L, 11L, nullptr);
    return strip;
}

// Three symbols, each 9 wide with its mask.
TPICTURE *symbol_strip()
{
    TPOINT size(54, 12);
    auto *strip = new TPICTURE(size, PICTURE32BITS);
    TBRUSH brush(strip);
    brush.SETCOLOR(TRGB(255, 255, 255));
    brush.RECTANGLE(0L, 0L, 54L, 12L, nullptr);
    const TRGB colours[3] = { TRGB(0, 160, 0), TRGB(200, 120, 0), TRGB(120, 0, 160) };
    // Symbol d starts at 18 * d and its mask 9 pixels later. For d = 1 the square spans 19 to 26
    // and its mask 28 to 35.
    for (long d = 0; d < 3; ++d) {
        brush.SETCOLOR(colours[d]);
        brush.RECTANGLE(18 * d + 1, 3L, 18 * d + 8, 10L, nullptr);
        brush.SETCOLOR(TRGB(0, 0, 0));
        brush.RECTANGLE(18 * d + 10, 3L, 18 * d + 17, 10L, nullptr);
    }
    return strip;
}

// Brings DROPONITEM into the public part, so a test can call it without going through the mouse.
struct IconList : TICONLISTBOX {
    using TICONLISTBOX::DROPONITEM;
    using TICONLISTBOX::TICONLISTBOX;
    std::vector<std::string> lines() const { return koz::test::list_lines(*this); }
};

struct Fixture {
    // Declared first and so destroyed last, after the top window that was created while it
    // existed.
    HeadlessDriver driver { 500, 260 };
    std::unique_ptr<TWINDOW> top;
    TMEMBLOCK types;
    Fixture()
    {
        top = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
        top->SETCLIENTPOSITION(0, 0, 480, 220, 0);
        top->CREATE();
        top->SHOW();
        types.APPENDNSTRING("Letter", 1);
        types.APPENDNSTRING("Memo", 1);
    }
    // With the default width, lists at x 10 and 250 end at 230 and 470. They stay apart and inside
    // the 480 pixel wide top window.
    std::unique_ptr<IconList> make(long x, long width = 220, bool strips = true)
    {
        TRECTANGLE r(x, 10, width, 200);
        auto l = std::make_unique<IconList>(top.get(), r, types, strips ? icon_strip() : nullptr, strips ? symbol_strip() : nullptr);
        l->SHOW();
        return l;
    }
    // Gives a screen point at half the height of a line, 30 pixels in from its left edge. The
    // line's rectangle is relative to the client area, so the window's screen position is added.
    TPOINT on_line(IconList &l, short line)
    {
        TRECTANGLE r = l.line_rect(line);
        koz::Rect at = l.window()->screen_client_rect();
        return TPOINT(at.x + r.left + 30, at.y + r.top + r.height / 2);
    }
    // Presses on a line, drags it over to a point and lets go.
    void drag(const TPOINT &from, const TPOINT &to)
    {
        driver.press(from.x, from.y);
        // A short move along the pressed line comes before the jump to the target, so the list
        // sees motion near the press first.
        driver.move(from.x + 8, from.y);
        driver.move(to.x, to.y);
        driver.release(to.x, to.y);
        driver.run_until_idle();
    }
};

TEST(IconListBox, ItemsAreLinesOfTypeNameAndId)
{
    Fixture f;
    auto list = f.make(10);
    EXPECT_TRUE(list->ADDITEM("Letter", "Smith", 42));
    EXPECT_TRUE(list->ADDITEM("Memo", "Jones\t12 May", 7));
    EXPECT_EQ(list->lines(), (std::vector<std::string> { "Letter,Smith,42", "Memo,Jones\t12 May,7" }));
    EXPECT_EQ(list->NUMBEROFENTRIES(), 2);
    char type[256];
    char name[256];
    long id = 0;
    // Starts as 1 so that the later check proves GETENTRY wrote the value.
    TBOOLEAN selected = 1;
    EXPECT_TRUE(list->GETENTRY(0, type, name, &id, &selected));
    EXPECT_STREQ(type, "Letter");
    EXPECT_STREQ(name, "Smith");
    EXPECT_EQ(id, 42);
    EXPECT_FALSE(selected);
    EXPECT_FALSE(list->GETENTRY(2, type, name, &id, nullptr));
    EXPECT_FALSE(list->GETENTRY(-1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(list->GETENTRYSELECTION(type, name, &id));
    // A null type matches on the id alone. With a type given both must match, so Letter with 7
    // fails below and the selection stays on the Memo line.
    EXPECT_TRUE(list->SETENTRYSELECTION(nullptr, 42));
    EXPECT_TRUE(list->GETENTRYSELECTION(type, nullptr, &id));
    EXPECT_EQ(id, 42);
    EXPECT_TRUE(list->SETENTRYSELECTION("MEMO", 7)) << "types compare ignoring case";
    EXPECT_FALSE(list->SETENTRYSELECTION("Letter", 7));
    EXPECT_TRUE(list->ITEMISSELECTED(1));
    // The sorts leave the order.
    list->SORTBYTYPE();
    list->SORTBYNAME();
    list->SORTBYID();
    EXPECT_EQ(list->lines()[0], "Letter,Smith,42");
}

TEST(IconListBox, DroppedItemsKeepTheirOrder)
{
    Fixture f;
    auto list = f.make(10);
    for (int i = 0; i < 6; ++i)
        list->ADDITEM("Letter", ("L" + std::to_string(i)).c_str(), i);
    // The drag data is a prefix string, the number of items as a short, then one text line per
    // item in the form the list itself uses.
    TMEMBLOCK data;
    data.APPENDNSTRING("", 1);
    data.APPENDNUMBER(2, MEMSHORT);
    data.APPENDNSTRING("Letter,L0,0", 1);
    data.APPENDNSTRING("Letter,L5,5", 1);
    TCURSOR c10(10);
    TCURSOR c11(11);
    TDRAG drag(9001, &data, &c10, &c11);
    // The outcome equals taking L0 and L5 out and inserting them at index 3 of L1, L2, L3, L4,
    // which is just before L4.
    list->DROPONITEM(3, &drag);
    EXPECT_EQ(list->lines(),
        (std::vector<std::string> { "Letter,L1,1", "Letter,L2,2", "Letter,L3,3", "Letter,L0,0", "Letter,L5,5", "Letter,L4,4" }));
    // Position -1 puts the dropped items at the end, still with L0 before L5.
    list->DROPONITEM(-1, &drag);
    EXPECT_EQ(list->lines().back(), "Letter,L5,5");
    EXPECT_EQ(list->lines()[4], "Letter,L0,0");
    // Another drag id or prefix is ignored.
    TDRAG folder(9000, &data, &c10, &c11);
    list->DROPONITEM(0, &folder);
    list->DRAGPREFIX("Mine");
    // Had either of the last two drops been taken, L0 would now be the first line instead of L1.
    list->DROPONITEM(0, &drag);
    EXPECT_EQ(list->lines()[0], "Letter,L1,1");
    EXPECT_EQ(list->NUMBEROFENTRIES(), 6);
}

TEST(IconListBox, DragAndDropWithinAndBetweenLists)
{
    Fixture f;
    auto a = f.make(10);
    auto b = f.make(250);
    for (int i = 0; i < 4; ++i)
        a->ADDITEM("Letter", ("A" + std::to_string(i)).c_str(), i);
    b->ADDITEM("Memo", "B0", 10);
    f.driver.run_until_idle();
    // Within the list: A0 dropped on line 2.
    TPOINT from = f.on_line(*a, 0);
    // The click selects the line first, and the drag then carries what is selected.
    f.driver.click(from.x, from.y);
    f.drag(from, f.on_line(*a, 2));
    EXPECT_EQ(a->lines(), (std::vector<std::string> { "Letter,A1,1", "Letter,A2,2", "Letter,A0,0", "Letter,A3,3" }));
    // Two selected lines over to the other list, below its last line.
    from = f.on_line(*a, 0);
    f.driver.click(from.x, from.y);
    // While key 17 is held, a click adds a line to the selection instead of replacing it.
    f.driver.key_down(17);
    TPOINT second = f.on_line(*a, 3);
    f.driver.click(second.x, second.y);
    f.driver.key_up(17);
    f.driver.run_until_idle();
    ASSERT_EQ(a->GETSELECTIONCOUNT(), 2);
    // The other list has a single line, so a point 60 pixels lower is meant to lie in the empty
    // space under it, where a drop appends.
    TPOINT below = f.on_line(*b, 0);
    below.y += 60;
    f.drag(from, below);
    EXPECT_EQ(b->lines(), (std::vector<std::string> { "Memo,B0,10", "Letter,A1,1", "Letter,A3,3" }));
    // A list with another prefix takes nothing.
    b->DRAGPREFIX("Other");
    f.driver.click(second.x, second.y);
    f.drag(second, below);
    EXPECT_EQ(b->NUMBEROFENTRIES(), 3);
}

TEST(IconListBox, Looks)
{
    Fixture f;
    auto list = f.make(10, 300);
    list->ADDITEM("Letter", "Smith\t12 May\t3 pages\t132", 1);
    list->ADDITEM("Memo", "Jones", 2);
    list->ADDITEM("Unknown", "No icon for this type", 3);
    list->ADDITEM("memo", "Brown\t1 June\t1 page\t2", 4);
    list->SETENTRYSELECTION(nullptr, 2);
    auto narrow = f.make(320, 100);
    narrow->ADDITEM("Letter", "Hidden first column\tshown", 5);
    narrow->ADDITEM("Letter", "Only column", 6);
    f.driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(f.top.get()), "icon_lists"));
    // Focus is set only after the first picture is taken, so the two golden pictures cover the
    // list before and after this call.
    list->SETFOCUS();
    f.driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(list->window()), "icon_list_focused"));
}

} // namespace
