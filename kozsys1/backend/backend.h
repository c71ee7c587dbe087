// The seam between the window system and whatever shows the screen. A
// backend owns nothing of the window system: it is told the screen size,
// is handed the changed areas of the framebuffer to present, delivers input
// events, shows a cursor shape and tells the time.
//
// Two backends exist: the headless one (an in-memory screen fed by a script
// of events; the default without a display and whenever KOZ_BACKEND is
// "headless") and the SDL2 one (a real window showing the virtual screen).
#pragma once

#include "kozsys1/backend/input.h"
#include "kozsys1/draw/bitmap.h"
#include "kozsys1/draw/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace koz {

class SystemClipboard;

class Backend {
public:
    virtual ~Backend() = default;
    Backend() = default;
    Backend(const Backend &) = delete;
    Backend &operator=(const Backend &) = delete;

    virtual const char *name() const = 0;
    // Whether a person may be looking (decides e.g. message boxes on screen).
    virtual bool has_display() const = 0;
    // Called once with the framebuffer the window system draws into.
    virtual bool open(int width, int height) = 0;
    virtual void present(const Bitmap &screen, const std::vector<Rect> &changed) = 0;
    // The next input event, waiting up to timeout_ms (0: do not wait).
    virtual Event next_event(int timeout_ms) = 0;
    virtual void set_cursor(CursorShape shape) = 0;
    virtual std::uint32_t milliseconds() const;
    // The clipboard shared with the display's other programs, made when
    // first asked for; null without one (the process keeps its own).
    virtual SystemClipboard *system_clipboard() { return nullptr; }
};

// The SDL2 backend from the display module, or null when the module is
// missing (built without SDL2) or SDL2 cannot open the display. When
// asked_for, a missing module is said on standard error.
std::unique_ptr<Backend> make_sdl2_backend(bool asked_for = true);

// The backend chosen from the environment: KOZ_BACKEND = "headless" or
// "sdl2"; without it SDL2 when DISPLAY or WAYLAND_DISPLAY is set and SDL2
// opens, else headless.
std::unique_ptr<Backend> make_default_backend();

} // namespace koz
