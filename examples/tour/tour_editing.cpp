/*
 * Builds one dialog of edit and combo boxes, saves the screen as a picture, then tries the
 * clipboard, the colour chooser and the file chooser. A chooser call does not return until the
 * chooser closes, so a ChooserRun is armed before the call and disarmed after it. Without a
 * display, an idle hook on the shared Screen takes a picture and queues made-up input; with one, a
 * ticker sets a time limit. The dialog owns both choosers and stays alive until the end.
 */
#include "tour.h"

#include <kozsys1.h>

#include "kozsys1/controls/color_chooser.h"
#include "kozsys1/controls/file_chooser.h"
#include "kozsys1/core/text_codec.h"
#include "kozsys1/draw/png_io.h"
#include "kozsys1/platform/clipboard.h"
#include "kozsys1/platform/clock.h"
#include "kozsys1/window/screen.h"

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

void save_window_picture(TWINDOW &window, const std::string &path)
{
    koz::Screen &screen = koz::Screen::get();
    // Flushes outstanding paints first; otherwise the framebuffer could still hold what was there
    // before the window was drawn.
    screen.paint_pending();
    // Clipping to the screen keeps the pixel reads inside the framebuffer, so a window that hangs
    // over an edge gives a smaller picture.
    koz::Rect r = koz::intersect(window.screen_outer_rect(), { 0, 0, screen.width(), screen.height() });
    koz::Bitmap out(r.w, r.h, 32);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            out.set_pixel(x, y, screen.framebuffer().pixel(r.x + x, r.y + y));
    koz::write_png(out, path);
}

// Runs a chooser: on the headless screen its steps drive it (a picture of
// it is taken first); with a display a person uses it, and it is cancelled
// after KOZ_TOUR_SECONDS (3 by default) if they do not.
struct ChooserRun {
    Tour &tour;
    std::string picture;
    std::vector<std::function<void(TWINDOW &)>> steps;
    // 0 means the picture is still to be taken, and n means steps[n - 1] is due. With two steps
    // the hook acts at 0, 1 and 2 and declines at 3.
    std::size_t next { 0 };
    // Stays -1 when no ticker was added, which is how end() knows there is nothing to remove.
    int ticker { -1 };

    // Call this before opening the chooser. The idle hook captures this object, so it must stay
    // where it is until end() has run.
    void begin()
    {
        koz::Screen &screen = koz::Screen::get();
        if (!screen.backend().has_display()) {
            // Each call does one action and returns true. It returns false when no modal window is
            // open or the steps are used up.
            screen.idle_hook = [this] {
                TWINDOW *w = koz::Screen::get().modal();
                if (!w || next > steps.size())
                    return false;
                if (next == 0) {
                    save_window_picture(*w, picture);
                } else {
                    steps[next - 1](*w);
                }
                ++next;
                return true;
            };
            return;
        }
        const char *seconds = std::getenv("KOZ_TOUR_SECONDS");
        // A value that is not a number makes atol return 0, so the chooser is closed at the first
        // tick.
        std::uint32_t until = koz::milliseconds_since_start() + static_cast<std::uint32_t>((seconds ? std::atol(seconds) : 3) * 1000);
        tour.say("  (use it, or it closes by itself in a few seconds)");
        ticker = screen.add_ticker([until] {
            // The signed difference survives a wrap of the 32-bit counter: with until at 5 and the
            // clock at 0xFFFFFFFB it is 10, so 10 ms remain.
            if (static_cast<std::int32_t>(until - koz::milliseconds_since_start()) <= 0)
                if (TWINDOW *w = koz::Screen::get().modal())
                    w->end_modal_loop(2);
        });
    }
    void end()
    {
        // The hook holds a pointer to this object and must be cleared before the object goes out
        // of scope.
        koz::Screen::get().idle_hook = nullptr;
        if (ticker >= 0)
            koz::Screen::get().remove_ticker(ticker);
    }
};

// Clicks the centre of r, which is relative to the client area: a 10-wide area at x 20 is hit at
// client x 25.
void click_at(TWINDOW &w, const koz::Rect &r)
{
    koz::Rect c = w.screen_client_rect();
    // The cast is unchecked and holds only on the headless screen. The steps that come here are
    // run by the hook that begin() installs when there is no display.
    auto &backend = static_cast<koz::HeadlessBackend &>(koz::Screen::get().backend());
    int x = c.x + r.x + r.w / 2;
    int y = c.y + r.y + r.h / 2;
    backend.push({ koz::EventType::mouse_move, x, y });
    backend.push({ koz::EventType::button_down, x, y });
    backend.push({ koz::EventType::button_up, x, y });
}

void press_key(int key)
{
    auto &backend = static_cast<koz::HeadlessBackend &>(koz::Screen::get().backend());
    koz::Event e;
    e.type = koz::EventType::key_down;
    e.key = key;
    backend.push(e);
    e.type = koz::EventType::key_up;
    backend.push(e);
}

} // namespace

