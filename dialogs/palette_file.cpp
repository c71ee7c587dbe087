/*
 * Reads the palette block out of a palette or bitmap file and writes one back as a palette file.
 * An import picks the kind from the name, reads the whole file, and lets TPICTURE or TPALETTE
 * check the bytes before the block is handed over. Failures travel as PaletteImport values, which
 * palette_import_message turns into text. An export goes through a temporary file and a rename.
 */
#include "dialogs/palette_file.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/picture/palette.h"
#include "kozsys1/picture/picture.h"
#include "system/file.h"

#include <string>
#include <unistd.h>

namespace koz {

// A null name counts as empty and gives none. Since ".bmp" is looked for first, "photo.bmp.pal" is
// taken as a bitmap.
PaletteSource palette_source_of(const char *name)
{
    std::string lower = name ? name : "";
    for (char &c : lower)
        c = static_cast<char>(ascii_to_lower(static_cast<unsigned char>(c)));
    if (lower.find(".bmp") != std::string::npos)
        return PaletteSource::bitmap;
    if (lower.find(".pal") != std::string::npos)
        return PaletteSource::palette;
    return PaletteSource::none;
}

PaletteImport read_palette_source(const std::uint8_t *data, std::size_t size, PaletteSource source, TMEMBLOCK &palette)
{
    TMEMBLOCK file;
    // With a size of 0 nothing is copied, so data is not read and the checks below see an empty
    // block.
    if (size > 0 && (!file.SETMEMLENGTH(static_cast<long>(size)) || !file.COPYTO(0, data, static_cast<long>(size))))
        return PaletteImport::unreadable;
    if (source == PaletteSource::bitmap) {
        TPICTURE picture;
        if (!picture.SETPICTURE(file, 1))
            return PaletteImport::not_a_bitmap;
        if (!picture.GETPALETTE() || picture.GETPALETTE()->GETNUMCOLORS() == 0)
            return PaletteImport::no_palette_in_bitmap;
        return picture.GETPALETTE()->GETPALETTE(palette) ? PaletteImport::ok : PaletteImport::unreadable;
    }
    TPALETTE check;
    // The first test also turns away the source none, which a direct caller may pass.
    if (source != PaletteSource::palette || !check.SETPALETTE(file))
        return PaletteImport::not_a_palette;
    return check.GETPALETTE(palette) ? PaletteImport::ok : PaletteImport::unreadable;
}

PaletteImport import_palette_file(const char *name, TPATH *path, TDISK *disk, TMEMBLOCK &palette)
{
    PaletteSource source = palette_source_of(name);
    // An unknown kind is refused before the file is opened.
    if (source == PaletteSource::none)
        return PaletteImport::not_a_palette;
    TFILE file(name, path, disk, OPENEXISTING);
    TMEMBLOCK bytes;
    if (!file.OPENED() || !file.READ(bytes))
        return PaletteImport::unreadable;
    return read_palette_source(
        reinterpret_cast<const std::uint8_t *>(bytes.PTR(0)), static_cast<std::size_t>(bytes.GETMEMLENGTH()), source, palette);
}

const char *palette_import_message(PaletteImport result)
{
    switch (result) {
    case PaletteImport::ok: return "";
    case PaletteImport::unreadable: return "The file cannot be read.";
    case PaletteImport::not_a_palette: return "The file is not a palette file.";
    case PaletteImport::not_a_bitmap: return "The file is not a bitmap that can be read.";
    case PaletteImport::no_palette_in_bitmap: return "The bitmap has no palette.";
    }
    return "";
}

bool export_palette_file(const char *name, TPATH *path, TDISK *disk, TMEMBLOCK &palette)
{
    if (!name || !*name)
        return false;
    // The process id keeps two programs that export to the same target from sharing a temporary
    // file: process 1234 writes "a.pal" as "a.pal.~1234" first.
    std::string beside = std::string(name) + ".~" + std::to_string(::getpid());
    bool written = false;
    {
        TFILE temporary(beside.c_str(), path, disk, CREATEREPLACE);
        written = temporary.OPENED() && temporary.WRITE(palette.PTR(0), palette.GETMEMLENGTH());
        // The rename is tried only after a full write. If either fails, control falls through to
        // DELETE, so the temporary file is not meant to stay behind.
        if (written && temporary.RENAME(name))
            return true;
        temporary.DELETE();
    }
    return false;
}

} // namespace koz
