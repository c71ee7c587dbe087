// TPALETTE: a list of colours, kept in the picture format's order, that a
// picture carries and that one palette at a time can make active.
//
// Its memory-block form, and so the ".pal" file format, is the RIFF
// palette: "RIFF", the 32-bit length of what follows, "PAL ", a "data"
// chunk of length 4 + 4 x count holding version 0x0300, the 16-bit count
// and the entries as red, green, blue, flags (docs/formats/riff_palette.md).
// SETPALETTE accepts exactly that (extra chunks before or after "data" are
// skipped) and refuses anything whose lengths or count do not fit the block.
// A palette holds at most 65535 entries, the width of the count.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/memory/primitives.h"

#include <cstdint>
#include <vector>

class TPALETTE : public TKOZLIBCLASS {
public:
    TPALETTE();
    ~TPALETTE() override;
    TPALETTE(const TPALETTE &other);
    TPALETTE &operator=(const TPALETTE &other);

    // Writes the palette into the block (replacing its contents).
    TBOOLEAN GETPALETTE(TMEMBLOCK &block) const;
    // Replaces the entries by those of a palette block; 0 and no change
    // when the block is not one.
    TBOOLEAN SETPALETTE(TMEMBLOCK &block);
    long GETNUMCOLORS() const;
    // The colour of an entry; black for an index outside the palette.
    TRGB GETCOLOR(long index) const;
    TBOOLEAN CHANGECOLOR(long index, TRGB colour);
    // Appends a colour and returns its index, or -1 when the palette is full.
    long ADDCOLOR(TRGB colour);
    // Makes this the active palette (the one that _GETACTIVEPALETTE gives)
    // until another is activated or this one is destroyed.
    TBOOLEAN ACTIVATE();

    // Our own: the entries as 0x00RRGGBB values.
    std::vector<std::uint32_t> colours() const;
    void set_colours(const std::vector<std::uint32_t> &colours);

private:
    std::vector<TRGB> m_entries;
};

TPALETTE *_GETACTIVEPALETTE();

namespace koz {

// The RIFF palette codec on byte spans.
std::vector<std::uint8_t> write_riff_palette(const std::vector<std::uint32_t> &colours);
bool read_riff_palette(const std::uint8_t *data, std::size_t size, std::vector<std::uint32_t> &colours);

} // namespace koz
