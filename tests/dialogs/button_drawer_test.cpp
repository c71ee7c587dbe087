/*
 * Drives the button drawers on a headless screen and checks what they draw. One test puts a
 * recording drawer on a real button and compares the order of calls; the drawing tests call the
 * operations directly on small child windows, then read single pixels or compare the whole parent
 * window with a stored picture. The direct calls take a TBUTTONDRAWERINFO filled by info_for, and
 * the fixture's window is the parent of those child windows. Waiting paints are run before a
 * drawer is called directly, and again before single pixels are read.
 */
#include "dialogs/button_drawer_bitmap.h"
#include "dialogs/button_drawer_push.h"
#include "golden.h"
#include "kozsys1/controls/button.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"
#include "kozsys1/window/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using koz::HeadlessDriver;

// A drawer that records the calls it receives.
struct Recorder : TBUTTONDRAWER {
    // Operation names in call order; the test clears the list before a step, so it then holds that
    // step's calls alone.
    std::vector<std::string> calls;
    TBOOLEAN note(const char *what, TBUTTONDRAWERINFO *info)
    {
        // A non-zero state adds "/on": DRAWBUTTONDOWN with state 1 is kept as "down/on", with
        // state 0 as "down".
        calls.push_back(what + std::string(info->state ? "/on" : ""));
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

// The driver is declared before the window, so the screen exists when the window is made and
// outlives it.
struct Drawers : ::testing::Test {
    HeadlessDriver driver { 420, 320 };
    std::unique_ptr<TWINDOW> window;
    Drawers()
    {
        window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
        window->SETCLIENTPOSITION(0, 0, 400, 290, 0);
        window->BACKCOLOR(TRGB(192, 192, 192));
        window->CREATE();
        window->SHOW();
        driver.run_until_idle();
    }
};

TEST_F(Drawers, AButtonCallsTheBackgroundThenOneStateOperationPerRepaint)
{
    // Declared before the button that draws through it, so it is destroyed after the button.
    Recorder recorder;
    TBUTTON button(window.get(), 10, 10, 80, 26, "Press", 7);
    // Set before CREATE and SHOW, so the very first paint already goes to the recorder.
    button.ENABLEBUTTONDRAWER(&recorder);
    button.CREATE();
    button.SHOW();
    // An action and the calls its last repaint should make; expected must not be empty, because
    // the loop below reads its back().
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    koz::Rect r;
    auto centre = [&] {
        r = button.window()->screen_outer_rect();
        return std::pair { r.x + r.w / 2, r.y + r.h / 2 };
    };
    // The steps share one button and depend on their order: the release needs the press before it,
    // and the check box step must first enable the button that the step before it disabled.
    const std::vector<Step> steps = {
        { "first paint", [] {}, { "background", "up" } },
        { "pressed", [&] { driver.press(centre().first, centre().second); }, { "background", "highlighted" } },
        { "released", [&] { driver.release(centre().first, centre().second); }, { "unhighlighted" } },
        { "disabled", [&] { button.DISABLECONTROL(); }, { "background", "disabled" } },
        { "a check box, checked",
            [&] {
                button.ENABLECONTROL();
                button.SETAUTOCHECKBOX();
                button.set_state(1);
            },
            { "background/on", "down/on" } },
    };
    for (const Step &s : steps) {
        recorder.calls.clear();
        // The first step does nothing here: its paint is still waiting from SHOW and runs in
        // run_until_idle.
        s.act();
        driver.run_until_idle();
        // Only the last full repaint matters: it starts at the last background.
        std::vector<std::string> last = recorder.calls;
        // Walks back to the last background and drops what came before it: with background, up,
        // background, highlighted the search stops at i = 2 and leaves the last two. Without a
        // background the list stays whole, which the "released" step relies on. The prefix test
        // also accepts "background/on".
        for (std::size_t i = last.size(); i-- > 0;)
            if (last[i].rfind("background", 0) == 0) {
                last.erase(last.begin(), last.begin() + static_cast<long>(i));
                break;
            }
        // A closing focus call comes on top of the state operation, so it is dropped unless the
        // step expects it.
        if (!last.empty() && last.back().rfind("focus", 0) == 0 && s.expected.back() != "focus")
            last.pop_back();
        EXPECT_EQ(last, s.expected) << s.what;
    }
}

// Runs one drawer operation on its own child window of the gallery.
struct Cell {
    const char *name;
    std::function<TBOOLEAN(TBUTTONDRAWER &, TBUTTONDRAWERINFO *)> op;
    std::uint16_t state;
};

// The origin and the disabled flag are not set here and keep the defaults of TBUTTONDRAWERINFO;
// draw_look sets the flag itself. The caption is held by pointer, so the block must live until the
// drawing is done, and it may be null.
TBUTTONDRAWERINFO info_for(TWINDOW *w, TMEMBLOCK *caption, std::uint16_t state)
{
    TBUTTONDRAWERINFO info;
    info.window = w;
    info.text_color = TRGB(0, 0, 0);
    info.back_color = TRGB(192, 192, 192);
    info.caption = caption;
    info.state = state;
    // The size is read from the window, so the window must have its final position and size before
    // this call.
    info.size = TPOINT(w->client_width(), w->client_height());
    info.font = TFONT("MS Sans Serif", 8, 0);
    return info;
}

// The index is the column in the gallery, so a new or moved entry changes the golden picture. The
// last entry gives 1 only if both of its calls succeed, and draws no focus if the first one fails.
const std::vector<Cell> cells = {
    { "background", [](TBUTTONDRAWER &d, TBUTTONDRAWERINFO *i) { return d.DRAWBACKGROUND(i); }, 0 },
    { "up", [](TBUTTONDRAWER &d, TBUTTONDRAWERINFO *i) { return d.DRAWBUTTONUP(i); }, 0 },
    { "down", [](TBUTTONDRAWER &d, TBUTTONDRAWERINFO *i) { return d.DRAWBUTTONDOWN(i); }, 1 },
    { "disabled", [](TBUTTONDRAWER &d, TBUTTONDRAWERINFO *i) { return d.DRAWBUTTONDISABLED(i); }, 0 },
    { "highlighted", [](TBUTTONDRAWER &d, TBUTTONDRAWERINFO *i) { return d.DRAWBUTTONHIGHLIGHTED(i); }, 0 },
    { "unhighlighted", [](TBUTTONDRAWER &d, TBUTTONDRAWERINFO *i) { return d.DRAWBUTTONUNHIGHLIGHTED(i); }, 0 },
    { "up and focus", [](TBUTTONDRAWER &d, TBUTTONDRAWERINFO *i) { return d.DRAWBUTTONUP(i) && d.DRAWFOCUS(i); }, 0 },
};

// Draws every operation of a drawer in a row of the gallery; checks that
// every call gives 1 and leaves the origin as it was.
void draw_row(TWINDOW *gallery, std::vector<std::unique_ptr<TWINDOW>> &keep, TBUTTONDRAWER &drawer, int row, const char *caption_text)
{
    TMEMBLOCK caption;
    caption.APPENDNSTRING(caption_text, 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto w = std::make_unique<TWINDOW>(gallery, WINDOWCHILD);
        w->CREATE();
        // Cells of 52 by 30 on a pitch of 56 by 36: column 6 runs from x 340 to 392 and row 6 from
        // y 220 to 250, inside the 400 by 290 gallery.
        w->SETPOSITION(4 + static_cast<long>(i) * 56, 4 + row * 36, 52, 30, 0);
        w->BACKCOLOR(TRGB(192, 192, 192));
        w->SHOW();
        // Lets the new window paint itself first, so that its own background does not come over
        // what the drawer draws next.
        koz::Screen::get().run_until_idle();
        TBUTTONDRAWERINFO info = info_for(w.get(), &caption, cells[i].state);
        EXPECT_EQ(cells[i].op(drawer, &info), 1) << cells[i].name;
        EXPECT_EQ(info.origin.x, 0) << cells[i].name << ": the origin is put back";
        EXPECT_EQ(info.origin.y, 0) << cells[i].name << ": the origin is put back";
        // The window must stay alive until the caller has compared the gallery, or its cell would
        // be gone from the picture.
        keep.push_back(std::move(w));
    }
}

// A picture of the button's size in one colour with a black cross.
TPICTURE *picture(std::uint32_t colour, int w = 52, int h = 30)
{
    // The caller gets a new picture and has to pass it on to a drawer, which frees it.
    TPOINT size(w, h);
    auto *p = new TPICTURE(size, PICTURETRUECOLOR);
    p->bitmap().fill(colour);
    // Sets one black pixel in a row, along a slanted line from the top left. At 52 by 30, row 29
    // gets x = 29 * 52 / 30 = 50, so the line spans nearly the full width.
    for (int i = 0; i < std::min(w, h); ++i)
        p->bitmap().set_pixel(i * w / std::min(w, h), i, 0);
    return p;
}

TEST_F(Drawers, GoldenEveryDrawerInEveryState)
{
    // Local to the test, so the child windows are destroyed before the fixture's window, their
    // parent.
    std::vector<std::unique_ptr<TWINDOW>> keep;
    TRGB white(255, 255, 255), shadow(128, 128, 128), frame(0, 0, 0), down_text(255, 255, 255), down_face(0, 0, 128),
        half_tone(192, 192, 192);
    TRGB grey_text(128, 128, 128);
    TBUTTONDRAWERPUSH push(white, shadow, frame, down_text, down_face, half_tone, 0, TEXTCENTER);
    TBUTTONDRAWERPUSH plain_disabled(white, shadow, frame, down_text, down_face, grey_text, 0, TEXTLEFT);
    // Only the first picture is given, so the other states have to be drawn without one of their
    // own; three_all fills those places for comparison.
    TBUTTONDRAWERTHREEBITMAP three_up(picture(koz::rgb(255, 255, 0)), nullptr, nullptr, nullptr, 1);
    TBUTTONDRAWERTHREEBITMAP three_all(
        picture(koz::rgb(255, 255, 0)), picture(koz::rgb(255, 128, 0)), picture(koz::rgb(160, 160, 160)), nullptr, 1);
    TBUTTONDRAWERFIVEBITMAP five(picture(koz::rgb(0, 200, 0)), picture(koz::rgb(0, 120, 0)), picture(koz::rgb(200, 0, 0)),
        picture(koz::rgb(120, 0, 0)), nullptr, nullptr, 1);
    // A mask: black keeps the picture, white keeps what was there.
    TPICTURE *mask = picture(koz::rgb(0, 0, 0));
    // The left ten columns of the mask turn white, and the same columns of the picture below too,
    // so the window's grey should show there. The picture's slanted line is overwritten in rows 0
    // to 5, where its x is below 10.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            mask->bitmap().set_pixel(x, y, koz::rgb(255, 255, 255));
    TPICTURE *masked_up = picture(koz::rgb(0, 255, 255));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            masked_up->bitmap().set_pixel(x, y, koz::rgb(255, 255, 255));
    TBUTTONDRAWERTHREEBITMAP masked(masked_up, nullptr, nullptr, mask, 1);
    EXPECT_TRUE(masked.has_mask());
    EXPECT_FALSE(three_up.has_mask());

    // Rows 0 and 1 use the same drawer and differ only in the caption, the second being much
    // longer for a cell 52 wide.
    draw_row(window.get(), keep, push, 0, "Print");
    draw_row(window.get(), keep, push, 1, "Two lines of text");
    draw_row(window.get(), keep, plain_disabled, 2, "Left");
    draw_row(window.get(), keep, three_up, 3, "Up");
    draw_row(window.get(), keep, three_all, 4, "All");
    draw_row(window.get(), keep, five, 5, "Five");
    draw_row(window.get(), keep, masked, 6, "Mask");
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(window.get()), "button_drawers"));
}

