/*
 * Checks by area that subtracting, adding and intersecting rectangles keep a region exact.
 */
#include "kozsys1/draw/geometry.h"

#include <gtest/gtest.h>

namespace {

using koz::Rect;

TEST(Region, SubtractAndAddStayDisjoint)
{
    koz::Region r(Rect { 0, 0, 10, 10 });
    r.subtract({ 2, 2, 3, 3 });
    EXPECT_EQ(r.area(), 91);
    EXPECT_FALSE(r.contains(3, 3));
    // 16 of these 25 cells are already covered; only the 9 in the hole are new.
    r.add({ 0, 0, 5, 5 });
    EXPECT_EQ(r.area(), 100);
    r.intersect(Rect { 5, 5, 10, 10 });
    EXPECT_EQ(r.area(), 25);
}

} // namespace
