// A private X server for the tests of the real display path: Xvfb on a
// display number it picks itself, with DISPLAY pointing at it while the
// session lives. Tests skip (with the reason) when Xvfb or a tool they
// need is not installed.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

} // namespace koz::test
