// The system icons, standing in for the platform's LoadIcon, DrawIcon and
// DestroyIcon: the application icon (32512) and the signs of the message
// boxes and dialogs, error (32513, a stop sign), question (32514), warning
// (32515) and information (32516).
//
// Choices made here:
// * The artwork is ours, drawn in code when an icon is loaded: 32 x 32
//   pixels in the 16 colours of the standard VGA palette, with a mask, so
//   that what lies outside the sign shows through.
// * load_icon gives a new handle for each call (to be freed with
//   destroy_icon); an unknown number gives null. A null handle draws
//   nothing and frees nothing.
// * draw_icon draws with the icon's top-left corner at the point, on
//   whatever the drawing tool is bound to (a window, a picture or the
//   whole screen), in its coordinates and clip; the tool's colour and mode
//   do not matter.
#pragma once

#include "kozsys1/draw/bitmap.h"

#include <cstdint>

class TGDI;
struct HICON__;
using HICON = HICON__ *;

namespace koz {

enum SystemIcon : long {
    icon_application = 32512,
    icon_error = 32513,
    icon_question = 32514,
    icon_warning = 32515,
    icon_information = 32516,
};

constexpr int icon_size = 32;

HICON load_icon(long number);
bool draw_icon(TGDI &tool, long x, long y, HICON icon);
void destroy_icon(HICON icon);

// The icon's pixels (32-bit) and mask (non-zero where the icon is
// opaque), for tests and for pictures made from icons.
const Bitmap *icon_pixels(HICON icon);
bool icon_opaque(HICON icon, int x, int y);

// The 16 colours the artwork uses.
std::uint32_t vga_colour(int index);

} // namespace koz
