/*
 * Builds automatic dialogs on a headless screen and checks where each item lands, how the dialog
 * grows and what it returns after simulated input. The Layout fixture supplies the screen, the
 * font and the base units, while small helpers read back the cursor, the client width and the text
 * elements. Most expectations are exact sums of margins, gaps and font measurements, so a change
 * to one layout constant will show in several tests. The golden tests compare whole pictures of
 * the plain and gray looks instead.
 */
#include "dialogs/auto_dialog.h"
#include "golden.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/elements.h"
#include "kozsys1/window/system_colors.h"
#include "kozsys1/window/test_driver.h"
#include "windows/picture_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using koz::HeadlessDriver;

// The dialog calls take char *, while the tests pass literals. The cast holds only as long as the
// callee doesn't write through the pointer.
char *text(const char *s) { return const_cast<char *>(s); }

// Every test runs on a 640 x 480 screen with the base units it asks for
// (8 x 16 unless it says otherwise), restored afterwards.
struct Layout : ::testing::Test {
    HeadlessDriver driver { 640, 480 };
    TFONT font { "MS Sans Serif", 8, 0 };
    // Read before the test body runs, so the destructor can put the units back even when a failed
    // ASSERT leaves the test early.
    koz::DialogBaseUnits saved = koz::dialog_base_units();
    ~Layout() override { koz::set_dialog_base_units(saved); }

    std::unique_ptr<TAUTODIALOG> dialog(long width, TBOOLEAN gray = 0)
    {
        return std::make_unique<TAUTODIALOG>(nullptr, width, text("Layout"), font, gray);
    }
    // Measured from the font rather than written as a number, so the expected positions follow the
    // metrics in use.
    long line_height() { return TFONTSTATUS(font).LINEHEIGHT(); }
    long width_of(const char *s) { return TFONTSTATUS(font).STRINGWIDTH(s, static_cast<long>(std::strlen(s))); }
};

struct Place {
    long x, y, width;
};

// Reports where the next item would start and how wide it may be, without adding one.
Place place(TAUTODIALOG &d)
{
    TPOINT at;
    long width = 0;
    d.CURRENTPOSITION(&at, &width);
    return { at.x, at.y, width };
}

long client_width(TAUTODIALOG &d)
{
    TRECTANGLE client;
    d.GETCLIENTPOSITION(&client);
    return client.width;
}

// Keeps the order of elements(), and the tests take back() as the text added last.
std::vector<TELEMENTTEXT *> texts(TAUTODIALOG &d)
{
    std::vector<TELEMENTTEXT *> out;
    for (TELEMENT *e : d.elements())
        if (auto *t = dynamic_cast<TELEMENTTEXT *>(e))
            out.push_back(t);
    return out;
}

TEST_F(Layout, ItemPositionsInColumnsAndGroups)
{
    struct Case {
        const char *what;
        void (*arrange)(TAUTODIALOG &);
        Place expected;
    };
    // The sums start from margins of 10, which leave 280 of 300. Columns have gaps of 8: two give
    // a pitch of (280 + 8) / 2 = 144, so the second starts at 154 and is 136 wide; three give a
    // pitch of 96 and a width of 88. A group insets each side by 8 and moves the cursor down 18,
    // giving 18, 28 and 264.
    const Case cases[] = {
        { "one column", [](TAUTODIALOG &) {}, { 10, 10, 280 } },
        { "inside a group", [](TAUTODIALOG &d) { d.BEGINGROUP(text("Group")); }, { 18, 28, 264 } },
        { "second of two columns",
            [](TAUTODIALOG &d) {
                d.NUMBEROFCOLUMNS(2);
                d.COLUMN(1, -1, 0);
            },
            { 154, 10, 136 } },
        { "first of two columns", [](TAUTODIALOG &d) { d.NUMBEROFCOLUMNS(2); }, { 10, 10, 280 } },
        { "a span of one of two",
            [](TAUTODIALOG &d) {
                // Setting the number of columns alone leaves the cursor across all of them, as the
                // case above expects with its width of 280. COLUMN is what narrows it to 136.
                d.NUMBEROFCOLUMNS(2);
                d.COLUMN(0, -1, 0);
            },
            { 10, 10, 136 } },
        { "no columns are one column", [](TAUTODIALOG &d) { d.NUMBEROFCOLUMNS(0); }, { 10, 10, 280 } },
        { "a span past the last column is cut",
            [](TAUTODIALOG &d) {
                // With three columns the last index is 2, so asking for 5 lands there, at 10 + 2 *
                // 96 = 202.
                d.NUMBEROFCOLUMNS(3);
                d.COLUMN(5, -1, 0);
            },
            { 10 + 2 * 96, 10, 88 } },
        { "a group over both columns, its second inner column",
            [](TAUTODIALOG &d) {
                // The group spans both columns, so its inside is 264 wide and is divided again:
                // the pitch is (264 + 8) / 2 = 136, which puts the second inner column at 154 with
                // a width of 128.
                d.NUMBEROFCOLUMNS(2);
                d.BEGINGROUP(text("Both"));
                d.COLUMN(1, -1, 0);
            },
            { 10 + (280 - 16 + 8) / 2 + 8, 28, (280 - 16 + 8) / 2 - 8 } },
    };
    // Each case gets a fresh dialog, so no columns or groups carry over, and its label tells which
    // row failed.
    for (const Case &c : cases) {
        auto d = dialog(300);
        c.arrange(*d);
        Place p = place(*d);
        EXPECT_EQ(p.x, c.expected.x) << c.what;
        EXPECT_EQ(p.y, c.expected.y) << c.what;
        EXPECT_EQ(p.width, c.expected.width) << c.what;
    }
}

