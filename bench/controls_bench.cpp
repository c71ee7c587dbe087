// The controls against their speed goals, on the headless 1024 x 768
// screen: a full repaint of a dialog holding 50 controls (goal under 2 ms),
// filling a list box with 30,000 lines (under 50 ms) and scrolling it by a
// page (under 1 ms, the repaint included). No established program does
// these jobs in this form, so each figure is set beside its goal. Rounds
// are timed one by one after a warm-up; the median is reported with the
// figure over the goal as a ratio (below 1 meets it). Each round's result
// is checked.
#include <kozsys1.h>

#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The name is kept as a bare pointer, so it must outlive the result; the callers here pass string
// literals.
struct Result {
    const char *name;
    double median_ms;
    double goal_ms;
};

// The first prepare and round run untimed and unchecked. In the counted rounds the clock covers
// round alone: prepare ends before it starts and check begins after it stops, so either may be
// slow without touching the figure.
Result measure(const char *name, double goal_ms, int rounds, const std::function<void()> &prepare, const std::function<void()> &round,
    const std::function<bool()> &check)
{
    prepare();
    round();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        auto start = Clock::now();
        round();
        auto end = Clock::now();
        // One wrong round ends the whole program with status 1. As main prints only after the last
        // benchmark, no figures at all appear then.
        if (!check()) {
            std::fprintf(stderr, "%s: round %d gave a wrong result\n", name, i);
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 51 rounds this takes index 25, the true middle; with 10 it takes index 5, the upper of
    // the two middle times. At least one round is needed, or there would be no element to read,
    // which is why main never passes less than 1.
    return { name, times[times.size() / 2], goal_ms };
}

// Counts the paints of a dialog's controls through their owner's view of
// the screen: a repaint is complete when every control was drawn.
Result dialog_repaint(int rounds)
{
    koz::Screen &screen = koz::Screen::get();
    TRECTANGLE area(20, 20, 640, 440);
    TDIALOG dialog(nullptr, area, 1, "Fifty controls", 0, 1);
    // Declared after the dialog, so the controls are destroyed before the parent whose address
    // they were given.
    std::vector<std::unique_ptr<TCONTROL>> controls;
    for (int i = 0; i < 50; ++i) {
        // Five columns 125 pixels apart and ten rows 42 apart. The last control, 49, lands at x =
        // 10 + 4 * 125 = 510 and y = 10 + 9 * 42 = 388, so even a list box of 115 x 40 ends at 625
        // and 428, within the 640 x 440 of the dialog.
        long x = 10 + (i % 5) * 125;
        long y = 10 + (i / 5) * 42;
        auto id = static_cast<unsigned short>(100 + i);
        std::string text = "Control " + std::to_string(i);
        switch (i % 5) {
        case 0:
        case 1: {
            auto b = std::make_unique<TBUTTON>(&dialog, x, y, 115, 26, text.c_str(), id);
            // Column 0 keeps the button as constructed and column 1 turns it into a check box, so
            // every row holds five kinds of control.
            if (i % 5 == 1)
                b->SETAUTOCHECKBOX();
            controls.push_back(std::move(b));
            break;
        }
        case 2: {
            auto b = std::make_unique<TBUTTON>(&dialog, x, y, 115, 26, text.c_str(), id);
            b->SETAUTORADIOBUTTON();
            controls.push_back(std::move(b));
            break;
        }
        case 3: {
            auto bar = std::make_unique<TSCROLLBAR>(&dialog, x, y, 115, 16, id);
            bar->ENABLEHORIZONTAL();
            controls.push_back(std::move(bar));
            break;
        }
        default: {
            auto list = std::make_unique<TLISTBOX>(&dialog, x, y, 115, 40, id);
            list->ENABLEBORDER();
            list->ENABLEVERTICALSCROLLING();
            for (int line = 0; line < 6; ++line)
                list->ADDITEM(("Line " + std::to_string(line)).c_str());
            controls.push_back(std::move(list));
            break;
        }
        }
    }
    for (auto &c : controls) {
        c->CREATE();
        c->SHOW();
    }
    dialog.SHOW();
    // Lets the work left by creating and showing finish here, so that it does not fall into the
    // rounds.
    screen.run_until_idle();
    // The cast is unchecked and holds only while the screen runs on the headless backend, hence
    // the HeadlessDriver that main sets up first.
    koz::HeadlessBackend &backend = static_cast<koz::HeadlessBackend &>(screen.backend());
    long presented = 0;
    // Marks the dialog and each control for repainting, then notes the pixel counter. The counter
    // runs on from round to round, so check must work with the difference.
    auto prepare = [&] {
        dialog.INVALIDATE(1);
        for (auto &c : controls)
            c->INVALIDATE();
        presented = backend.presented_pixels();
    };
    auto round = [&] { screen.paint_pending(); };
    // 640 * 440 = 281,600 pixels, the area of the dialog, is the least that a full repaint has to
    // present.
    auto check = [&] { return backend.presented_pixels() - presented >= 640L * 440L; };
    return measure("full repaint of a dialog with 50 controls", 2.0, rounds, prepare, round, check);
}

Result list_fill(int rounds)
{
    koz::Screen &screen = koz::Screen::get();
    TRECTANGLE area(20, 20, 300, 400);
    TDIALOG dialog(nullptr, area, 1, "List", 0, 1);
    TLISTBOX list(&dialog, 10, 10, 280, 380, 1);
    list.ENABLEBORDER();
    list.ENABLEVERTICALSCROLLING();
    list.CREATE();
    list.SHOW();
    dialog.SHOW();
    screen.run_until_idle();
    // The strings are built once beforehand, so that formatting 30,000 numbers is not part of the
    // time.
    std::vector<std::string> lines;
    for (int i = 0; i < 30000; ++i)
        lines.push_back("Item number " + std::to_string(i) + "\twith a second column");
    auto prepare = [&] {
        list.RESETLISTBOX();
        // Works off what emptying the list left to do, so that the round starts from an idle
        // screen and pays only for filling and showing.
        screen.run_until_idle();
    };
    auto round = [&] {
        for (const std::string &line : lines)
            list.ADDITEM(line.c_str());
        screen.paint_pending();
    };
    // The count shows that no line was lost or doubled, and the text of the last index, 29999,
    // that the end of the list is the line added last.
    auto check = [&] { return list.GETITEMCOUNT() == 30000 && list.item_text(29999) == lines.back(); };
    return measure("list box filled with 30,000 lines, shown", 50.0, rounds, prepare, round, check);
}

Result list_page(int rounds)
{
    koz::Screen &screen = koz::Screen::get();
    TRECTANGLE area(20, 20, 300, 400);
    TDIALOG dialog(nullptr, area, 1, "List", 0, 1);
    TLISTBOX list(&dialog, 10, 10, 280, 380, 1);
    list.ENABLEBORDER();
    list.ENABLEVERTICALSCROLLING();
    list.CREATE();
    list.SHOW();
    dialog.SHOW();
    for (int i = 0; i < 30000; ++i)
        list.ADDITEM(("Item number " + std::to_string(i)).c_str());
    // Puts the list at its first line and gives it the keyboard focus, since the rounds drive it
    // by key events and not by calls.
    list.SETSELECTION(0);
    list.SETFOCUS();
    screen.run_until_idle();
    koz::HeadlessBackend &backend = static_cast<koz::HeadlessBackend &>(screen.backend());
    // The highest index is 29999, which fits a 16-bit short (at most 32767); a much longer list
    // would not.
    short expected = 0;
    auto prepare = [&] {
        // Starts again from the top while a full page still lies ahead. Near the end Page Down
        // would stop at the last line and miss the expected one. The jump back is repainted here,
        // outside the timing.
        if (list.focus_line() > 29000) {
            list.SETSELECTION(0);
            screen.run_until_idle();
        }
        expected = static_cast<short>(list.focus_line() + list.rows_shown() - 1);
    };
    // The key goes in at the backend, so the time covers the event's way to the list as well as
    // the scrolling and the repaint.
    auto round = [&] {
        koz::Event e;
        e.type = koz::EventType::key_down;
        e.key = koz::key_page_down;
        backend.push(e);
        screen.run_until_idle();
    };
    auto check = [&] { return list.focus_line() == expected && list.ITEMISSELECTED(expected); };
    return measure("list box of 30,000 lines scrolled a page, repainted", 1.0, rounds, prepare, round, check);
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 51;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help")) {
            std::printf("Usage: bench_controls [--rounds N]\n"
                        "Times the controls against their goals on the headless screen and prints each\n"
                        "median with its ratio to the goal (below 1 meets it).\n");
            return 0;
        }
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            // atoi gives 0 for text that is no number, and the lower bound turns that, like a
            // negative count, into one round. A --rounds without a value after it fails the
            // condition above and is reported as an unknown argument.
            rounds = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        std::fprintf(stderr, "bench_controls: unknown argument %s (try --help)\n", argv[i]);
        return 2;
    }
    // Must come before the benchmarks, which fetch the screen and cast its backend, and must live
    // until the last of them has returned.
    koz::HeadlessDriver driver(1024, 768);
    std::vector<Result> results;
    results.push_back(dialog_repaint(rounds));
    // Filling is the longest job, so it gets a fifth of the rounds: 10 of the default 51. Below 5
    // the division gives 0, which is raised to 1.
    results.push_back(list_fill(std::max(1, rounds / 5)));
    results.push_back(list_page(rounds));
    // A missed goal shows only as a ratio of 1 or more; the exit status stays 0.
    for (const Result &r : results)
        std::printf("%-55s %9.3f ms   goal %7.3f ms   ratio %.2f\n", r.name, r.median_ms, r.goal_ms, r.median_ms / r.goal_ms);
    return 0;
}
