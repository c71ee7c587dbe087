// The virtual screen: the framebuffer, the top-level windows in front
// order, input dispatch, painting and presenting. One screen exists per
// process; it opens the default backend the first time a window needs it,
// unless a backend was installed before (the headless test driver does).
#pragma once

#include "kozsys1/backend/backend.h"
#include "kozsys1/draw/bitmap.h"
#include "kozsys1/draw/geometry.h"
#include "kozsys1/window/window.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace koz {

class Screen {
public:
    ~Screen();
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;
    static Screen &get();
    // Replaces the backend (and resets the screen: the windows must all be
    // gone). Used by the headless driver and by programs that choose.
    static void install_backend(std::unique_ptr<Backend> backend, int width = 0, int height = 0);

    Backend &backend() { return *m_backend; }
    // Whether the screen's backend is the one a test driver installed.
    bool headless() const { return !m_backend->has_display(); }
    Bitmap &framebuffer() { return m_framebuffer; }
    int width() const { return m_framebuffer.width(); }
    int height() const { return m_framebuffer.height(); }

    // Window bookkeeping, called by the windows themselves.
    void add_top_level(TWINDOW *window);
    void remove_window(TWINDOW *window);
    const std::vector<TWINDOW *> &top_levels() const { return m_top; }
    void raise(TWINDOW *window);
    void geometry_changed() { ++m_generation; }
    // Marks a screen area for repainting: the windows and the desktop there.
    void expose(const Rect &area);
    // The parts of a window that can be seen (screen coordinates).
    Region visible_client_region(const TWINDOW *window);
    Region visible_outer_region(const TWINDOW *window);
    // The frontmost shown window under a screen point, children first.
    TWINDOW *window_at(int x, int y);
    void note_drawn(const Rect &area) { m_changed.add(area); }

    // Paints every window with a pending invalid area and the desktop,
    // then presents what changed.
    void paint_pending();
    void present();
    // Handles one event; false when there was none.
    bool pump(int timeout_ms);
    // Work that runs after every event and every wait for one (a caret's
    // blink): added with its function, removed by the number it got.
    int add_ticker(std::function<void()> tick);
    void remove_ticker(int id);
    // Handles events without waiting until none is left, and paints.
    void run_until_idle();
    bool close_requested() const { return m_close_requested; }
    void clear_close_request() { m_close_requested = false; }

    // Input state.
    TWINDOW *capture() const { return m_capture; }
    TWINDOW *set_capture(TWINDOW *window);
    TWINDOW *focus() const { return m_focus; }
    // Moves the keyboard focus, telling the window that loses it and the
    // one that gains it.
    void set_focus(TWINDOW *window);
    bool key_down(int key) const { return m_keys.count(key) != 0; }
    void set_cursor_override(CursorShape shape, bool on);
    // The window whose modal loop runs (input to other top-level windows
    // is refused meanwhile).
    TWINDOW *modal() const { return m_modal.empty() ? nullptr : m_modal.back(); }
    void push_modal(TWINDOW *window) { m_modal.push_back(window); }
    void pop_modal() { m_modal.pop_back(); }
    // Called when a modal loop on a screen without a person runs out of
    // input; a test may feed more events here. Returns whether it did.
    std::function<bool()> idle_hook;
    TPOINT mouse_position() const { return TPOINT(m_mouse_x, m_mouse_y); }

private:
    Screen();
    void dispatch(const Event &event);
    void dispatch_mouse(const Event &event);
    // The parts of dispatch_mouse: a window dragged by its caption, a press
    // on a frame, the wheel, and the mouse handlers of a window and its
    // ancestors.
    void move_window(const Event &event);
    void mouse_on_frame(TWINDOW *target, const Event &event);
    static void wheel_to(TWINDOW *target, const Event &event);
    static void tell_ancestors(TWINDOW *target, const Event &event);
    static void tell_handler(TMOUSEEVENTHANDLER &handler, const Event &event, const TPOINT &point);
    void paint_tree(TWINDOW *window);
    void paint_frame(TWINDOW *window);
    void update_cursor(TWINDOW *over);
    // Whether a top-level window is the dialog or one of its pop-ups.
    static bool belongs_to(const TWINDOW *top, const TWINDOW *dialog);

    std::unique_ptr<Backend> m_backend;
    std::vector<std::pair<int, std::function<void()>>> m_tickers;
    int m_next_ticker { 0 };
    Bitmap m_framebuffer;
    std::vector<TWINDOW *> m_top;
    Region m_desktop_dirty;
    Region m_changed;
    std::set<TWINDOW *> m_frame_dirty;
    unsigned long m_generation { 0 };
    TWINDOW *m_capture { nullptr };
    TWINDOW *m_focus { nullptr };
    std::vector<TWINDOW *> m_modal;
    std::set<int> m_keys;
    int m_mouse_x { 0 };
    int m_mouse_y { 0 };
    bool m_close_requested { false };
    bool m_cursor_override { false };
    CursorShape m_override_shape { CursorShape::arrow };
    // Moving a top-level window by its caption.
    TWINDOW *m_moving { nullptr };
    int m_move_dx { 0 };
    int m_move_dy { 0 };

    friend class ::TWINDOW;
    void frame_dirty(TWINDOW *window) { m_frame_dirty.insert(window); }
};

// Whether the screen exists already (no backend is opened to answer).
bool screen_exists();

} // namespace koz
