// Drives a modal dialog from a test: each step runs when the scripted input
// has run out, with the modal window, until the steps are used up.
#pragma once

#include "kozsys1/draw/geometry.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"
#include "kozsys1/window/window.h"

#include <functional>
#include <vector>

namespace koz::test {

struct ModalScript {
    std::vector<std::function<void(TWINDOW &)>> steps;
    std::size_t next { 0 };

    explicit ModalScript(std::vector<std::function<void(TWINDOW &)>> s)
        : steps(std::move(s))
    {
        Screen::get().idle_hook = [this] {
            if (next >= steps.size() || !Screen::get().modal())
                return false;
            steps[next++](*Screen::get().modal());
            return true;
        };
    }
    ~ModalScript() { Screen::get().idle_hook = nullptr; }
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;
};

inline void click_in(HeadlessDriver &d, TWINDOW &w, const Rect &r)
{
    Rect c = w.screen_client_rect();
    d.click(c.x + r.x + r.w / 2, c.y + r.y + r.h / 2);
}

inline void press_key(HeadlessDriver &d, int key)
{
    d.key_down(key);
    d.key_up(key);
}

} // namespace koz::test
