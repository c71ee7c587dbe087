/*
 * Stores pixels at five depths in one byte buffer and converts colours to and from whatever the
 * depth holds. The 24 and 32-bit depths keep the colour itself, while the indexed depths go
 * through the palette: reading looks up the stored index, and writing searches for the nearest
 * entry. The last search is remembered in the bitmap, so the palette must be replaced through
 * set_palette, which forgets it. Pixel access checks no coordinates.
 */
#include "kozsys1/draw/bitmap.h"

#include <algorithm>
#include <cstring>

namespace koz {

bool Bitmap::valid_depth(int bit_count) { return bit_count == 1 || bit_count == 4 || bit_count == 8 || bit_count == 24 || bit_count == 32; }

std::size_t Bitmap::stride_for(int width, int bit_count)
{
    // Rounds the row's bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words
    // or 16 bytes. The width must not be negative, since it is cast to an unsigned type; the
    // constructor checks it first.
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bit_count) + 31) / 32) * 4;
}

Bitmap::Bitmap(int width, int height, int bit_count)
{
    // An unsupported depth falls back to 32 bits instead of failing, so the caller should read
    // bit_count() rather than assume its request was met.
    if (!valid_depth(bit_count))
        bit_count = 32;
    m_bit_count = bit_count;
    if (width <= 0 || height <= 0 || width > max_bitmap_side || height > max_bitmap_side)
        return;
    std::size_t stride = stride_for(width, bit_count);
    // The side limit alone is not enough: 32768 by 32768 passes it, but takes 128 MB at 1 bit and
    // 4 GB at 32 bits, and only the first is within the byte limit.
    if (stride * static_cast<std::size_t>(height) > max_bitmap_bytes)
        return;
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_bits.assign(stride * static_cast<std::size_t>(height), 0);
    m_palette = default_palette(bit_count);
}

std::vector<std::uint32_t> Bitmap::default_palette(int bit_count)
{
    std::vector<std::uint32_t> palette;
    if (bit_count == 1)
        return { black, white };
    if (bit_count == 4) {
        // The sixteen colours of the standard VGA palette.
        return { rgb(0, 0, 0), rgb(128, 0, 0), rgb(0, 128, 0), rgb(128, 128, 0), rgb(0, 0, 128), rgb(128, 0, 128), rgb(0, 128, 128),
            rgb(192, 192, 192), rgb(128, 128, 128), rgb(255, 0, 0), rgb(0, 255, 0), rgb(255, 255, 0), rgb(0, 0, 255), rgb(255, 0, 255),
            rgb(0, 255, 255), rgb(255, 255, 255) };
    }
    if (bit_count == 8) {
        // The twenty system colours at both ends and a 6 x 6 x 6 colour cube
        // with a grey ramp between them, so that every index is defined.
        static const std::uint32_t first[10] = { rgb(0, 0, 0), rgb(128, 0, 0), rgb(0, 128, 0), rgb(128, 128, 0), rgb(0, 0, 128),
            rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192), rgb(192, 220, 192), rgb(166, 202, 240) };
        static const std::uint32_t last[10] = { rgb(255, 251, 240), rgb(160, 160, 164), rgb(128, 128, 128), rgb(255, 0, 0), rgb(0, 255, 0),
            rgb(255, 255, 0), rgb(0, 0, 255), rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255) };
        palette.assign(first, first + 10);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    palette.push_back(rgb(r * 51, g * 51, b * 51));
        // Ten system colours and 216 cube entries make 226, so this adds 20 greys, from 8 to 160;
        // the last ten colours then bring the total to 256.
        for (int i = 0; palette.size() < 246; ++i) {
            int level = 8 + i * 8;
            palette.push_back(rgb(level, level, level));
        }
        palette.insert(palette.end(), last, last + 10);
    }
    return palette;
}

void Bitmap::set_palette(std::vector<std::uint32_t> palette)
{
    m_palette = std::move(palette);
    // The remembered index belongs to the old palette. The reset value has its top byte set, so no
    // 0x00RRGGBB colour matches it.
    m_cached_colour = 0xFFFFFFFFu;
}

