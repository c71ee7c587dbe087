/*
 * Shows a dialog with painted figures, a group frame, a text element and a child window, then
 * checks one pixel and writes the screen as a picture. It also sends a small picture through its
 * BMP form and back. Painting happens while the screen runs its events, so the framebuffer is read
 * only after run_until_idle. With a display, the dialog stays up for a limited time before the
 * paint handler is detached.
 */
#include "tour.h"

#include <kozsys1.h>

#include "kozsys1/draw/png_io.h"
#include "kozsys1/window/screen.h"

#include <cstdlib>
#include <string>

namespace {

// Draws a few figures in the window's client area whenever it paints.
struct Figures : TPAINTEVENTHANDLER {
    TBOOLEAN PAINT(TRECTANGLE &, TWINDOW *window) override
    {
        const unsigned short dotted[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
        const unsigned short checker[8] = { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA };
        TBRUSH brush(window);
        brush.SETCOLOR(TRGB(255, 255, 0));
        // This ellipse spans 10 to 70 across and 10 to 50 down, so its centre is (40, 30), the
        // point tour_windows samples for yellow.
        brush.ELLIPSE(10L, 10L, 70L, 50L, nullptr);
        brush.SETCOLOR(TRGB(0, 0, 128));
        brush.RECTANGLE(80L, 10L, 140L, 50L, checker);
        TPEN pen(window);
        pen.PENSIZE(3);
        pen.SETCOLOR(TRGB(128, 0, 0));
        pen.MOVETO(10, 60);
        pen.LINETO(140, 90);
        pen.PENSIZE(1);
        pen.SETCOLOR(TRGB(0, 0, 0));
        pen.RECTANGLE(5L, 5L, 145L, 95L, dotted);
        TTEXT text(window);
        TFONT font("Arial", 10, 1);
        text.SETFONT(font);
        TRECTANGLE area(150, 10, 110, 90);
        text.DRAWINTO("Text is wrapped into a rectangle, word by word.", area, TEXTCENTER, 0);
        return 1;
    }
};

} // namespace

void tour_windows(Tour &tour)
{
    koz::Screen &screen = koz::Screen::get();
    tour.say("The screen is %d x %d pixels, shown by the %s backend", screen.width(), screen.height(), screen.backend().name());
    TRECTANGLE client(40, 40, 270, 160);
    TDIALOG dialog(nullptr, client, 1, "Tour of the window system", 0, 1);
    Figures figures;
    // Set before SHOW, so the first paint already includes the figures.
    dialog.SETPAINTEVENTHANDLER(&figures);
    TRECTANGLE frame(8, 108, 254, 44);
    // The elements are created with new and handed to the dialog; this function does not delete
    // them.
    auto *group = new TELEMENTRECTANGLE(frame);
    group->OUTLINEONLY();
    group->SETCOLOR(TRGB(128, 128, 128));
    dialog.ADDELEMENT(group);
    TFONT font("MS Sans Serif", 8, 0);
    dialog.ADDELEMENT(new TELEMENTTEXT("A text element in a grey frame", TPOINT(16, 122), &font, TEXTLEFT, TEXTTOP));
    dialog.SHOW();
    TWINDOW child(&dialog, WINDOWCHILD);
    child.ENABLEBORDER();
    child.CREATE();
    child.SETPOSITION(200, 112, 56, 36, 0);
    child.BACKCOLOR(TRGB(0, 128, 0));
    child.SHOW();
    // Lets the queued painting finish; without it the pixel test and the PNG could see an
    // unpainted dialog.
    screen.run_until_idle();

    TFONTSTATUS status(font);
    tour.say(
        "\"MS Sans Serif\" 8 points: line height %ld, \"Tour\" is %ld pixels wide", status.LINEHEIGHT(), status.STRINGWIDTH("Tour", 4));
    koz::Rect c = dialog.screen_client_rect();
    std::uint32_t yellow = screen.framebuffer().pixel(c.x + 40, c.y + 30);
    tour.check(yellow == koz::rgb(255, 255, 0), "the ellipse is filled yellow");

    std::string file = tour.output_dir() + "/windows.png";
    const bool written = koz::write_png(screen.framebuffer(), file);
    tour.check(written, "screen written as PNG");
    if (written)
        tour.say("Wrote the screen to %s", file.c_str());

    // A picture round trip through its memory-block (BMP) form.
    TPOINT size(33, 17);
    TPICTURE picture(size, PICTURE256COLORS);
    {
        // The inner block ends the brush's life before the picture is read out.
        TBRUSH brush(&picture);
        brush.SETCOLOR(TRGB(255, 0, 0));
        brush.ELLIPSE(0L, 0L, 33L, 17L, nullptr);
    }
    TMEMBLOCK bmp;
    picture.GETPICTURE(bmp, PICTUREPACKED);
    TPICTURE back;
    tour.check(back.SETPICTURE(bmp, 1) && back.GETWIDTH() == 33, "BMP round trip");
    tour.say("A 33 x 17 picture of 8 bits is a BMP of %ld bytes with a %ld-colour palette", bmp.GETMEMLENGTH(),
        back.GETPALETTE() ? back.GETPALETTE()->GETNUMCOLORS() : 0L);

    if (screen.backend().has_display()) {
        const char *seconds = std::getenv("KOZ_TOUR_SECONDS");
        long wait = seconds ? std::atol(seconds) : 3;
        tour.say("Showing the dialog for %ld seconds (close it to go on)", wait);
        std::uint32_t until = koz::milliseconds_since_start() + static_cast<std::uint32_t>(wait * 1000);
        // The signed difference stays right when the millisecond counter wraps. The loop ends at
        // the deadline or as soon as YIELDS returns zero, and a wait of 0 skips it.
        while (static_cast<std::int32_t>(until - koz::milliseconds_since_start()) > 0 && dialog.YIELDS(1))
            screen.pump(50);
    }
    // figures was declared after dialog and is destroyed first, so the dialog must let go of it
    // here or it would be left with a dangling pointer.
    dialog.SETPAINTEVENTHANDLER(nullptr);
}
