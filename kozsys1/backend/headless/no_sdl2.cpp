// Built when SDL2 is missing: there is no on-screen backend.
#include "kozsys1/backend/backend.h"

namespace koz {

std::unique_ptr<Backend> make_sdl2_backend() { return nullptr; }

} // namespace koz
