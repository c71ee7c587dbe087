// Palette files for the palette editor: importing the palette of a ".pal"
// file (the RIFF palette, docs/formats/riff_palette.md) or of a bitmap
// file, and exporting a palette as a ".pal" file.
//
// Choices made here:
// * What a file is comes from its name, lower-cased: a name containing
//   ".bmp" anywhere is a bitmap (tested first), else one containing ".pal"
//   is a palette file, else nothing is imported.
// * An import that fails leaves the palette as it was and says why: the
//   file cannot be read, it is not a bitmap or palette file, or the bitmap
//   has no palette (true-colour pictures).
// * An export writes the whole file beside the target under a temporary
//   name and renames it over the target only when every byte was written,
//   so a failed export leaves no half-written file and the old file whole.
#pragma once

#include "kozsys1/memory/memblock.h"

#include <cstddef>
#include <cstdint>

class TDISK;
class TPATH;

namespace koz {

enum class PaletteSource { bitmap, palette, none };
enum class PaletteImport { ok, unreadable, not_a_palette, not_a_bitmap, no_palette_in_bitmap };

PaletteSource palette_source_of(const char *name);

// The palette block (TPALETTE's memory-block form) of a file's bytes.
PaletteImport read_palette_source(const std::uint8_t *data, std::size_t size, PaletteSource source, TMEMBLOCK &palette);

// Reads the file and its palette; the file is named as TFILE names them.
PaletteImport import_palette_file(const char *name, TPATH *path, TDISK *disk, TMEMBLOCK &palette);

// What went wrong, for a message box.
const char *palette_import_message(PaletteImport result);

// Writes the block as the named file (beside, then renamed over it).
bool export_palette_file(const char *name, TPATH *path, TDISK *disk, TMEMBLOCK &palette);

} // namespace koz
