// BMP files, read and written as byte spans.
//
// Read: the file header is optional (a packed DIB starting with its
// information header is accepted too); information headers of 12
// (OS/2 core), 40, 52, 56, 108 and 124 bytes; 1, 4, 8, 16, 24 and 32 bits
// a pixel; uncompressed, RLE8, RLE4 and bit-field data; rows bottom-up or
// top-down (a negative height). 16-bit pictures become 24-bit ones, their
// channels widened by bit replication. Every
// size, offset and count is checked against the data: damaged input gives
// false, never a read outside the span. RLE data that ends early leaves
// the rest of the picture at index 0, as the platform did.
//
// Written: a file header, a 40-byte information header, the colour table
// of an indexed picture (all its entries) and uncompressed rows bottom-up.
#pragma once

#include "kozsys1/core/byte_order.h"

#include "kozsys1/draw/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace koz {

// Run-length pictures can declare any size in a few bytes; read_bmp
// refuses one whose decoded bitmap would pass this many bytes (an 8-bit
// picture of 8192 x 8192). Uncompressed pictures are bounded by their data.
constexpr std::size_t max_decoded_bitmap_bytes = std::size_t(64) << 20;

bool read_bmp(const std::uint8_t *data, std::size_t size, Bitmap &out);

// The size of the picture the data holds, and whether it is run-length
// coded, without decoding it.
bool bmp_size(const std::uint8_t *data, std::size_t size, int &width, int &height, bool &run_length);

// Decodes only the pixels a scaled copy needs: out becomes a 32-bit bitmap
// of source_x.size() by source_y.size() pixels whose pixel (i, j) is the
// picture's pixel (source_x[i], source_y[j]), top row 0. Both lists must
// rise (never fall) and lie inside the picture. Run-length data is decoded
// run by run into that output, so the work and memory follow the data and
// the output size, not the size the header declares.
bool read_bmp_sampled(
    const std::uint8_t *data, std::size_t size, const std::vector<int> &source_x, const std::vector<int> &source_y, Bitmap &out);
std::vector<std::uint8_t> write_bmp(const Bitmap &bitmap);

// Little-endian writers shared by the codecs (readers: kozsys1/core/byte_order.h).
inline void put16(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace koz
