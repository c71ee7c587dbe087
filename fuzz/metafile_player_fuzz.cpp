// Plays arbitrary bytes as a metafile. The first two bytes choose the
// mapping mode and the picture size, so that scaling is exercised too.
#include "kozsys1/draw/metafile_player.h"
#include "kozsys1/picture/metafile_picture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    int mode = 1 + data[0] % 8;
    int width = 1 + data[1] % 64;
    int height = 1 + (data[1] / 4) % 48;
    koz::Bitmap bitmap;
    koz::MetafileResult result = koz::play_metafile(data + 2, size - 2, mode, width, height, bitmap);
    if (result != koz::MetafileResult::not_a_metafile && (bitmap.width() != width || bitmap.height() != height))
        __builtin_trap();
    TMEMBLOCK packed;
    koz::render_metafile_dib(data + 2, size - 2, mode, width, height, packed);
    return 0;
}
