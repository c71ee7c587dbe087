/*
 * Drives list boxes inside a fixture dialog with simulated mouse, keyboard, wheel and clock, then
 * checks selection, scrolling, notifications and pixels. Input and painting are given an f.run()
 * or a wait before their results are checked. f.events.heard collects pairs of control id and
 * notification code. Positions are worked out relative to the dialog, and f.sx() and f.sy() turn
 * them into screen positions for the driver. Two subclasses further down override drawing and
 * dragging to record what the list asks of its program.
 */
#include "controls_fixture.h"
#include "golden.h"
#include "kozsys1/controls/list_box.h"
#include "kozsys1/window/gdi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using koz::test::DialogFixture;
using Heard = std::vector<std::pair<unsigned short, int>>;

// Options come before CREATE and lines after it, the order used throughout these tests. The caller
// owns the list although the dialog is its owner window: being declared after the fixture, it is
// destroyed before the dialog goes. The List parameter lets a subclass such as Dragger be built
// the same way.
template <typename List = TLISTBOX>
std::unique_ptr<List> make_list(TWINDOW *owner, long x, long y, long w, long h, unsigned short id, int lines = 0)
{
    auto list = std::make_unique<List>(owner, x, y, w, h, id);
    list->ENABLEBORDER();
    list->ENABLEVERTICALSCROLLING();
    list->CREATE();
    list->SHOW();
    for (int i = 0; i < lines; ++i)
        list->ADDITEM(("Line " + std::to_string(i)).c_str());
    return list;
}

// GETITEM cuts a line to fit the 256 bytes, leaving at most 255 characters and the end mark. For a
// line that does not exist it writes an empty string, so text is set in either case.
std::string item(const TLISTBOX &list, short line)
{
    char text[256];
    list.GETITEM(text, line);
    return text;
}

TEST(ListBox, ItemOperationsAndTheirLimits)
{
    DialogFixture f;
    auto list = make_list(f.dialog.get(), 10, 10, 120, 100, 4);
    EXPECT_EQ(list->ADDITEM("b"), 0);
    EXPECT_EQ(list->ADDITEM("d"), 1);
    // The lines go from b, d to a, b, d and then a, b, c, d; an insert returns the index the line
    // got.
    EXPECT_EQ(list->ADDITEM("a", 0), 0);
    EXPECT_EQ(list->ADDITEM("c", 2), 2);
    EXPECT_EQ(list->ADDITEM("e", 99), 4) << "out of range appends";
    EXPECT_EQ(list->ADDITEM(nullptr), 5);
    EXPECT_EQ(item(*list, 5), "");
    EXPECT_TRUE(list->REMOVEITEM(nullptr, 5));
    const char *order[] = { "a", "b", "c", "d", "e" };
    for (short i = 0; i < 5; ++i)
        EXPECT_EQ(item(*list, i), order[i]);

    // Filled beforehand to show that a failed GETITEM empties the buffer instead of leaving old
    // text in it.
    char text[256] = "untouched";
    EXPECT_FALSE(list->GETITEM(text, 5));
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(list->GETITEM(nullptr, 1)) << "a null buffer gets nothing; the line is there";
    EXPECT_FALSE(list->GETITEM(text, -3));

    EXPECT_TRUE(list->REMOVEITEM("c", -1));
    EXPECT_FALSE(list->REMOVEITEM("c", -1));
    EXPECT_TRUE(list->REMOVEITEM(nullptr, 0));
    EXPECT_FALSE(list->REMOVEITEM(nullptr, 7));
    EXPECT_EQ(list->GETITEMCOUNT(), 3);

    list->SETSELECTION(1);
    EXPECT_TRUE(list->ITEMISSELECTED(1));
    EXPECT_EQ(list->GETSELECTIONCOUNT(), 1);
    EXPECT_TRUE(list->GETSELECTION(text, 0));
    EXPECT_STREQ(text, "d");
    EXPECT_FALSE(list->GETSELECTION(text, 1));
    EXPECT_STREQ(text, "");
    list->SETSELECTION(40);
    EXPECT_TRUE(list->ITEMISSELECTED(1)) << "out of range changes nothing";
    EXPECT_FALSE(list->ITEMISSELECTED(-1));
    list->SETSELECTION(-1);
    EXPECT_EQ(list->GETSELECTIONCOUNT(), 0);
    EXPECT_TRUE(f.events.heard.empty()) << "calls of the program notify nothing";

    std::string long_text(400, 'y');
    list->ADDITEM(long_text.c_str());
    EXPECT_EQ(item(*list, 3).size(), 255U);

    list->RESETLISTBOX();
    // Updates are held while 32767 lines go in and released before f.run(). Line numbers are
    // short, whose highest value is 32767, so the count still fits; a full list answers -1
    // wherever the new line was to go.
    list->DISABLEUPDATE();
    for (int i = 0; i < TLISTBOX::max_items; ++i)
        ASSERT_GE(list->ADDITEM("x"), 0);
    EXPECT_EQ(list->ADDITEM("one too many"), -1);
    EXPECT_EQ(list->ADDITEM("nor here", 0), -1);
    EXPECT_EQ(list->GETITEMCOUNT(), 32767);
    list->ENABLEUPDATE();
    f.run();
}

