// Custom windows against their speed goals, on the headless 1024 x 768
// screen: moving one tracking rectangle among 1,000 and repainting what
// the move uncovered (goal under 2 ms); and a folder list of 10,000
// entries in 500 folders opening and closing a folder, and opening the
// whole tree, each with the screen repainted (goal under 5 ms). No established program does these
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
#include <string>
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

// Two operations that undo each other (opening and closing), timed by
// turns, A B A B, each against the same goal.
std::vector<Result> measure_pair(const char *name_a, const char *name_b, double goal_ms, int rounds, const std::function<void()> &a,
    const std::function<void()> &b, const std::function<bool()> &check_a, const std::function<bool()> &check_b)
{
    a();
    b();
    std::vector<double> ta;
    std::vector<double> tb;
    for (int i = 0; i < rounds; ++i) {
        for (int which = 0; which < 2; ++which) {
            auto start = Clock::now();
            (which == 0 ? a : b)();
            auto end = Clock::now();
            if (!(which == 0 ? check_a : check_b)()) {
                std::fprintf(stderr, "%s: round %d gave a wrong result\n", which == 0 ? name_a : name_b, i);
                std::exit(1);
            }
            (which == 0 ? ta : tb).push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    std::sort(ta.begin(), ta.end());
    std::sort(tb.begin(), tb.end());
    return { { name_a, ta[ta.size() / 2], goal_ms }, { name_b, tb[tb.size() / 2], goal_ms } };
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

// 25 folders under the root, each with 19 subfolders (500 folders), and
// 20 entries in each folder (10,000).
TMEMBLOCK big_tree()
{
    TMEMBLOCK b;
    auto record = [&](long id, const std::string &name, const std::vector<long> &subs) {
        b.APPENDNUMBER(id, MEMLONG);
        b.APPENDNSTRING(name.c_str(), 1);
        b.APPENDNUMBER(static_cast<long>(subs.size()), MEMLONG);
        for (long s : subs)
            b.APPENDNUMBER(s, MEMLONG);
        b.APPENDNUMBER(0, MEMLONG);
    };
    std::vector<long> top;
    long next = 1;
    for (int i = 0; i < 25; ++i) {
        long id = next++;
        top.push_back(id);
        std::vector<long> subs;
        for (int j = 0; j < 19; ++j)
            subs.push_back(next++);
        record(id, "Folder " + std::to_string(i), subs);
        for (std::size_t j = 0; j < subs.size(); ++j)
            record(subs[j], "Sub " + std::to_string(i) + "." + std::to_string(j), {});
    }
    record(0, "All", top);
    return b;
}

std::vector<Result> folder_list(int rounds)
{
    koz::Screen &screen = koz::Screen::get();
    TWINDOW window(nullptr, WINDOWPOPUP);
    window.SETPOSITION(0, 0, 1024, 768, 0);
    window.CREATE();
    window.SHOW();
    TPOINT size(64, 16);
    auto *strip = new TPICTURE(size, PICTURE32BITS);
    TRECTANGLE r(0, 0, 1024, 768);
    TFOLDERLISTBOX list(&window, r, strip);
    list.SHOW();
    TMEMBLOCK tree = big_tree();
    if (!list.SETFOLDERS(tree)) {
        std::fprintf(stderr, "the folder tree was refused\n");
        std::exit(1);
    }
    list.DRAWENTRIES(1);
    for (long id = 0; id <= 500; ++id)
        for (int e = 0; e < 20 && id > 0; ++e)
            list.MOVEENTRYTOFOLDER(("Entry " + std::to_string(id) + "." + std::to_string(e)).c_str(), id, -1);
    list.EXPANDFOLDER(0, 3);
    list.SETFOLDERSELECTION(250);
    screen.run_until_idle();
    const long all_lines = 1 + 500 + 10000 + 4;
    std::vector<Result> out;
    // One folder (id 250, with its 20 entries) opened and closed by turns
    // in the fully open tree, the screen repainted after each.
    list.COLLAPSEFOLDER(250);
    screen.run_until_idle();
    auto open_one = [&] {
        list.EXPANDFOLDER(250, 1);
        screen.paint_pending();
    };
    auto close_one = [&] {
        list.COLLAPSEFOLDER(250);
        screen.paint_pending();
    };
    auto one_open = [&] { return list.NUMBEROFFOLDERS() == all_lines && list.GETFOLDERSELECTION() == 250; };
    auto one_closed = [&] { return list.NUMBEROFFOLDERS() == all_lines - 20 && list.GETFOLDERSELECTION() == 250; };
    for (const Result &r : measure_pair("folder list: a folder opened, repainted", "folder list: a folder closed, repainted", 5.0, rounds,
             open_one, close_one, one_open, one_closed))
        out.push_back(r);
    // The whole tree opened from the root alone, and closed again.
    list.SETFOLDERSELECTION(0);
    list.COLLAPSEFOLDER(0);
    screen.run_until_idle();
    auto open_all = [&] {
        list.EXPANDFOLDER(0, 3);
        screen.paint_pending();
    };
    auto close_all = [&] {
        list.COLLAPSEFOLDER(0);
        screen.paint_pending();
    };
    auto all_open = [&] { return list.NUMBEROFFOLDERS() == all_lines; };
    auto all_closed = [&] { return list.NUMBEROFFOLDERS() == 1; };
    for (const Result &r : measure_pair("folder list: 10,505 lines opened, repainted", "folder list: 10,505 lines closed, repainted", 5.0,
             rounds, open_all, close_all, all_open, all_closed))
        out.push_back(r);
    return out;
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
    for (const Result &r : folder_list(rounds))
        results.push_back(r);
    int missed = 0;
    for (const Result &r : results) {
        double ratio = r.median_ms / r.goal_ms;
        std::printf(
            "%-56s median %8.3f ms  goal %6.2f ms  ratio %.3f%s\n", r.name, r.median_ms, r.goal_ms, ratio, ratio < 1.0 ? "" : "  MISSED");
        missed += ratio < 1.0 ? 0 : 1;
    }
    return missed ? 1 : 0;
}
