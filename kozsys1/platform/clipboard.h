// The clipboard service: one clipboard for the process, opened by one owner
// at a time, holding data blocks by 16-bit format number.
//
// Formats are the old platform's: 1 text (zero-terminated Windows-1252),
// 2 bitmap, 9 palette, and numbers from 0xC000 up handed out to registered
// names. Choices made here:
// * The bitmap format's data is the bytes of a BMP file, the palette
//   format's the palette in TPALETTE's memory-block form; the service
//   itself only keeps and hands over bytes.
// * Registered names are compared ignoring the case of A to Z (as the
//   platform did); the same name gives the same number for the life of the
//   process. An empty name, a name over 255 characters, or a name past the
//   16,384 that fit between 0xC000 and 0xFFFF gets 0.
// * open_clipboard fails while another owner has it open; opening it again
//   for the same owner succeeds. Every change and every read needs the
//   clipboard open for the caller.
// * Without a display the clipboard is a store in the process. With one,
//   the display's backend attaches a system clipboard: closing the
//   clipboard after a change hands the contents to the other programs, and
//   opening it when another program has put something there since gives
//   us what that program offers (read when first asked for):
//   - text as UTF8_STRING and text/plain;charset=utf-8 (and read from
//     STRING, Latin-1, as well); lines end in CR LF here and in LF there;
//     characters that Windows-1252 does not have are left out on reading;
//   - the bitmap as image/png and image/bmp;
//   - a registered format NAME as application/x-kozsys-NAME.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace koz {

constexpr std::uint16_t clipboard_text = 1;
constexpr std::uint16_t clipboard_bitmap = 2;
constexpr std::uint16_t clipboard_palette = 9;
constexpr std::uint16_t first_registered_format = 0xC000;

using Bytes = std::vector<std::uint8_t>;

std::uint16_t register_clipboard_format(std::string_view name);
// The name of a registered format ("" for any other number).
std::string clipboard_format_name(std::uint16_t format);

bool open_clipboard(const void *owner);
bool close_clipboard(const void *owner);
// Discards the contents; needs the clipboard open for owner.
bool empty_clipboard(const void *owner);
// Puts a block under a format (replacing one there); needs it open.
bool put_clipboard_data(const void *owner, std::uint16_t format, Bytes data);
// The block of a format, or nothing (not open for owner, or no such data).
std::optional<Bytes> get_clipboard_data(const void *owner, std::uint16_t format);
// The block's size in bytes; 0 when get_clipboard_data would give nothing.
long clipboard_data_length(const void *owner, std::uint16_t format);
// The formats on the clipboard, in the order they were put there.
std::vector<std::uint16_t> clipboard_formats(const void *owner);
// Whether owner has the clipboard open.
bool clipboard_open_for(const void *owner);

// Convenience for the controls: text in and out of the clipboard in one go
// (open, empty, put, close; open, get, close). Text is Windows-1252
// without the terminating zero. False or nothing when another owner has
// the clipboard open or there is no text.
bool set_clipboard_text(const void *owner, std::string_view text);
std::optional<std::string> clipboard_text_of(const void *owner);

// What a display offers: the selection shared with other programs, spoken
// in MIME types (and the X11 names UTF8_STRING and STRING).
class SystemClipboard {
public:
    virtual ~SystemClipboard() = default;
    SystemClipboard() = default;
    SystemClipboard(const SystemClipboard &) = delete;
    SystemClipboard &operator=(const SystemClipboard &) = delete;

    struct Offer {
        std::string target;
        Bytes data;
    };
    // Takes the shared clipboard and serves these targets to whoever asks,
    // until another program takes it.
    virtual bool publish(std::vector<Offer> offers) = 0;
    // Whether what is shared is still ours.
    virtual bool owned() = 0;
    // The targets that another program offers now (none when nobody does).
    virtual std::vector<std::string> targets() = 0;
    virtual std::optional<Bytes> fetch(const std::string &target) = 0;
};

// Called by the screen when it opens a backend: the source gives the
// display's clipboard when first needed (or null when it has none); an
// empty source detaches.
void attach_system_clipboard(std::function<SystemClipboard *()> source);

// The conversions of text between the two sides, exposed for the tests.
std::string clipboard_text_to_utf8(const Bytes &text);
Bytes clipboard_text_from_utf8(std::string_view utf8);

} // namespace koz