TEST(ListBox, MouseAndKeysInASingleSelectionList)
{
    DialogFixture f;
    auto list = make_list(f.dialog.get(), 10, 10, 120, 80, 4, 30);
    f.run();
    int h = list->item_height();
    int rows = list->rows_shown();
    EXPECT_EQ(list->GETHEIGHT(), rows * h + 2) << "cut to whole lines within the border";
    f.click(20, 11 + h * 2 + 2);
    f.run();
    EXPECT_TRUE(list->ITEMISSELECTED(2));
    EXPECT_TRUE(list->HASFOCUS());
    f.driver.double_click(f.sx(20), f.sy(11 + h * 3 + 2));
    f.run();
    EXPECT_TRUE(list->ITEMISSELECTED(3));
    // Each pair is the list's id and a code. In these tests 24 comes with a new selection, 22 with
    // a double click or Return, and 26 with a change of the top line; the double click on a new
    // line gives 24 and then 22.
    EXPECT_EQ(f.events.heard, (Heard { { 4, 24 }, { 4, 24 }, { 4, 22 } }));

    f.events.heard.clear();
    f.key(koz::key_end);
    f.run();
    EXPECT_TRUE(list->ITEMISSELECTED(29));
    EXPECT_EQ(list->top_line(), 30 - rows);
    EXPECT_EQ(f.events.heard, (Heard { { 4, 24 }, { 4, 26 } }));
    f.key(koz::key_home);
    f.key(koz::key_page_down);
    f.key(koz::key_down);
    f.key(koz::key_up);
    f.run();
    EXPECT_EQ(list->focus_line(), rows - 1);
    f.events.heard.clear();
    f.key(koz::key_return);
    f.run();
    EXPECT_EQ(f.events.heard, (Heard { { 4, 22 } }));
}

TEST(ListBox, TypingFindsLines)
{
    DialogFixture f;
    auto list = make_list(f.dialog.get(), 10, 10, 120, 80, 4);
    for (const char *name : { "Apple", "banana", "Berry", "blueberry", "Cherry" })
        list->ADDITEM(name);
    list->SETFOCUS();
    const struct {
        const char *typed;
        short line;
    } cases[] = { { "b", 1 }, { "b", 2 }, { "b", 3 }, { "b", 1 }, { "c", 4 } };
    // After a pause each letter starts a new search from the line after the focused one and wraps
    // round: b finds 1, 2, 3 and then 1 again, since Apple and Cherry do not match. Case is
    // ignored.
    for (const auto &c : cases) {
        f.driver.backend().advance_clock(2000); // a pause: a new prefix
        f.driver.type(c.typed);
        f.run();
        EXPECT_EQ(list->focus_line(), c.line) << c.typed;
    }
    f.driver.backend().advance_clock(2000);
    f.driver.type("BL");
    f.run();
    EXPECT_EQ(list->focus_line(), 3) << "a prefix of two characters";
}

