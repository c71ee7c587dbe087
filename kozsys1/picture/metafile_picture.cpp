/*
 * Plays a metafile into a bitmap, converts that through a temporary handle and moves the result to
 * the caller once both steps have succeeded.
 */
#include "kozsys1/picture/metafile_picture.h"

#include "kozsys1/picture/picture.h"

namespace koz {

TBOOLEAN render_metafile_dib(const std::uint8_t *data, std::size_t size, int map_mode, long width, long height, TMEMBLOCK &packed)
{
    if (width <= 0 || height <= 0 || width > max_bitmap_side || height > max_bitmap_side)
        return 0;
    Bitmap bitmap;
    MetafileResult played = play_metafile(data, size, map_mode, static_cast<int>(width), static_cast<int>(height), bitmap);
    if (played == MetafileResult::not_a_metafile || played == MetafileResult::limit_reached)
        return 0;
    HBITMAP handle = make_bitmap_handle(std::move(bitmap));
    TMEMBLOCK result;
    TBOOLEAN ok = TPICTURE::CONVERTHBITMAPTODI(result, handle, 8, nullptr);
    // The handle owns the bitmap, so it is deleted before the result is tested and both outcomes
    // release it.
    delete_bitmap_handle(handle);
    if (!ok)
        return 0;
    packed = std::move(result);
    return 1;
}

} // namespace koz
