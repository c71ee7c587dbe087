#include "kozsys1/draw/bmp_codec.h"

#include <algorithm>

namespace koz {

namespace {

struct Header {
    std::uint32_t size { 0 };
    std::int64_t width { 0 };
    std::int64_t height { 0 };
    int bits { 0 };
    std::uint32_t compression { 0 };
    std::uint32_t image_size { 0 };
    std::uint32_t colours_used { 0 };
    std::uint32_t masks[3] { 0, 0, 0 };
    bool has_masks { false };
};

constexpr std::uint32_t bi_rgb = 0;
constexpr std::uint32_t bi_rle8 = 1;
constexpr std::uint32_t bi_rle4 = 2;
constexpr std::uint32_t bi_bitfields = 3;

int mask_shift(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The 8-bit value of a masked channel, widened from its own width by bit
// replication (five bits abcde become abcdeabc), as other readers do, so
// that 5-6-5 and 5-5-5 pictures give the same bytes everywhere.
int masked_channel(std::uint32_t value, std::uint32_t mask)
{
    if (!mask)
        return 0;
    int shift = mask_shift(mask);
    std::uint32_t field = (value & mask) >> shift;
    int width = 0;
    for (std::uint32_t m = mask >> shift; m & 1; m >>= 1)
        ++width;
    if (width >= 8)
        return static_cast<int>((field >> (width - 8)) & 0xFF);
    std::uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += width)
        wide = (wide << width) | field;
    int total = ((8 + width - 1) / width) * width;
    return static_cast<int>((wide >> (total - 8)) & 0xFF);
}

// How many bits a run-length palette index takes: four (the high half of
// a byte first) or eight.
enum class RleDepth { four, eight };

// Walks run-length coded rows, the first stored row at the bottom: calls
// paint(row, x, count, index_at) for each run of count pixels from x on a
// stored row, where index_at(i) is the palette index of its i-th pixel.
// Stops at the end of the picture, of the data or of the rows; false when
// the data cuts a delta or an absolute run short.
template <class Paint> bool walk_rle(const std::uint8_t *p, std::size_t n, RleDepth depth, int rows, Paint paint)
{
    const bool four = depth == RleDepth::four;
    int x = 0;
    int y = 0;
    std::size_t at = 0;
    while (at + 1 < n && y < rows) {
        int count = p[at];
        int value = p[at + 1];
        at += 2;
        if (count > 0) {
            paint(y, x, count, [&](int i) { return four ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value; });
            x += count;
        } else if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // delta
            if (at + 1 >= n)
                return false;
            x += p[at];
            y += p[at + 1];
            at += 2;
        } else { // absolute run, padded to 16 bits
            std::size_t bytes = four ? (static_cast<std::size_t>(value) + 1) / 2 : static_cast<std::size_t>(value);
            if (at + bytes > n)
                return false;
            const std::uint8_t *run = p + at;
            paint(y, x, value, [&](int i) { return four ? ((i & 1) ? (run[i / 2] & 0x0F) : (run[i / 2] >> 4)) : run[i]; });
            x += value;
            at += (bytes + 1) & ~std::size_t(1);
        }
    }
    return true;
}

bool decode_rle(const std::uint8_t *p, std::size_t n, RleDepth depth, Bitmap &out)
{
    const int w = out.width();
    const int h = out.height();
    return walk_rle(p, n, depth, h, [&](int row, int x, int count, auto index_at) {
        for (int i = 0; i < count; ++i)
            if (x + i < w)
                out.set_index(x + i, h - 1 - row, index_at(i));
    });
}

// A BMP's headers and colour table, checked against the data.
struct Parsed {
    Header h;
    bool top_down { false };
    int width { 0 };
    int height { 0 };
    std::vector<std::uint32_t> palette; // indexed pictures: 1 << bits entries
    const std::uint8_t *bits { nullptr };
    std::size_t available { 0 }; // bytes from the bits to the end of the data
};

// The information header at base: the 12-byte core form or one of the
// longer forms (with colour masks from 52 bytes on).
bool read_info_header(const std::uint8_t *data, std::size_t size, std::size_t base, Header &h)
{
    if (size < base + 12)
        return false;
    h.size = le32(data + base);
    if (h.size == 12) {
        h.width = le16(data + base + 4);
        h.height = le16(data + base + 6);
        if (le16(data + base + 8) != 1)
            return false;
        h.bits = le16(data + base + 10);
        return true;
    }
    if (h.size != 40 && h.size != 52 && h.size != 56 && h.size != 108 && h.size != 124)
        return false;
    if (size < base + h.size)
        return false;
    const std::uint8_t *p = data + base;
    h.width = static_cast<std::int32_t>(le32(p + 4));
    h.height = static_cast<std::int32_t>(le32(p + 8));
    if (le16(p + 12) != 1)
        return false;
    h.bits = le16(p + 14);
    h.compression = le32(p + 16);
    h.image_size = le32(p + 20);
    h.colours_used = le32(p + 32);
    if (h.size >= 52) {
        h.masks[0] = le32(p + 40);
        h.masks[1] = le32(p + 44);
        h.masks[2] = le32(p + 48);
        h.has_masks = true;
    }
    return true;
}

// Whether the depth and the compression go together.
bool depth_fits_compression(const Header &h, bool top_down)
{
    bool indexed = h.bits == 1 || h.bits == 4 || h.bits == 8;
    if (!indexed && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return false;
    if (h.compression == bi_rle8 && h.bits != 8)
        return false;
    if (h.compression == bi_rle4 && h.bits != 4)
        return false;
    if (h.compression == bi_bitfields && h.bits != 16 && h.bits != 32)
        return false;
    if (h.compression > bi_bitfields)
        return false;
    if ((h.compression == bi_rle8 || h.compression == bi_rle4) && top_down)
        return false; // compressed pictures are always bottom-up
    return true;
}

// An indexed picture's colour table at table_at (3-byte entries after a
// core header, else 4); sets end to just past it.
bool read_colour_table(const std::uint8_t *data, std::size_t size, std::size_t table_at, const Header &h, Parsed &out, std::size_t &end)
{
    std::uint32_t count = h.colours_used ? h.colours_used : (1u << h.bits);
    if (count > 256)
        return false;
    std::size_t entry = h.size == 12 ? 3 : 4;
    if (table_at + count * entry > size)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t *e = data + table_at + i * entry;
        out.palette.push_back(rgb(e[2], e[1], e[0]));
    }
    // Indices past a short table show black, like the platform.
    out.palette.resize(std::size_t(1) << h.bits, black);
    end = table_at + count * entry;
    return true;
}

bool parse_bmp(const std::uint8_t *data, std::size_t size, Parsed &out)
{
    if (!data)
        return false;
    std::size_t base = 0; // where the information header starts
    std::size_t bits_offset = 0;
    bool have_offset = false;
    if (size >= 14 && data[0] == 'B' && data[1] == 'M') {
        bits_offset = le32(data + 10);
        have_offset = true;
        base = 14;
    }
    Header &h = out.h;
    if (!read_info_header(data, size, base, h))
        return false;
    out.top_down = h.height < 0;
    std::int64_t height = out.top_down ? -h.height : h.height;
    if (h.width <= 0 || height <= 0 || h.width > max_bitmap_side || height > max_bitmap_side)
        return false;
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(height);
    std::size_t table_at = base + h.size;
    if (h.compression == bi_bitfields && !h.has_masks) {
        if (size < table_at + 12)
            return false;
        h.masks[0] = le32(data + table_at);
        h.masks[1] = le32(data + table_at + 4);
        h.masks[2] = le32(data + table_at + 8);
        table_at += 12;
    }
    if (!depth_fits_compression(h, out.top_down))
        return false;
    if (h.bits <= 8) {
        std::size_t table_end = 0;
        if (!read_colour_table(data, size, table_at, h, out, table_end))
            return false;
        if (!have_offset)
            bits_offset = table_end;
    } else if (!have_offset) {
        bits_offset = table_at;
    }
    if (bits_offset > size || bits_offset < base + h.size)
        return false;
    out.bits = data + bits_offset;
    out.available = size - bits_offset;
    if (h.compression == bi_rle8 || h.compression == bi_rle4) {
        if (h.image_size)
            out.available = std::min<std::size_t>(h.image_size, out.available);
    } else if (Bitmap::stride_for(out.width, h.bits) * static_cast<std::size_t>(out.height) > out.available) {
        // Uncompressed rows must all be there: checked before anything is
        // allocated, so a small file cannot ask for a large picture.
        return false;
    }
    return true;
}

bool is_rle(const Parsed &p) { return p.h.compression == bi_rle8 || p.h.compression == bi_rle4; }
RleDepth rle_depth(const Parsed &p) { return p.h.compression == bi_rle4 ? RleDepth::four : RleDepth::eight; }

} // namespace

