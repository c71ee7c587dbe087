// The metafile player of the RTF reader: the companion's drawing layer plays
// the metafile onto a white bitmap and converts it to the packed 8-bit form.
#include "kozsys1/picture/metafile_picture.h"
#include "text/rtf_picture.h"

namespace koz {

bool render_metafile_picture(
    const std::uint8_t *data, std::size_t size, int mapping_mode, long width_px, long height_px, TMEMBLOCK &packed_dib)
{
    return render_metafile_dib(data, size, mapping_mode, width_px, height_px, packed_dib) != 0;
}

} // namespace koz
