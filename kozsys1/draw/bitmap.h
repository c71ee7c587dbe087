// A device-independent bitmap in memory: 1, 4, 8, 24 or 32 bits a pixel,
// rows top-down, each row padded to four bytes as in a BMP file, with a
// palette for the indexed depths. Colours are 0x00RRGGBB values.
//
// Writing a colour into an indexed bitmap stores the index of the nearest
// palette entry (smallest squared distance, the lowest index on a tie), so
// drawing on any depth works and a bitmap that was only read keeps its
// indices exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace koz {

constexpr std::uint32_t rgb(int red, int green, int blue)
{
    return (static_cast<std::uint32_t>(red & 0xFF) << 16) | (static_cast<std::uint32_t>(green & 0xFF) << 8)
        | static_cast<std::uint32_t>(blue & 0xFF);
}
constexpr int red_of(std::uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int green_of(std::uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
// Between the packed form of the interface (0x00BBGGRR) and ours.
constexpr std::uint32_t from_packed_bgr(std::uint32_t packed) { return rgb(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF); }
constexpr std::uint32_t to_packed_bgr(std::uint32_t c)
{
    return static_cast<std::uint32_t>(red_of(c)) | (static_cast<std::uint32_t>(green_of(c)) << 8)
        | (static_cast<std::uint32_t>(blue_of(c)) << 16);
}

constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t black = 0x000000;

// The largest bitmap the framework makes: 32768 pixels a side and 256 MB.
constexpr int max_bitmap_side = 32768;
constexpr std::size_t max_bitmap_bytes = std::size_t(256) << 20;

class Bitmap {
public:
    Bitmap() = default;
    // A bitmap of that size and depth, every pixel index 0 (or black); an
    // indexed bitmap gets the default palette of its depth. A size that is
    // negative or too large gives an empty bitmap.
    Bitmap(int width, int height, int bit_count);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bit_count() const { return m_bit_count; }
    bool empty() const { return m_width <= 0 || m_height <= 0; }
    std::size_t stride() const { return m_stride; }
    static std::size_t stride_for(int width, int bit_count);
    static bool valid_depth(int bit_count);

    std::uint8_t *row(int y) { return m_bits.data() + static_cast<std::size_t>(y) * m_stride; }
    const std::uint8_t *row(int y) const { return m_bits.data() + static_cast<std::size_t>(y) * m_stride; }
    std::uint32_t *row32(int y) { return reinterpret_cast<std::uint32_t *>(row(y)); }
    const std::uint32_t *row32(int y) const { return reinterpret_cast<const std::uint32_t *>(row(y)); }
    std::vector<std::uint8_t> &bits() { return m_bits; }
    const std::vector<std::uint8_t> &bits() const { return m_bits; }

    const std::vector<std::uint32_t> &palette() const { return m_palette; }
    void set_palette(std::vector<std::uint32_t> palette);

    // Colour at a point inside the bitmap (no bounds check; callers clip).
    std::uint32_t pixel(int x, int y) const;
    void set_pixel(int x, int y, std::uint32_t colour);
    // The raw index of an indexed bitmap.
    int index(int x, int y) const;
    void set_index(int x, int y, int index);
    int nearest_index(std::uint32_t colour) const;

    void fill(std::uint32_t colour);
    // The same picture in another depth (a palette is given for indexed
    // depths, else the default one).
    Bitmap converted(int bit_count, const std::vector<std::uint32_t> *palette = nullptr) const;

    static std::vector<std::uint32_t> default_palette(int bit_count);

private:
    int m_width { 0 };
    int m_height { 0 };
    int m_bit_count { 32 };
    std::size_t m_stride { 0 };
    std::vector<std::uint8_t> m_bits;
    std::vector<std::uint32_t> m_palette;
    // The last colour looked up in the palette, to make runs of the same
    // colour cheap on indexed bitmaps.
    mutable std::uint32_t m_cached_colour { 0xFFFFFFFFu };
    mutable int m_cached_index { 0 };
};

} // namespace koz
