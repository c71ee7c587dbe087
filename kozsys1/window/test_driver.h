// The headless test driver: a fresh in-memory screen, scripted mouse and
// key events, running until idle, reading pixels and saving the screen or
// one window as a PNG file. Making a driver resets the screen, so it must
// be made before the windows of a test and outlive them.
#pragma once

#include "kozsys1/backend/backend.h"
#include "kozsys1/draw/bitmap.h"
#include "kozsys1/window/window.h"

#include <string>

namespace koz {

class HeadlessDriver {
public:
    explicit HeadlessDriver(int width = 320, int height = 240);
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver &) = delete;
    HeadlessDriver &operator=(const HeadlessDriver &) = delete;

    HeadlessBackend &backend() { return *m_backend; }
    void move(int x, int y);
    void press(int x, int y, MouseButton button = MouseButton::left);
    void release(int x, int y, MouseButton button = MouseButton::left);
    void click(int x, int y, MouseButton button = MouseButton::left);
    void double_click(int x, int y);
    void key_down(int key);
    void key_up(int key);
    void type(const char *text);
    void close();
    // A mouse wheel turned by notches (positive: away from the user).
    void wheel(int x, int y, int notches);
    // Lets time pass on the headless clock, in steps of 10 ms, handling
    // the queued events and what runs on the clock (repeating arrows).
    void wait(int ms);
    // Handles every queued event and paints what is pending.
    void run_until_idle();

    std::uint32_t pixel(int x, int y);
    Bitmap screen_picture();
    // The window's outer rectangle as it is on the screen.
    Bitmap window_picture(const TWINDOW *window);
    bool save_screen(const std::string &path);
    bool save_window(const TWINDOW *window, const std::string &path);

private:
    HeadlessBackend *m_backend;
};

} // namespace koz
