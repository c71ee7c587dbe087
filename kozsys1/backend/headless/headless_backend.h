// The headless backend: the screen stays in memory and input comes from a
// queue that the program (or the test driver) fills.
#pragma once

#include "kozsys1/backend/backend.h"

#include <vector>

namespace koz {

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

} // namespace koz
