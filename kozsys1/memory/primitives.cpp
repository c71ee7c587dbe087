/*
 * Does the arithmetic behind the geometry and colour values and reverses the bytes of file fields
 * in place. Callers pass long while the fields are narrower, so the setters settle what happens to
 * the excess: coordinates and packed colours drop the high bits, separate colour channels are
 * clamped.
 */
#include "kozsys1/memory/primitives.h"

#include <algorithm>
#include <bit>
#include <cstring>

void TRECTANGLE::SET(long left_, long top_, long width_, long height_)
{
    left = static_cast<std::int32_t>(left_);
    top = static_cast<std::int32_t>(top_);
    width = static_cast<std::int32_t>(width_);
    height = static_cast<std::int32_t>(height_);
}

void TRECTANGLE::INFLATE(long dx, long dy)
{
    // 32-bit wrap-around on purpose: coordinates are 32-bit values.
    left = static_cast<std::int32_t>(static_cast<std::uint32_t>(left) - static_cast<std::uint32_t>(dx));
    top = static_cast<std::int32_t>(static_cast<std::uint32_t>(top) - static_cast<std::uint32_t>(dy));
    // The size grows by twice dx because the left edge has already moved out by dx: left 10, width
    // 20 and dx 3 give left 7, width 26, so the right edge goes from 30 to 33.
    width = static_cast<std::int32_t>(static_cast<std::uint32_t>(width) + 2U * static_cast<std::uint32_t>(dx));
    height = static_cast<std::int32_t>(static_cast<std::uint32_t>(height) + 2U * static_cast<std::uint32_t>(dy));
}

void TRECTANGLE::INSET(long dx, long dy) { INFLATE(-dx, -dy); }

TBOOLEAN TRECTANGLE::POINTIN(const TPOINT &point) const
{
    // Sums are taken in 64 bits so that left + width can't overflow near the 32-bit limit. A zero
    // or negative size contains no point.
    std::int64_t px = point.x;
    std::int64_t py = point.y;
    return px >= left && px < std::int64_t { left } + width && py >= top && py < std::int64_t { top } + height;
}

TRGB::TRGB(long packed_value)
{
    // 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF; bits 24 and up are dropped.
    auto bits = static_cast<std::uint32_t>(packed_value);
    red = static_cast<std::uint8_t>(bits);
    green = static_cast<std::uint8_t>(bits >> 8);
    blue = static_cast<std::uint8_t>(bits >> 16);
}

TRGB::TRGB(long red_, long green_, long blue_)
    : red(static_cast<std::uint8_t>(std::clamp(red_, 0L, 255L)))
    , green(static_cast<std::uint8_t>(std::clamp(green_, 0L, 255L)))
    , blue(static_cast<std::uint8_t>(std::clamp(blue_, 0L, 255L)))
{
}

void _SFLOP(void *value)
{
    // A big-endian host already has the file's order. The memcpy calls allow a value at an
    // unaligned address.
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t v;
        std::memcpy(&v, value, sizeof v);
        v = static_cast<std::uint16_t>((v >> 8) | (v << 8));
        std::memcpy(value, &v, sizeof v);
    }
}

void _LFLOP(void *value)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        std::memcpy(&v, value, sizeof v);
        v = __builtin_bswap32(v);
        std::memcpy(value, &v, sizeof v);
    }
}
