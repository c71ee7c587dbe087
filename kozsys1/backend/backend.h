// The seam between the window system and whatever shows the screen. A
// backend owns nothing of the window system: it is told the screen size,
// is handed the changed areas of the framebuffer to present, delivers input
// events, shows a cursor shape and tells the time.
//
// Two backends exist: the headless one (an in-memory screen fed by a script
// of events; the default without a display and whenever KOZ_BACKEND is
// "headless") and the SDL2 one (a real window showing the virtual screen).
#pragma once

#include "kozsys1/draw/bitmap.h"
#include "kozsys1/draw/geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace koz {

class SystemClipboard;

enum class EventType {
    none, // nothing arrived within the timeout
    mouse_move,
    button_down,
    button_up,
    double_click,
    wheel, // the mouse wheel turned by Event::wheel notches
    key_down,
    key_up,
    text, // one typed character, Windows-1252
    close, // the user asked to close the screen's window
    expose, // the backend lost its picture of the screen: present it all
};

enum class MouseButton { left, right, middle };

struct Event {
    EventType type { EventType::none };
    int x { 0 }; // screen coordinates of the pointer
    int y { 0 };
    MouseButton button { MouseButton::left };
    int key { 0 }; // virtual key code (the platform's numbering: 16 Shift, 13 Return, ...)
    unsigned char character { 0 };
    int wheel { 0 }; // notches, positive away from the user
};

enum class CursorShape { arrow, ibeam, wait, cross, up_arrow, size_all, size_nwse, size_nesw, size_we, size_ns, no, hand, drag };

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

// The headless backend, also the test driver's: events are queued by the
// program and come out in order; the screen stays in memory.
class HeadlessBackend : public Backend {
public:
    const char *name() const override { return "headless"; }
    bool has_display() const override { return false; }
    bool open(int width, int height) override;
    void present(const Bitmap &screen, const std::vector<Rect> &changed) override;
    Event next_event(int timeout_ms) override;
    void set_cursor(CursorShape shape) override { m_cursor = shape; }
    // The headless clock stands still unless a script moves it on, so that
    // whatever depends on time (repeating arrows, a caret's blink) does the
    // same on every run.
    std::uint32_t milliseconds() const override { return m_clock; }
    void advance_clock(std::uint32_t ms) { m_clock += ms; }

    void push(const Event &event) { m_queue.push_back(event); }
    bool queue_empty() const { return m_read >= m_queue.size(); }
    CursorShape cursor() const { return m_cursor; }
    long presented_pixels() const { return m_presented_pixels; }

private:
    std::vector<Event> m_queue;
    std::size_t m_read { 0 };
    CursorShape m_cursor { CursorShape::arrow };
    long m_presented_pixels { 0 };
    std::uint32_t m_clock { 0 };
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
