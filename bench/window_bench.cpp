// Drawing and window speed: fills, lines, text and blits per second on the
// virtual screen, and a full repaint of a screen holding a dialog of 30
// display elements (the target is under 5 ms).
#include <kozsys1.h>

#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Scene {
    // Declared first, so the virtual screen exists before the dialog is created and is destroyed
    // after it.
    koz::HeadlessDriver driver { 1024, 768 };
    std::unique_ptr<TDIALOG> dialog;
    std::vector<std::string> labels;
    TFONT font { "MS Sans Serif", 8, 0 };
    TPICTURE picture;

    Scene()
    {
        TRECTANGLE r(100, 100, 600, 400);
        dialog = std::make_unique<TDIALOG>(nullptr, r, 1, "Benchmark", 0, 1);
        TPOINT size(64, 64);
        picture = TPICTURE(size, PICTURE256COLORS);
        // Ten rounds of three elements give the 30 of the repaint test. Boxes are 50 wide at a
        // step of 55, and the lines run from y = 80 to y = 260.
        for (int i = 0; i < 10; ++i) {
            TRECTANGLE box(10 + i * 55, 10, 50, 30);
            dialog->ADDELEMENT(new TELEMENTRECTANGLE(box));
            dialog->ADDELEMENT(new TELEMENTTEXT("Label text", TPOINT(12 + i * 55, 50), &font, TEXTLEFT, TEXTTOP));
            TPOINT from(10, 80 + i * 20);
            TPOINT to(590, 80 + i * 20);
            dialog->ADDELEMENT(new TELEMENTLINE(from, to));
        }
        dialog->SHOW();
        // Work left over from SHOW is finished here, so that it does not fall into the first
        // measurement.
        driver.run_until_idle();
    }
};

Scene &scene()
{
    // Built at the first call and shared by the benchmarks. Each one calls scene() before its
    // timed loop, which keeps the set-up out of the result.
    static Scene s;
    return s;
}

void fills(benchmark::State &state)
{
    TBRUSH brush(scene().dialog.get());
    brush.SETCOLOR(TRGB(10, 20, 30));
    TRECTANGLE r(5, 5, 100, 100);
    for (auto _ : state)
        brush.RECTANGLE(r, nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fills);

void lines(benchmark::State &state)
{
    TPEN pen(scene().dialog.get());
    long i = 0;
    for (auto _ : state) {
        pen.MOVETO(0, i % 300);
        // The two ends move at different speeds, so the slope varies: i = 50 draws from y 50 to y
        // 50, i = 60 from 60 to 120.
        pen.LINETO(400, (i * 7) % 300);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(lines);

void text(benchmark::State &state)
{
    TTEXT text(scene().dialog.get());
    text.SETFONT(scene().font);
    TPOINT at(20, 200);
    for (auto _ : state)
        text.DRAWAT("The quick brown fox jumps", at, TEXTLEFT, TEXTTOP, 0.0F);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(text);

void blits(benchmark::State &state)
{
    TFRAME frame(scene().dialog.get());
    TPOINT at(300, 200);
    for (auto _ : state)
        frame.DRAWAT(&scene().picture, at, FRAMEEFFECTNONE);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(blits);

void full_repaint(benchmark::State &state)
{
    koz::Screen &screen = koz::Screen::get();
    // Needed even though s is not used further: when this benchmark is run alone, the call creates
    // the dialog that is to be painted.
    Scene &s = scene();
    for (auto _ : state) {
        // The whole screen is exposed again in each pass, since the paint before it has used up
        // the pending area.
        screen.expose({ 0, 0, screen.width(), screen.height() });
        screen.paint_pending();
    }
    (void)s;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(full_repaint)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
