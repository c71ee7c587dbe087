/*
 * Converts colours between TPALETTE entries, 0x00RRGGBB numbers and RIFF palette bytes, and tracks
 * the active palette. The block methods go through a vector of numbers: GETPALETTE gathers and
 * encodes it, SETPALETTE decodes into a local one and then replaces the entries. Packed TRGB
 * values have red and blue the other way round, so colours cross over channel by channel. The
 * active palette is one pointer shared by the process; it doesn't own its target.
 */
#include "kozsys1/picture/palette.h"

#include "kozsys1/draw/bitmap.h"
#include "kozsys1/draw/bmp_codec.h"

#include <cstring>

namespace {

TPALETTE *&active_palette()
{
    static TPALETTE *active = nullptr;
    return active;
}

} // namespace

namespace koz {

std::vector<std::uint8_t> write_riff_palette(const std::vector<std::uint32_t> &colours)
{
    // The count field has 16 bits, so colours beyond 65535 are left out.
    std::size_t count = std::min<std::size_t>(colours.size(), 0xFFFF);
    std::vector<std::uint8_t> out;
    out.reserve(24 + count * 4);
    auto tag = [&](const char *t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    // Counts what follows this field: "PAL " 4, the chunk header 8, version and count 4, then the
    // entries. 256 colours give 1040, in a file of 1048 bytes.
    put32(out, static_cast<std::uint32_t>(4 + 8 + 4 + count * 4));
    tag("PAL ");
    tag("data");
    put32(out, static_cast<std::uint32_t>(4 + count * 4));
    put16(out, 0x0300);
    put16(out, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(red_of(colours[i])));
        out.push_back(static_cast<std::uint8_t>(green_of(colours[i])));
        out.push_back(static_cast<std::uint8_t>(blue_of(colours[i])));
        out.push_back(0);
    }
    return out;
}

bool read_riff_palette(const std::uint8_t *data, std::size_t size, std::vector<std::uint32_t> &colours)
{
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "PAL ", 4) != 0)
        return false;
    // The stated length can shorten the range to read, which ignores trailing bytes, but can't
    // extend it past size.
    std::size_t end = std::min<std::size_t>(size, std::size_t(8) + le32(data + 4));
    std::size_t at = 12;
    while (at + 8 <= end) {
        std::uint32_t length = le32(data + at + 4);
        // The loop condition keeps end - at - 8 from wrapping below zero; adding length to at
        // instead could overflow where size_t is 32 bits.
        if (length > end - at - 8)
            return false;
        if (std::memcmp(data + at, "data", 4) == 0) {
            if (length < 4)
                return false;
            const std::uint8_t *p = data + at + 8;
            if (le16(p) != 0x0300)
                return false;
            std::size_t count = le16(p + 2);
            // 256 entries need a chunk length of at least 1028; a longer chunk is accepted and its
            // rest ignored.
            if (4 + count * 4 > length)
                return false;
            // The output is first touched here, after the checks, so a refused palette leaves it
            // unchanged.
            colours.clear();
            for (std::size_t i = 0; i < count; ++i)
                colours.push_back(rgb(p[4 + i * 4], p[5 + i * 4], p[6 + i * 4]));
            return true;
        }
        // RIFF chunks are padded to an even length: one of length 5 advances by 8 + 5 + 1 = 14.
        at += 8 + length + (length & 1);
    }
    return false;
}

} // namespace koz

TPALETTE::TPALETTE() = default;
TPALETTE::~TPALETTE()
{
    // Keeps _GETACTIVEPALETTE from returning a destroyed palette.
    if (active_palette() == this)
        active_palette() = nullptr;
}
// A copy takes the entries but doesn't become active, even when other is.
TPALETTE::TPALETTE(const TPALETTE &other)
    : TKOZLIBCLASS(other)
    , m_entries(other.m_entries)
{
}
TPALETTE &TPALETTE::operator=(const TPALETTE &other)
{
    m_entries = other.m_entries;
    return *this;
}

TBOOLEAN TPALETTE::GETPALETTE(TMEMBLOCK &block) const
{
    std::vector<std::uint8_t> bytes = koz::write_riff_palette(colours());
    if (!block.SETMEMLENGTH(static_cast<long>(bytes.size())))
        return 0;
    block.COPYTO(0, bytes.data(), static_cast<long>(bytes.size()));
    return 1;
}

TBOOLEAN TPALETTE::SETPALETTE(TMEMBLOCK &block)
{
    std::vector<std::uint32_t> read;
    if (!koz::read_riff_palette(reinterpret_cast<const std::uint8_t *>(block.PTR(0)), static_cast<std::size_t>(block.GETMEMLENGTH()), read))
        return 0;
    set_colours(read);
    return 1;
}

long TPALETTE::GETNUMCOLORS() const { return static_cast<long>(m_entries.size()); }

TRGB TPALETTE::GETCOLOR(long index) const
{
    if (index < 0 || index >= GETNUMCOLORS())
        return TRGB(0L);
    return m_entries[static_cast<std::size_t>(index)];
}

TBOOLEAN TPALETTE::CHANGECOLOR(long index, TRGB colour) // NOLINT(performance-unnecessary-value-param): the interface passes it by value
{
    if (index < 0 || index >= GETNUMCOLORS())
        return 0;
    m_entries[static_cast<std::size_t>(index)] = colour;
    return 1;
}

long TPALETTE::ADDCOLOR(TRGB colour) // NOLINT(performance-unnecessary-value-param): the interface passes it by value
{
    // Holds the palette to what the 16-bit count of its block form can express.
    if (m_entries.size() >= 0xFFFF)
        return -1;
    m_entries.push_back(colour);
    return GETNUMCOLORS() - 1;
}

TBOOLEAN TPALETTE::ACTIVATE()
{
    active_palette() = this;
    return 1;
}

std::vector<std::uint32_t> TPALETTE::colours() const
{
    std::vector<std::uint32_t> out;
    out.reserve(m_entries.size());
    for (const TRGB &c : m_entries)
        out.push_back(koz::rgb(c.red, c.green, c.blue));
    return out;
}

void TPALETTE::set_colours(const std::vector<std::uint32_t> &colours)
{
    m_entries.clear();
    for (std::size_t i = 0; i < colours.size() && i < 0xFFFF; ++i)
        m_entries.emplace_back(koz::red_of(colours[i]), koz::green_of(colours[i]), koz::blue_of(colours[i]));
}

TPALETTE *_GETACTIVEPALETTE() { return active_palette(); }
