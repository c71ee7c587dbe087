// The tour's dialogs: an auto-layout dialog of every item kind, a progress
// dialog, a message box, a file dialog, the palette editor and the
// clipboard. Without a display each dialog is photographed and answered by
// the tour itself; with one, the user answers it.
#include "tour.h"

#include <kozsys2.h>

#include "kozsys1/controls/combo_box.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/draw/png_io.h"
#include "kozsys1/window/message_box_window.h"
#include "kozsys1/window/screen.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// Lets string literals go to framework calls that take a plain char *. Writing through the result
// would be undefined behaviour.
char *text(const char *s) { return const_cast<char *>(s); }

// Decides by the backend's name whether the tour has to answer its dialogs itself.
bool headless() { return std::strcmp(koz::Screen::get().backend().name(), "headless") == 0; }

// Headless, the next modal window is written as PNG and ended with id.
class Photographer {
public:
    // To be created just before the modal call it should answer. With a display it installs
    // nothing, so the user's answer counts.
    Photographer(Tour &tour, std::string name, long id)
        : m_tour(tour)
        , m_name(std::move(name))
        , m_id(id)
    {
        if (!headless())
            return;
        // The hook keeps a pointer to this object. Copying is therefore deleted, and the
        // destructor takes the hook out before the object is gone.
        koz::Screen::get().idle_hook = [this] {
            TWINDOW *modal = koz::Screen::get().modal();
            // Without a modal window there is nothing to answer yet. Once one has been answered,
            // further idle calls leave later windows alone.
            if (!modal || m_done)
                return false;
            m_done = true;
            std::string file = m_tour.output_dir() + "/" + m_name + ".png";
            if (koz::write_png(koz::Screen::get().framebuffer(), file))
                m_tour.say("Wrote the screen to %s", file.c_str());
            else
                m_tour.check(false, "screen written as PNG");
            // The id given to the constructor ends the modal loop; for the auto-layout dialog that
            // is the 1 checked after MODALLOOP.
            modal->end_modal_loop(m_id);
            return true;
        };
    }
    // Clears the screen's single hook and does not bring back an earlier one, so the lifetimes of
    // two photographers must not overlap.
    ~Photographer() { koz::Screen::get().idle_hook = nullptr; }
    Photographer(const Photographer &) = delete;
    Photographer &operator=(const Photographer &) = delete;

private:
    Tour &m_tour;
    std::string m_name;
    long m_id;
    bool m_done { false };
};

void every_item_kind(Tour &tour)
{
    TFONT font("MS Sans Serif", 8, 0);
    TAUTODIALOG dialog(nullptr, 300, text("Print the Story"), font, 1);
    dialog.ADDICON(AUTOICONQUESTION);
    dialog.ADDCOMMENT(text("Every kind of item of an auto-layout dialog: comments that wrap at word ends, groups, "
                           "buttons and labelled controls aligned to their widest label."));
    // From here items go into the column chosen last: Paper into column 0, Options into column 1.
    // Going back to one column puts the labelled fields beneath both groups.
    dialog.NUMBEROFCOLUMNS(2);
    dialog.COLUMN(0, -1, 0);
    dialog.BEGINGROUP(text("Paper"));
    dialog.BEGINBUTTONGROUP();
    dialog.ADDRADIOBUTTON(text("Letter"), 10)->set_state(1);
    dialog.ADDRADIOBUTTON(text("A4"), 11);
    dialog.ENDBUTTONGROUP();
    dialog.COLUMN(1, -1, 0);
    dialog.BEGINGROUP(text("Options"));
    dialog.ADDCHECKBOX(text("Headers"), 20)->set_state(1);
    dialog.ADD3STATE(text("Footers"), 21)->set_state(2);
    dialog.NUMBEROFCOLUMNS(1);
    // This pointer and the two below are kept to read the fields after MODALLOOP has returned,
    // while the dialog object still exists.
    TEDITBOX *name = dialog.ADDEDITBOX(text("Title:"), text("A Tale of Two Cities"), 1, 30);
    dialog.ADDPASSWORDBOX(text("Password:"), text("secret"), 31);
    TEDITBOX *copies = dialog.ADDVALUEBOX(text("Copies:"), 2.0, MEASUREMENTNONE, 32);
    TCOMBOBOX *printer = dialog.ADDSTATICCOMBOBOX(text("Printer:"), 3, 33);
    printer->ADDITEM("Laser");
    printer->ADDITEM("Ink jet");
    printer->SETSELECTION(0);
    dialog.ADDOKCANCEL(0xFFFF, 0xFFFF, text("Print"));
    Photographer photo(tour, "dialogs-auto-layout", 1);
    long answer = dialog.MODALLOOP();
    tour.say("The dialog ended with %ld: title \"%s\", %.0f copies, printer %d", answer, name->text().c_str(), copies->value(),
        printer->GETSELECTION());
    // With a display the user may just as well cancel, so the answer is only tested when headless.
    tour.check(answer == 1 || !headless(), "the auto-layout dialog ended with its default button");
}

