// The modules that hold the display backend and the PNG and font code are
// found beside the library, and a missing one is a clear failure, not a
// crash.
#include "kozsys1/platform/companion_module.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(CompanionModule, ModulesLieBesideTheLibrary)
{
    const std::filesystem::path folder = koz::companion_module_folder();
    EXPECT_TRUE(std::filesystem::exists(folder / "libkozsys1.so")) << folder;
    EXPECT_NE(koz::companion_module_entry("libkozsys1-draw.so", "koz_draw_module_v1", koz::ModuleReport::on_failure), nullptr);
#ifdef KOZ_HAVE_SDL2_MODULE
    EXPECT_NE(koz::companion_module_entry("libkozsys1-sdl2.so", "koz_sdl2_backend_v1", koz::ModuleReport::on_failure), nullptr);
#endif
}

TEST(CompanionModule, MissingModulesAndEntriesGiveNull)
{
    EXPECT_EQ(koz::companion_module_entry("libkozsys1-none.so", "koz_none_v1", koz::ModuleReport::quiet), nullptr);
    EXPECT_EQ(koz::companion_module_entry("libkozsys1-draw.so", "koz_draw_module_v0", koz::ModuleReport::quiet), nullptr)
        << "a module of another interface version is not used";
    EXPECT_EQ(koz::companion_module_entry("libkozsys1-none.so", "koz_none_v1", koz::ModuleReport::quiet), nullptr) << "asked twice";
}

} // namespace