TEST_F(Layout, OtherBaseUnitsScaleEveryMeasure)
{
    // Horizontal measures scale by 6/8 and vertical ones by 12/16, with fractions cut off. The
    // client width is 225 and the left margin 7, but both side margins together take 20 * 6 / 8 =
    // 15 rather than twice 7, leaving 210. The added space of 20 becomes 15, so the cursor ends at
    // 22.
    koz::set_dialog_base_units({ 6, 12 });
    auto d = dialog(300);
    EXPECT_EQ(client_width(*d), 300 * 6 / 8);
    Place p = place(*d);
    EXPECT_EQ(p.x, 10 * 6 / 8);
    EXPECT_EQ(p.y, 10 * 12 / 16);
    EXPECT_EQ(p.width, 225 - 20 * 6 / 8);
    d->ADDSPACE(20);
    EXPECT_EQ(place(*d).y, 7 + 20 * 12 / 16);
}

TEST_F(Layout, ANarrowDialogIsOneHundredUnitsWide)
{
    auto d = dialog(50);
    EXPECT_EQ(client_width(*d), 100);
}

// The buttons widen the client area from 300 to 400 and start at the top of the added part,
// whatever the comment took up on the left. From x = 301 a width of 89 reaches 390, which keeps
// the right margin of 10.
TEST_F(Layout, OkAndCancelStartANewRightHandColumn)
{
    auto d = dialog(300);
    d->ADDCOMMENT(text("Some text"));
    d->ADDOKCANCEL(0xFFFF, 0xFFFF, text("OK"));
    EXPECT_EQ(client_width(*d), 400);
    // The list starts with the OK button although a comment was added first, so entries() can't be
    // used to reach comments.
    const TAUTODIALOGENTRY *ok = d->entries();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(ok->next, nullptr);
    auto *ok_button = dynamic_cast<TBUTTON *>(ok->control.get());
    auto *cancel = dynamic_cast<TBUTTON *>(ok->next->control.get());
    ASSERT_NE(ok_button, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(ok_button->GETPOSITION().x, 301);
    EXPECT_EQ(ok_button->GETPOSITION().y, 10);
    // These ids are what MODALLOOP returns in the later test: 1 for OK and 0 for Cancel.
    EXPECT_EQ(ok_button->id(), 1);
    EXPECT_EQ(cancel->id(), 0);
    EXPECT_EQ(cancel->GETPOSITION().x, 301);
    // Cancel lies below OK by the push button height, line_height() + 10, and a gap of 6.
    EXPECT_EQ(cancel->GETPOSITION().y, 10 + line_height() + 10 + 6);
    EXPECT_EQ(place(*d).width, 89);
}

// The cursor is read before each comment, so the difference shows the extra space the comment
// itself asks for: 6 after a radio button and none after a push button. Successive comments are 16
// apart.
TEST_F(Layout, CommentsPackTogetherAndKeepClearOfSmallButtons)
{
    auto d = dialog(300);
    d->ADDCOMMENT(text("first"));
    d->ADDCOMMENT(text("second"));
    auto lines = texts(*d);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]->point().y - lines[0]->point().y, 16);

    d->ADDRADIOBUTTON(text("radio"), 10);
    long after_radio = place(*d).y;
    d->ADDCOMMENT(text("after radio"));
    EXPECT_EQ(texts(*d).back()->point().y, after_radio + 6);

    d->ADDPUSHBUTTON(text("push"), 11);
    long after_push = place(*d).y;
    d->ADDCOMMENT(text("after push"));
    EXPECT_EQ(texts(*d).back()->point().y, after_push);
}