void progress(Tour &tour)
{
    TRGB blue(0, 0, 128);
    TPROGRESSDIALOG dialog(nullptr, 220, text("Copying"), text("Copying the story"), blue);
    // Steps of 5 give 21 updates from 0 to 100. A cancellation is noticed before the next update.
    for (int i = 0; i <= 100 && !dialog.HASBEENCANCELED(); i += 5) {
        // SETPERCENT is given a fraction, not a percentage: step 50 is passed as 0.5.
        dialog.SETPERCENT(static_cast<float>(i) / 100.0F);
        // No modal loop runs here for a Photographer to end, so the picture is taken directly,
        // halfway through.
        if (i == 50 && headless()) {
            std::string file = tour.output_dir() + "/dialogs-progress.png";
            if (koz::write_png(koz::Screen::get().framebuffer(), file))
                tour.say("Wrote the screen to %s", file.c_str());
        }
    }
    tour.say("The progress dialog went to 100%%%s", dialog.HASBEENCANCELED() ? " (cancelled)" : "");
}

void message_and_file(Tour &tour)
{
    // The framework's own message box window is used for this one question only; the previous
    // handler is put back right after it.
    koz::MessageBoxHandler before = koz::set_message_box_handler(koz::run_message_box_window);
    {
        // The inner block ends this photographer, and with it its hook, before the file dialog
        // gets its own.
        Photographer photo(tour, "dialogs-message", 0);
        TMESSAGEDIALOG message(nullptr);
        TMESSAGEDIALOGRESPONSE answer = message.QUESTION(text("Save the changes to the story?"), text("Editor"), MESSAGEYESNOCANCEL);
        tour.say("The message box was answered with %d (0 Cancel, 1 OK, 2 Yes, 3 No)", answer);
    }
    koz::set_message_box_handler(before);

    Photographer photo(tour, "dialogs-file", 2);
    TFILEDIALOG files(nullptr, 0);
    // Goes in as the file pattern and is printed as the chosen file when OPENFILE reports success.
    char name[32] = "*.txt";
    TDISK disk;
    TPATH path;
    auto *filters = new TFILEFILTER(text("Text Files (*.txt)"), text("*.txt"));
    filters->APPEND(new TFILEFILTER(text("All Files (*.*)"), text("*.*")));
    short index = 1;
    TBOOLEAN chosen = files.OPENFILE(name, &path, &disk, text("Open a Story"), filters, &index);
    // The filters are passed by pointer, so they have to live until OPENFILE has returned.
    delete filters;
    // Both formats contain exactly one %s, so the same argument list fits either.
    tour.say(chosen ? "The file dialog chose %s" : "The file dialog was cancelled%s", chosen ? name : "");
}

void palette_and_clipboard(Tour &tour)
{
    TPALETTE palette;
    std::vector<std::uint32_t> colours(256);
    // Red rises as blue falls with green fixed: entry 0 is 0, 128, 255 and entry 255 is 255, 128,
    // 0.
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] = koz::rgb(i, 128, 255 - i);
    palette.set_colours(colours);
    {
        Photographer photo(tour, "dialogs-palette-editor", 1);
        TCOLORDIALOG dialog(nullptr);
        TBOOLEAN changed = dialog.GETPALETTE(&palette, nullptr);
        tour.say(
            "The palette editor %s; the palette has %ld entries", changed ? "was left with OK" : "was cancelled", palette.GETNUMCOLORS());
    }

    TCLIPBOARD clipboard(nullptr);
    TPOINT size(16, 16);
    TPICTURE picture(size, PICTURETRUECOLOR);
    // The largest component is 15 * 16 = 240, which still fits a byte. Pixel 5, 7 becomes 80, 112,
    // 128 and is the one compared at the end.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture.bitmap().set_pixel(x, y, koz::rgb(x * 16, y * 16, 128));
    // The steps run from left to right and stop at the first one that fails, which leaves put
    // false.
    bool put = clipboard.OPENCLIPBOARD() && clipboard.ADDTEXTTOCLIPBOARD(text("It was the best of times"))
        && clipboard.ADDPICTURETOCLIPBOARD(&picture) && clipboard.CLOSECLIPBOARD();
    // Zeroed, so that it prints as an empty string if no text is read back.
    char back[64] = {};
    TPICTURE again;
    // Reads in a second opening, into a fresh buffer and picture, so that a match can only come
    // through the clipboard.
    bool got = clipboard.OPENCLIPBOARD() && clipboard.GETTEXTFROMCLIPBOARD(back) > 0 && clipboard.GETPICTUREFROMCLIPBOARD(&again, 0) == 1;
    clipboard.CLOSECLIPBOARD();
    tour.say("The clipboard gave back \"%s\" and a %ld x %ld picture", back, again.GETWIDTH(), again.GETHEIGHT());
    tour.check(
        put && got && std::strcmp(back, "It was the best of times") == 0 && again.bitmap().pixel(5, 7) == picture.bitmap().pixel(5, 7),
        "text and picture come back from the clipboard");
}