TEST_F(Drawers, AWhiteFaceIsPaintedLightGreyAndEmptyOrLongCaptionsAreSafe)
{
    TRGB white(255, 255, 255), shadow(128, 128, 128), frame(0, 0, 0), half_tone(192, 192, 192);
    TBUTTONDRAWERPUSH push(white, shadow, frame, frame, white, half_tone, 0, TEXTCENTER);
    auto w = std::make_unique<TWINDOW>(window.get(), WINDOWCHILD);
    w->CREATE();
    w->SETPOSITION(10, 10, 60, 30, 0);
    w->SHOW();
    driver.run_until_idle();
    std::string long_caption(300, 'x');
    for (const char *caption : { "", long_caption.c_str() }) {
        TMEMBLOCK block;
        block.APPENDNSTRING(caption, 1);
        // Two faces that differ by one step of red: 255 is to become light grey, 254 is to be
        // painted as it is.
        for (TRGB back : { TRGB(255, 255, 255), TRGB(254, 255, 255) }) {
            TBUTTONDRAWERINFO info = info_for(w.get(), &block, 0);
            info.back_color = back;
            // Turned on again in each pass, because an exactly white face turns it off and the
            // next pass would otherwise start from that.
            w->USESPALETTE(1);
            EXPECT_EQ(push.DRAWBUTTONUP(&info), 1);
            EXPECT_EQ(push.DRAWFOCUS(&info), 1);
            EXPECT_EQ(push.DRAWBUTTONDISABLED(&info), 1);
            driver.run_until_idle();
            std::uint32_t face = driver.pixel(w->screen_client_rect().x + 30, w->screen_client_rect().y + 5);
            bool exactly_white = back.red == 255;
            EXPECT_EQ(face, exactly_white ? koz::rgb(192, 192, 192) : koz::rgb(254, 255, 255));
            EXPECT_EQ(w->uses_palette(), !exactly_white) << "only an exactly white face turns the palette off";
        }
    }
    // A null caption block is a different case from the empty text above; both operations must
    // still give 1.
    TBUTTONDRAWERINFO no_caption = info_for(w.get(), nullptr, 0);
    EXPECT_EQ(push.DRAWBUTTONUP(&no_caption), 1);
    EXPECT_EQ(push.DRAWFOCUS(&no_caption), 1);
}

