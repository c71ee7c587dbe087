/*
 * Drives TBUTTON controls in a dialog through scripted mouse and key input and checks their state,
 * focus, drawing and notifications. DialogFixture supplies the dialog, the input driver and a log
 * of the notifications heard, each as a control id with a code. Input is queued by press, move,
 * release or key and takes effect when f.run() or MODALLOOP works through it, so checks on the
 * outcome come after that call. Coordinates are those of the dialog; f.sx and f.sy turn them into
 * the driver's.
 */
#include "controls_fixture.h"
#include "golden.h"
#include "kozsys1/controls/button.h"
#include "kozsys1/window/system_colors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using koz::test::DialogFixture;
using Heard = std::vector<std::pair<unsigned short, int>>;

// The caller owns the button while the dialog is only its parent window. Declared after the
// fixture, the buttons are destroyed before it, which keeps the owner pointer valid for their
// whole life.
std::unique_ptr<TBUTTON> make_button(TWINDOW *owner, long x, long y, long w, long h, const char *text, unsigned short id)
{
    auto b = std::make_unique<TBUTTON>(owner, x, y, w, h, text, id);
    b->CREATE();
    b->SHOW();
    return b;
}

TEST(Button, ClicksOnlyWhenReleasedOverIt)
{
    DialogFixture f;
    auto ok = make_button(f.dialog.get(), 20, 20, 80, 24, "OK", 5);
    f.run();
    // (30, 30) lies inside the button, which covers x 20 to 100 and y 20 to 44; (150, 100) below
    // lies outside it.
    f.click(30, 30);
    f.run();
    EXPECT_EQ(f.events.heard, (Heard { { 5, NOTIFY_CLICKED } }));
    EXPECT_TRUE(ok->HASFOCUS());

    // Pressed, dragged off and let go outside: no click, and up again.
    f.events.heard.clear();
    f.driver.press(f.sx(30), f.sy(30));
    f.run();
    EXPECT_TRUE(ok->pressed());
    f.driver.move(f.sx(150), f.sy(100));
    f.run();
    // The button comes up as soon as the pointer leaves it, though the mouse button is still held.
    EXPECT_FALSE(ok->pressed());
    f.driver.release(f.sx(150), f.sy(100));
    f.run();
    EXPECT_TRUE(f.events.heard.empty());

    // Off and back on before letting go: a click.
    f.driver.press(f.sx(30), f.sy(30));
    f.driver.move(f.sx(150), f.sy(100));
    f.driver.move(f.sx(40), f.sy(35));
    f.driver.release(f.sx(40), f.sy(35));
    f.run();
    EXPECT_EQ(f.events.heard, (Heard { { 5, NOTIFY_CLICKED } }));
    // The mouse capture must be gone after the release, or later input would still go to this
    // button.
    EXPECT_EQ(koz::Screen::get().capture(), nullptr);
}

TEST(Button, DisabledTakesNeitherMouseNorKeys)
{
    DialogFixture f;
    auto first = make_button(f.dialog.get(), 20, 20, 80, 24, "First", 1);
    auto off = make_button(f.dialog.get(), 20, 50, 80, 24, "Off", 2);
    auto last = make_button(f.dialog.get(), 20, 80, 80, 24, "Last", 3);
    off->DISABLECONTROL();
    f.run();
    f.click(30, 60);
    f.run();
    EXPECT_TRUE(f.events.heard.empty());
    EXPECT_FALSE(off->HASFOCUS());
    first->SETFOCUS();
    f.key(koz::key_tab);
    f.run();
    EXPECT_TRUE(last->HASFOCUS()) << "Tab skips the disabled button";
    // Disabling the focused button passes the focus on.
    last->DISABLECONTROL();
    // The only control left that can take the focus is the first, since the middle one is still
    // disabled.
    EXPECT_TRUE(first->HASFOCUS());
    off->ENABLECONTROL();
    f.click(30, 60);
    f.run();
    EXPECT_EQ(f.events.heard, (Heard { { 2, NOTIFY_CLICKED } }));
}

