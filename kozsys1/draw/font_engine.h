// Fonts found through fontconfig and drawn by FreeType in monochrome, so
// that text is crisp, the same on every run, and safe under the inverting
// raster operations (each glyph pixel is drawn once, fully).
//
// Texts are Windows-1252 bytes. Sizes are in points at 96 pixels an inch.
// Face names of the old platform map to metric-compatible faces: "Arial"
// and the sans faces ("MS Sans Serif", "Helv", "System", "MS Shell Dlg")
// to Liberation Sans, "Times New Roman" to Liberation Serif and
// "Courier New" to Liberation Mono; any other name goes to fontconfig as it
// is, which picks its nearest face.
#pragma once

#include "kozsys1/core/text_codec.h"

#include <cstdint>
#include <memory>
#include <string>

namespace koz {

class Painter;

enum FontStyle : unsigned { font_bold = 1, font_italic = 2, font_underline = 4 };

class Font {
public:
    virtual ~Font() = default;
    Font() = default;
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    // Distance between two baselines, and the part above the baseline.
    virtual int line_height() const = 0;
    virtual int ascent() const = 0;
    virtual int text_width(const char *text, long count) const = 0;
    // Draws count bytes with the top of the line at x, y.
    virtual void draw(Painter &painter, const char *text, long count, int x, int y, std::uint32_t colour) const = 0;
    // The file that fontconfig chose (for the notes and the tour).
    virtual const std::string &file() const = 0;
};

// A shared font of that face, size in points and style (FontStyle bits);
// never null: without any usable face file the font draws nothing and
// measures each character as half the size.
std::shared_ptr<const Font> find_font(const char *face, long points, unsigned style);

// The face the framework uses where none is set ("MS Sans Serif", 8
// points, regular, unless changed).
struct DefaultFont {
    std::string face { "MS Sans Serif" };
    long points { 8 };
    unsigned style { 0 };
};
const DefaultFont &default_font();
void set_default_font(const DefaultFont &font);

} // namespace koz
