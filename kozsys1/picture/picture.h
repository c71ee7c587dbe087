// TPICTURE: a device-independent bitmap of 1, 4, 8, 24 or 32 bits with its
// colour table, and optionally a TPALETTE that it owns.
//
// Choices made here:
// * TPICTURETYPE: 0 the packed form (the BMP file image, in GETPICTURE),
//   1 one bit, 4 four bits, 8 an off-screen picture of the screen's format
//   (32 bits, white when new), 24 and 32 those depths, 256 eight bits.
//   A new picture of any other type is one of the screen's format.
// * The memory-block form is the BMP file image: SETPICTURE reads what a
//   ".bmp" file holds (see koz::read_bmp for the variants) and GETPICTURE
//   writes an uncompressed BMP of the picture's depth, or with type 1, 4,
//   24, 32 or 256 converted to that depth first.
// * SETPICTURE's flag 1 also makes the picture's TPALETTE from the colour
//   table of an indexed bitmap (none for 24 and 32 bits); with 0 the
//   picture keeps the palette object it had.
// * SETPALETTE hands the palette to the picture, which frees it; an indexed
//   bitmap takes the palette's colours as its colour table.
// * TPICTURE(id, 1) loads the application's bitmap number id: first one
//   registered with koz::register_bitmap_resource, else the file
//   "bitmaps/<id>.bmp" in the folder of the running program. With 0, or
//   when neither exists, the picture stays empty.
// * HBITMAP is a handle to a bitmap owned by whoever holds the handle;
//   _GETPICTUREBITMAP gives the picture's own (valid while the picture
//   lives), _SETPICTUREBITMAP gives the picture a bitmap, taking it over and
//   freeing the old one.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/draw/bitmap.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/picture/palette.h"

#include <cstdint>
#include <memory>

enum TPICTURETYPE : std::uint16_t {
    PICTUREPACKED = 0,
    PICTUREMONOCHROME = 1,
    PICTURE16COLORS = 4,
    PICTURESCREEN = 8,
    PICTURETRUECOLOR = 24,
    PICTURE32BITS = 32,
    PICTURE256COLORS = 256,
};

struct HBITMAP__ {
    koz::Bitmap bitmap;
};
using HBITMAP = HBITMAP__ *;

class TPICTURE : public TKOZLIBCLASS {
public:
    TPICTURE();
    TPICTURE(TPOINT &size, TPICTURETYPE type);
    TPICTURE(unsigned short id, TBOOLEAN load);
    ~TPICTURE() override;
    TPICTURE(const TPICTURE &other);
    TPICTURE &operator=(const TPICTURE &other);

    long GETWIDTH() const;
    long GETHEIGHT() const;
    TBOOLEAN GETPICTURE(TMEMBLOCK &block, TPICTURETYPE type) const;
    TBOOLEAN SETPICTURE(TMEMBLOCK &block, TBOOLEAN with_palette);
    TPALETTE *GETPALETTE() const;
    void SETPALETTE(TPALETTE *palette);

    // The packed 8-bit (or other depth) form of a bitmap: a file header
    // with the bits at offset 1080, a 40-byte information header, the
    // colour table (of the palette given, else the fixed 256-colour table)
    // and the rows. The block's length follows the estimate of the row
    // size that callers rely on, which is always enough for the rows.
    static TBOOLEAN CONVERTHBITMAPTODI(TMEMBLOCK &block, HBITMAP bitmap, short bit_count, TPALETTE *palette = nullptr);

    // Our own: the pixels.
    koz::Bitmap &bitmap() { return m_handle->bitmap; }
    const koz::Bitmap &bitmap() const { return m_handle->bitmap; }

    friend HBITMAP _GETPICTUREBITMAP(TPICTURE *picture);
    friend void _SETPICTUREBITMAP(TPICTURE *picture, HBITMAP bitmap);

private:
    HBITMAP m_handle;
    std::unique_ptr<TPALETTE> m_palette;
};

HBITMAP _GETPICTUREBITMAP(TPICTURE *picture);
void _SETPICTUREBITMAP(TPICTURE *picture, HBITMAP bitmap);

namespace koz {

// A new bitmap handle (the caller owns it) and its release.
HBITMAP make_bitmap_handle(Bitmap bitmap);
void delete_bitmap_handle(HBITMAP handle);
// Registers the BMP file image of the application's bitmap number id.
void register_bitmap_resource(unsigned short id, const void *bmp, long length);

} // namespace koz