TEST_F(Layout, LongCommentsWrapAtWordsAndInsideOverlongWords)
{
    auto d = dialog(100);
    // Taken before the comment is added, while the cursor still shows the full width that its
    // lines must fit.
    long width = place(*d).width;
    std::string words = "the quick brown fox jumps over the lazy dog again and again";
    d->ADDCOMMENT(text(words.c_str()));
    auto lines = texts(*d);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i]->GETTEXT();
        joined += line;
        // The space at a break stays on the earlier line and may stick out past the width, so it
        // is removed before measuring. The untrimmed lines are joined, which lets the final
        // comparison detect a lost or doubled space.
        std::string trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
        EXPECT_LE(width_of(trimmed.c_str()), width) << line;
        EXPECT_NE(line.front(), ' ') << "spaces stay at the end of the earlier line";
        if (i > 0) {
            EXPECT_EQ(lines[i]->point().y - lines[i - 1]->point().y, 16);
        }
    }
    EXPECT_EQ(joined, words) << "nothing is lost or added";

    auto d2 = dialog(100);
    // Sixty letters without a space leave no word end to break at, so the word itself has to be
    // cut. Each piece must hold at least one character, or the wrapping would make no progress.
    std::string word(60, 'W');
    d2->ADDCOMMENT(text(word.c_str()));
    auto pieces = texts(*d2);
    ASSERT_GT(pieces.size(), 1u);
    std::string back;
    for (TELEMENTTEXT *t : pieces) {
        EXPECT_GE(std::strlen(t->GETTEXT()), 1u);
        EXPECT_LE(width_of(t->GETTEXT()), width);
        back += t->GETTEXT();
    }
    EXPECT_EQ(back, word);
}

// Three fates of an open group. Choosing its own column again keeps it open, and moving to another
// column ends it. When the number of columns changes, a group across all the old ones survives,
// while one begun in column 1 ends and the cursor returns to the left margin at 10.
TEST_F(Layout, GroupsEndWhenASpanLeavesThemAndStayOverAllColumns)
{
    auto d = dialog(300);
    d->NUMBEROFCOLUMNS(2);
    d->COLUMN(0, -1, 0);
    d->BEGINGROUP(text("Left"));
    d->COLUMN(0, -1, 0);
    EXPECT_EQ(place(*d).x, 18) << "still inside the group";
    d->COLUMN(1, -1, 0);
    EXPECT_EQ(place(*d).x, 154) << "the span left the group, which ended";

    auto d2 = dialog(300);
    d2->NUMBEROFCOLUMNS(2);
    d2->BEGINGROUP(text("All"));
    d2->NUMBEROFCOLUMNS(3);
    EXPECT_EQ(place(*d2).x, 18) << "a group over every old column stays open";

    auto d3 = dialog(300);
    d3->NUMBEROFCOLUMNS(2);
    d3->COLUMN(1, -1, 0);
    d3->BEGINGROUP(text("Right"));
    d3->NUMBEROFCOLUMNS(3);
    EXPECT_EQ(place(*d3).x, 10) << "a group that does not start at column 0 ends";
}

TEST_F(Layout, TheDialogGrowsWithEveryItemNeverShrinksAndStaysCentred)
{
    auto d = dialog(300);
    // Half of the 480 screen height. Likewise 320 - 150 is half the screen width less half the
    // dialog's 300, so the dialog must move up as it grows to stay in the middle.
    long centre = 240;
    long start_height = d->GETHEIGHT();
    long last_height = start_height;
    for (int i = 0; i < 5; ++i) {
        d->ADDCOMMENT(text("line"));
        EXPECT_GE(d->GETHEIGHT(), last_height);
        last_height = d->GETHEIGHT();
        TRECTANGLE client;
        d->GETCLIENTPOSITION(&client);
        EXPECT_GE(client.height, place(*d).y + 4) << "the last item is inside, with room below";
        EXPECT_EQ(d->GETPOSITION().y, centre - last_height / 2);
        EXPECT_EQ(d->GETPOSITION().x, 320 - 150);
    }
    EXPECT_GT(last_height, start_height);
    // Moves the cursor far back up, which would shrink the dialog if its height simply followed
    // the cursor.
    d->ADDSPACE(-200);
    EXPECT_EQ(d->GETHEIGHT(), last_height) << "a negative space moves the cursor, never the size";
}