TEST(ListBox, MultipleSelectionWithShiftAndCtrl)
{
    DialogFixture f;
    auto list = std::make_unique<TLISTBOX>(f.dialog.get(), 10, 10, 120, 120, 4);
    list->ENABLEMULTIPLESELECTION();
    list->CREATE();
    list->SHOW();
    for (int i = 0; i < 8; ++i)
        list->ADDITEM(("Item " + std::to_string(i)).c_str());
    f.run();
    int h = list->item_height();
    auto y_of = [&](int line) { return 10 + h * line + h / 2; };
    auto selected = [&] {
        std::string s;
        for (short i = 0; i < list->GETITEMCOUNT(); ++i)
            s += list->ITEMISSELECTED(i) ? '1' : '0';
        return s;
    };
    f.click(20, y_of(1));
    f.driver.key_down(koz::key_shift);
    f.click(20, y_of(4));
    f.driver.key_up(koz::key_shift);
    f.run();
    EXPECT_EQ(selected(), "01111000");
    f.driver.key_down(koz::key_control);
    f.click(20, y_of(2));
    f.click(20, y_of(6));
    f.driver.key_up(koz::key_control);
    f.run();
    EXPECT_EQ(selected(), "01011010");
    EXPECT_EQ(list->GETSELECTIONCOUNT(), 4);
    char text[256];
    EXPECT_TRUE(list->GETSELECTION(text, 2));
    EXPECT_STREQ(text, "Item 4");
    // A plain click on a selected line keeps the others until let go.
    f.driver.press(f.sx(20), f.sy(y_of(3)));
    f.run();
    EXPECT_EQ(selected(), "01011010");
    f.driver.release(f.sx(20), f.sy(y_of(3)));
    f.run();
    EXPECT_EQ(selected(), "00010000");
    f.driver.key_down(koz::key_shift);
    f.key(koz::key_down);
    f.key(koz::key_down);
    f.driver.key_up(koz::key_shift);
    f.driver.type(" ");
    f.run();
    EXPECT_EQ(selected(), "00011000") << "Shift+Down twice, then Space toggles the focused line";
}

TEST(ListBox, ScrollingByBarAndWheel)
{
    DialogFixture f;
    auto list = make_list(f.dialog.get(), 10, 10, 120, 80, 4, 30);
    f.run();
    ASSERT_NE(list->scroll_bar(), nullptr);
    EXPECT_TRUE(list->scroll_bar()->window()->visible());
    koz::Rect bar = list->scroll_bar()->window()->screen_client_rect();
    // Four pixels above the bar's end is its lower arrow, worth one line. Two wheel notches then
    // move three lines each, from 1 to 7.
    f.driver.click(bar.x + 8, bar.bottom() - 4);
    f.run();
    EXPECT_EQ(list->top_line(), 1);
    f.driver.wheel(f.sx(30), f.sy(30), -2);
    f.run();
    EXPECT_EQ(list->top_line(), 7);
    EXPECT_EQ(list->scroll_bar()->position(), 7);
    EXPECT_EQ(f.events.heard, (Heard { { 4, 26 }, { 4, 26 } })) << "the bar's own notifications stay inside";
    list->RESETLISTBOX();
    f.run();
    EXPECT_FALSE(list->scroll_bar()->window()->visible()) << "no bar when every line fits";
}

