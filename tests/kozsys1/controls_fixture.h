// What the control tests share: a grey dialog on a fresh headless screen
// and a control event handler that writes down what it hears.
#pragma once

#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"
#include "kozsys1/window/window.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace koz::test {

struct HeardEvents : TCONTROLEVENTHANDLER {
    std::vector<std::pair<unsigned short, int>> heard;
    TBOOLEAN answer { 0 };
    TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code) override
    {
        heard.emplace_back(id, static_cast<int>(code));
        return answer;
    }
};

// A captioned grey dialog whose client area starts at (client_x, client_y)
// on the screen.
struct DialogFixture {
    explicit DialogFixture(int w = 240, int h = 160, int screen_w = 320, int screen_h = 240)
        : driver(screen_w, screen_h)
    {
        TRECTANGLE client(10, 10, w, h);
        dialog = std::make_unique<TDIALOG>(nullptr, client, 1, "Controls", 0, 1);
        dialog->SETCONTROLEVENTHANDLER(&events);
        dialog->SHOW();
    }
    ~DialogFixture()
    {
        if (dialog)
            dialog->SETCONTROLEVENTHANDLER(nullptr);
    }
    DialogFixture(const DialogFixture &) = delete;
    DialogFixture &operator=(const DialogFixture &) = delete;

    // Screen coordinates of a point of the dialog's client area.
    int sx(int x) const { return dialog->screen_client_rect().x + x; }
    int sy(int y) const { return dialog->screen_client_rect().y + y; }
    void click(int x, int y) { driver.click(sx(x), sy(y)); }
    void key(int code)
    {
        driver.key_down(code);
        driver.key_up(code);
    }
    void run() { driver.run_until_idle(); }

    HeadlessDriver driver;
    HeardEvents events;
    std::unique_ptr<TDIALOG> dialog;
};

} // namespace koz::test
