// A forked child process that reports to the test through a pipe: for what
// must happen in a process of its own (killed in the middle of a write, a
// file size limit, a file system mounted for it alone).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace koz::test {

struct ChildReport {
    std::string text; // all that the child wrote
    int status { 0 }; // as waitpid gives it
};

// Forks; the child runs body with the writing end of the pipe and exits with
// what body returns. The parent reads the report to its end and waits.
inline void run_child(const std::function<int(int report)> &body, ChildReport &out)
{
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        _exit(body(report[1]));
    }
    close(report[1]);
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        out.text.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    ASSERT_EQ(waitpid(child, &out.status, 0), child);
}

// Writes text to the report; false when the pipe would not take it.
inline bool send(int report, const std::string &text) { return write(report, text.data(), text.size()) >= 0; }

} // namespace koz::test
