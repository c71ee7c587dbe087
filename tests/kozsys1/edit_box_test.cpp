/*
 * Drives edit boxes through typing, shortcuts and mouse input on a headless screen and checks
 * their text, selection, scrolling and notifications. The fixture builds a dialog with one box but
 * leaves it uncreated; a test sets the styles it needs, calls show(), and clicks the box to give
 * it the focus before typing. Queued input is handled by run(), so checks on it come after that
 * call. The last test compares pictures of several styles side by side.
 */
#include "controls_fixture.h"
#include "golden.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/platform/clipboard.h"

#include <gtest/gtest.h>

namespace koz {
namespace {

using test::DialogFixture;

// A dialog with one edit box of the given styles at (10, 10).
struct EditFixture : DialogFixture {
    // The window is not created here, so a test can still set styles before it calls show(). A
    // null text is allowed. 7 is the id that changes() filters on.
    explicit EditFixture(const char *text = "", int w = 120, int h = 20)
        : box(dialog.get(), 10, 10, w, h, text, 7)
    {
        box.ENABLEBORDER();
        box.ENABLEHORIZONTALSCROLL();
    }
    void show()
    {
        box.CREATE();
        box.SHOW();
        run();
    }
    // Screen point of a client point of the box.
    void click_box(int x, int y) { driver.click(sx(10 + x), sy(10 + y)); }
    void chord(int modifier, int k)
    {
        driver.key_down(modifier);
        key(k);
        driver.key_up(modifier);
    }
    int changes() const
    {
        int n = 0;
        for (auto &e : events.heard)
            n += e.first == 7 && e.second == NOTIFY_CHANGED;
        return n;
    }
    TEDITBOX box;
};

TEST(EditBox, TypingSelectingAndDeletingWithMouseAndKeys)
{
    EditFixture f;
    f.show();
    f.click_box(5, 8);
    f.driver.type("Hello world");
    f.run();
    EXPECT_TRUE(f.box.HASFOCUS());
    EXPECT_EQ(f.box.text(), "Hello world");
    EXPECT_EQ(f.changes(), 11) << "one notification for each change";

    // Ctrl+Left goes back from the end to the start of "world", and Shift+End selects from there
    // to the end.
    f.chord(key_control, key_left);
    f.chord(key_shift, key_end);
    f.run();
    EXPECT_EQ(f.box.model().selected_text(), "world");
    f.key(key_backspace);
    f.key(key_backspace);
    f.run();
    EXPECT_EQ(f.box.text(), "Hello") << "the selection, then the space";

    // A double click selects the word; typing replaces it.
    f.driver.double_click(f.sx(10 + 6), f.sy(10 + 8));
    f.driver.type("Howdy");
    f.run();
    EXPECT_EQ(f.box.text(), "Howdy");

    // Dragging from the start selects what the pointer passes.
    f.driver.press(f.sx(10 + 3), f.sy(18));
    f.driver.move(f.sx(10 + 60), f.sy(18));
    f.driver.release(f.sx(10 + 60), f.sy(18));
    f.run();
    EXPECT_EQ(f.box.model().selected_text(), "Howdy");
    f.key(key_delete);
    f.run();
    EXPECT_EQ(f.box.text(), "");
    f.chord(key_control, 'Z');
    f.run();
    EXPECT_EQ(f.box.text(), "Howdy") << "one level of undo";
}

TEST(EditBox, CutCopyAndPasteGoThroughTheClipboard)
{
    EditFixture f("alpha beta");
    f.show();
    f.click_box(5, 8);
    f.chord(key_control, 'A');
    f.chord(key_control, 'X');
    f.run();
    EXPECT_EQ(f.box.text(), "");
    int other = 0;
    EXPECT_EQ(clipboard_text_of(&other), "alpha beta");
    // The cut left the box empty, and the first paste leaves the caret after its text, so the
    // second one, by the other shortcut, is added behind it.
    f.chord(key_control, 'V');
    f.chord(key_shift, 45); // Shift+Insert
    f.run();
    EXPECT_EQ(f.box.text(), "alpha betaalpha beta");

    // A password box shows stars and gives nothing away.
    EditFixture p("secret");
    p.box.ENABLEPASSWORD();
    p.show();
    // A known text on the clipboard shows whether copy or cut wrote to it. A refused cut must also
    // leave the box's own text in place.
    set_clipboard_text(&other, "before");
    p.click_box(5, 8);
    p.chord(key_control, 'A');
    p.chord(key_control, 'C');
    p.chord(key_control, 'X');
    p.run();
    EXPECT_EQ(clipboard_text_of(&other), "before");
    EXPECT_EQ(p.box.text(), "secret");
}

TEST(EditBox, LockedTextIsSelectableButNotChanged)
{
    EditFixture f("read only");
    f.box.ENABLELOCKEDTEXT();
    f.show();
    f.click_box(5, 8);
    f.driver.type("xyz");
    f.key(key_backspace);
    f.chord(key_control, 'V');
    f.chord(key_control, 'A');
    f.chord(key_control, 'C');
    f.run();
    EXPECT_EQ(f.box.text(), "read only");
    EXPECT_EQ(f.changes(), 0);
    int other = 0;
    EXPECT_EQ(clipboard_text_of(&other), "read only");
}

TEST(EditBox, ReturnMakesALineOnlyWhereTheStyleSaysSo)
{
    EditFixture many("", 120, 60);
    many.box.ENABLEMULTIPLELINES();
    many.box.ENABLEVERTICALSCROLL();
    many.box.ENABLERETURNKEY();
    many.show();
    many.click_box(5, 5);
    many.driver.type("one");
    many.key(key_return);
    many.driver.type("two");
    many.run();
    EXPECT_EQ(many.box.text(), "one\r\ntwo");

    EditFixture plain("", 120, 60);
    plain.box.ENABLEMULTIPLELINES();
    plain.show();
    plain.click_box(5, 5);
    plain.driver.type("a");
    // Return alone adds nothing here, as ENABLERETURNKEY() was not called; Ctrl+Return stores a
    // carriage return and a line feed.
    plain.key(key_return);
    plain.chord(key_control, key_return);
    plain.driver.type("b");
    plain.run();
    EXPECT_EQ(plain.box.text(), "a\r\nb") << "Return goes to the dialog; Ctrl+Return makes the line";
}

TEST(EditBox, TheViewScrollsToKeepTheCaretInSight)
{
    EditFixture f("", 60, 20);
    f.show();
    f.click_box(5, 8);
    f.driver.type("a long line of text that does not fit");
    f.run();
    EXPECT_GT(f.box.scroll_x(), 0);
    f.key(key_home);
    f.run();
    EXPECT_EQ(f.box.scroll_x(), 0);

    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    EditFixture m(lines.c_str(), 100, 60);
    m.box.ENABLEMULTIPLELINES();
    m.box.ENABLEVERTICALSCROLL();
    m.show();
    m.click_box(5, 5);
    m.chord(key_control, key_end);
    m.run();
    EXPECT_GT(m.box.first_line(), 30);
    // Paging up moves the caret along with the view; after two pages the caret must be on the
    // first visible line.
    m.key(key_page_up);
    m.key(key_page_up);
    m.run();
    long top = m.box.first_line();
    EXPECT_LT(top, 40 - 3);
    EXPECT_EQ(static_cast<long>(m.box.model().line_of(m.box.model().caret())), top) << "the caret line is the top one";
}

TEST(EditBox, ValueBoxSpinsClampsAndRepairsItsText)
{
    EditFixture f;
    f.box.ENABLESPINBUTTON();
    f.show();
    // The arguments are step, minimum and maximum: Up takes 4 to 6, and the lower half of the
    // button takes it back to 4.
    f.box.SPIN(2, 0, 10);
    f.box.SETVALUE(4);
    f.run();
    EXPECT_EQ(f.box.text(), "4");
    f.click_box(5, 8);
    f.key(key_up);
    f.run();
    EXPECT_EQ(f.box.text(), "6");
    // The spin button's lower half.
    f.click_box(120 - 2 - 4, 20 - 5);
    f.run();
    EXPECT_EQ(f.box.text(), "4");
    // 4 + 5 * 2 would be 14; the range holds it at 10.
    for (int i = 0; i < 5; ++i)
        f.key(key_up);
    f.run();
    EXPECT_EQ(f.box.value(), 10) << "held at the maximum";

    struct Case {
        const char *typed;
        const char *taken;
    };
    // The rows run in order and build on each other: 99 and -5 are held to the ends of the range,
    // a comma is read as a decimal point, and text that gives no number brings back the last good
    // value, here the 7.5 of the third row.
    const Case cases[] = { { "99", "10" }, { "-5", "0" }, { "7,5", "7.5" }, { "abc", "7.5" }, { "", "7.5" } };
    for (const Case &c : cases) {
        f.chord(key_control, 'A');
        f.key(key_delete);
        f.driver.type(c.typed);
        // Return makes the box read and repair what was typed.
        f.key(key_return);
        f.run();
        EXPECT_EQ(f.box.text(), c.taken) << c.typed;
    }

    // A range with its ends the wrong way round is taken the right way.
    f.box.SPIN(1, 10, 0);
    f.box.SETVALUE(20);
    EXPECT_EQ(f.box.text(), "10");

    // Measured: points shown in inches.
    EditFixture m;
    m.box.ENABLESPINBUTTON();
    m.show();
    // 72 points make an inch, so 36 shows as 0.5 in. The step and range are in points as well: 36
    // + 9 = 45, and 45 / 72 = 0.625.
    m.box.SETPOINTS(36, MEASUREMENTINCHES);
    m.box.SPIN(9, 0, 720);
    EXPECT_EQ(m.box.text(), "0.5 in");
    m.click_box(5, 8);
    m.key(key_up);
    m.run();
    EXPECT_EQ(m.box.text(), "0.625 in");
}

TEST(EditBox, BadInputHasADefinedResult)
{
    EditFixture f(nullptr, 120, 10);
    f.show();
    EXPECT_EQ(f.box.GETHEIGHT(), f.box.font().font().line_height() + 7) << "a one-line box grows to hold a line";
    EXPECT_EQ(f.box.text(), "") << "a null text is empty";
    std::string long_text(300, 'x');
    f.box.set_text(long_text.c_str());
    EXPECT_EQ(f.box.text().size(), 300U) << "an edit box keeps text past 255 characters";
    f.box.set_text(nullptr);
    EXPECT_EQ(f.box.text(), "");
    // A disabled box takes no focus from the click, so the typed text must not reach it.
    f.box.DISABLECONTROL();
    f.click_box(5, 8);
    f.driver.type("no");
    f.run();
    EXPECT_EQ(f.box.text(), "");
    EXPECT_FALSE(f.box.HASFOCUS());
}

TEST(EditBox, Pictures)
{
    test::DialogFixture f(260, 150);
    TEDITBOX normal(f.dialog.get(), 10, 10, 110, 20, "Normal text", 1);
    TEDITBOX disabled(f.dialog.get(), 10, 40, 110, 20, "Disabled", 2);
    TEDITBOX password(f.dialog.get(), 10, 70, 110, 20, "hidden", 3);
    TEDITBOX value(f.dialog.get(), 10, 100, 110, 20, "", 4);
    TEDITBOX lines(f.dialog.get(), 130, 10, 120, 60, "First line\r\nSecond line\r\nThird line\r\nFourth line\r\nFifth", 5);
    TEDITBOX scrolled(f.dialog.get(), 130, 80, 120, 20, "", 6);
    for (TEDITBOX *b : { &normal, &disabled, &password, &value, &lines, &scrolled }) {
        b->ENABLEBORDER();
        b->ENABLEHORIZONTALSCROLL();
    }
    password.ENABLEPASSWORD();
    value.ENABLESPINBUTTON();
    lines.ENABLEMULTIPLELINES();
    lines.ENABLEVERTICALSCROLL();
    for (TEDITBOX *b : { &normal, &disabled, &password, &value, &lines, &scrolled }) {
        b->CREATE();
        b->SHOW();
    }
    value.SPIN(0.5, 0, 100);
    value.SETVALUE(12.5);
    disabled.DISABLECONTROL();
    // The focus decides which box gets the typing; the sentence is too long for this one, so its
    // view scrolls.
    scrolled.SETFOCUS();
    f.driver.type("The quick brown fox jumps over the lazy dog");
    f.run();
    EXPECT_TRUE(test::matches_golden(f.driver.window_picture(f.dialog.get()), "edit_boxes_scrolled"));
    // Focused, with part of the text selected.
    lines.SETFOCUS();
    // The caret starts before the first character. Two Rights put it after "Fi", Shift+Down
    // extends the selection to the matching place in the second line, after "Se", and two more
    // Rights reach "Seco".
    f.key(key_right);
    f.key(key_right);
    f.driver.key_down(key_shift);
    f.key(key_down);
    f.key(key_right);
    f.key(key_right);
    f.driver.key_up(key_shift);
    f.run();
    EXPECT_EQ(lines.model().selected_text(), "rst line\r\nSeco");
    EXPECT_TRUE(test::matches_golden(f.driver.window_picture(f.dialog.get()), "edit_boxes_selection"));
}

} // namespace
} // namespace koz
