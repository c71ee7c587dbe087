#include "kozsys1/backend/backend.h"

#include "kozsys1/platform/clock.h"

#include <cstdlib>
#include <cstring>

namespace koz {

std::uint32_t Backend::milliseconds() const { return milliseconds_since_start(); }

std::unique_ptr<Backend> make_default_backend()
{
    const char *choice = std::getenv("KOZ_BACKEND");
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    bool want_sdl = false;
    if (choice && *choice)
        want_sdl = std::strcmp(choice, "sdl2") == 0 || std::strcmp(choice, "sdl") == 0;
    else
        want_sdl = (x11 && *x11) || (wayland && *wayland);
    if (want_sdl)
        if (auto sdl = make_sdl2_backend())
            return sdl;
    return std::make_unique<HeadlessBackend>();
}

} // namespace koz
