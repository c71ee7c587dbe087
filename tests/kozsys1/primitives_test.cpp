/*
 * Pins down the basic value types: rectangles, packed colours, byte swaps and 16-bit booleans, and
 * deletion through base classes. The tests stand alone and share no state with one another.
 */
#include <kozsys1.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(Primitives, RectangleGeometry)
{
    TRECTANGLE r(10, 20, 30, 40);
    // Both sides move outwards: x 10 - 2, y 20 - 3, width 30 + 2 * 2, height 40 + 2 * 3.
    r.INFLATE(2, 3);
    EXPECT_EQ(r, TRECTANGLE(8, 17, 34, 46));
    r.INSET(2, 3);
    EXPECT_EQ(r, TRECTANGLE(10, 20, 30, 40));
    struct Case {
        long x, y;
        bool inside;
    };
    // Left and top edges belong to the rectangle, right and bottom do not: 10 + 30 = 40 is already
    // outside.
    for (const Case &c :
        { Case { 10, 20, true }, Case { 39, 59, true }, Case { 40, 20, false }, Case { 10, 60, false }, Case { 9, 30, false } })
        EXPECT_EQ(bool(r.POINTIN(TPOINT(c.x, c.y))), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(TRECTANGLE(0, 0, 0, 5).POINTIN(TPOINT(0, 0))) << "an empty rectangle holds no point";
}

TEST(Primitives, ColourPacking)
{
    TRGB c(0x00332211L);
    EXPECT_EQ(c.red, 0x11);
    EXPECT_EQ(c.green, 0x22);
    EXPECT_EQ(c.blue, 0x33);
    EXPECT_EQ(long(TRGB(1, 2, 3)), 0x030201L);
    // 300 becomes 0xFF and -4 becomes 0; red sits in the lowest byte.
    EXPECT_EQ(long(TRGB(300, -4, 255)), 0xFF00FFL) << "channels are clamped";
    EXPECT_EQ(long(TRGB(0x7F123456L)), 0x123456L) << "the top byte is not part of the colour";
}

TEST(Primitives, FlopsGiveBigEndianAndUndoThemselves)
{
    std::uint16_t s = 0x1234;
    std::uint32_t l = 0x12345678;
    _SFLOP(&s);
    _LFLOP(&l);
    unsigned char sb[2];
    unsigned char lb[4];
    // Copying out the bytes shows their order in memory, which the integer value alone would hide.
    std::memcpy(sb, &s, 2);
    std::memcpy(lb, &l, 4);
    EXPECT_EQ(sb[0], 0x12);
    EXPECT_EQ(sb[1], 0x34);
    EXPECT_EQ(lb[0], 0x12);
    EXPECT_EQ(lb[3], 0x78);
    _SFLOP(&s);
    _LFLOP(&l);
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(l, 0x12345678U);
}

TEST(Primitives, DeletingThroughTheBaseRunsTheWholeChain)
{
    static int destroyed = 0;
    struct Derived : TKOZLIBCLASS {
        ~Derived() override { ++destroyed; }
    };
    // Without a virtual destructor in the base, reset would not reach ~Derived.
    std::unique_ptr<TKOZLIBCLASS> object = std::make_unique<Derived>();
    object.reset();
    EXPECT_EQ(destroyed, 1);
    std::unique_ptr<TPRIMITIVE> point = std::make_unique<TPOINT>(1, 2);
    EXPECT_EQ(static_cast<TPOINT &>(*point).y, 2);
}

TEST(Primitives, BooleanIsSixteenBitsZeroOrOne)
{
    TBOOLEAN b = 5;
    EXPECT_EQ(int(b), 1);
    b = 0;
    EXPECT_FALSE(b);
    EXPECT_EQ(sizeof(TBOOLEAN), 2U);
}

} // namespace