bool read_bmp(const std::uint8_t *data, std::size_t size, Bitmap &out)
{
    out = Bitmap();
    Parsed parsed;
    if (!parse_bmp(data, size, parsed))
        return false;
    const Header &h = parsed.h;
    int w = parsed.width;
    int hh = parsed.height;
    int out_bits = h.bits == 16 ? 24 : h.bits;
    if (is_rle(parsed) && Bitmap::stride_for(w, out_bits) * static_cast<std::size_t>(hh) > max_decoded_bitmap_bytes)
        return false; // run-length data can declare any size in a few bytes
    Bitmap bitmap(w, hh, out_bits);
    if (bitmap.empty())
        return false;
    if (!parsed.palette.empty())
        bitmap.set_palette(parsed.palette);
    const std::uint8_t *bits = parsed.bits;
    if (is_rle(parsed)) {
        if (!decode_rle(bits, parsed.available, rle_depth(parsed), bitmap))
            return false;
        out = std::move(bitmap);
        return true;
    }
    std::size_t stride = Bitmap::stride_for(w, h.bits);
    std::uint32_t masks[3] = { h.masks[0], h.masks[1], h.masks[2] };
    if (h.compression != bi_bitfields) {
        if (h.bits == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0x00FF0000;
            masks[1] = 0x0000FF00;
            masks[2] = 0x000000FF;
        }
    }
    bool top_down = parsed.top_down;
    for (int y = 0; y < hh; ++y) {
        const std::uint8_t *src = bits + stride * static_cast<std::size_t>(top_down ? y : hh - 1 - y);
        if (h.bits == 16 || (h.bits == 32 && h.compression == bi_bitfields)) {
            for (int x = 0; x < w; ++x) {
                std::uint32_t v = h.bits == 16 ? le16(src + x * 2) : le32(src + x * 4);
                bitmap.set_pixel(x, y, rgb(masked_channel(v, masks[0]), masked_channel(v, masks[1]), masked_channel(v, masks[2])));
            }
        } else if (h.bits == 32) {
            for (int x = 0; x < w; ++x)
                bitmap.row32(y)[x] = le32(src + x * 4) & 0xFFFFFF;
        } else {
            std::copy_n(src, stride, bitmap.row(y));
        }
    }
    out = std::move(bitmap);
    return true;
}

