/*
 * Converts packed 0x00RRGGBB colours to whole-number hue, saturation and lightness and back, and
 * supplies the fixed table of basic colours. Both conversions work in doubles from 0 to 1 and
 * round at the end, so a colour taken there and back can differ slightly from the one it began as.
 * The two share the scales below, which must change together with the clamps and the wrap of the
 * hue.
 */
#include "kozsys1/controls/color_model.h"

#include "kozsys1/draw/bitmap.h"

#include <algorithm>
#include <cmath>

namespace koz {

namespace {

constexpr double hue_scale = 240.0;
constexpr double level_scale = 240.0;

// Gives one channel's level at position t of the hue circle: it climbs from p to q in the first
// sixth, stays at q up to one half, falls back by two thirds and is p for the rest. Callers pass t
// at most a third outside 0 to 1, so one wrap is enough.
double hue_part(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

int to_byte(double v) { return std::clamp(static_cast<int>(std::lround(v * 255.0)), 0, 255); }

} // namespace

Hsl rgb_to_hsl(std::uint32_t colour)
{
    double r = red_of(colour) / 255.0;
    double g = green_of(colour) / 255.0;
    double b = blue_of(colour) / 255.0;
    double hi = std::max({ r, g, b });
    double lo = std::min({ r, g, b });
    double l = (hi + lo) / 2;
    Hsl out;
    out.lightness = static_cast<int>(std::lround(l * level_scale));
    // Greys must leave here: d would be 0 and both divisions below would fail.
    if (hi == lo) {
        out.hue = 160;
        return out;
    }
    double d = hi - lo;
    double s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    double h = 0;
    // The 6 keeps h from going negative: for (255, 0, 128) it is -128/255 + 6 = 5.498, which
    // scales to hue 220.
    if (hi == r)
        h = (g - b) / d + (g < b ? 6 : 0);
    else if (hi == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h /= 6;
    // Rounding can reach 240, a full turn: (255, 0, 1) gives 239.84, rounded to 240 and wrapped to
    // 0.
    out.hue = static_cast<int>(std::lround(h * hue_scale)) % 240;
    out.saturation = static_cast<int>(std::lround(s * level_scale));
    return out;
}

std::uint32_t hsl_to_rgb(const Hsl &hsl)
{
    double h = std::clamp(hsl.hue, 0, 239) / hue_scale;
    double s = std::clamp(hsl.saturation, 0, 240) / level_scale;
    double l = std::clamp(hsl.lightness, 0, 240) / level_scale;
    if (s == 0)
        return rgb(to_byte(l), to_byte(l), to_byte(l));
    double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    double p = 2 * l - q;
    // Red, green and blue read the same curve a third of a turn apart.
    return rgb(to_byte(hue_part(p, q, h + 1.0 / 3)), to_byte(hue_part(p, q, h)), to_byte(hue_part(p, q, h - 1.0 / 3)));
}

const std::array<std::uint32_t, 48> &basic_colors()
{
    static const std::array<std::uint32_t, 48> colours = {
        // Tints.
        rgb(255, 128, 128),
        rgb(255, 255, 128),
        rgb(128, 255, 128),
        rgb(0, 255, 128),
        rgb(128, 255, 255),
        rgb(0, 128, 255),
        rgb(255, 128, 192),
        rgb(255, 128, 255),
        // Full colours.
        rgb(255, 0, 0),
        rgb(255, 255, 0),
        rgb(128, 255, 0),
        rgb(0, 255, 64),
        rgb(0, 255, 255),
        rgb(0, 128, 192),
        rgb(128, 128, 192),
        rgb(255, 0, 255),
        // Earths and mid tones.
        rgb(128, 64, 64),
        rgb(255, 128, 64),
        rgb(0, 255, 0),
        rgb(0, 128, 128),
        rgb(0, 64, 128),
        rgb(128, 128, 255),
        rgb(128, 0, 64),
        rgb(255, 0, 128),
        // Deep colours.
        rgb(128, 0, 0),
        rgb(255, 128, 0),
        rgb(0, 128, 0),
        rgb(0, 128, 64),
        rgb(0, 0, 255),
        rgb(0, 0, 160),
        rgb(128, 0, 128),
        rgb(128, 0, 255),
        // Dark shades.
        rgb(64, 0, 0),
        rgb(128, 64, 0),
        rgb(0, 64, 0),
        rgb(0, 64, 64),
        rgb(0, 0, 128),
        rgb(0, 0, 64),
        rgb(64, 0, 64),
        rgb(64, 0, 128),
        // Greys.
        rgb(0, 0, 0),
        rgb(64, 64, 64),
        rgb(96, 96, 96),
        rgb(128, 128, 128),
        rgb(160, 160, 160),
        rgb(192, 192, 192),
        rgb(224, 224, 224),
        rgb(255, 255, 255),
    };
    return colours;
}

} // namespace koz