TEST_F(Layout, ButtonsAdvanceTheCursorByTheirHeightsAndGroupsExcludeEachOther)
{
    auto d = dialog(300);
    long lh = line_height();
    d->BEGINBUTTONGROUP();
    TBUTTON *a = d->ADDRADIOBUTTON(text("a"), 1);
    TBUTTON *b = d->ADDRADIOBUTTON(text("b"), 2);
    d->ENDBUTTONGROUP();
    EXPECT_EQ(a->GETHEIGHT(), lh + 2);
    // The height lh + 2 less 4, plus the gap of 6, gives the step of lh + 4.
    EXPECT_EQ(b->GETPOSITION().y - a->GETPOSITION().y, lh + 4) << "a radio button advances by its height less 4, plus the gap";
    TBUTTON *push = d->ADDPUSHBUTTON(text("push"), 3);
    // The cursor already stands lh + 4 below the second radio button, and the push button adds its
    // own 6 on top of that.
    EXPECT_EQ(push->GETPOSITION().y, b->GETPOSITION().y + lh + 4 + 6) << "a push button keeps 6 units from small buttons";
    EXPECT_EQ(push->GETHEIGHT(), lh + 10);
    EXPECT_TRUE(a->HASFOCUS()) << "the first control takes the focus";
}

} // namespace

namespace {

// A dialog of every layout item kind, in both looks.
void fill_sampler(TAUTODIALOG &d)
{
    // Long enough at the sampler's width of 260 to make the picture include wrapped lines.
    d.ADDCOMMENT(text("Choose how the story is printed. Long comments wrap at word ends to the dialog's width."));
    d.NUMBEROFCOLUMNS(2);
    d.COLUMN(0, -1, 0);
    d.BEGINGROUP(text("Paper"));
    d.BEGINBUTTONGROUP();
    d.ADDRADIOBUTTON(text("Letter"), 10)->set_state(1);
    d.ADDRADIOBUTTON(text("A4"), 11);
    d.ENDBUTTONGROUP();
    // Moving to the second column ends the "Paper" group, so "Options" opens beside it rather than
    // inside it.
    d.COLUMN(1, -1, 0);
    d.BEGINGROUP(text("Options"));
    d.ADDCHECKBOX(text("Headers"), 20)->set_state(1);
    d.ADD3STATE(text("Footers"), 21)->set_state(2);
    d.RESETCOLUMNS();
    d.NUMBEROFCOLUMNS(1);
    d.ADDICON(AUTOICONINFORMATION);
    d.ADDPUSHBUTTON(text("Preview..."), 30);
    // Comes last because these buttons widen the dialog and start a new column at the right, where
    // anything added afterwards would follow.
    d.ADDOKCANCEL(0xFFFF, 0xFFFF, text("Print"));
}

TEST_F(Layout, GoldenSamplerInBothLooks)
{
    for (TBOOLEAN gray : { 0, 1 }) {
        auto d = dialog(260, gray);
        fill_sampler(*d);
        d->SHOW();
        // Lets pending work finish before the picture is taken, so the comparison sees the
        // finished window.
        driver.run_until_idle();
        EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(d.get()), gray ? "auto_dialog_gray" : "auto_dialog_plain"));
    }
}

} // namespace

#include "kozsys1/controls/combo_box.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/controls/list_box.h"
#include "modal_script.h"

