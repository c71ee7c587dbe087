/*
 * Builds a dialog of buttons, a scroll bar and two lists, plays a user on it when the screen is
 * headless, and writes the result as a PNG. The script pushes events into the headless backend,
 * and run_until_idle then works them off. Heard collects what the controls report to the dialog,
 * and Signs paints icons beside them. Both handlers are locals passed to the dialog by address, so
 * they are detached before the function returns.
 */
#include "tour.h"

#include <kozsys1.h>

#include "kozsys1/draw/png_io.h"
#include "kozsys1/window/screen.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes down what the gallery's controls tell their dialog.
struct Heard : TCONTROLEVENTHANDLER {
    std::vector<std::string> lines;
    TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code) override
    {
        lines.push_back("control " + std::to_string(id) + " code " + std::to_string(static_cast<int>(code)));
        return 1;
    }
};

// A list whose lines can be dragged to the other list of the gallery.
struct DragList : TLISTBOX {
    using TLISTBOX::TLISTBOX;
    // A member, because the drag has to outlive DRAGITEM, which only starts it.
    std::unique_ptr<TDRAG> drag;
    // The text being dragged. The TDRAG is given its address, so it must stay in place while the
    // drag lasts.
    TMEMBLOCK data;
    TCURSOR refused { 10 };
    TCURSOR accepted { 11 };
    TBOOLEAN DRAGITEM(short line) override
    {
        // The block is reused for every drag and text is appended at its end, so the previous line
        // has to go first.
        data.SETMEMLENGTH(0);
        data.APPENDNSTRING(item_text(line).c_str(), 1);
        drag = std::make_unique<TDRAG>(9001, &data, &refused, &accepted);
        return 1;
    }
    // Only the id is compared, so this does not tell which of the two lists the drag came from.
    TBOOLEAN DRAGGINGOVERITEM(short, TDRAG *d) override { return d->GETID() == 9001; }
    TBOOLEAN DRAGGING(TDRAG *d) override { return d->GETID() == 9001; }
    // Inserts the carried text at the line under the drag point. It only adds; the source list is
    // not touched here.
    void DROP(TDRAG *d) override
    {
        short line = line_at(drag_point().x, drag_point().y);
        ADDITEM(d->GETDATA()->PTR(0), line);
    }
};

// The dialog paints the four signs of the message boxes.
struct Signs : TPAINTEVENTHANDLER {
    TBOOLEAN PAINT(TRECTANGLE &, TWINDOW *window) override
    {
        TPEN tool(window);
        // The four icons stand in one row at x = 330, 370, 410 and 450.
        long x = 330;
        for (long number : { koz::icon_error, koz::icon_question, koz::icon_warning, koz::icon_information }) {
            // Loaded and destroyed within one pass, so repeated painting does not pile up icon
            // handles.
            HICON icon = koz::load_icon(number);
            koz::draw_icon(tool, x, 200, icon);
            koz::destroy_icon(icon);
            x += 40;
        }
        return 1;
    }
};

// Hands the control over to the list that owns it and returns a plain pointer of the concrete
// type, so that calls such as SETAUTOCHECKBOX stay possible. The pointer is good until the list is
// cleared.
template <typename Control> Control *add(std::vector<std::unique_ptr<TCONTROL>> &all, std::unique_ptr<Control> control)
{
    // Taken before the move, which leaves the unique_ptr empty.
    Control *c = control.get();
    all.push_back(std::move(control));
    return c;
}

} // namespace

