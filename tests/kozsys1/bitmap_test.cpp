/*
 * Checks that bitmaps of 1 to 32 bits per pixel store and return colours, and that impossible
 * sizes give an empty bitmap.
 */
#include "kozsys1/draw/bitmap.h"

#include <gtest/gtest.h>

namespace {

using koz::Bitmap;

TEST(Bitmap, IndexedDepthsStoreTheNearestColour)
{
    for (int bits : { 1, 4, 8, 24, 32 }) {
        Bitmap b(13, 3, bits);
        ASSERT_FALSE(b.empty());
        // Rows are padded to four bytes: 13 pixels at 24 bits need 39, so the stride must be at
        // least 40.
        EXPECT_EQ(b.stride() % 4, 0u);
        b.fill(koz::white);
        b.set_pixel(12, 2, koz::black);
        b.set_pixel(5, 1, koz::rgb(250, 250, 250)); // nearest to white
        EXPECT_EQ(b.pixel(12, 2), koz::black) << bits;
        EXPECT_EQ(b.pixel(11, 2), koz::white) << bits;
        if (bits <= 8) {
            EXPECT_EQ(b.pixel(5, 1), koz::white) << bits;
        }
    }
    EXPECT_TRUE(Bitmap(-1, 5, 8).empty());
    EXPECT_TRUE(Bitmap(100000, 100000, 32).empty()) << "too large a bitmap is refused, not allocated";
}

} // namespace