namespace {

// The comparison adds 1 for each line element and 0 for any other kind.
int line_elements(TAUTODIALOG &d)
{
    int n = 0;
    for (TELEMENT *e : d.elements())
        n += dynamic_cast<TELEMENTLINE *>(e) != nullptr;
    return n;
}

TEST_F(Layout, LabelledControlsTakeTheirHeightsAndLabelsSitFourUnitsLower)
{
    auto d = dialog(300);
    // Height of a labelled control with one line: the font's line height plus 7. The cursor then
    // moves on by this height and a gap of 6.
    long lh = line_height() + 7;
    TEDITBOX *edit = d->ADDEDITBOX(text("Name:"), text("Ada"), 1, 10);
    EXPECT_EQ(edit->GETHEIGHT(), lh);
    EXPECT_EQ(edit->GETPOSITION().x, 10 + width_of("Name:") + 8);
    EXPECT_EQ(texts(*d).back()->point().y, edit->GETPOSITION().y + 4);
    EXPECT_EQ(place(*d).y, edit->GETPOSITION().y + lh + 6);

    long before = place(*d).y;
    TCOMBOBOX *combo = d->ADDSTATICCOMBOBOX(text("Size:"), 5, 11);
    // One line for the closed box and five for the list. The open list lies over whatever is
    // below, so the cursor counts the closed part alone.
    EXPECT_EQ(combo->drop_height(), 6 * lh) << "the list has room for five lines";
    EXPECT_EQ(place(*d).y, before + lh + 6) << "only the closed box takes room";
}

// Adding a wider label moves the left edge of controls already placed, so positions are read after
// the whole run is built. The right edges stay at 300 - 10 = 290, which means the boxes get
// narrower as they move.
TEST_F(Layout, ARunOfLabelledControlsAlignsToItsWidestLabel)
{
    auto d = dialog(300);
    TEDITBOX *a = d->ADDEDITBOX(text("Up:"), text(""), 1, 10);
    TEDITBOX *b = d->ADDEDITBOX(text("A longer label:"), text(""), 1, 11);
    long x = 10 + width_of("A longer label:") + 8;
    EXPECT_EQ(a->GETPOSITION().x, x);
    EXPECT_EQ(b->GETPOSITION().x, x);
    EXPECT_EQ(a->GETPOSITION().x + a->window()->GETWIDTH(), 290) << "right edges stay";
    EXPECT_EQ(b->GETPOSITION().x + b->window()->GETWIDTH(), 290);

    d->ADDCOMMENT(text("A comment ends the run"));
    TEDITBOX *c = d->ADDEDITBOX(text("X:"), text(""), 1, 12);
    EXPECT_EQ(c->GETPOSITION().x, 10 + width_of("X:") + 8) << "not aligned with the controls before the comment";

    auto d2 = dialog(300);
    // A single control without a label needs no label column and starts at the margin of 10. A
    // second one makes a run, whose widest label is 0 wide, and the gap of 8 puts both at 18.
    TEDITBOX *p = d2->ADDEDITBOX(nullptr, text(""), 1, 10);
    EXPECT_EQ(p->GETPOSITION().x, 10) << "alone, without a label, at the left";
    TEDITBOX *q = d2->ADDEDITBOX(nullptr, text(""), 1, 11);
    EXPECT_EQ(p->GETPOSITION().x, 18) << "two without labels move X(8) right";
    EXPECT_EQ(q->GETPOSITION().x, 18);
}

// One labelled control gives eight line elements in the gray look and none in the plain one. The
// outer top line starts 2 units outside the control's corner, and the inner left line lies 1 unit
// outside.
TEST_F(Layout, TheGreyLookBevelsEveryLabelledControlAndThePlainOneDoesNot)
{
    auto plain = dialog(300, 0);
    plain->ADDEDITBOX(text("Name:"), text(""), 1, 10);
    EXPECT_EQ(line_elements(*plain), 0);
    auto gray = dialog(300, 1);
    TEDITBOX *box = gray->ADDEDITBOX(text("Name:"), text(""), 1, 10);
    EXPECT_EQ(line_elements(*gray), 8);
    const TAUTOCONTROLELEMENT &bevel = gray->entries()->control_element;
    EXPECT_EQ(bevel.outer_top->from().x, box->GETPOSITION().x - 2);
    EXPECT_EQ(bevel.outer_top->from().y, box->GETPOSITION().y - 2);
    EXPECT_EQ(bevel.inner_left->to().x, box->GETPOSITION().x - 1);
}

TEST_F(Layout, AFilledInDialogGivesItsValuesBackAfterOkAndEscapeEndsItWithCancel)
{
    auto d = dialog(300, 1);
    TEDITBOX *name = d->ADDEDITBOX(text("Name:"), text("Ada"), 1, 10);
    TEDITBOX *secret = d->ADDPASSWORDBOX(text("Password:"), text(""), 11);
    TEDITBOX *copies = d->ADDVALUEBOX(text("Copies:"), 2.0, MEASUREMENTNONE, 12);
    TCOMBOBOX *size = d->ADDSTATICCOMBOBOX(text("Size:"), 3, 13);
    for (const char *item : { "Small", "Medium", "Large" })
        size->ADDITEM(item);
    // A known starting choice, so that one step down the list must end at index 1.
    size->SETSELECTION(0);
    TLISTBOX *chapters = d->ADDLISTBOX(text("Chapters:"), 3, 15);
    for (const char *item : { "One", "Two", "Three" })
        chapters->ADDITEM(item);
    EXPECT_EQ(chapters->GETPOSITION().x, size->GETPOSITION().x) << "aligned with the run";
    TBUTTON *headers = d->ADDCHECKBOX(text("Headers"), 14);
    d->ADDOKCANCEL(0xFFFF, 0xFFFF, text("OK"));
    // The dialog is shown and settled first, because the clicks below aim at the controls'
    // positions on the screen.
    d->SHOW();
    driver.run_until_idle();

    // Clicks the middle of the control's outer rectangle, computed at the time of the call, so it
    // follows any move of the dialog.
    auto click_control = [&](TCONTROL *c) {
        koz::Rect r = c->window()->screen_outer_rect();
        driver.click(r.x + r.w / 2, r.y + r.h / 2);
    };
    // The old contents have to go before typing, since the test expects exactly "Grace" and not a
    // mixture with "Ada". Twenty deletions are more than the starting texts need.
    auto clear_and_type = [&](TCONTROL *c, const char *s) {
        click_control(c);
        koz::test::press_key(driver, 35);
        for (int i = 0; i < 20; ++i)
            koz::test::press_key(driver, 8);
        driver.type(s);
    };
    // The script has to exist before MODALLOOP is entered, because that call doesn't return until
    // the dialog ends. Its steps are what fill in the dialog and finally close it.
    koz::test::ModalScript script({ [&](TWINDOW &) {
        clear_and_type(name, "Grace");
        clear_and_type(secret, "hopper");
        clear_and_type(copies, "5");
        // Inside the combo box the Return key accepts the choice and leaves the dialog running, so
        // the steps after it still work. The last Return, sent from the check box, reaches the
        // default button.
        click_control(size);
        koz::test::press_key(driver, 40);
        koz::test::press_key(driver, 13);
        click_control(chapters);
        koz::test::press_key(driver, 40);
        click_control(headers);
        koz::test::press_key(driver, 13);
    } });
    EXPECT_EQ(d->MODALLOOP(), 1) << "Return pressed the default button";
    EXPECT_EQ(name->text(), "Grace");
    EXPECT_EQ(secret->text(), "hopper");
    EXPECT_DOUBLE_EQ(copies->value(), 5.0);
    EXPECT_EQ(size->GETSELECTION(), 1);
    EXPECT_EQ(headers->state(), 1);
    EXPECT_EQ(chapters->GETSELECTIONCOUNT(), 1);

    // Runs the same dialog a second time, which also shows that ending one loop leaves it usable
    // for another.
    koz::test::ModalScript again({ [&](TWINDOW &) { koz::test::press_key(driver, 27); } });
    EXPECT_EQ(d->MODALLOOP(), 0) << "Escape pressed Cancel, whose id is 0";
}

} // namespace

