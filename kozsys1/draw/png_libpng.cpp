// PNG files through libpng; part of the drawing module.
#include "kozsys1/draw/draw_module.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace koz::libpng {

namespace {

// unique_ptr calls its deleter only for a pointer that is not null, so a failed fopen never
// reaches fclose.
struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

bool write_png(const Bitmap &bitmap, const std::string &path)
{
    if (bitmap.empty())
        return false;
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        // Only the write struct exists yet, hence the null in place of the info struct.
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Allocated before setjmp: an error jumps back to a point where the vector already exists, so
    // the error return still runs its destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(bitmap.width()) * 3);
    // libpng reports errors by jumping back here.
    if (setjmp(png_jmpbuf(png))) { // NOLINT(cert-err52-cpp): libpng's error protocol
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()), static_cast<png_uint_32>(bitmap.height()), 8, PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            std::uint32_t c = bitmap.pixel(x, y);
            // Three bytes to a pixel, in the order red, green, blue: pixel 2 fills bytes 6, 7 and
            // 8.
            row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(red_of(c));
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(green_of(c));
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(blue_of(c));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

namespace {

// Finishes a read begun by either of the simplified-API openers.
bool finish_read(png_image &image, Bitmap &out)
{
    // The opener has filled in the file's own format; overwriting it asks libpng to convert
    // whatever the file holds. The bytes blue, green, red, alpha form the word 0xAARRGGBB on a
    // little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    if (image.width == 0 || image.height == 0 || image.width > max_bitmap_side || image.height > max_bitmap_side) {
        // The opener left decoder state behind the image, and only a finished read frees it by
        // itself, so each early return has to do so.
        png_image_free(&image);
        return false;
    }
    Bitmap bitmap(static_cast<int>(image.width), static_cast<int>(image.height), 32);
    // A picture within the side limit can still pass the byte limit, and
    // then the bitmap is empty: nothing may be read into it.
    if (bitmap.empty()
        || !png_image_finish_read(&image, nullptr, bitmap.bits().data(), static_cast<png_int_32>(bitmap.stride()), nullptr)) {
        // Needed when the bitmap came out empty and the read was never started; after a failed
        // read libpng has already freed its state and this call does nothing.
        png_image_free(&image);
        return false;
    }
    // Clears the alpha byte, so that 0xFF102030 is kept as 0x102030 and equal colours compare
    // equal whatever their alpha was.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            bitmap.row32(y)[x] &= 0xFFFFFF;
    out = std::move(bitmap);
    return true;
}

} // namespace

bool read_png(const std::string &path, Bitmap &out)
{
    // Emptied first, so that every false return below leaves an empty bitmap.
    out = Bitmap();
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    return finish_read(image, out);
}

bool decode_png(const std::uint8_t *data, std::size_t size, Bitmap &out)
{
    out = Bitmap();
    if (!data || size == 0)
        return false;
    // The simplified API wants the structure zeroed and its version set before an opener is
    // called.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return false;
    return finish_read(image, out);
}

std::vector<std::uint8_t> encode_png(const Bitmap &bitmap)
{
    if (bitmap.empty())
        return {};
    // The simplified writer takes 8-bit RGB rows.
    std::vector<png_byte> rgb_rows(static_cast<std::size_t>(bitmap.width()) * 3 * static_cast<std::size_t>(bitmap.height()));
    // Rows follow each other without padding: in a bitmap 2 pixels wide, row 1 starts at byte 6.
    std::size_t at = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            std::uint32_t c = bitmap.pixel(x, y);
            rgb_rows[at++] = static_cast<png_byte>(red_of(c));
            rgb_rows[at++] = static_cast<png_byte>(green_of(c));
            rgb_rows[at++] = static_cast<png_byte>(blue_of(c));
        }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width());
    image.height = static_cast<png_uint_32>(bitmap.height());
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only works out the size needed. The zero stride tells libpng
    // that the rows are packed.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb_rows.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb_rows.data(), 0, nullptr))
        return {};
    // The second call has set size to the bytes really written.
    out.resize(size);
    return out;
}

} // namespace koz::libpng
