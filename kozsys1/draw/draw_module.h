// The interface between the companion library and its drawing module
// (libkozsys1-draw.so: PNG files through libpng, fonts through fontconfig
// and FreeType). The library's png_io and font_engine functions call through
// it; the module is opened the first time one of them is used.
#pragma once

#include "kozsys1/draw/bitmap.h"
#include "kozsys1/draw/font_engine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace koz {

struct DrawModule {
    bool (*write_png)(const Bitmap &bitmap, const std::string &path);
    bool (*read_png)(const std::string &path, Bitmap &out);
    std::vector<std::uint8_t> (*encode_png)(const Bitmap &bitmap);
    bool (*decode_png)(const std::uint8_t *data, std::size_t size, Bitmap &out);
    // A font of the face, size in points and style, cached by the module.
    std::shared_ptr<const Font> (*find_font)(const char *face, long points, unsigned style);
};

// The module's functions, or null when it cannot be opened (said once on
// standard error).
const DrawModule *draw_module();

// Inside the module: the implementations behind the table.
namespace libpng {
bool write_png(const Bitmap &bitmap, const std::string &path);
bool read_png(const std::string &path, Bitmap &out);
std::vector<std::uint8_t> encode_png(const Bitmap &bitmap);
bool decode_png(const std::uint8_t *data, std::size_t size, Bitmap &out);
} // namespace libpng
namespace freetype {
std::shared_ptr<const Font> find_font(const char *face, long points, unsigned style);
} // namespace freetype

} // namespace koz

// The module's entry point; the number is the interface's version.
extern "C" const koz::DrawModule *koz_draw_module_v1();