int Bitmap::index(int x, int y) const
{
    const std::uint8_t *p = row(y);
    switch (m_bit_count) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
    case 1: return (p[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (p[x >> 1] & 0x0F) : (p[x >> 1] >> 4);
    case 8: return p[x];
    default: return 0;
    }
}

void Bitmap::set_index(int x, int y, int index)
{
    std::uint8_t *p = row(y);
    switch (m_bit_count) {
    case 1: {
        // Pixels share bytes below 8 bits, so the byte is read, changed under the mask and written
        // back to leave its neighbours alone.
        auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        p[x >> 3] = static_cast<std::uint8_t>((index & 1) ? (p[x >> 3] | mask) : (p[x >> 3] & ~mask));
        break;
    }
    case 4:
        if (x & 1)
            p[x >> 1] = static_cast<std::uint8_t>((p[x >> 1] & 0xF0) | (index & 0x0F));
        else
            p[x >> 1] = static_cast<std::uint8_t>((p[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    case 8: p[x] = static_cast<std::uint8_t>(index); break;
    default: break;
    }
}

std::uint32_t Bitmap::pixel(int x, int y) const
{
    switch (m_bit_count) {
    case 32: return row32(y)[x] & 0xFFFFFF;
    // Bytes are stored blue, green, red, as in a BMP file.
    case 24: {
        const std::uint8_t *p = row(y) + x * 3;
        return rgb(p[2], p[1], p[0]);
    }
    default: {
        auto i = static_cast<std::size_t>(index(x, y));
        // A palette may be shorter than the depth allows; indices past its end read as black.
        return i < m_palette.size() ? m_palette[i] : black;
    }
    }
}

int Bitmap::nearest_index(std::uint32_t colour) const
{
    // Runs of one colour skip the search. The method is const but writes this cache, so threads
    // sharing a bitmap need a lock even around this call.
    if (colour == m_cached_colour)
        return m_cached_index;
    int best = 0;
    long best_distance = -1;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        long dr = red_of(m_palette[i]) - red_of(colour);
        long dg = green_of(m_palette[i]) - green_of(colour);
        long db = blue_of(m_palette[i]) - blue_of(colour);
        long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index on a tie, and -1 means that nothing has
        // been measured yet. An empty palette gives index 0.
        if (best_distance < 0 || distance < best_distance) {
            best = static_cast<int>(i);
            best_distance = distance;
            if (distance == 0)
                break;
        }
    }
    m_cached_colour = colour;
    m_cached_index = best;
    return best;
}

void Bitmap::set_pixel(int x, int y, std::uint32_t colour)
{
    switch (m_bit_count) {
    case 32: row32(y)[x] = colour & 0xFFFFFF; break;
    case 24: {
        std::uint8_t *p = row(y) + x * 3;
        p[0] = static_cast<std::uint8_t>(blue_of(colour));
        p[1] = static_cast<std::uint8_t>(green_of(colour));
        p[2] = static_cast<std::uint8_t>(red_of(colour));
        break;
    }
    default: set_index(x, y, nearest_index(colour)); break;
    }
}

void Bitmap::fill(std::uint32_t colour)
{
    if (m_bit_count == 32) {
        for (int y = 0; y < m_height; ++y)
            std::fill_n(row32(y), m_width, colour & 0xFFFFFF);
        return;
    }
    // On indexed depths only the first pixel searches the palette; the others hit the remembered
    // colour.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            set_pixel(x, y, colour);
}

Bitmap Bitmap::converted(int bit_count, const std::vector<std::uint32_t> *palette) const
{
    Bitmap out(m_width, m_height, bit_count);
    // Must come before any pixel is written, because the indices are chosen from the palette in
    // place at that moment.
    if (palette && bit_count <= 8)
        out.set_palette(*palette);
    if (bit_count > 8 || out.empty()) {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                out.set_pixel(x, y, pixel(x, y));
        return out;
    }
    // Into an indexed depth: the nearest palette entry of each colour, kept
    // in a small table by a hash of the colour, so that a picture of many
    // colours searches the palette once per colour rather than per pixel.
    constexpr std::size_t cache_size = 4096;
    // The filler is no 0x00RRGGBB value, so an unused slot cannot pass for a hit.
    std::vector<std::uint32_t> cached_colour(cache_size, 0xFFFFFFFFu);
    std::vector<std::uint8_t> cached_index(cache_size, 0);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) {
            std::uint32_t colour = pixel(x, y);
            // The product wraps at 32 bits and its top 12 bits pick one of the 4096 slots; colour
            // 1 goes to slot 2531.
            std::size_t slot = ((colour * 2654435761u) >> 20) & (cache_size - 1);
            // The full colour is compared, so two colours sharing a slot evict each other and cost
            // a new search, but never give a wrong index.
            if (cached_colour[slot] != colour) {
                cached_colour[slot] = colour;
                cached_index[slot] = static_cast<std::uint8_t>(out.nearest_index(colour));
            }
            out.set_index(x, y, cached_index[slot]);
        }
    return out;
}

} // namespace koz
