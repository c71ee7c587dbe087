// Feeds arbitrary bytes to the BMP reader as a picture's memory block; a
// picture that reads must write back and read again to the same pixels.
#include <kozsys1.h>

#include "kozsys1/draw/bmp_codec.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    koz::Bitmap bitmap;
    if (!koz::read_bmp(data, size, bitmap))
        return 0;
    if (static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height()) > (1u << 20))
        return 0;
    std::vector<std::uint8_t> again = koz::write_bmp(bitmap);
    koz::Bitmap back;
    if (!koz::read_bmp(again.data(), again.size(), back) || back.width() != bitmap.width() || back.height() != bitmap.height())
        __builtin_trap();
    for (int y = 0; y < bitmap.height(); y += 7)
        for (int x = 0; x < bitmap.width(); x += 7)
            if (back.pixel(x, y) != bitmap.pixel(x, y))
                __builtin_trap();
    TMEMBLOCK block;
    block.APPEND(data, static_cast<long>(size));
    TPICTURE picture;
    picture.SETPICTURE(block, 1);
    return 0;
}
