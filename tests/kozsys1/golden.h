// Golden pictures: a picture is compared with a reference PNG in
// tests/kozsys1/golden, pixel for pixel. On a difference the actual picture
// and a difference picture (changed pixels red on a dimmed copy) are
// written into the build folder. References change only when the test runs
// with KOZ_UPDATE_GOLDEN=1.
#pragma once

#include "kozsys1/draw/bitmap.h"
#include "kozsys1/draw/png_io.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace koz::test {

inline ::testing::AssertionResult matches_golden(const Bitmap &actual, const std::string &name)
{
    std::string reference = std::string(KOZ_GOLDEN_DIR) + "/" + name + ".png";
    const char *update = std::getenv("KOZ_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!write_png(actual, reference))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess();
    }
    Bitmap expected;
    std::string out_dir = std::string(KOZ_GOLDEN_OUT);
    std::filesystem::create_directories(out_dir);
    std::string actual_path = out_dir + "/" + name + ".actual.png";
    if (!read_png(reference, expected)) {
        write_png(actual, actual_path);
        return ::testing::AssertionFailure() << "no reference " << reference << "; actual written to " << actual_path
                                             << " (run with KOZ_UPDATE_GOLDEN=1 to accept it)";
    }
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        write_png(actual, actual_path);
        return ::testing::AssertionFailure() << name << ": size " << actual.width() << "x" << actual.height() << ", reference "
                                             << expected.width() << "x" << expected.height() << "; actual in " << actual_path;
    }
    Bitmap diff(actual.width(), actual.height(), 32);
    long different = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            std::uint32_t a = actual.pixel(x, y);
            if (a != expected.pixel(x, y)) {
                ++different;
                diff.set_pixel(x, y, rgb(255, 0, 0));
            } else {
                diff.set_pixel(x, y, rgb(red_of(a) / 4 + 160, green_of(a) / 4 + 160, blue_of(a) / 4 + 160));
            }
        }
    if (different == 0)
        return ::testing::AssertionSuccess();
    write_png(actual, actual_path);
    write_png(diff, out_dir + "/" + name + ".diff.png");
    return ::testing::AssertionFailure() << name << ": " << different << " pixels differ; actual and difference in " << out_dir;
}

} // namespace koz::test
