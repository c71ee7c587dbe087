/*
 * Holds a picture as a bitmap behind an owned handle, with an optional owned palette, and converts
 * it to and from BMP data in memory blocks. The constructors each create a handle, even for an
 * empty picture, and the methods use it without a null test, so it must stay non-null. SETPALETTE
 * and _SETPICTUREBITMAP take ownership of what they are given, while their getters lend it out.
 * CONVERTHBITMAPTODI works on a bare handle and builds its block field by field.
 */
#include "kozsys1/picture/picture.h"

#include "kozsys1/draw/bmp_codec.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>
#include <vector>

namespace koz {

HBITMAP make_bitmap_handle(Bitmap bitmap) { return new HBITMAP__ { std::move(bitmap) }; }
void delete_bitmap_handle(HBITMAP handle) { delete handle; }

namespace {

std::map<unsigned short, std::vector<std::uint8_t>> &registered_bitmaps()
{
    static std::map<unsigned short, std::vector<std::uint8_t>> bitmaps;
    return bitmaps;
}

// Registered bytes win over a file. Otherwise number 12 of /usr/bin/editor is read from
// /usr/bin/bitmaps/12.bmp; a file that can't be opened gives an empty result.
std::vector<std::uint8_t> application_bitmap(unsigned short id)
{
    auto &registered = registered_bitmaps();
    if (auto it = registered.find(id); it != registered.end())
        return it->second;
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminator; the byte held back from its size leaves room for this one.
    exe[n] = 0;
    std::string path(exe);
    path = path.substr(0, path.rfind('/') + 1) + "bitmaps/" + std::to_string(id) + ".bmp";
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

} // namespace

static int depth_of_type(TPICTURETYPE type)
{
    switch (type) {
    case PICTUREMONOCHROME: return 1;
    case PICTURE16COLORS: return 4;
    case PICTURETRUECOLOR: return 24;
    case PICTURE256COLORS: return 8;
    default: return 32;
    }
}

void register_bitmap_resource(unsigned short id, const void *bmp, long length)
{
    const auto *p = static_cast<const std::uint8_t *>(bmp);
    // The bytes are copied, so the caller may release its own. Registering an id again replaces
    // the earlier bitmap, and a negative length counts as 0.
    registered_bitmaps()[id] = std::vector<std::uint8_t>(p, p + std::max(0L, length));
}

} // namespace koz

TPICTURE::TPICTURE()
    : m_handle(koz::make_bitmap_handle({}))
{
}

TPICTURE::TPICTURE(TPOINT &size, TPICTURETYPE type)
    : m_handle(koz::make_bitmap_handle(koz::Bitmap(size.x, size.y, koz::depth_of_type(type == PICTUREPACKED ? PICTURESCREEN : type))))
{
    m_handle->bitmap.fill(koz::white);
}

TPICTURE::TPICTURE(unsigned short id, TBOOLEAN load)
    : m_handle(koz::make_bitmap_handle({}))
{
    if (!load)
        return;
    std::vector<std::uint8_t> bytes = koz::application_bitmap(id);
    koz::read_bmp(bytes.data(), bytes.size(), m_handle->bitmap);
}

TPICTURE::~TPICTURE() { koz::delete_bitmap_handle(m_handle); }

TPICTURE::TPICTURE(const TPICTURE &other)
    : TKOZLIBCLASS(other)
    , m_handle(koz::make_bitmap_handle(other.m_handle->bitmap))
    , m_palette(other.m_palette ? std::make_unique<TPALETTE>(*other.m_palette) : nullptr)
{
}

TPICTURE &TPICTURE::operator=(const TPICTURE &other)
{
    if (this == &other)
        return *this;
    // The bitmap is replaced inside the existing handle, so a handle lent out earlier stays valid
    // and shows the new picture.
    m_handle->bitmap = other.m_handle->bitmap;
    m_palette = other.m_palette ? std::make_unique<TPALETTE>(*other.m_palette) : nullptr;
    return *this;
}

long TPICTURE::GETWIDTH() const { return m_handle->bitmap.width(); }
long TPICTURE::GETHEIGHT() const { return m_handle->bitmap.height(); }

TBOOLEAN TPICTURE::GETPICTURE(TMEMBLOCK &block, TPICTURETYPE type) const
{
    const koz::Bitmap &b = m_handle->bitmap;
    if (b.empty())
        return 0;
    std::vector<std::uint8_t> bytes;
    // A bitmap that already has the wanted depth is written without conversion, as are the packed
    // and screen types at whatever depth it has.
    if (type == PICTUREPACKED || type == PICTURESCREEN || koz::depth_of_type(type) == b.bit_count())
        bytes = koz::write_bmp(b);
    else
        bytes = koz::write_bmp(b.converted(koz::depth_of_type(type)));
    if (!block.SETMEMLENGTH(static_cast<long>(bytes.size())))
        return 0;
    block.COPYTO(0, bytes.data(), static_cast<long>(bytes.size()));
    return 1;
}

TBOOLEAN TPICTURE::SETPICTURE(TMEMBLOCK &block, TBOOLEAN with_palette)
{
    // Reading into a local bitmap keeps the current picture when the block is refused.
    koz::Bitmap read;
    if (!koz::read_bmp(reinterpret_cast<const std::uint8_t *>(block.PTR(0)), static_cast<std::size_t>(block.GETMEMLENGTH()), read))
        return 0;
    m_handle->bitmap = std::move(read);
    // Destroys the old palette, so pointers from GETPALETTE end here. Depths above 8 bits then
    // have none. Without the flag the previous palette stays.
    if (with_palette) {
        m_palette.reset();
        if (m_handle->bitmap.bit_count() <= 8) {
            m_palette = std::make_unique<TPALETTE>();
            m_palette->set_colours(m_handle->bitmap.palette());
        }
    }
    return 1;
}

TPALETTE *TPICTURE::GETPALETTE() const { return m_palette.get(); }

void TPICTURE::SETPALETTE(TPALETTE *palette)
{
    // Resetting to the pointer already held would delete the palette and keep a dangling pointer
    // to it.
    if (palette == m_palette.get())
        return;
    m_palette.reset(palette);
    koz::Bitmap &b = m_handle->bitmap;
    if (palette && b.bit_count() <= 8 && palette->GETNUMCOLORS() > 0) {
        std::vector<std::uint32_t> colours = palette->colours();
        // The table gets exactly one entry per pixel value: at 4 bits, 16, with surplus colours
        // cut and missing ones black.
        colours.resize(std::size_t(1) << b.bit_count(), koz::black);
        b.set_palette(colours);
    }
}

TBOOLEAN TPICTURE::CONVERTHBITMAPTODI(TMEMBLOCK &block, HBITMAP bitmap, short bit_count, TPALETTE *palette)
{
    if (!bitmap || bitmap->bitmap.empty() || !koz::Bitmap::valid_depth(bit_count))
        return 0;
    const koz::Bitmap &source = bitmap->bitmap;
    long w = source.width();
    long h = source.height();
    long row = bit_count >= 8 ? w * (bit_count / 8) : w;
    if (bit_count == 1 && w > 64)
        row = w / 4;
    // Leaves each row at least one byte more than a BMP row padded to 4 bytes: 101 pixels at 8
    // bits give 101 + 5 - 1 = 105 against 104. The bits copied in at the end thus fit the block.
    row += 5 - (row % 4);
    long long total = static_cast<long long>(row) * h + 1082;
    // The total is computed in long long so it can be compared with the limits before being
    // narrowed. Failure here comes before the block is written.
    if (total > LONG_MAX || total > static_cast<long long>(koz::max_bitmap_bytes) + 1082 || !block.SETMEMLENGTH(static_cast<long>(total)))
        return 0;
    // Header fields not set below, the fourth byte of each table entry and the gap before the bits
    // rely on these zeros.
    std::memset(block.PTR(0), 0, static_cast<std::size_t>(total));
    std::vector<std::uint32_t> table;
    if (bit_count <= 8) {
        // The default table has 256 colours whatever the depth; at 4 bits the resize keeps its
        // first 16.
        table = palette && palette->GETNUMCOLORS() > 0 ? palette->colours() : koz::Bitmap::default_palette(8);
        table.resize(std::size_t(1) << bit_count, koz::black);
    }
    koz::Bitmap converted = source.converted(bit_count, table.empty() ? nullptr : &table);
    std::size_t stride = converted.stride();
    auto put32 = [&](long at, std::uint32_t v) { block.COPYNUMBERTO(at, static_cast<long>(v), MEMLONG); };
    auto put16 = [&](long at, std::uint32_t v) { block.COPYNUMBERTO(at, static_cast<long>(v), MEMSHORT); };
    block.PTR(0)[0] = 'B';
    block.PTR(0)[1] = 'M';
    put32(2, static_cast<std::uint32_t>(total));
    // The bits start at 14 + 40 + 256 * 4 + 2 = 1080 at every depth, even where the table is
    // shorter or absent.
    put32(10, 1080);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    put16(26, 1);
    put16(28, static_cast<std::uint32_t>(bit_count));
    put32(34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(h)));
    for (std::size_t i = 0; i < table.size(); ++i) {
        auto *e = reinterpret_cast<std::uint8_t *>(block.PTR(static_cast<long>(54 + i * 4)));
        e[0] = static_cast<std::uint8_t>(koz::blue_of(table[i]));
        e[1] = static_cast<std::uint8_t>(koz::green_of(table[i]));
        e[2] = static_cast<std::uint8_t>(koz::red_of(table[i]));
    }
    std::vector<std::uint8_t> bmp = koz::write_bmp(converted);
    // The pixel rows are the last stride * h bytes of the written file, so counting back from its
    // end finds them whatever its table size.
    std::size_t bits_at = bmp.size() - stride * static_cast<std::size_t>(h);
    block.COPYTO(1080, bmp.data() + bits_at, static_cast<long>(stride * static_cast<std::size_t>(h)));
    return 1;
}

HBITMAP _GETPICTUREBITMAP(TPICTURE *picture) { return picture ? picture->m_handle : nullptr; }

void _SETPICTUREBITMAP(TPICTURE *picture, HBITMAP bitmap)
{
    if (!picture || !bitmap || bitmap == picture->m_handle)
        return;
    // The old bitmap goes with its handle, so copies of that handle become invalid. The picture
    // now owns the new one, which the caller must not delete; the palette is left as it was.
    koz::delete_bitmap_handle(picture->m_handle);
    picture->m_handle = bitmap;
}