TEST_F(Drawers, ThreeBitmapsWithOnlyAnUpPictureShiftItAndFillTheStrips)
{
    // At 20 by 10 the picture is smaller than the 52 by 30 button, so the last check can only pass
    // if it is stretched.
    TBUTTONDRAWERTHREEBITMAP three(picture(koz::rgb(255, 255, 0), 20, 10), nullptr, nullptr, nullptr, 0);
    auto w = std::make_unique<TWINDOW>(window.get(), WINDOWCHILD);
    w->CREATE();
    w->SETPOSITION(10, 10, 52, 30, 0);
    w->SHOW();
    driver.run_until_idle();
    TBUTTONDRAWERINFO info = info_for(w.get(), nullptr, 0);
    // Blue does not occur in the picture, so a blue pixel can only be a filled strip.
    info.back_color = TRGB(0, 0, 255);
    three.DRAWBUTTONHIGHLIGHTED(&info);
    driver.run_until_idle();
    koz::Rect c = w->screen_client_rect();
    // Blue at x 0 and, below, at y 1 means that the picture has moved at least 1 to the right and
    // 2 down.
    EXPECT_EQ(driver.pixel(c.x, c.y + 15), koz::rgb(0, 0, 255)) << "left strip";
    EXPECT_EQ(driver.pixel(c.x + 30, c.y + 1), koz::rgb(0, 0, 255)) << "top strip";
    // This point misses the black line: y 20 falls in picture row 6, whose black pixel is in
    // column 12, near x 32 after stretching.
    EXPECT_EQ(driver.pixel(c.x + 40, c.y + 20), koz::rgb(255, 255, 0)) << "the picture, stretched to the button and moved";
}

