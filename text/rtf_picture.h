// Pictures of the RTF reader: the metafile player's entry point and the
// packing of a played picture into the 8-bit device-independent layout
// that picture tokens carry.
//
// The reader plays a Windows metafile from memory: it never writes the
// metafile to a file, so two readers at work at the same time cannot share
// or overwrite each other's picture, and nothing planted in the current
// directory can take its place.
#pragma once

#include "kozsys1/memory/memblock.h"

#include <cstddef>
#include <cstdint>

namespace koz {

// Pictures larger than this along either side, or in all, are not played:
// their size comes from the text being read, and a bitmap of any size it
// names would exhaust memory.
constexpr long max_picture_side = 8192;
constexpr long max_picture_pixels = 16L * 1024 * 1024;

// Plays the metafile held in data (size bytes) at the mapping mode (1 to 8)
// into a bitmap of width_px by height_px pixels, viewport origin 0, 0 and
// extent equal to that size, through the companion's metafile player, and
// converts the result with TPICTURE::CONVERTHBITMAPTODI into packed_dib.
// Returns false when the metafile cannot be played; the block's contents
// are then unspecified.
bool render_metafile_picture(
    const std::uint8_t *data, std::size_t size, int mapping_mode, long width_px, long height_px, TMEMBLOCK &packed_dib);

// The player that the reader calls. It is render_metafile_picture unless
// replaced: tests put a recording player in its place, and an application
// may bring its own. set_metafile_player returns the player it replaces;
// passing nullptr restores render_metafile_picture.
using MetafilePlayer
    = bool (*)(const std::uint8_t *data, std::size_t size, int mapping_mode, long width_px, long height_px, TMEMBLOCK &packed_dib);
MetafilePlayer set_metafile_player(MetafilePlayer player);
bool play_metafile_picture(
    const std::uint8_t *data, std::size_t size, int mapping_mode, long width_px, long height_px, TMEMBLOCK &packed_dib);

// For players of an application's own: packs width by height pixels, given
// top row first as packed colours (red
// in bits 0-7, green 8-15, blue 16-23), as an 8-bit bitmap laid out like a
// bitmap file: file header at 0, information header at 14, a 256-entry
// colour table at 54 and the rows, bottom row first, at 1080. Each pixel
// takes the nearest colour of the fixed table (picture_palette_colour).
// Returns false for a size out of range or when the block cannot grow.
bool pack_picture_dib(const std::uint32_t *pixels, long width, long height, TMEMBLOCK &packed_dib);

// The colour table of packed pictures: a 6 x 6 x 6 colour cube (entries 0
// to 215) followed by 40 shades of grey. Returns a packed colour.
std::uint32_t picture_palette_colour(int index);

// Index of the table colour nearest to a packed colour.
std::uint8_t nearest_picture_colour(std::uint32_t packed);

} // namespace koz
