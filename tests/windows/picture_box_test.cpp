/*
 * Runs a picture box on a headless driver and checks what it paints, what it hands back and when
 * it frees its picture. The fixture supplies a shown parent window, and a test builds the box as
 * its child, drains pending events and then reads pixels or the box's picture. Pictures passed by
 * pointer become the box's own, while memory blocks are only read from and stay with the caller.
 */
#include "golden.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/test_driver.h"
#include "kozsys1/window/window.h"
#include "windows/picture_box.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using koz::HeadlessDriver;

// A picture that tells when it is freed.
struct WatchedPicture : TPICTURE {
    WatchedPicture(TPOINT &size, bool *freed)
        : TPICTURE(size, PICTURETRUECOLOR)
        , m_freed(freed)
    {
    }
    // Writes through a raw pointer, so the flag must outlive the picture.
    ~WatchedPicture() override { *m_freed = true; }
    bool *m_freed;
};

// A 4 x 2 picture: left half red, right half blue.
TMEMBLOCK two_colour_block()
{
    TPOINT size(4, 2);
    TPICTURE picture(size, PICTURETRUECOLOR);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.bitmap().set_pixel(x, y, x < 2 ? koz::rgb(255, 0, 0) : koz::rgb(0, 0, 255));
    TMEMBLOCK block;
    picture.GETPICTURE(block, PICTUREPACKED);
    return block;
}

struct BoxFixture {
    // Declared before the window, so it is built first and destroyed last.
    HeadlessDriver driver { 200, 160 };
    std::unique_ptr<TWINDOW> window;

    BoxFixture()
    {
        window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
        window->SETCLIENTPOSITION(0, 0, 180, 120, 0);
        window->CREATE();
        window->SHOW();
    }
    // Takes client coordinates of the box. Pending events are run first, since a pixel read before
    // the paint would be stale.
    std::uint32_t at(TWINDOW *box, int x, int y)
    {
        driver.run_until_idle();
        return driver.pixel(box->screen_client_rect().x + x, box->screen_client_rect().y + y);
    }
};

TEST(PictureBox, WithoutAPictureItShowsItsGreyAndStillGivesOne)
{
    BoxFixture f;
    TRECTANGLE area(10, 10, 60, 40);
    TPICTUREBOX box(f.window.get(), area, static_cast<TPICTURE *>(nullptr), 1);
    box.SHOW();
    EXPECT_EQ(f.at(&box, 30, 20), koz::rgb(192, 192, 192));
    TMEMBLOCK block;
    EXPECT_EQ(box.GETPICTURE(block), 1);
    EXPECT_EQ(box.GETPOSITION().x, 10);
    EXPECT_EQ(box.GETWIDTH(), 60);
}

TEST(PictureBox, APictureIsFittedWithItsProportionsOnTheGrey)
{
    BoxFixture f;
    TMEMBLOCK block = two_colour_block();
    TRECTANGLE area(10, 10, 120, 100);
    TPICTUREBOX box(f.window.get(), area, block, 1);
    box.SHOW();
    // The 4 x 2 picture keeps its 2:1 shape, so at 120 wide it is about 60 high in a box of 100:
    // row 50 hits the picture and row 5 the grey.
    EXPECT_EQ(f.at(&box, 20, 50), koz::rgb(255, 0, 0));
    EXPECT_EQ(f.at(&box, 100, 50), koz::rgb(0, 0, 255));
    EXPECT_EQ(f.at(&box, 60, 5), koz::rgb(192, 192, 192)) << "above the fitted picture";
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(&box), "picture_box_fitted"));

    TMEMBLOCK back;
    ASSERT_EQ(box.GETPICTURE(back), 1);
    TPICTURE read;
    ASSERT_EQ(read.SETPICTURE(back, 1), 1);
    // Four wide, not about 120: the box hands back the picture as it was given, not as it was
    // scaled for display.
    EXPECT_EQ(read.GETWIDTH(), 4);
    EXPECT_EQ(read.bitmap().pixel(3, 1), koz::rgb(0, 0, 255));
}

TEST(PictureBox, APictureIsTakenOverAndFreedWhenReplacedOrWhenTheBoxGoes)
{
    BoxFixture f;
    bool first_freed = false;
    bool second_freed = false;
    TPOINT size(2, 2);
    auto *first = new WatchedPicture(size, &first_freed);
    TRECTANGLE area(0, 0, 50, 50);
    {
        TPICTUREBOX box(f.window.get(), area, first, 0);
        EXPECT_EQ(box.picture(), first);
        // Freeing the old picture without comparing pointers would leave the box holding a
        // dangling one here.
        box.SETPICTURE(first);
        EXPECT_FALSE(first_freed) << "setting the picture shown keeps it";
        auto *second = new WatchedPicture(size, &second_freed);
        box.SETPICTURE(second);
        EXPECT_TRUE(first_freed);
        EXPECT_EQ(box.picture(), second);

        TMEMBLOCK block = two_colour_block();
        box.SETPICTURE(block);
        EXPECT_EQ(box.picture(), second) << "a memory block loads into the same picture";
        EXPECT_FALSE(second_freed);
        // The width went from 2 to 4 in the same object, which shows that the block was loaded in
        // place.
        EXPECT_EQ(second->GETWIDTH(), 4);
        EXPECT_GT(block.GETMEMLENGTH(), 0) << "the block stays the caller's, untouched";
    }
    EXPECT_TRUE(second_freed);
}

} // namespace
