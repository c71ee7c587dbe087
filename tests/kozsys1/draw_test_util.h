// Helpers for exact pixel tests: a small white bitmap and a picture of it
// as text, one character a pixel ('.' white, '#' black, 'o' anything else).
#pragma once

#include "kozsys1/draw/bitmap.h"

#include <string>

namespace koz::test {

inline std::string ascii(const Bitmap &b)
{
    std::string out;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            std::uint32_t c = b.pixel(x, y);
            out += c == white ? '.' : c == black ? '#' : 'o';
        }
        out += '\n';
    }
    return out;
}

inline Bitmap white_bitmap(int w, int h, int bits = 32)
{
    Bitmap b(w, h, bits);
    b.fill(white);
    return b;
}

} // namespace koz::test
