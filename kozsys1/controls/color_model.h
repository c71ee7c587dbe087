// The colour chooser's arithmetic: hue, saturation and lightness beside
// red, green and blue, and the basic colours it offers.
//
// Choices made here:
// * Hue runs from 0 to 239 and saturation and lightness from 0 to 240, the
//   old platform's chooser's scales; conversions round to the nearest
//   whole number, and a grey has hue 160 (where the platform put it) and
//   saturation 0.
// * The 48 basic colours are our own selection: six rows of eight, from
//   light tints through full colours to dark shades, with the greys in the
//   last row.
#pragma once

#include <array>
#include <cstdint>

namespace koz {

struct Hsl {
    int hue { 0 }; // 0 to 239
    int saturation { 0 }; // 0 to 240
    int lightness { 0 }; // 0 to 240
};

// Colours here are 0x00RRGGBB.
Hsl rgb_to_hsl(std::uint32_t colour);
std::uint32_t hsl_to_rgb(const Hsl &hsl);

const std::array<std::uint32_t, 48> &basic_colors();

} // namespace koz
