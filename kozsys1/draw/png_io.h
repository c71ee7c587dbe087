// PNG files of bitmaps, through libpng: written as 8-bit RGB, read back
// from any PNG as a 32-bit bitmap (for comparing screens with references).
#pragma once

#include "kozsys1/draw/bitmap.h"

#include <string>

namespace koz {

bool write_png(const Bitmap &bitmap, const std::string &path);
// Reads a PNG into a 32-bit bitmap; false (and an empty bitmap) when the
// file is missing or not a PNG that libpng can read.
bool read_png(const std::string &path, Bitmap &out);

} // namespace koz
