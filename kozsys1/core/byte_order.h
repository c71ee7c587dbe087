// Little-endian numbers in byte buffers, the order of the framework's own
// formats on every host. Every reader and writer of a stored number goes
// through these, so that no format depends on the host's byte order.
#pragma once

#include <cstdint>

namespace koz {

constexpr std::uint16_t le16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint32_t le32(const std::uint8_t *p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16)
        | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The same fields read as two's-complement numbers.
constexpr std::int16_t le16_signed(const std::uint8_t *p) { return static_cast<std::int16_t>(le16(p)); }
constexpr std::int32_t le32_signed(const std::uint8_t *p) { return static_cast<std::int32_t>(le32(p)); }

constexpr void store_le16(std::uint8_t *p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void store_le32(std::uint8_t *p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

} // namespace koz
