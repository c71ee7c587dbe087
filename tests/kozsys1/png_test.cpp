/*
 * Writes a small 8-bit bitmap to a PNG in a temporary directory, reads it back and compares every
 * pixel, then checks that impossible reads and writes fail.
 */
#include "kozsys1/draw/png_io.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Png, WrittenPicturesReadBackExactly)
{
    auto dir = std::filesystem::path(testing::TempDir()) / "koz_png_test";
    std::filesystem::create_directories(dir);
    // x * 40 + y gives 15 different values up to 162.
    koz::Bitmap b(5, 3, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            b.set_index(x, y, x * 40 + y);
    std::string path = (dir / "a.png").string();
    ASSERT_TRUE(koz::write_png(b, path));
    koz::Bitmap back;
    ASSERT_TRUE(koz::read_png(path, back));
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.pixel(x, y), b.pixel(x, y));
    // back still holds the picture here; the failed read has to empty it.
    EXPECT_FALSE(koz::read_png((dir / "missing.png").string(), back));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(koz::write_png(b, (dir / "no/such/dir.png").string()));
    std::filesystem::remove_all(dir);
}

} // namespace
