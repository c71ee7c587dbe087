/*
 * Packs a played picture into an 8-bit bitmap with a fixed 256-entry colour table, and holds the
 * pointer through which metafiles are played. Packing fills the table from picture_palette_colour
 * and sends each pixel through nearest_picture_colour, which measures against that same function,
 * so table and indices agree. The player pointer is shared by the whole program; a replacement
 * applies to every later play_metafile_picture call.
 */
#include "text/rtf_picture.h"

#include <cstring>

namespace koz {

namespace {

constexpr int cube_levels = 6;
constexpr int cube_size = cube_levels * cube_levels * cube_levels;
constexpr int grey_count = 256 - cube_size;

std::uint32_t pack(std::uint32_t red, std::uint32_t green, std::uint32_t blue) { return red | (green << 8) | (blue << 16); }

// With 40 greys the levels run from 1 * 255 / 41 = 6 to 40 * 255 / 41 = 248. Black and white are
// left to the cube, which has both.
std::uint32_t grey_level(int index) { return static_cast<std::uint32_t>((index + 1) * 255 / (grey_count + 1)); }

std::uint32_t distance(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t total = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        auto x = static_cast<std::int32_t>((a >> shift) & 0xFF) - static_cast<std::int32_t>((b >> shift) & 0xFF);
        total += static_cast<std::uint32_t>(x * x);
    }
    return total;
}

void put16(std::uint8_t *p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t *p, std::uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

MetafilePlayer current_player = render_metafile_picture;

} // namespace

MetafilePlayer set_metafile_player(MetafilePlayer player)
{
    MetafilePlayer before = current_player;
    // Null is replaced here, so current_player is never null and play_metafile_picture can call it
    // unchecked.
    current_player = player != nullptr ? player : render_metafile_picture;
    return before;
}

bool play_metafile_picture(
    const std::uint8_t *data, std::size_t size, int mapping_mode, long width_px, long height_px, TMEMBLOCK &packed_dib)
{
    return current_player(data, size, mapping_mode, width_px, height_px, packed_dib);
}

std::uint32_t picture_palette_colour(int index)
{
    if (index < 0 || index > 255)
        return 0;
    if (index < cube_size) {
        // Red changes fastest: index 37 has the levels 1, 0 and 1, which is red 51, green 0, blue
        // 51.
        auto level = [](int i) { return static_cast<std::uint32_t>(i * 51); };
        return pack(level(index % 6), level(index / 6 % 6), level(index / 36));
    }
    std::uint32_t g = grey_level(index - cube_size);
    return pack(g, g, g);
}

std::uint8_t nearest_picture_colour(std::uint32_t packed)
{
    std::uint32_t red = packed & 0xFF;
    std::uint32_t green = (packed >> 8) & 0xFF;
    std::uint32_t blue = (packed >> 16) & 0xFF;
    // Adding 25 before dividing rounds to the nearest multiple of 51: 128 gives 153 / 51 = 3, the
    // level 153.
    int cube = static_cast<int>((red + 25) / 51 + (green + 25) / 51 * 6 + (blue + 25) / 51 * 36);
    std::uint32_t best_distance = distance(packed, picture_palette_colour(cube));
    int best = cube;
    // The nearest grey by brightness, then whichever of the two is closer.
    std::uint32_t brightness = (red + green + blue) / 3;
    int grey = static_cast<int>(brightness * (grey_count + 1) / 255) - 1;
    // The divisions truncate, so both neighbours are tried: brightness 128 gives grey 19 (level
    // 124), but grey 20 (level 130) is nearer. At either end g can leave the table and is passed
    // over.
    for (int g = grey - 1; g <= grey + 1; ++g) {
        if (g < 0 || g >= grey_count)
            continue;
        std::uint32_t d = distance(packed, picture_palette_colour(cube_size + g));
        if (d < best_distance) {
            best_distance = d;
            best = cube_size + g;
        }
    }
    return static_cast<std::uint8_t>(best);
}

bool pack_picture_dib(const std::uint32_t *pixels, long width, long height, TMEMBLOCK &packed_dib)
{
    // The sides are checked before the product, which keeps it within a 32-bit long (at most 8192
    // * 8192).
    if (pixels == nullptr || width <= 0 || height <= 0 || width > max_picture_side || height > max_picture_side
        || width * height > max_picture_pixels)
        return false;
    // The block is sized with a little room behind the rows, as the
    // platform's conversion asked for: one to four bytes per row more than
    // the row itself, plus the 1082 bytes of headers, table and gap.
    long row_estimate = width + 5 - width % 4;
    // The row estimate exceeds the stride by 1 or 5 bytes (width 5: 9 against 8), so the rows from
    // 1080 on fit.
    long length = row_estimate * height + 1082;
    if (!packed_dib.SETMEMLENGTH(length) || packed_dib.GETMEMLENGTH() != length)
        return false;
    auto *dib = reinterpret_cast<std::uint8_t *>(packed_dib.PTR(0));
    // Zero is what remains in the header fields not written below and in the padding of the rows.
    std::memset(dib, 0, static_cast<std::size_t>(length));
    long stride = (width + 3) / 4 * 4;
    dib[0] = 'B';
    dib[1] = 'M';
    put32(dib + 2, static_cast<std::uint32_t>(length));
    put32(dib + 10, 1080);
    std::uint8_t *info = dib + 14;
    put32(info, 40);
    put32(info + 4, static_cast<std::uint32_t>(width));
    put32(info + 8, static_cast<std::uint32_t>(height));
    put16(info + 12, 1);
    put16(info + 14, 8);
    put32(info + 20, static_cast<std::uint32_t>(stride * height));
    for (int i = 0; i < 256; ++i) {
        std::uint32_t c = picture_palette_colour(i);
        std::uint8_t *entry = dib + 54 + i * 4;
        entry[0] = static_cast<std::uint8_t>(c >> 16);
        entry[1] = static_cast<std::uint8_t>(c >> 8);
        entry[2] = static_cast<std::uint8_t>(c);
    }
    for (long y = 0; y < height; ++y) {
        std::uint8_t *row = dib + 1080 + (height - 1 - y) * stride;
        const std::uint32_t *source = pixels + y * width;
        for (long x = 0; x < width; ++x)
            row[x] = nearest_picture_colour(source[x]);
    }
    return true;
}

} // namespace koz