TEST(Button, SpaceClicksOnReleaseAndReturnClicksAFocusedPushButton)
{
    DialogFixture f;
    auto push = make_button(f.dialog.get(), 20, 20, 80, 24, "Push", 4);
    auto other = make_button(f.dialog.get(), 20, 50, 80, 24, "Other", 6);
    push->SETFOCUS();
    f.driver.key_down(koz::key_space);
    f.run();
    EXPECT_TRUE(push->pressed());
    EXPECT_TRUE(f.events.heard.empty());
    f.driver.key_up(koz::key_space);
    f.run();
    EXPECT_EQ(f.events.heard, (Heard { { 4, NOTIFY_CLICKED } }));

    // Space held while the focus moves away: no click.
    f.events.heard.clear();
    f.driver.key_down(koz::key_space);
    f.run();
    other->SETFOCUS();
    // The release now reaches a button that was never pressed, so neither button clicks.
    f.driver.key_up(koz::key_space);
    f.run();
    EXPECT_FALSE(push->pressed());
    EXPECT_TRUE(f.events.heard.empty());

    f.key(koz::key_return);
    f.run();
    EXPECT_EQ(f.events.heard, (Heard { { 6, NOTIFY_CLICKED } }));
}

TEST(Button, StatesOfEachKindThroughClicks)
{
    struct Case {
        const char *name;
        void (TBUTTON::*style)();
        // The state expected after each click in turn; its length is also the number of clicks
        // made.
        std::vector<short> after_clicks;
    };
    const Case cases[] = {
        { "check box", &TBUTTON::SETAUTOCHECKBOX, { 1, 0, 1 } },
        { "three-state", &TBUTTON::SETAUTO3STATE, { 1, 2, 0, 1 } },
        { "radio", &TBUTTON::SETAUTORADIOBUTTON, { 1, 1 } },
        { "push", &TBUTTON::SETPUSHBUTTON, { 0, 0 } },
    };
    for (const Case &c : cases) {
        DialogFixture f;
        auto b = make_button(f.dialog.get(), 20, 20, 120, 20, c.name, 9);
        ((*b).*c.style)();
        for (std::size_t i = 0; i < c.after_clicks.size(); ++i) {
            f.click(25, 30);
            f.run();
            EXPECT_EQ(b->state(), c.after_clicks[i]) << c.name << " after click " << i + 1;
        }
        // Every click is heard, even one that leaves the state as it was, such as the second click
        // on the radio button.
        EXPECT_EQ(f.events.heard.size(), c.after_clicks.size()) << c.name;
    }
}

TEST(Button, GroupIsExclusiveAndArrowsMoveWithinIt)
{
    DialogFixture f;
    TBUTTONGROUP group;
    std::vector<std::unique_ptr<TBUTTON>> radios;
    for (int i = 0; i < 3; ++i) {
        // The rows are 22 apart and 20 high, so the third button covers y 64 to 84 and a click at
        // y 74 hits its middle.
        radios.push_back(make_button(f.dialog.get(), 20, 20 + 22 * i, 100, 20, "Choice", static_cast<unsigned short>(10 + i)));
        radios.back()->SETAUTORADIOBUTTON();
        group.ADDBUTTON(radios.back().get());
    }
    auto after = make_button(f.dialog.get(), 140, 20, 80, 24, "After", 20);
    f.run();
    f.click(25, 30);
    f.run();
    EXPECT_EQ(radios[0]->state(), 1);
    f.click(25, 74);
    f.run();
    EXPECT_EQ(radios[0]->state(), 0);
    EXPECT_EQ(radios[2]->state(), 1);

    // Down wraps from the last to the first, Up goes back; each lands on
    // and turns on a radio button.
    f.events.heard.clear();
    f.key(koz::key_down);
    f.run();
    EXPECT_TRUE(radios[0]->HASFOCUS());
    EXPECT_EQ(radios[0]->state(), 1);
    EXPECT_EQ(radios[2]->state(), 0);
    f.key(koz::key_up);
    f.run();
    EXPECT_TRUE(radios[2]->HASFOCUS());
    // Each arrow key counts as a click on the button it lands on: Down wraps from id 12 to id 10,
    // and Up wraps back to 12.
    EXPECT_EQ(f.events.heard, (Heard { { 10, NOTIFY_CLICKED }, { 12, NOTIFY_CLICKED } }));

    // Tab leaves the group for the next control, and Shift+Tab comes back
    // to the checked button, not to the last one of the group.
    radios[1]->set_state(1);
    // Turning a button on from code clears the rest of the group just as a click does.
    EXPECT_EQ(radios[2]->state(), 0);
    f.key(koz::key_tab);
    f.run();
    EXPECT_TRUE(after->HASFOCUS());
    f.driver.key_down(koz::key_shift);
    f.key(koz::key_tab);
    f.driver.key_up(koz::key_shift);
    f.run();
    EXPECT_TRUE(radios[1]->HASFOCUS());

    // A button destroyed leaves the group; the group destroyed first
    // leaves its buttons alone.
    radios.pop_back();
    // Destroying the third button takes it out of the group by itself, so no stale pointer stays
    // in the list.
    EXPECT_EQ(group.buttons().size(), 2U);
}