void tour_editing(Tour &tour)
{
    koz::Screen &screen = koz::Screen::get();
    TRECTANGLE client(30, 30, 300, 200);
    // Declared before its controls and so destroyed after them, which keeps their parent pointer
    // valid for their whole life.
    TDIALOG dialog(nullptr, client, 1, "Edit boxes and combo boxes", 0, 1);
    TEDITBOX name(&dialog, 10, 10, 140, 20, "A one-line box", 1);
    TEDITBOX size(&dialog, 10, 40, 140, 20, "", 2);
    TEDITBOX secret(&dialog, 10, 70, 140, 20, "password", 3);
    TEDITBOX notes(&dialog, 160, 10, 130, 80, "Many lines\r\nof text that\r\nscroll to keep\r\nthe caret in\r\nview", 4);
    TCOMBOBOX colours(&dialog, 10, 110, 140, 90, 5);
    TCOMBOBOX fonts(&dialog, 160, 110, 130, 90, 6);
    for (TEDITBOX *b : { &name, &size, &secret, &notes }) {
        b->ENABLEBORDER();
        b->ENABLEHORIZONTALSCROLL();
    }
    size.ENABLESPINBUTTON();
    secret.ENABLEPASSWORD();
    notes.ENABLEMULTIPLELINES();
    notes.ENABLEVERTICALSCROLL();
    notes.ENABLERETURNKEY();
    colours.DROPDOWNLIST();
    fonts.EDITDROPDOWNLIST();
    for (TCOMBOBOX *c : { &colours, &fonts }) {
        c->ENABLEBORDER();
        c->ENABLEVERTICALSCROLLING();
    }
    for (const char *t : { "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow" })
        colours.ADDITEM(t);
    for (const char *t : { "Arial", "Courier New", "Times New Roman" })
        fonts.ADDITEM(t);
    colours.SETSELECTION(2);
    fonts.SETSELECTION(0);
    for (TCONTROL *c : std::initializer_list<TCONTROL *> { &name, &size, &secret, &notes, &colours, &fonts }) {
        c->CREATE();
        c->SHOW();
    }
    // At 72 points to the inch, 36 points are half an inch, or 1.27 cm.
    size.SETPOINTS(36, MEASUREMENTCENTIMETERS);
    size.SPIN(7.2, 0, 720);
    dialog.SHOW();
    name.SETFOCUS();
    // The list is opened before the screen runs to idle, so that it is painted by the time the
    // framebuffer is written out.
    colours.open_list();
    screen.run_until_idle();
    tour.say("A value box holding 36 points in centimetres shows \"%s\"; the password box shows %zu stars", size.text().c_str(),
        secret.text().size());
    std::string file = tour.output_dir() + "/editing.png";
    tour.check(koz::write_png(screen.framebuffer(), file), "edit and combo boxes written as PNG");
    tour.say("Wrote the edit and combo boxes (the colour list open) to %s", file.c_str());
    colours.close_list(false);

    // The clipboard: what one owner puts there, another reads.
    int owner = 0;
    koz::set_clipboard_text(&name, "Caf\xE9 au lait");
    // The address of a local int serves only as an identity different from the one that set the
    // text.
    std::optional<std::string> back = koz::clipboard_text_of(&owner);
    tour.check(back && *back == "Caf\xE9 au lait", "clipboard text read back");
    tour.say("The clipboard (%s) gave back \"%s\"", screen.backend().has_display() ? "the display's" : "the process's own",
        back ? koz::cp1252_to_utf8(*back).c_str() : "");

    // The colour chooser: the basic colour in the second row, fifth column.
    std::array<std::uint32_t, 16> custom {};
    custom.fill(0xFFFFFF);
    ChooserRun colour_run { tour, tour.output_dir() + "/color_chooser.png", {} };
    // Swatch 12 counts from 0 in rows of eight: 12 = 8 + 4, the second row's fifth. Key 13 is
    // Enter.
    colour_run.steps = { [](TWINDOW &w) { click_at(w, koz::color_chooser::basic_swatch(12)); }, [](TWINDOW &) { press_key(13); } };
    tour.say("The colour chooser:");
    colour_run.begin();
    koz::ColorChooserRequest colour_request;
    colour_request.owner = &dialog;
    colour_request.custom = &custom;
    std::optional<std::uint32_t> chosen = koz::choose_color(colour_request);
    colour_run.end();
    // Red sits in the lowest byte, then green, then blue: 0x0000C0 would print as red 192, green
    // 0, blue 0.
    if (chosen)
        tour.say("  chosen: red %u, green %u, blue %u", *chosen & 0xFF, (*chosen >> 8) & 0xFF, (*chosen >> 16) & 0xFF);
    else
        tour.say("  cancelled");

    // The file chooser, opening in the current folder.
    ChooserRun file_run { tour, tour.output_dir() + "/file_chooser.png", {} };
    // Key 27 is Escape, so the headless run is meant to end as cancelled.
    file_run.steps = { [](TWINDOW &) { press_key(27); } };
    tour.say("The file chooser:");
    file_run.begin();
    koz::FileChooserRequest file_request;
    file_request.owner = &dialog;
    file_request.filters = { { "All files (*.*)", "*.*" }, { "Text files (*.TXT)", "*.TXT" } };
    std::optional<koz::FileChooserResult> picked = koz::choose_file(file_request);
    file_run.end();
    tour.say("  %s", picked ? picked->path.c_str() : "cancelled");
    // Only the headless hook takes the chooser pictures, so nothing is announced when there is a
    // display.
    if (!screen.backend().has_display())
        tour.say("Wrote both choosers to %s", tour.output_dir().c_str());
}
