/*
 * Moves text, raw blocks, pictures and palettes to and from the clipboard under one owner key.
 * OPENCLIPBOARD has to succeed before any add or get, as m_open guards them all, and
 * CLOSECLIPBOARD or the destructor ends the opening. The adders build their whole block first and
 * then call begin_add, which empties the clipboard once per opening and records that in m_emptied.
 * Reading does not touch that flag, so a get before the first add still sees the earlier contents.
 */
#include "system/clipboard.h"

#include "kozsys1/draw/bmp_codec.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/picture/palette.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/platform/clipboard.h"

#include <cstring>
#include <optional>

namespace {

bool is_handle_format(long format) { return format == koz::clipboard_bitmap || format == koz::clipboard_palette; }

// The palette on the clipboard, if there is one that reads as a palette.
std::optional<std::vector<std::uint32_t>> clipboard_palette_of(const void *owner)
{
    auto data = koz::get_clipboard_data(owner, koz::clipboard_palette);
    std::vector<std::uint32_t> colours;
    if (!data || !koz::read_riff_palette(data->data(), data->size(), colours))
        return std::nullopt;
    return colours;
}

} // namespace

TCLIPBOARD::TCLIPBOARD(TWINDOW *owner)
    : m_owner(owner)
{
}

TCLIPBOARD::~TCLIPBOARD() { CLOSECLIPBOARD(); }

const void *TCLIPBOARD::owner_key() const { return m_owner ? static_cast<const void *>(m_owner) : static_cast<const void *>(this); }

unsigned short TCLIPBOARD::REGISTERFORMAT(char *name) { return name ? koz::register_clipboard_format(name) : 0; }

TBOOLEAN TCLIPBOARD::OPENCLIPBOARD()
{
    // A second call while open succeeds without resetting m_emptied, so items already added
    // survive the next add. Openings are not counted: a single CLOSECLIPBOARD ends them.
    if (m_open)
        return 1;
    m_emptied = 0;
    if (!koz::open_clipboard(owner_key()))
        return 0;
    m_open = 1;
    return 1;
}

TBOOLEAN TCLIPBOARD::CLOSECLIPBOARD()
{
    if (!m_open)
        return 0;
    koz::close_clipboard(owner_key());
    m_open = 0;
    return 1;
}

bool TCLIPBOARD::begin_add()
{
    if (!m_open)
        return false;
    if (!m_emptied) {
        koz::empty_clipboard(owner_key());
        m_emptied = 1;
    }
    return true;
}