TEST(Button, ReturnEscapeAndPushButtonsEndTheModalLoop)
{
    struct Case {
        const char *name;
        int key;
        bool click_cancel;
        long result;
    };
    const Case cases[] = {
        { "Return presses the default button", koz::key_return, false, 1 },
        { "Escape presses the Cancel button", koz::key_escape, false, 7 },
        { "a click on a push button ends with its id", 0, true, 7 },
    };
    for (const Case &c : cases) {
        DialogFixture f;
        auto check = make_button(f.dialog.get(), 20, 20, 100, 20, "Option", 3);
        check->SETAUTOCHECKBOX();
        auto ok = make_button(f.dialog.get(), 140, 20, 80, 24, "OK", 1);
        ok->SETDEFAULTPUSHBUTTON();
        auto cancel = make_button(f.dialog.get(), 140, 50, 80, 24, "&Cancel", 7);
        f.run();
        if (c.click_cancel) {
            // No f.run() follows, so the input is still waiting and MODALLOOP itself has to work
            // through it.
            f.click(150, 60);
        } else {
            f.click(25, 30); // the check box takes the focus and turns on
            f.key(c.key);
        }
        EXPECT_EQ(f.dialog->MODALLOOP(), c.result) << c.name;
        if (!c.click_cancel) {
            // One means the key did not toggle the focused check box: the click turned it on, and
            // Return or Escape went to the push button instead.
            EXPECT_EQ(check->state(), 1) << c.name;
        }
    }
}

TEST(Button, AHandlerAnsweringOneKeepsTheLoopRunning)
{
    DialogFixture f;
    // An answer of 1 from the handler means the click is dealt with and the modal loop must go on.
    f.events.answer = 1;
    auto apply = make_button(f.dialog.get(), 20, 20, 80, 24, "Apply", 12);
    f.run();
    f.click(30, 30);
    EXPECT_EQ(f.dialog->MODALLOOP(), 0) << "the scripted input ran out instead";
    EXPECT_EQ(f.events.heard, (Heard { { 12, NOTIFY_CLICKED } }));
}

TEST(Button, TextsAreCopiedAndCutTo255)
{
    DialogFixture f;
    std::string long_text(300, 'x');
    TBUTTON b(f.dialog.get(), 0, 0, 10, 10, long_text.c_str(), 1);
    EXPECT_EQ(b.text().size(), 255U);
    TBUTTON empty(f.dialog.get(), 0, 0, 10, 10, nullptr, 2);
    EXPECT_EQ(empty.text(), "");
    empty.set_state(7);
    EXPECT_EQ(empty.state(), 0) << "a push button has no state";
    empty.SETAUTOCHECKBOX();
    // 7 is out of range for a check box and is kept as 1.
    empty.set_state(7);
    EXPECT_EQ(empty.state(), 1);
}

// A drawer that writes down its calls and what the record held.
struct CallLog : TBUTTONDRAWER {
    std::vector<std::string> calls;
    std::vector<TBUTTONDRAWERINFO> records;
    // When set, each call shifts the origin, so that the next record shows whether the button
    // restored it.
    bool move_origin { false };
    TBOOLEAN note(const char *name, TBUTTONDRAWERINFO *info)
    {
        calls.emplace_back(name);
        // The record is copied before the origin moves, so it holds what the button passed in.
        records.push_back(*info);
        if (move_origin)
            info->origin.x += 2; // and "forgets" to put it back
        return 1;
    }
    TBOOLEAN DRAWBACKGROUND(TBUTTONDRAWERINFO *i) override { return note("background", i); }
    TBOOLEAN DRAWBUTTONUP(TBUTTONDRAWERINFO *i) override { return note("up", i); }
    TBOOLEAN DRAWBUTTONDOWN(TBUTTONDRAWERINFO *i) override { return note("down", i); }
    TBOOLEAN DRAWBUTTONDISABLED(TBUTTONDRAWERINFO *i) override { return note("disabled", i); }
    TBOOLEAN DRAWBUTTONHIGHLIGHTED(TBUTTONDRAWERINFO *i) override { return note("highlighted", i); }
    TBOOLEAN DRAWBUTTONUNHIGHLIGHTED(TBUTTONDRAWERINFO *i) override { return note("unhighlighted", i); }
    TBOOLEAN DRAWFOCUS(TBUTTONDRAWERINFO *i) override { return note("focus", i); }
};