bool bmp_size(const std::uint8_t *data, std::size_t size, int &width, int &height, bool &run_length)
{
    Parsed parsed;
    if (!parse_bmp(data, size, parsed))
        return false;
    width = parsed.width;
    height = parsed.height;
    run_length = is_rle(parsed);
    return true;
}

bool read_bmp_sampled(
    const std::uint8_t *data, std::size_t size, const std::vector<int> &source_x, const std::vector<int> &source_y, Bitmap &out)
{
    out = Bitmap();
    Parsed parsed;
    if (!parse_bmp(data, size, parsed) || source_x.empty() || source_y.empty())
        return false;
    for (std::size_t i = 0; i < source_x.size(); ++i)
        if (source_x[i] < 0 || source_x[i] >= parsed.width || (i > 0 && source_x[i] < source_x[i - 1]))
            return false;
    for (std::size_t i = 0; i < source_y.size(); ++i)
        if (source_y[i] < 0 || source_y[i] >= parsed.height || (i > 0 && source_y[i] < source_y[i - 1]))
            return false;
    Bitmap sampled(static_cast<int>(source_x.size()), static_cast<int>(source_y.size()), 32);
    if (sampled.empty())
        return false;
    if (!is_rle(parsed)) {
        // Plain rows cost no more than the data they come from.
        Bitmap whole;
        if (!read_bmp(data, size, whole))
            return false;
        for (std::size_t y = 0; y < source_y.size(); ++y)
            for (std::size_t x = 0; x < source_x.size(); ++x)
                sampled.row32(static_cast<int>(y))[x] = whole.pixel(source_x[x], source_y[y]);
        out = std::move(sampled);
        return true;
    }
    // Run-length data is decoded run by run into the sampled picture only:
    // a run covers the output columns whose source column it holds, on the
    // output rows whose source row it is on, so the work follows the data
    // and the output, never the size the header declares.
    sampled.fill(parsed.palette[0]);
    int w = parsed.width;
    int h = parsed.height;
    auto rows_of = [&](int stored_row, std::size_t &first, std::size_t &last) {
        int y = h - 1 - stored_row; // bottom-up
        first = static_cast<std::size_t>(std::lower_bound(source_y.begin(), source_y.end(), y) - source_y.begin());
        last = static_cast<std::size_t>(std::upper_bound(source_y.begin(), source_y.end(), y) - source_y.begin());
    };
    // Paints count source columns from x0 on a stored row; index_at gives
    // the palette index of a source column.
    auto paint = [&](int stored_row, int x0, int count, auto index_at) {
        int x1 = x0 + count;
        if (stored_row >= h || x0 >= w || x1 <= x0)
            return;
        x1 = std::min(x1, w);
        std::size_t first_row = 0;
        std::size_t last_row = 0;
        rows_of(stored_row, first_row, last_row);
        if (first_row == last_row)
            return;
        auto from = std::lower_bound(source_x.begin(), source_x.end(), x0);
        auto to = std::lower_bound(from, source_x.end(), x1);
        for (auto column = from; column != to; ++column) {
            std::uint32_t colour = parsed.palette[static_cast<std::size_t>(index_at(*column - x0)) & (parsed.palette.size() - 1)];
            auto out_x = static_cast<std::size_t>(column - source_x.begin());
            for (std::size_t row = first_row; row < last_row; ++row)
                sampled.row32(static_cast<int>(row))[out_x] = colour;
        }
    };
    if (!walk_rle(parsed.bits, parsed.available, rle_depth(parsed), h, paint))
        return false;
    out = std::move(sampled);
    return true;
}