void drawers_and_quick_controls(Tour &tour)
{
    TRECTANGLE client(0, 0, 420, 200);
    TDIALOG gallery(nullptr, client, 1, "Button drawers and quick controls", 1, 1);
    gallery.SHOW();
    TRGB white(255, 255, 255), shadow(128, 128, 128), frame(0, 0, 0), down_text(255, 255, 255), down_face(0, 0, 128),
        half_tone(192, 192, 192);
    // One drawer serves both buttons. It is declared before them because they hold its address,
    // and locals are destroyed in reverse order.
    TBUTTONDRAWERPUSH push(white, shadow, frame, down_text, down_face, half_tone, 0, TEXTCENTER);
    TBUTTON drawn(&gallery, 10, 10, 110, 28, "Drawn push", 1);
    drawn.ENABLEBUTTONDRAWER(&push);
    drawn.CREATE();
    drawn.SHOW();
    TBUTTON greyed(&gallery, 130, 10, 110, 28, "Half-tone", 2);
    greyed.ENABLEBUTTONDRAWER(&push);
    greyed.CREATE();
    // Disabled after CREATE, so that the same drawer is also shown painting a button that cannot
    // be pressed.
    greyed.DISABLECONTROL();
    greyed.SHOW();
    // Declared ahead of the two radio buttons that are given its address, so it outlives them.
    TBUTTONGROUP group;
    TRECTANGLE r1(10, 50, 120, 20), r2(10, 72, 120, 20), r3(140, 50, 120, 20), r4(140, 72, 120, 20);
    TQUICKRADIOBUTTON round(&gallery, r1, text("Round"), 3, &group, RADIOROUND);
    TQUICKRADIOBUTTON diamond(&gallery, r2, text("Diamond"), 4, &group, RADIODIAMOND);
    round.set_state(1);
    TQUICKCHECKBOX flat(&gallery, r3, text("Flat box"), 5, CHECKFLAT);
    TQUICK3STATE raised(&gallery, r4, text("Raised box"), 6, CHECKRAISED);
    flat.set_state(1);
    raised.set_state(2);
    TRECTANGLE r5(10, 100, 180, 22), r6(200, 100, 100, 22), r7(10, 130, 180, 60), r8(200, 130, 200, 22);
    TQUICKEDITBOX edit(&gallery, r5, text("Quick edit box"), 0, 7);
    TQUICKVALUEBOX value(&gallery, r6, 42.0, 8, 1.0, 0.0, 100.0);
    TQUICKLISTBOX list(&gallery, r7, 9);
    for (const char *item : { "First line", "Second line", "Third line" })
        list.ADDITEM(item);
    TQUICKSTATICCOMBOBOX combo(&gallery, r8, 10);
    combo.ADDITEM("A combo box");
    combo.SETSELECTION(0);
    // Lets pending painting finish before the framebuffer is saved.
    koz::Screen::get().run_until_idle();
    std::string file = tour.output_dir() + "/dialogs-drawers.png";
    bool written = koz::write_png(koz::Screen::get().framebuffer(), file);
    tour.check(written, "screen written as PNG");
    if (written)
        tour.say("Wrote the screen to %s", file.c_str());
    tour.say("Quick controls: the value box shows %s, the list holds %d lines", value.text().c_str(), list.GETITEMCOUNT());
}

} // namespace

// Each part keeps its windows in local variables, so they are destroyed before the next part
// begins and takes its own pictures.
void tour_dialogs(Tour &tour)
{
    drawers_and_quick_controls(tour);
    every_item_kind(tour);
    progress(tour);
    message_and_file(tour);
    palette_and_clipboard(tour);
}
