// A private X server for the tests of the real display path: Xvfb on a
// display number it picks itself, with DISPLAY pointing at it while the
// session lives. Tests skip (with the reason) when Xvfb or a tool they
// need is not installed.
#pragma once

#include "kozsys1/backend/backend.h"
#include "kozsys1/backend/headless/headless_backend.h"
#include "kozsys1/window/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace koz::test {

inline bool have_program(const char *name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command and gives its standard output.
inline std::string run_output(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Starts a program with arguments in the background; its pid, or -1.
inline pid_t start_program(const std::vector<std::string> &argv, int stdin_fd = -1, int stdout_fd = -1)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (stdin_fd >= 0)
        dup2(stdin_fd, 0);
    if (stdout_fd >= 0)
        dup2(stdout_fd, 1);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

inline void stop_program(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

class XvfbSession {
public:
    XvfbSession()
    {
        if (!have_program("Xvfb")) {
            m_reason = "Xvfb is not installed (scripts/install-deps installs it)";
            return;
        }
        int fds[2];
        // Xvfb writes its display number into the write end, which it
        // inherits; the read end stays ours.
        if (pipe(fds) != 0 || fcntl(fds[0], F_SETFD, FD_CLOEXEC) != 0) {
            m_reason = "no pipe";
            return;
        }
        m_pid = start_program({ "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp" });
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(fds[0]);
        if (number.empty()) {
            m_reason = "Xvfb did not start";
            return;
        }
        const char *old = std::getenv("DISPLAY");
        if (old)
            m_old_display = old;
        m_had_display = old != nullptr;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        m_ready = true;
    }
    ~XvfbSession()
    {
        stop_program(m_pid);
        if (m_had_display)
            setenv("DISPLAY", m_old_display.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    XvfbSession(const XvfbSession &) = delete;
    XvfbSession &operator=(const XvfbSession &) = delete;

    bool ready() const { return m_ready; }
    const std::string &reason() const { return m_reason; }

private:
    pid_t m_pid { -1 };
    bool m_ready { false };
    bool m_had_display { false };
    std::string m_old_display;
    std::string m_reason;
};

// A test on the real display path: a private X server, and the screen on
// the SDL2 backend (one screen pixel a window pixel, so that xdotool's
// points are the screen's). Skips with the reason when a part is missing.
class XvfbScreenTest : public ::testing::Test {
protected:
    explicit XvfbScreenTest(int width = 320, int height = 240)
        : m_width(width)
        , m_height(height)
    {
    }
    void SetUp() override
    {
        m_x = std::make_unique<XvfbSession>();
        if (!m_x->ready())
            GTEST_SKIP() << m_x->reason();
        setenv("KOZ_SCALE", "1", 1);
        // Xvfb has no GPU: the software renderer spares loading the GL
        // drivers (whose one-off allocations the leak checker cannot name).
        setenv("SDL_RENDER_DRIVER", "software", 1);
        auto sdl = make_sdl2_backend();
        if (!sdl)
            GTEST_SKIP() << "the SDL2 backend is not built in or cannot open the display";
        Screen::install_backend(std::move(sdl), m_width, m_height);
        Screen::get();
    }
    void TearDown() override
    {
        unsetenv("KOZ_SCALE");
        unsetenv("SDL_RENDER_DRIVER");
        if (m_x && m_x->ready()) {
            Screen::install_backend(std::make_unique<HeadlessBackend>());
            Screen::get();
        }
        m_x.reset();
    }

    // Skips unless xdotool is there; the SDL window's X id.
    bool find_window()
    {
        if (!have_program("xdotool") || !have_program("timeout"))
            return false;
        m_window = run_output("timeout 20 xdotool search --sync --name '^kozsys$' | head -1");
        while (!m_window.empty() && (m_window.back() == '\n' || m_window.back() == ' '))
            m_window.pop_back();
        return !m_window.empty();
    }
    // Runs one xdotool command line, within 20 seconds; mousemove takes
    // points on the screen. Whether it succeeded.
    bool xdotool(const std::string &commands) const
    {
        std::string line = "timeout 20 xdotool " + commands;
        return std::system(line.c_str()) == 0;
    }
    std::string move_to(int x, int y) const { return "mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y); }
    // Handles events and paints until the condition holds or the time is
    // up; whether it held.
    static bool pump_until(const std::function<bool()> &done, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        Screen &screen = Screen::get();
        auto deadline = std::chrono::steady_clock::now() + limit;
        screen.paint_pending();
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            screen.pump(20);
            screen.paint_pending();
        }
        return true;
    }

    int m_width;
    int m_height;
    std::string m_window;
    std::unique_ptr<XvfbSession> m_x;
};

} // namespace koz::test
