// The Windows metafile player: plays the records of a metafile (with or
// without the placeable header) onto a bitmap of a given pixel size at a
// given mapping mode, as the old platform did for a memory drawing context
// whose viewport origin is 0, 0 and whose viewport extent is the size.
//
// Records played: window and viewport origins and extents, the mapping
// mode, pens, brushes (solid, hollow and hatched), fonts, selecting and
// deleting objects, move and line, rectangles, rounded rectangles,
// ellipses, arcs, pies and chords, polylines, polygons and poly-polygons,
// text out and extended text out, text colour and alignment, background
// colour and mode, the fill mode, the raster operation, pixels, stretched
// and set device-independent bitmaps (DIBStretchBlt, StretchDIBits,
// DIBBitBlt, SetDIBitsToDevice), intersecting the clip rectangle, and
// saving and restoring the state. Palettes, regions and pattern brushes
// take their place in the object table but draw as nothing (a pattern
// brush fills in grey). Other records are skipped.
//
// Every record length, count and string length is checked against the
// data; a record that does not fit ends the playback, keeping what was
// drawn. Choices: the bitmap starts white; dashed and dotted pens draw
// solid; arcs are drawn as chains of short lines.
#pragma once

#include "kozsys1/draw/bitmap.h"

#include <cstddef>
#include <cstdint>

namespace koz {

enum class MetafileResult {
    played, // every record to the end record was played
    truncated, // a damaged record ended the playback early
    not_a_metafile, // the header is not one (nothing drawn)
};

// Plays the metafile onto a new 32-bit bitmap of width x height pixels.
// map_mode is the platform's numbering: 1 text, 2 low metric, 3 high
// metric, 4 low English, 5 high English, 6 twips, 7 isotropic, 8
// anisotropic; other values play as 8. A size that is not positive or too
// large gives not_a_metafile and an empty bitmap.
MetafileResult play_metafile(const std::uint8_t *data, std::size_t size, int map_mode, int width, int height, Bitmap &out);

} // namespace koz