// A list reset and filled while its updates are held (nested, with a
// second reset inside) ends up as the same list filled plainly: the same
// lines, scroll bar and pixels, whatever it held before.
TEST(ListBox, RebuiltWhileHeldMatchesAListFilledPlainly)
{
    DialogFixture f;
    // The number of x's varies from 0 to 22, so lines differ in length and leftover pixels of a
    // longer old line would show.
    auto lines = [](int n, const char *stem) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i)
            out.push_back(stem + std::to_string(i) + std::string(static_cast<std::size_t>(i % 23), 'x'));
        return out;
    };
    struct Seen {
        koz::Bitmap screen;
        std::vector<std::string> texts;
        bool bar_shown;
        long bar_max;
        long bar_page;
        long bar_position;
    };
    auto seen = [&](const TLISTBOX &list) {
        f.run();
        Seen s { f.driver.screen_picture(), {}, list.scroll_bar()->window()->visible(), list.scroll_bar()->maximum(),
            list.scroll_bar()->page(), list.scroll_bar()->position() };
        for (short i = 0; i < list.GETITEMCOUNT(); ++i)
            s.texts.push_back(item(list, i));
        return s;
    };
    auto fill = [](TLISTBOX &list, const std::vector<std::string> &texts) {
        for (const std::string &t : texts)
            list.ADDITEM(t.c_str());
    };
    const std::vector<std::vector<std::string>> contents = { lines(30, "Line "), lines(3, "Few "), lines(60, "A longer line ") };
    for (const auto &wanted : contents) {
        auto reference = make_list(f.dialog.get(), 10, 10, 120, 80, 4);
        fill(*reference, wanted);
        Seen plain = seen(*reference);
        // Both lists use the same place on the dialog, so the reference must be gone before the
        // held one is made and pictured.
        reference.reset();
        for (const auto &before : contents) {
            auto list = make_list(f.dialog.get(), 10, 10, 120, 80, 4);
            fill(*list, before);
            // A scrolled start shows whether the old top line survives the reset; the plain list
            // was never scrolled.
            list->set_top_line(2);
            f.run();
            // Two holds are matched by two releases. The lines of the first refill, dropped by the
            // inner reset, must leave no trace in the result.
            list->DISABLEUPDATE();
            list->DISABLEUPDATE();
            list->RESETLISTBOX();
            fill(*list, before);
            list->RESETLISTBOX();
            fill(*list, wanted);
            list->ENABLEUPDATE();
            list->ENABLEUPDATE();
            Seen held = seen(*list);
            SCOPED_TRACE(std::to_string(before.size()) + " lines before, " + std::to_string(wanted.size()) + " after");
            EXPECT_EQ(held.texts, plain.texts);
            EXPECT_EQ(held.bar_shown, plain.bar_shown);
            EXPECT_EQ(held.bar_max, plain.bar_max);
            EXPECT_EQ(held.bar_page, plain.bar_page);
            EXPECT_EQ(held.bar_position, plain.bar_position);
            long different = 0;
            for (int y = 0; y < plain.screen.height(); ++y)
                for (int x = 0; x < plain.screen.width(); ++x)
                    different += held.screen.pixel(x, y) != plain.screen.pixel(x, y);
            EXPECT_EQ(different, 0);
        }
    }
}

// An owner-drawn list that fills its lines on the owner window and notes
// the calls.
struct OwnerDrawn : TLISTBOX {
    using TLISTBOX::TLISTBOX;
    std::vector<std::string> calls;
    // The brush is made on the owner window, so rect must be in the owner's coordinates. The
    // overrides pass their own copy of the rectangle by reference.
    TBOOLEAN fill(short line, TRECTANGLE &rect, TRGB colour, const char *what)
    {
        calls.push_back(std::string(what) + " " + std::to_string(line) + " " + std::to_string(rect.left) + "," + std::to_string(rect.top));
        TBRUSH brush(GETOWNER());
        brush.SETCOLOR(colour);
        brush.RECTANGLE(rect, nullptr);
        return 1;
    }
    TBOOLEAN DRAWITEM(short line, TRECTANGLE rect) override { return fill(line, rect, TRGB(0, 200, 0), "item"); }
    TBOOLEAN DRAWSELECTEDITEM(short line, TRECTANGLE rect) override { return fill(line, rect, TRGB(200, 0, 0), "selected"); }
    TBOOLEAN DRAWFOCUS(short line, TRECTANGLE rect) override
    {
        calls.push_back("focus " + std::to_string(line) + " " + std::to_string(rect.left) + "," + std::to_string(rect.top));
        return 1;
    }
};

