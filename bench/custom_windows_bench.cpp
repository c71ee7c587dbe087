// Custom windows against their speed goals, on the headless 1024 x 768
// screen: moving one tracking rectangle among 1,000 and repainting what
// the move uncovered (goal under 2 ms). No established program does these
// jobs, so each figure is set beside its goal. Rounds are timed one by
// one after a warm-up; the median is reported, with the figure over the
// goal as a ratio (below 1 meets it).
#include <kozsys2.h>

#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    const char *name;
    double median_ms;
    double goal_ms;
};

// Runs one round first as a warm-up (not counted), then `rounds` timed
// rounds; each round's check must hold.
Result measure(const char *name, double goal_ms, int rounds, const std::function<void()> &round, const std::function<bool()> &check)
{
    round();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        auto start = Clock::now();
        round();
        auto end = Clock::now();
        if (!check()) {
            std::fprintf(stderr, "%s: round %d gave a wrong result\n", name, i);
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    return { name, times[times.size() / 2], goal_ms };
}

// A window that forwards its paint and mouse events to a chain of
// tracking rectangles, as a layout editor does.
struct Editor : TWINDOW, TPAINTEVENTHANDLER {
    std::unique_ptr<TTRACKINGRECT> head;
    Editor()
        : TWINDOW(nullptr, WINDOWPOPUP)
    {
        SETPOSITION(0, 0, 1024, 768, 0);
        SETPAINTEVENTHANDLER(this);
        CREATE();
        SHOW();
    }
    ~Editor() override { SETPAINTEVENTHANDLER(nullptr); }
    TBOOLEAN PAINT(TRECTANGLE &area, TWINDOW *) override
    {
        head->PAINT(area);
        return 1;
    }
};

Result tracking_move(int rounds)
{
    koz::Screen &screen = koz::Screen::get();
    Editor editor;
    // 1,000 rectangles of 24 x 16 in a grid of 40 x 25 cells.
    TTRACKINGRECT *last = nullptr;
    for (int i = 0; i < 1000; ++i) {
        TRECTANGLE r(4 + (i % 40) * 25, 4 + (i / 40) * 30, 24, 16);
        auto *rect = new TTRACKINGRECT(&editor, r);
        if (last)
            last->next = rect;
        else
            editor.head.reset(rect);
        last = rect;
    }
    screen.run_until_idle();
    TTRACKINGRECT *moved = editor.head->next->next;
    moved->SELECT(1);
    screen.run_until_idle();
    long step = 0;
    long x = 0;
    auto round = [&] {
        // Press on the rectangle, move it 7 pixels right and back by turns,
        // release, and repaint what changed.
        TRECTANGLE at = moved->rectangle();
        TPOINT down(at.left + 5, at.top + 5);
        long dx = (step++ % 2 == 0) ? 7 : -7;
        TPOINT to(down.x + dx, down.y + 3 * (dx > 0 ? 1 : -1));
        editor.head->BUTTONDOWN(down, nullptr);
        editor.head->MOVETO(to, nullptr, TPOINT(0, 0), 0, 0);
        editor.head->BUTTONUP(to);
        screen.paint_pending();
        x = at.left + dx;
    };
    auto check = [&] { return moved->rectangle().left == x && !editor.head->TRACKING(); };
    return measure("tracking rectangle moved among 1,000, repainted", 2.0, rounds, round, check);
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 51;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            std::printf("Usage: bench_custom_windows [--rounds N]\n"
                        "Times the custom windows against their goals and prints each median with its ratio to the goal.\n");
            return 0;
        }
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
    }
    koz::HeadlessDriver driver(1024, 768);
    std::vector<Result> results;
    results.push_back(tracking_move(rounds));
    int missed = 0;
    for (const Result &r : results) {
        double ratio = r.median_ms / r.goal_ms;
        std::printf(
            "%-56s median %8.3f ms  goal %6.2f ms  ratio %.3f%s\n", r.name, r.median_ms, r.goal_ms, ratio, ratio < 1.0 ? "" : "  MISSED");
        missed += ratio < 1.0 ? 0 : 1;
    }
    return missed ? 1 : 0;
}
