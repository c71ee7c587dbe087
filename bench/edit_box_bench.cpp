// A key typed into a multi-line edit box holding 10,000 lines, from the
// event to the repainted screen (the goal is under 1 ms a key): each round
// types a character at the caret in the middle of the text and takes it
// away again with Backspace, so the text stays the same size. The text is
// checked after the run.
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Scene {
    koz::HeadlessDriver driver { 640, 480 };
    std::unique_ptr<TDIALOG> dialog;
    std::unique_ptr<TEDITBOX> box;
    std::string text;

    Scene()
    {
        TRECTANGLE r(20, 20, 560, 400);
        dialog = std::make_unique<TDIALOG>(nullptr, r, 1, "Edit", 0, 1);
        for (int i = 0; i < 10000; ++i)
            text += "Line " + std::to_string(i) + " of the text, with some words after the number\r\n";
        box = std::make_unique<TEDITBOX>(dialog.get(), 10, 10, 540, 380, text.c_str(), 1);
        box->ENABLEBORDER();
        box->ENABLEMULTIPLELINES();
        box->ENABLEVERTICALSCROLL();
        box->ENABLERETURNKEY();
        box->CREATE();
        box->SHOW();
        dialog->SHOW();
        box->SETFOCUS();
        driver.run_until_idle();
        // The caret to the middle of line 5,000.
        for (int i = 0; i < 5000; ++i) {
            driver.key_down(koz::key_down);
            driver.key_up(koz::key_down);
        }
        for (int i = 0; i < 10; ++i) {
            driver.key_down(koz::key_right);
            driver.key_up(koz::key_right);
        }
        driver.run_until_idle();
    }
};

void key_in_ten_thousand_lines(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        scene.driver.type("x");
        scene.driver.run_until_idle();
        scene.driver.key_down(koz::key_backspace);
        scene.driver.key_up(koz::key_backspace);
        scene.driver.run_until_idle();
    }
    if (scene.box->text() != scene.text || scene.box->model().line_count() != 10001) {
        state.SkipWithError("the text changed");
        return;
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel("two keys a round; goal: under 1 ms a key");
}
BENCHMARK(key_in_ten_thousand_lines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