TEST(DrawerPictures, TheDrawersFreeTheirPicturesOnce)
{
    // Pictures handed over are freed by the drawer (ASan would report a
    // leak or a second free); absent resources load as empty pictures.
    auto *three = new TBUTTONDRAWERTHREEBITMAP(picture(1), picture(2), nullptr, picture(3), 0);
    EXPECT_TRUE(three->has_mask());
    delete three;
    // Gaps between the pictures are allowed, so the destructor has to cope with null places.
    auto *five = new TBUTTONDRAWERFIVEBITMAP(picture(1), nullptr, picture(2), nullptr, nullptr, nullptr, 1);
    delete five;
    TBUTTONDRAWERTHREEBITMAP loaded(40001, 0xFFFF, 0xFFFF, 0xFFFF, 1);
    EXPECT_FALSE(loaded.has_mask());
}

} // namespace

#include "dialogs/button_drawer_check.h"

namespace {

// One look of a check or radio drawer: what a button would call.
struct Look {
    const char *name;
    // 0 is off, 1 is on and 2 is mixed; it is passed on in info.state.
    std::uint16_t state;
    bool disabled;
    bool pressed;
    bool focused;
};

// As with cells, the index is the column, so the order is part of the golden picture.
const Look looks[] = {
    { "off", 0, false, false, false },
    { "on", 1, false, false, false },
    { "mixed", 2, false, false, false },
    { "pressed", 0, false, true, false },
    { "focused", 1, false, false, true },
    { "disabled off", 0, true, false, false },
    { "disabled on", 1, true, false, false },
    { "disabled mixed", 2, true, false, false },
};

void draw_look(TBUTTONDRAWER &d, TBUTTONDRAWERINFO *info, const Look &look)
{
    // Set before the first call, so that the background is drawn with the same flag as the mark.
    info->disabled = look.disabled;
    d.DRAWBACKGROUND(info);
    // Disabled wins over pressed, and pressed over the state. On and mixed both end in
    // DRAWBUTTONDOWN, so only info->state, 1 or 2, tells the drawer which mark to draw.
    if (look.disabled)
        d.DRAWBUTTONDISABLED(info);
    else if (look.pressed)
        d.DRAWBUTTONHIGHLIGHTED(info);
    else if (look.state)
        d.DRAWBUTTONDOWN(info);
    else
        d.DRAWBUTTONUP(info);
    if (look.focused)
        d.DRAWFOCUS(info);
}

TEST_F(Drawers, GoldenCheckAndRadioDrawersInBothStylesAndEveryLook)
{
    TBUTTONDRAWERCHECK flat(CHECKFLAT);
    TBUTTONDRAWERCHECK raised(CHECKRAISED);
    TBUTTONDRAWERRADIO round(RADIOROUND);
    TBUTTONDRAWERRADIO diamond(RADIODIAMOND);
    // A style made from the bare number 2; its row keeps in the golden picture what the drawer
    // does with it.
    TBUTTONDRAWERCHECK none(static_cast<TBUTTONDRAWERCHECKTYPE>(2));
    TBUTTONDRAWER *drawers[] = { &flat, &raised, &round, &diamond, &none };
    std::vector<std::unique_ptr<TWINDOW>> keep;
    TMEMBLOCK caption;
    caption.APPENDNSTRING("Item", 1);
    // The 5 must match the length of drawers, which is indexed by row.
    for (int row = 0; row < 5; ++row) {
        for (std::size_t i = 0; i < std::size(looks); ++i) {
            auto w = std::make_unique<TWINDOW>(window.get(), WINDOWCHILD);
            w->CREATE();
            w->SETPOSITION(4 + static_cast<long>(i) * 48, 4 + row * 24, 46, 20, 0);
            w->SHOW();
            driver.run_until_idle();
            TBUTTONDRAWERINFO info = info_for(w.get(), &caption, looks[i].state);
            draw_look(*drawers[row], &info, looks[i]);
            EXPECT_EQ(info.origin.x, 0) << looks[i].name;
            EXPECT_EQ(info.origin.y, 0) << looks[i].name;
            keep.push_back(std::move(w));
        }
    }
    EXPECT_TRUE(koz::test::matches_golden(driver.window_picture(window.get()), "check_radio_drawers"));
}

TEST_F(Drawers, TheMarkIsCentredOnTheButtonAndANullCaptionDrawsNoText)
{
    TBUTTONDRAWERCHECK flat(CHECKFLAT);
    struct Case {
        long height;
        long box_top;
    };
    // The box tops follow height / 2 - 7 in whole numbers: 10 gives -2, 15 gives 0 and 20 gives 3.
    // At -2 the box starts above the button.
    for (Case c : { Case { 10, -2 }, Case { 15, 0 }, Case { 20, 3 } }) {
        auto w = std::make_unique<TWINDOW>(window.get(), WINDOWCHILD);
        w->CREATE();
        w->SETPOSITION(10, 100, 60, 30, 0);
        // White like info.back_color: at height 10 the lowest sample, y 13, lies outside the
        // button and shows the window's own colour.
        w->BACKCOLOR(TRGB(255, 255, 255));
        w->SHOW();
        driver.run_until_idle();
        TBUTTONDRAWERINFO info = info_for(w.get(), nullptr, 0);
        // Only the height told to the drawer changes; the window stays 30 high, so samples down to
        // y 18 remain inside it.
        info.size = TPOINT(60, c.height);
        info.back_color = TRGB(255, 255, 255);
        flat.DRAWBACKGROUND(&info);
        flat.DRAWBUTTONUP(&info);
        flat.DRAWFOCUS(&info);
        driver.run_until_idle();
        koz::Rect r = w->screen_client_rect();
        EXPECT_EQ(driver.pixel(r.x + 1, r.y + c.box_top + 7), koz::rgb(0, 0, 0)) << "the box's left edge, box top " << c.box_top;
        EXPECT_EQ(driver.pixel(r.x + 1, r.y + c.box_top + 15), koz::rgb(255, 255, 255)) << "below the box, box top " << c.box_top;
        EXPECT_EQ(driver.pixel(r.x + 30, r.y + c.box_top + 5), koz::rgb(255, 255, 255)) << "no caption, no focus";
    }
}

} // namespace
