// PNG files of bitmaps, through libpng: written as 8-bit RGB, read back
// from any PNG as a 32-bit bitmap (for comparing screens with references).
#pragma once

#include "kozsys1/draw/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace koz {

bool write_png(const Bitmap &bitmap, const std::string &path);
// Reads a PNG into a 32-bit bitmap; false (and an empty bitmap) when the
// file is missing or not a PNG that libpng can read.
bool read_png(const std::string &path, Bitmap &out);

// The same in memory, for the clipboard: a PNG file's bytes of a bitmap
// (empty for an empty bitmap), and a bitmap from such bytes (false for
// anything that is not a readable PNG within the framework's size limits).
std::vector<std::uint8_t> encode_png(const Bitmap &bitmap);
bool decode_png(const std::uint8_t *data, std::size_t size, Bitmap &out);

} // namespace koz