void tour_controls(Tour &tour)
{
    koz::Screen &screen = koz::Screen::get();
    TRECTANGLE client(30, 30, 500, 250);
    TDIALOG dialog(nullptr, client, 1, "Gallery of controls", 0, 1);
    Heard heard;
    Signs signs;
    dialog.SETCONTROLEVENTHANDLER(&heard);
    dialog.SETPAINTEVENTHANDLER(&signs);
    std::vector<std::unique_ptr<TCONTROL>> all;
    TBUTTONGROUP sizes;
    auto *ok = add(all, std::make_unique<TBUTTON>(&dialog, 400, 10, 90, 26, "OK", 1));
    ok->SETDEFAULTPUSHBUTTON();
    add(all, std::make_unique<TBUTTON>(&dialog, 400, 42, 90, 26, "Cancel", 2));
    auto *off = add(all, std::make_unique<TBUTTON>(&dialog, 400, 74, 90, 26, "Disabled", 3));
    auto *bold = add(all, std::make_unique<TBUTTON>(&dialog, 10, 10, 120, 20, "Bold", 10));
    bold->SETAUTOCHECKBOX();
    auto *mixed = add(all, std::make_unique<TBUTTON>(&dialog, 10, 32, 120, 20, "Mixed", 11));
    mixed->SETAUTO3STATE();
    mixed->set_state(2);
    const char *size_names[] = { "Small", "Medium", "Large" };
    // Gives ids 20 to 22 at y = 60, 82 and 104. The order of joining the group matters: the
    // summary below reads buttons()[1] as Medium.
    for (int i = 0; i < 3; ++i) {
        auto *r
            = add(all, std::make_unique<TBUTTON>(&dialog, 10, 60 + 22 * i, 120, 20, size_names[i], static_cast<unsigned short>(20 + i)));
        r->SETAUTORADIOBUTTON();
        sizes.ADDBUTTON(r);
    }
    auto *bar = add(all, std::make_unique<TSCROLLBAR>(&dialog, 10, 140, 120, 16, 30));
    bar->ENABLEHORIZONTAL();
    bar->set_position(40);
    auto *left = add(all, std::make_unique<DragList>(&dialog, 150, 10, 110, 120, 40));
    auto *right = add(all, std::make_unique<DragList>(&dialog, 270, 10, 110, 120, 41));
    for (DragList *list : { left, right }) {
        list->ENABLEBORDER();
        list->ENABLEVERTICALSCROLLING();
    }
    for (const char *fruit : { "Apple", "Banana", "Cherry", "Damson", "Elderberry", "Fig", "Grape", "Hazelnut", "Kiwi", "Lemon" })
        left->ADDITEM(fruit);
    right->ADDITEM("Potato");
    for (auto &c : all) {
        c->CREATE();
        c->SHOW();
    }
    off->DISABLECONTROL();
    dialog.SHOW();
    screen.run_until_idle();

    // With the headless screen, a script plays the user: a check box
    // clicked, a radio button chosen with the arrows, a line typed to and
    // dragged to the other list.
    if (auto *headless = dynamic_cast<koz::HeadlessBackend *>(&screen.backend())) {
        // The script counts from the dialog's client corner and this origin is added to each
        // event. The point 15, 20 thus falls on Bold, which covers 10 to 130 across and 10 to 30
        // down.
        koz::Rect c = dialog.screen_client_rect();
        auto at = [&](int x, int y, koz::EventType type) {
            koz::Event e { type, c.x + x, c.y + y };
            headless->push(e);
        };
        auto key = [&](int code) {
            koz::Event e;
            e.type = koz::EventType::key_down;
            e.key = code;
            headless->push(e);
            e.type = koz::EventType::key_up;
            headless->push(e);
        };
        for (koz::EventType t : { koz::EventType::mouse_move, koz::EventType::button_down, koz::EventType::button_up })
            at(15, 20, t);
        for (koz::EventType t : { koz::EventType::button_down, koz::EventType::button_up })
            at(15, 70, t);
        // The click before this landed on Small, at y = 60 to 80; the arrow key moves the choice
        // on from there.
        key(koz::key_down);
        int h = left->item_height();
        // With the first line starting at y = 11, this is two pixels into the third line, Cherry.
        // The next event moves 10 pixels with the button held, then x = 300 enters the right-hand
        // list, which spans 270 to 380.
        at(170, 11 + h * 2 + 2, koz::EventType::button_down);
        at(170, 11 + h * 2 + 12, koz::EventType::mouse_move);
        at(300, 11 + h / 2, koz::EventType::mouse_move);
        at(300, 11 + h / 2, koz::EventType::button_up);
        screen.run_until_idle();
    }
    tour.say("Check box \"Bold\" is %s, three-state \"Mixed\" is %d, the radio button chosen is \"%s\"", bold->state() ? "on" : "off",
        mixed->state(), sizes.buttons()[1]->state() ? "Medium" : "another");
    char first[256];
    right->GETITEM(first, 0);
    tour.say(
        "The right-hand list has %d lines, the first \"%s\"; the left-hand one %d", right->GETITEMCOUNT(), first, left->GETITEMCOUNT());
    for (const std::string &line : heard.lines)
        tour.say("  the dialog heard %s", line.c_str());
    // Potato alone satisfies this, so the check also holds on a real display, where no script
    // drags anything.
    tour.check(right->GETITEMCOUNT() >= 1, "the lists are filled");

    std::string file = tour.output_dir() + "/controls.png";
    const bool written = koz::write_png(screen.framebuffer(), file);
    tour.check(written, "controls screen written as PNG");
    if (written)
        tour.say("Wrote the gallery to %s", file.c_str());

    if (screen.backend().has_display()) {
        const char *seconds = std::getenv("KOZ_TOUR_SECONDS");
        // Text that is not a number gives 0, and the loop below then ends at once.
        long wait = seconds ? std::atol(seconds) : 3;
        tour.say("Showing the gallery for %ld seconds (try the controls; close it to go on)", wait);
        std::uint32_t until = koz::milliseconds_since_start() + static_cast<std::uint32_t>(wait * 1000);
        // The signed difference stays right when the 32-bit clock wraps: until = 5 and a clock of
        // 4294967290 leave 11 milliseconds.
        while (static_cast<std::int32_t>(until - koz::milliseconds_since_start()) > 0 && dialog.YIELDS(1))
            screen.pump(50);
    }
    // The controls go first, while the dialog, the handlers and the radio group they refer to
    // still exist. The handlers were declared after the dialog and so are destroyed before it,
    // which is why they are detached next.
    all.clear();
    dialog.SETCONTROLEVENTHANDLER(nullptr);
    dialog.SETPAINTEVENTHANDLER(nullptr);
}