TEST(Button, DrawerCallOrderAndRecord)
{
    DialogFixture f;
    CallLog log;
    log.move_origin = true;
    auto b = make_button(f.dialog.get(), 20, 20, 90, 30, "Drawn", 8);
    b->SETAUTOCHECKBOX();
    TRGB back(1, 2, 3);
    b->SETBUTTONBKCOLOR(back);
    b->ENABLEBUTTONDRAWER(&log);
    using Calls = std::vector<std::string>;
    f.run();
    EXPECT_EQ(log.calls, (Calls { "background", "up" }));
    // This refers into the vector, so it is only good until the next drawing call adds a record.
    const TBUTTONDRAWERINFO &r = log.records.back();
    EXPECT_EQ(r.window, b->window());
    EXPECT_EQ(r.size, TPOINT(90, 30));
    EXPECT_EQ(r.origin, TPOINT(0, 0)) << "the second call sees the origin put back";
    EXPECT_EQ(r.back_color.packed(), back.packed());
    EXPECT_STREQ(r.caption->PTR(0), "Drawn");

    struct Step {
        const char *what;
        std::function<void()> act;
        Calls expected;
    };
    // The steps build on each other: the release in the second checks the box, which is why the
    // third draws it down, and the click has given it the focus.
    const Step steps[] = {
        { "pressed", [&] { f.driver.press(f.sx(30), f.sy(30)); }, { "background", "highlighted" } },
        { "released: checked", [&] { f.driver.release(f.sx(30), f.sy(30)); }, { "unhighlighted" } },
        { "repainted while focused", [&] { b->INVALIDATE(); }, { "background", "down", "focus" } },
        { "disabled", [&] { b->DISABLECONTROL(); }, { "background", "disabled" } },
    };
    for (const Step &s : steps) {
        // Only the calls are cleared; the records keep growing, and the checks after the loop read
        // the last one.
        log.calls.clear();
        s.act();
        f.run();
        EXPECT_EQ(log.calls, s.expected) << s.what;
    }
    EXPECT_EQ(log.records.back().disabled, 1);
    EXPECT_EQ(log.records.back().state, 1);
}

TEST(Button, LooksOfEveryState)
{
    DialogFixture f(300, 150);
    TWINDOW *d = f.dialog.get();
    auto normal = make_button(d, 10, 10, 80, 24, "Normal", 1);
    auto focused = make_button(d, 100, 10, 80, 24, "Focused", 2);
    auto pressed = make_button(d, 190, 10, 80, 24, "Pressed", 3);
    auto def = make_button(d, 10, 44, 80, 24, "Default", 4);
    def->SETDEFAULTPUSHBUTTON();
    auto disabled = make_button(d, 100, 44, 80, 24, "Disabled", 5);
    disabled->DISABLECONTROL();
    auto off = make_button(d, 10, 80, 90, 18, "Off", 6);
    off->SETAUTOCHECKBOX();
    auto on = make_button(d, 10, 100, 90, 18, "Checked", 7);
    on->SETAUTOCHECKBOX();
    on->set_state(1);
    auto mixed = make_button(d, 10, 120, 90, 18, "Mixed", 8);
    mixed->SETAUTO3STATE();
    mixed->set_state(2);
    auto radio_off = make_button(d, 110, 80, 90, 18, "Radio", 9);
    radio_off->SETAUTORADIOBUTTON();
    auto radio_on = make_button(d, 110, 100, 90, 18, "Chosen", 10);
    radio_on->SETAUTORADIOBUTTON();
    radio_on->set_state(1);
    auto grey = make_button(d, 110, 120, 90, 18, "Greyed", 11);
    grey->SETAUTOCHECKBOX();
    grey->set_state(1);
    grey->DISABLECONTROL();
    auto check_focus = make_button(d, 210, 80, 80, 18, "Focus", 12);
    check_focus->SETAUTOCHECKBOX();
    // One picture covers all the looks at once, so the focus must be on the button meant to show
    // it before the window is drawn.
    focused->SETFOCUS();
    f.run();
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(d), "buttons"));
    // The press look and a focused check box, shown by the mouse.
    f.driver.press(f.sx(200), f.sy(20));
    f.run();
    // Moving the focus while the mouse is held leaves the first button pressed and puts the focus
    // mark on the check box.
    check_focus->SETFOCUS();
    f.run();
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(d), "buttons_pressed"));
    f.driver.release(f.sx(200), f.sy(20));
    f.run();
}

} // namespace