namespace {

// Covers the kinds of labelled control in one picture: plain, password, value and combo boxes,
// plus an edit box three lines high whose text holds a line break. Both looks are built from the
// same calls, so the two pictures should differ in the look alone.
TEST_F(Layout, GoldenLabelledControlsInBothLooks)
{
    for (TBOOLEAN gray : { 0, 1 }) {
        auto d = dialog(300, gray);
        d->ADDEDITBOX(text("Name:"), text("Ada Lovelace"), 1, 10);
        d->ADDPASSWORDBOX(text("Password:"), text("engine"), 11);
        d->ADDVALUEBOX(text("Copies:"), 3.0, MEASUREMENTNONE, 12);
        TCOMBOBOX *size = d->ADDSTATICCOMBOBOX(text("Size:"), 3, 13);
        size->ADDITEM("Letter");
        size->SETSELECTION(0);
        d->ADDEDITBOX(text("Notes:"), text("Two lines\r\nof notes"), 3, 14);
        d->ADDOKCANCEL(0xFFFF, 0xFFFF, text("OK"));
        d->SHOW();
        driver.run_until_idle();
        EXPECT_TRUE(
            koz::test::matches_golden(driver.window_picture(d.get()), gray ? "auto_dialog_labelled_gray" : "auto_dialog_labelled_plain"));
    }
}

} // namespace