TEST(ListBox, OwnerDrawingGoesThroughTheOwnersTools)
{
    DialogFixture f;
    auto list = std::make_unique<OwnerDrawn>(f.dialog.get(), 20, 30, 100, 70, 4);
    list->ENABLEBORDER();
    list->ENABLEOWNERDRAW(20);
    list->CREATE();
    list->SHOW();
    list->ADDITEM("one");
    list->ADDITEM("two");
    list->SETSELECTION(1);
    list->SETFOCUS();
    f.run();
    using Calls = std::vector<std::string>;
    EXPECT_EQ(list->GETHEIGHT(), 62) << "three lines of 20 and the border";
    // The list stands at 20,30 with a border of one pixel, so lines start at 21,31 and 21,51. An
    // exact match also means one paint for all the changes before f.run(), with the focus drawn
    // after the line it sits on.
    EXPECT_EQ(list->calls, (Calls { "item 0 21,31", "selected 1 21,51", "focus 1 21,51" }));
    EXPECT_EQ(f.driver.pixel(f.sx(25), f.sy(35)), koz::rgb(0, 200, 0));
    EXPECT_EQ(f.driver.pixel(f.sx(25), f.sy(55)), koz::rgb(200, 0, 0));
    EXPECT_EQ(f.driver.pixel(f.sx(25), f.sy(75)), koz::rgb(255, 255, 255)) << "below the last line";
    EXPECT_EQ(f.driver.pixel(f.sx(20), f.sy(35)), koz::rgb(0, 0, 0)) << "the border is left alone";
}

// Lists that drag their selected line and take drops on any line.
struct Dragger : TLISTBOX {
    using TLISTBOX::TLISTBOX;
    std::unique_ptr<TDRAG> drag;
    TMEMBLOCK data;
    TCURSOR refused { 10 };
    TCURSOR accepted { 11 };
    std::vector<std::string> drops;
    bool refuse_all { false };
    TBOOLEAN DRAGITEM(short line) override
    {
        // Emptied first, or the text of a second drag would be appended to that of the first.
        data.SETMEMLENGTH(0);
        data.APPENDNSTRING(item_text(line).c_str(), 1);
        drag = std::make_unique<TDRAG>(9001, &data, &refused, &accepted);
        return 1;
    }
    TBOOLEAN DRAGGINGOVERITEM(short, TDRAG *d) override { return !refuse_all && d->GETID() == 9001; }
    // Runs on the list under the mouse, not the one dragged from. Adding at line pushes that line
    // and those below it down by one.
    void DROPONITEM(short line, TDRAG *d) override
    {
        drops.push_back(std::string(d->GETDATA()->PTR(0)) + " on " + std::to_string(line));
        ADDITEM(d->GETDATA()->PTR(0), line);
    }
};

