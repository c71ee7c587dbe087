// The metafile player of the RTF reader. Until the drawing layer can play
// metafiles, no picture is played and the reader skips metafile pictures.
#include "text/rtf_picture.h"

namespace koz {

bool render_metafile_picture(
    const std::uint8_t *data, std::size_t size, int mapping_mode, long width_px, long height_px, TMEMBLOCK &packed_dib)
{
    (void)data;
    (void)size;
    (void)mapping_mode;
    (void)width_px;
    (void)height_px;
    (void)packed_dib;
    return false;
}

} // namespace koz
