// Metafile pictures in the packed form that the RTF reader hands out: the
// metafile is played (koz::play_metafile) onto a white bitmap of the given
// pixel size at the given mapping mode, and the bitmap is converted with
// TPICTURE::CONVERTHBITMAPTODI to 8 bits a pixel with the fixed 256-colour
// table, the bits at offset 1080.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/draw/metafile_player.h"
#include "kozsys1/memory/memblock.h"

#include <cstddef>
#include <cstdint>

namespace koz {

// 1 when the bytes are a metafile and the block holds the picture (also
// when a damaged record ended the playback early: what was drawn until
// then is kept); 0 when they are not a metafile, the size is not usable,
// the drawing passed play_work_limit (no half-drawn picture) or memory ran
// out, and then the block is left as it was.
TBOOLEAN render_metafile_dib(const std::uint8_t *data, std::size_t size, int map_mode, long width, long height, TMEMBLOCK &packed);

} // namespace koz
