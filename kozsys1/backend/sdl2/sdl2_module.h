// The entry point of the display module (libkozsys1-sdl2.so), which holds
// the SDL2 backend and the X11 clipboard. The library opens the module only
// when a display is used, so that programs without one never load SDL2, X11,
// Wayland or the sound libraries.
#pragma once

#include "kozsys1/backend/backend.h"

// A started SDL2 backend that the caller owns, or null when SDL2 cannot open
// the display. The number is the module interface's version.
extern "C" koz::Backend *koz_sdl2_backend_v1();
