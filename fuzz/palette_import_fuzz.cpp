// Feeds arbitrary bytes to the palette editor's importer, as a bitmap and
// as a palette file. An import that succeeds must give a palette block that
// reads back as a palette (a palette file may hold no colours at all; the
// palette box pads it) and writes and reads again to the same colours.
#include <kozsys2.h>

#include "dialogs/palette_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    for (koz::PaletteSource source : { koz::PaletteSource::palette, koz::PaletteSource::bitmap }) {
        TMEMBLOCK block;
        if (koz::read_palette_source(data, size, source, block) != koz::PaletteImport::ok)
            continue;
        TPALETTE palette;
        if (!palette.SETPALETTE(block))
            __builtin_trap();
        TMEMBLOCK again;
        TPALETTE back;
        if (!palette.GETPALETTE(again) || !back.SETPALETTE(again) || back.colours() != palette.colours())
            __builtin_trap();
    }
    return 0;
}
