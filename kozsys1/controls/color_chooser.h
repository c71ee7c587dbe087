// The colour chooser: a modal dialog on the virtual screen in place of the
// platform's, for TCOLORDIALOG.
//
// What it offers: the 48 basic colours (color_model.h), the 16 custom
// colours that the caller hands over, boxes for red, green and blue (0 to
// 255) and for hue, saturation and lightness (0 to 239, 0 to 240, 0 to
// 240) that follow each other, a preview of the colour, "Add to Custom
// Colors", OK and Cancel.
//
// Choices made here:
// * Colours here are packed as the interface packs them (red in bits 0 to
//   7, green 8 to 15, blue 16 to 23).
// * A click on a swatch makes its colour the current one; a click on a
//   custom swatch also makes it the slot that "Add to Custom Colors" fills
//   (without such a click the slots fill in turn from the first). The
//   custom colours are written back when the dialog closes, also when it
//   is cancelled: what the user added stays, as the platform's did.
// * The dialog has a caption: the title given, or "Color" for none. It
//   opens at the position given (its top-left corner on the screen), or
//   centred on the screen without one, in front of its owner.
#pragma once

#include "kozsys1/draw/geometry.h"

#include <array>
#include <cstdint>
#include <optional>

class TWINDOW;

namespace koz {

struct ColorChooserRequest {
    TWINDOW *owner { nullptr };
    const char *title { nullptr };
    std::uint32_t colour { 0 }; // packed
    std::array<std::uint32_t, 16> *custom { nullptr }; // packed, changed in place
    bool positioned { false };
    int x { 0 };
    int y { 0 };
};

// The chosen colour (packed), or nothing when the user cancelled.
std::optional<std::uint32_t> choose_color(const ColorChooserRequest &request);

// The chooser's layout, in its client coordinates, and its control ids,
// for the tests that drive it.
namespace color_chooser {
constexpr unsigned short ok_id = 1;
constexpr unsigned short cancel_id = 2;
constexpr unsigned short add_custom_id = 10;
// The value boxes: red, green, blue, hue, saturation, lightness.
constexpr unsigned short first_box_id = 20;
Rect basic_swatch(int index);
Rect custom_swatch(int index);
Rect preview();
} // namespace color_chooser

} // namespace koz
