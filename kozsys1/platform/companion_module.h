// The parts of the companion library that need large system libraries live
// in modules beside it, opened the first time they are needed, so that a
// program that never shows a window, draws text or reads a PNG does not load
// the display stack, fontconfig, FreeType or libpng at start:
//
//   libkozsys1-sdl2.so   the SDL2 backend and the X11 clipboard
//   libkozsys1-draw.so   PNG files through libpng, fonts through fontconfig
//                        and FreeType
//
// A module is looked for in the folder that holds libkozsys1 (in the build
// tree and where it is installed), or in KOZ_MODULE_DIR when that is set.
// Each module has one entry point whose name carries its interface version,
// so that a module left over from another version is not used. Modules are
// never unloaded: their threads and caches live until the process ends.
#pragma once

#include <string>

namespace koz {

enum class ModuleReport {
    quiet, // a missing module is expected (e.g. built without SDL2)
    on_failure, // say once on standard error why the module cannot be used
};

// The address of the entry point `entry` of the module `file_name`, or null
// when the module is missing, does not load or lacks the entry. Opened once
// per name; safe to call from several threads.
void *companion_module_entry(const char *file_name, const char *entry, ModuleReport report);

// The folder modules are looked for in.
std::string companion_module_folder();

} // namespace koz