TBOOLEAN TCLIPBOARD::ADDTOCLIPBOARD(unsigned short format, char *data, long count, TBOOLEAN terminate)
{
    if (!m_open || count < 0 || (count > 0 && !data) || format == 0)
        return 0;
    koz::Bytes block;
    try {
        // Zero filling supplies the terminator: "abc" with count 3 and terminate set makes a block
        // of 4 bytes, the last one 0.
        block.assign(static_cast<std::size_t>(count) + (terminate ? 1 : 0), 0);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    if (count > 0)
        std::memcpy(block.data(), data, static_cast<std::size_t>(count));
    // Emptying waits until the block is complete, so a failed allocation leaves the earlier
    // clipboard contents in place.
    if (!begin_add())
        return 0;
    return koz::put_clipboard_data(owner_key(), format, std::move(block)) ? 1 : 0;
}

TBOOLEAN TCLIPBOARD::ADDTEXTTOCLIPBOARD(char *text)
{
    if (!text)
        return 0;
    return ADDTOCLIPBOARD(koz::clipboard_text, text, static_cast<long>(std::strlen(text)), 1);
}

TBOOLEAN TCLIPBOARD::ADDPICTURETOCLIPBOARD(TPICTURE *picture)
{
    if (!picture || !m_open || picture->bitmap().empty())
        return 0;
    koz::Bytes bmp = koz::write_bmp(picture->bitmap());
    if (bmp.empty() || !begin_add())
        return 0;
    if (!koz::put_clipboard_data(owner_key(), koz::clipboard_bitmap, std::move(bmp)))
        return 0;
    // The palette joins the bitmap in the same opening: m_emptied is already 1, so its begin_add
    // keeps what was just put there. The result stands for the bitmap alone.
    TPALETTE *palette = picture->GETPALETTE() ? picture->GETPALETTE() : _GETACTIVEPALETTE();
    if (palette)
        ADDPALETTETOCLIPBOARD(palette);
    return 1;
}

TBOOLEAN TCLIPBOARD::ADDPALETTETOCLIPBOARD(TPALETTE *palette)
{
    if (!palette || !m_open)
        return 0;
    TMEMBLOCK block;
    if (!palette->GETPALETTE(block) || !begin_add())
        return 0;
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(block.PTR(0));
    koz::Bytes data(bytes, bytes + block.GETMEMLENGTH());
    return koz::put_clipboard_data(owner_key(), koz::clipboard_palette, std::move(data)) ? 1 : 0;
}

long TCLIPBOARD::GETLENGTHFROMCLIPBOARD(short format)
{
    if (!m_open)
        return 0;
    // A format number above 32767 arrives negative in a short: 49153 comes in as -16383, and the
    // cast gives 49153 again.
    auto number = static_cast<std::uint16_t>(format);
    long length = koz::clipboard_data_length(owner_key(), number);
    if (length == 0)
        return 0;
    return is_handle_format(number) ? 4 : length;
}

long TCLIPBOARD::GETFROMCLIPBOARD(short format, char *buffer)
{
    auto number = static_cast<std::uint16_t>(format);
    if (!m_open || is_handle_format(number))
        return 0;
    auto data = koz::get_clipboard_data(owner_key(), number);
    if (!data || data->empty())
        return 0;
    long size = static_cast<long>(data->size());
    // Without a buffer the caller learns the full size to allocate; with one, the result leaves
    // out the last byte. Text "abc" stored with its terminator gives 4 first and 3 after the copy,
    // and the buffer needs room for all 4.
    if (!buffer)
        return size;
    std::memcpy(buffer, data->data(), data->size());
    return size - 1;
}

long TCLIPBOARD::GETTEXTFROMCLIPBOARD(char *buffer) { return GETFROMCLIPBOARD(koz::clipboard_text, buffer); }

long TCLIPBOARD::GETPICTUREFROMCLIPBOARD(TPICTURE *picture, TBOOLEAN independent)
{
    if (!m_open || !picture)
        return 0;
    auto data = koz::get_clipboard_data(owner_key(), koz::clipboard_bitmap);
    koz::Bitmap bitmap;
    if (!data || !koz::read_bmp(data->data(), data->size(), bitmap) || bitmap.empty())
        return 0;
    HBITMAP handle = koz::make_bitmap_handle(std::move(bitmap));
    // Here the handle itself goes to the picture and is not deleted; the converting path below
    // only needs it until the block is made.
    if (!independent) {
        _SETPICTUREBITMAP(picture, handle);
        return 1;
    }
    auto colours = clipboard_palette_of(owner_key());
    TPALETTE palette;
    if (colours)
        palette.set_colours(*colours);
    TMEMBLOCK block;
    bool converted = TPICTURE::CONVERTHBITMAPTODI(block, handle, colours ? 8 : 24, colours ? &palette : nullptr);
    // Deleting before the result is tested releases the handle on the failing path too.
    koz::delete_bitmap_handle(handle);
    if (!converted || !picture->SETPICTURE(block, colours ? 1 : 0))
        return 0;
    return 1;
}

long TCLIPBOARD::GETPALETTEFROMCLIPBOARD(TPALETTE *palette)
{
    if (!m_open || !palette)
        return 0;
    auto colours = clipboard_palette_of(owner_key());
    if (!colours)
        return 0;
    palette->set_colours(*colours);
    return 1;
}
