// Plays arbitrary bytes as a metafile. The first four bytes choose the
// mapping mode and the picture size, up to 4096 x 4096 pixels (the largest
// picture the RTF reader plays), so that scaling and the player's limits on
// work are exercised too.
#include "kozsys1/draw/metafile_player.h"
#include "kozsys1/picture/metafile_picture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    int mode = 1 + data[0] % 8;
    int width = 1 + ((data[1] | (data[2] << 8)) & 0xFFF);
    int height = 1 + ((data[3] << 4 | data[0] >> 4) & 0xFFF);
    koz::Bitmap bitmap;
    koz::MetafileResult result = koz::play_metafile(data + 4, size - 4, mode, width, height, bitmap);
    if (result != koz::MetafileResult::not_a_metafile && (bitmap.width() != width || bitmap.height() != height))
        __builtin_trap();
    if (static_cast<long>(width) * height <= 256 * 256) {
        TMEMBLOCK packed;
        koz::render_metafile_dib(data + 4, size - 4, mode, width, height, packed);
    }
    return 0;
}