std::vector<std::uint8_t> write_bmp(const Bitmap &bitmap)
{
    std::vector<std::uint8_t> out;
    if (bitmap.empty())
        return out;
    int bits = bitmap.bit_count();
    std::size_t colours = bits <= 8 ? bitmap.palette().size() : 0;
    std::size_t stride = bitmap.stride();
    std::uint32_t offset = static_cast<std::uint32_t>(14 + 40 + colours * 4);
    std::uint32_t image = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(bitmap.height()));
    out.reserve(offset + image);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + image);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(bitmap.width()));
    put32(out, static_cast<std::uint32_t>(bitmap.height()));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bits));
    put32(out, bi_rgb);
    put32(out, image);
    put32(out, 0);
    put32(out, 0);
    put32(out, colours == (std::size_t(1) << bits) || bits > 8 ? 0 : static_cast<std::uint32_t>(colours));
    put32(out, 0);
    for (std::size_t i = 0; i < colours; ++i) {
        std::uint32_t c = bitmap.palette()[i];
        out.push_back(static_cast<std::uint8_t>(blue_of(c)));
        out.push_back(static_cast<std::uint8_t>(green_of(c)));
        out.push_back(static_cast<std::uint8_t>(red_of(c)));
        out.push_back(0);
    }
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        const std::uint8_t *row = bitmap.row(y);
        if (bits == 32) {
            for (int x = 0; x < bitmap.width(); ++x)
                put32(out, bitmap.row32(y)[x] & 0xFFFFFF);
        } else {
            out.insert(out.end(), row, row + stride);
        }
    }
    return out;
}

} // namespace koz