TEST(ListBox, DragsBetweenTwoListsScrollingAtTheEdgeAndEscapeCancels)
{
    DialogFixture f(260, 160);
    auto from = make_list<Dragger>(f.dialog.get(), 10, 10, 100, 100, 1, 3);
    auto to = make_list<Dragger>(f.dialog.get(), 140, 10, 100, 100, 2, 20);
    f.run();
    int h = from->item_height();
    auto y_of = [&](int line) { return 11 + h * line + h / 2; };
    auto &backend = f.driver.backend();

    // Line 1 of the first list onto line 2 of the second.
    f.driver.press(f.sx(30), f.sy(y_of(1)));
    f.driver.move(f.sx(30), f.sy(y_of(1) + 6));
    f.run();
    ASSERT_NE(from->active_drag(), nullptr);
    EXPECT_EQ(backend.cursor(), koz::CursorShape::drag) << "over its own lines, which take it";
    f.driver.move(f.sx(115), f.sy(y_of(1)));
    f.run();
    EXPECT_EQ(backend.cursor(), koz::CursorShape::no) << "between the lists";
    f.driver.move(f.sx(170), f.sy(y_of(2)));
    f.driver.release(f.sx(170), f.sy(y_of(2)));
    f.run();
    EXPECT_EQ(to->drops, (std::vector<std::string> { "Line 1 on 2" }));
    EXPECT_EQ(item(*to, 2), "Line 1");
    EXPECT_EQ(from->active_drag(), nullptr);
    EXPECT_EQ(backend.cursor(), koz::CursorShape::arrow);

    // Held near the bottom edge of the second list, it scrolls a line
    // every 100 ms; Escape then ends the drag without a drop.
    f.driver.press(f.sx(30), f.sy(y_of(0)));
    f.driver.move(f.sx(30), f.sy(y_of(0) + 6));
    // Four pixels above the bottom edge. In 350 ms the 100 ms step comes three times, so the top
    // line goes from 0 to 3.
    int edge = 10 + static_cast<int>(to->GETHEIGHT()) - 4;
    f.driver.move(f.sx(170), f.sy(edge));
    f.driver.wait(350);
    EXPECT_EQ(to->top_line(), 3);
    f.key(koz::key_escape);
    // The button is let go over a list that would take the drop, so the count staying at 1 shows
    // that Escape really ended the drag.
    f.driver.release(f.sx(170), f.sy(edge));
    f.run();
    EXPECT_EQ(to->drops.size(), 1U);
    EXPECT_EQ(from->active_drag(), nullptr);

    // A list that refuses: no drop there.
    to->refuse_all = true;
    f.driver.press(f.sx(30), f.sy(y_of(0)));
    f.driver.move(f.sx(170), f.sy(y_of(1)));
    f.driver.release(f.sx(170), f.sy(y_of(1)));
    f.run();
    EXPECT_EQ(to->drops.size(), 1U);
}

TEST(ListBox, Looks)
{
    DialogFixture f(300, 150);
    TWINDOW *d = f.dialog.get();
    auto plain = make_list(d, 10, 10, 90, 60, 1, 3);
    auto focused = make_list(d, 110, 10, 90, 60, 2, 12);
    // This list has the focus only for a while: many takes it below, so the picture shows a
    // selection without the focus.
    focused->SETSELECTION(5);
    focused->SETFOCUS();
    auto off = make_list(d, 210, 10, 80, 60, 3, 2);
    off->SETSELECTION(1);
    off->DISABLECONTROL();
    auto many = std::make_unique<TLISTBOX>(d, 10, 80, 190, 60, 4);
    many->ENABLEBORDER();
    many->ENABLEMULTIPLESELECTION();
    many->USETABSTOPS();
    many->CREATE();
    many->SHOW();
    for (const char *line : { "Name\tSize\tDate", "letter.txt\t12\t1 May", "notes.txt\t3\t2 Jun", "report.doc\t140\t3 Jul" })
        many->ADDITEM(line);
    many->SETSELECTION(1);
    f.run();
    many->SETFOCUS();
    f.driver.key_down(koz::key_shift);
    f.key(koz::key_down);
    f.driver.key_up(koz::key_shift);
    f.run();
    // Compares the whole dialog with list_boxes.png. If sizes match and pixels differ, the actual
    // and difference pictures are written to the output folder; with KOZ_UPDATE_GOLDEN=1 the
    // picture is stored as the new reference instead.
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(d), "list_boxes"));
}

} // namespace
