// Whole-screen comparisons for the custom window tests.
#pragma once

#include "kozsys1/draw/bitmap.h"

namespace koz::test {

// The number of pixels in which two pictures of one size differ (-1 when
// their sizes differ).
inline long differing_pixels(const Bitmap &a, const Bitmap &b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return -1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

inline bool same_picture(const Bitmap &a, const Bitmap &b) { return differing_pixels(a, b) == 0; }

} // namespace koz::test
