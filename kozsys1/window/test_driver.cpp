/*
 * Scripts a user against an in-memory backend that the shared Screen owns. The input methods only
 * queue events; nothing reacts until run_until_idle or wait lets the Screen work through them. The
 * picture methods read the framebuffer as it stands, so a test queues input, runs until idle and
 * then looks.
 */
#include "kozsys1/window/test_driver.h"

#include "kozsys1/draw/painter.h"
#include "kozsys1/draw/png_io.h"
#include "kozsys1/window/screen.h"

#include <algorithm>
#include <memory>

namespace koz {

HeadlessDriver::HeadlessDriver(int width, int height)
{
    auto backend = std::make_unique<HeadlessBackend>();
    // The raw pointer is taken before the move, because from then on the Screen owns the backend.
    // It stays usable only while that backend is installed.
    m_backend = backend.get();
    Screen::install_backend(std::move(backend), width, height);
    Screen::get();
}

HeadlessDriver::~HeadlessDriver() { Screen::install_backend(std::make_unique<HeadlessBackend>()); }

void HeadlessDriver::move(int x, int y) { m_backend->push({ EventType::mouse_move, x, y }); }
void HeadlessDriver::press(int x, int y, MouseButton button) { m_backend->push({ EventType::button_down, x, y, button }); }
void HeadlessDriver::release(int x, int y, MouseButton button) { m_backend->push({ EventType::button_up, x, y, button }); }

void HeadlessDriver::click(int x, int y, MouseButton button)
{
    move(x, y);
    press(x, y, button);
    release(x, y, button);
}

// The second press arrives as a double_click event in place of a button_down, followed by its own
// release.
void HeadlessDriver::double_click(int x, int y)
{
    click(x, y);
    m_backend->push({ EventType::double_click, x, y });
    release(x, y);
}

void HeadlessDriver::key_down(int key)
{
    Event e;
    e.type = EventType::key_down;
    e.key = key;
    m_backend->push(e);
}

void HeadlessDriver::key_up(int key)
{
    Event e;
    e.type = EventType::key_up;
    e.key = key;
    m_backend->push(e);
}

void HeadlessDriver::type(const char *text)
{
    for (const char *p = text; p && *p; ++p) {
        Event e;
        e.type = EventType::text;
        // Through unsigned char, a byte such as 0xE9 becomes 233 and not a negative number where
        // char is signed.
        e.character = static_cast<unsigned char>(*p);
        m_backend->push(e);
    }
}

void HeadlessDriver::close() { m_backend->push({ EventType::close }); }

void HeadlessDriver::wheel(int x, int y, int notches)
{
    Event e { EventType::wheel, x, y };
    e.wheel = notches;
    m_backend->push(e);
}

void HeadlessDriver::wait(int ms)
{
    Screen &screen = Screen::get();
    screen.run_until_idle();
    // The last step is cut to fit: 25 ms advances the clock by 10, 10 and 5.
    for (int passed = 0; passed < ms; passed += 10) {
        m_backend->advance_clock(static_cast<std::uint32_t>(std::min(10, ms - passed)));
        screen.run_until_idle();
    }
}

void HeadlessDriver::run_until_idle() { Screen::get().run_until_idle(); }

std::uint32_t HeadlessDriver::pixel(int x, int y)
{
    Bitmap &fb = Screen::get().framebuffer();
    if (x < 0 || y < 0 || x >= fb.width() || y >= fb.height())
        return 0;
    return fb.pixel(x, y);
}

Bitmap HeadlessDriver::screen_picture() { return Screen::get().framebuffer(); }

Bitmap HeadlessDriver::window_picture(const TWINDOW *window)
{
    // Parts off the screen are cut away, so a window 100 wide at x = -10 gives a picture 90 wide.
    // Windows lying over it appear in the picture too.
    Rect r = intersect(window->screen_outer_rect(), { 0, 0, Screen::get().width(), Screen::get().height() });
    Bitmap out(r.w, r.h, 32);
    if (out.empty())
        return out;
    Painter p(out);
    p.blit(Screen::get().framebuffer(), r, { 0, 0, r.w, r.h }, BlitOp::copy);
    return out;
}

bool HeadlessDriver::save_screen(const std::string &path) { return write_png(screen_picture(), path); }

bool HeadlessDriver::save_window(const TWINDOW *window, const std::string &path) { return write_png(window_picture(window), path); }

} // namespace koz
