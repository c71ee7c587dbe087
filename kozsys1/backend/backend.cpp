#include "kozsys1/backend/backend.h"

#include "kozsys1/backend/sdl2/sdl2_module.h"
#include "kozsys1/platform/clock.h"
#include "kozsys1/platform/companion_module.h"

#include <cstdlib>
#include <cstring>

namespace koz {

std::uint32_t Backend::milliseconds() const { return milliseconds_since_start(); }

std::unique_ptr<Backend> make_sdl2_backend(bool asked_for)
{
    // A library built without SDL2 has no display module: that is only
    // worth a word when the display was asked for by name.
    auto entry = reinterpret_cast<Backend *(*)()>(
        companion_module_entry("libkozsys1-sdl2.so", "koz_sdl2_backend_v1", asked_for ? ModuleReport::on_failure : ModuleReport::quiet));
    return std::unique_ptr<Backend>(entry != nullptr ? entry() : nullptr);
}

std::unique_ptr<Backend> make_default_backend()
{
    const char *choice = std::getenv("KOZ_BACKEND");
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    bool want_sdl = false;
    const bool asked_for = choice && *choice;
    if (asked_for)
        want_sdl = std::strcmp(choice, "sdl2") == 0 || std::strcmp(choice, "sdl") == 0;
    else
        want_sdl = (x11 && *x11) || (wayland && *wayland);
    if (want_sdl)
        if (auto sdl = make_sdl2_backend(asked_for))
            return sdl;
    return std::make_unique<HeadlessBackend>();
}

} // namespace koz
