// Geometry and colour values, copied by value throughout the framework.
#pragma once

#include "kozsys1/core/types.h"

#include <cstdint>

// Base of the value types: a virtual destructor, copy and assignment.
class TPRIMITIVE {
public:
    TPRIMITIVE() = default;
    virtual ~TPRIMITIVE() = default;
    TPRIMITIVE(const TPRIMITIVE &) = default;
    TPRIMITIVE &operator=(const TPRIMITIVE &) = default;
};

// A point of two 32-bit coordinates.
class TPOINT : public TPRIMITIVE {
public:
    TPOINT() = default;
    TPOINT(long x_, long y_) { SET(x_, y_); }
    ~TPOINT() override = default;
    TPOINT(const TPOINT &) = default;
    TPOINT &operator=(const TPOINT &) = default;

    void SET(long x_, long y_)
    {
        x = static_cast<std::int32_t>(x_);
        y = static_cast<std::int32_t>(y_);
    }
    bool operator==(const TPOINT &other) const { return x == other.x && y == other.y; }

    std::int32_t x { 0 };
    std::int32_t y { 0 };
};

// A rectangle held as left, top, width and height. The right edge is
// left + width and the bottom top + height, both outside the rectangle.
class TRECTANGLE : public TPRIMITIVE {
public:
    TRECTANGLE() = default;
    TRECTANGLE(long left_, long top_, long width_, long height_) { SET(left_, top_, width_, height_); }
    ~TRECTANGLE() override = default;
    TRECTANGLE(const TRECTANGLE &) = default;
    TRECTANGLE &operator=(const TRECTANGLE &) = default;

    void SET(long left_, long top_, long width_, long height_);
    void INFLATE(long dx, long dy);
    void INSET(long dx, long dy);
    TBOOLEAN POINTIN(const TPOINT &point) const;
    bool operator==(const TRECTANGLE &other) const
    {
        return left == other.left && top == other.top && width == other.width && height == other.height;
    }

    std::int32_t left { 0 };
    std::int32_t top { 0 };
    std::int32_t width { 0 };
    std::int32_t height { 0 };
};

// A colour of three 8-bit channels. Its packed form is 0x00BBGGRR: red in
// bits 0-7, green in 8-15, blue in 16-23. Channel values passed to the
// three-number constructor are clamped to 0..255.
class TRGB : public TPRIMITIVE {
public:
    TRGB() = default;
    TRGB(long packed); // NOLINT(google-explicit-constructor): colours pass as packed numbers
    TRGB(long red_, long green_, long blue_);
    ~TRGB() override = default;
    TRGB(const TRGB &) = default;
    TRGB &operator=(const TRGB &) = default;

    operator long() const { return static_cast<long>(packed()); } // NOLINT(google-explicit-constructor)
    std::uint32_t packed() const
    {
        return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) | (static_cast<std::uint32_t>(blue) << 16);
    }

    std::uint8_t red { 0 };
    std::uint8_t green { 0 };
    std::uint8_t blue { 0 };
};

// Convert a 16-bit or 32-bit value in place between machine order and the
// big-endian order of typed file fields. Each call is its own inverse.
void _SFLOP(void *value);
void _LFLOP(void *value);
