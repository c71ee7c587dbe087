/*
 * Loads the numbered system icons, checks their colours and transparency, and draws them into an
 * off-screen picture and into message boxes. An icon is a handle that the test gives back with
 * destroy_icon after use. The message box test takes its picture from the idle hook, since the box
 * is on the screen only while its call is running.
 */
#include "golden.h"
#include "kozsys1/window/gdi.h"
#include "kozsys1/window/message_box_window.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_icons.h"
#include "kozsys1/window/test_driver.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SystemIcons, LoadDrawAndFree)
{
    koz::HeadlessDriver driver(64, 64);
    // The valid numbers tested run from 32512 to 32516; the one just past them gives null, which
    // destroy_icon accepts.
    EXPECT_EQ(koz::load_icon(32517), nullptr);
    EXPECT_EQ(koz::load_icon(0), nullptr);
    koz::destroy_icon(nullptr);
    for (long number = 32512; number <= 32516; ++number) {
        HICON icon = koz::load_icon(number);
        ASSERT_NE(icon, nullptr) << number;
        // Only the 16 colours, and the corners see through.
        std::set<std::uint32_t> palette;
        for (int i = 0; i < 16; ++i)
            palette.insert(koz::vga_colour(i));
        const koz::Bitmap *pixels = koz::icon_pixels(icon);
        for (int y = 0; y < koz::icon_size; ++y)
            for (int x = 0; x < koz::icon_size; ++x)
                if (koz::icon_opaque(icon, x, y)) {
                    // ASSERT stops at the first stray colour, so one bad icon does not report
                    // hundreds of pixels.
                    ASSERT_TRUE(palette.count(pixels->pixel(x, y))) << number << " at " << x << "," << y;
                }
        EXPECT_FALSE(koz::icon_opaque(icon, 0, 0)) << number;
        EXPECT_TRUE(koz::icon_opaque(icon, 16, 16)) << number;

        // Drawn on a picture at a point: the opaque pixels land there, the
        // rest of the picture stays as it was, and it clips at the edge.
        TPOINT size(40, 40);
        TPICTURE picture(size, PICTURESCREEN);
        TBRUSH fill(&picture);
        fill.SETCOLOR(TRGB(0, 255, 0));
        fill.RECTANGLE(0, 0, 40, 40, nullptr);
        TPEN tool(&picture);
        // From x 20 a picture 40 wide has room for only 20 columns of the icon; the rest is cut.
        EXPECT_TRUE(koz::draw_icon(tool, 20, 4, icon));
        const koz::Bitmap &b = picture.bitmap();
        EXPECT_EQ(b.pixel(20, 4), koz::rgb(0, 255, 0)) << "a transparent corner";
        // Drawing origin plus icon point: 20 + 16 = 36 and 4 + 16 = 20.
        EXPECT_EQ(b.pixel(36, 20), pixels->pixel(16, 16));
        EXPECT_EQ(b.pixel(5, 5), koz::rgb(0, 255, 0));
        koz::destroy_icon(icon);
    }
    TPEN nowhere(static_cast<TWINDOW *>(nullptr));
    EXPECT_FALSE(koz::draw_icon(nowhere, 0, 0, nullptr));
}

TEST(SystemIcons, MessageBoxesShowTheirSign)
{
    const struct {
        koz::MessageIcon icon;
        const char *name;
    } cases[] = {
        { koz::MessageIcon::information, "message_box_information" },
        { koz::MessageIcon::question, "message_box_question" },
        { koz::MessageIcon::warning, "message_box_warning" },
        { koz::MessageIcon::error, "message_box_error" },
    };
    for (const auto &c : cases) {
        koz::HeadlessDriver driver(360, 160);
        koz::Bitmap shown;
        // Runs once the loop has no input left. The picture is saved first; returning false then
        // lets the box end unanswered.
        koz::Screen::get().idle_hook = [&] {
            shown = driver.screen_picture();
            return false;
        };
        koz::MessageBoxRequest request;
        request.text = "The file has changed. Save the changes?";
        request.caption = "Letters";
        request.buttons = koz::MessageButtons::yes_no_cancel;
        request.icon = c.icon;
        koz::run_message_box_window(request);
        // The hook refers to shown and driver, which die with this pass of the loop.
        koz::Screen::get().idle_hook = nullptr;
        EXPECT_TRUE(koz::test::matches_golden(shown, c.name)) << c.name;
    }
}

} // namespace
