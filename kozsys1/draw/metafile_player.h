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
// drawn. Choices: the bitmap starts white; arcs are drawn as chains of
// short lines; dashed and dotted pens one pixel wide draw their pattern
// (dash 18 on 6 off, dot 3 on 3 off, dash-dot 9 6 3 6, dash-dot-dot
// 9 3 3 3 3 3 pixels), the gaps in the background colour when it is
// opaque, and wider ones solid. Fonts give bold, italic, underline,
// strike-out and escapement (the text turned about its reference point);
// the character advances of extended text out place each character.
// Bitmaps in the records are decoded only where they land in the picture
// (koz::read_bmp_sampled), whatever size they declare. Object slots are
// found in logarithmic time.
#pragma once

#include "kozsys1/draw/bitmap.h"

#include <cstddef>
#include <cstdint>

namespace koz {

enum class MetafileResult {
    played, // every record to the end record was played
    truncated, // a damaged record ended the playback early
    not_a_metafile, // the header is not one (nothing drawn)
    limit_reached, // the drawing passed play_work_limit and was stopped
};

// What one playback may draw: the pixels its figures, texts and bitmaps
// touch (each clipped to the picture, a filled figure also counting one
// unit a row for each of its points), in all at most four times the
// picture's area, 64 for each byte of the metafile and 65,536 more. Real
// pictures stay far below it; a small metafile of many large figures
// cannot keep the player busy.
std::int64_t play_work_limit(std::size_t metafile_bytes, int width, int height);

// Plays the metafile onto a new 32-bit bitmap of width x height pixels.
// map_mode is the platform's numbering: 1 text, 2 low metric, 3 high
// metric, 4 low English, 5 high English, 6 twips, 7 isotropic, 8
// anisotropic; other values play as 8. A size that is not positive or too
// large gives not_a_metafile and an empty bitmap.
MetafileResult play_metafile(const std::uint8_t *data, std::size_t size, int map_mode, int width, int height, Bitmap &out);

} // namespace koz
