/*
 * Shows a split window holding a folder list and an icon list, a rolodex, and a chain of tracking
 * rectangles, then writes the screen as a PNG. The mouse is played by calling the handlers
 * directly, with run_until_idle in between to let the windows catch up. LayoutEditor connects a
 * plain window to the rectangles: painting and mouse events arrive there and are passed to the
 * head of the chain. The helpers before the main function supply the folder block, the icon strips
 * and the card labels.
 */
#include "tour.h"

#include <kozsys2.h>

#include "kozsys1/draw/png_io.h"
#include "kozsys1/platform/clock.h"
#include "kozsys1/window/screen.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// A layout editor: the window hands its paint and mouse events to the
// chain of tracking rectangles.
struct LayoutEditor : TPAINTEVENTHANDLER, TMOUSEEVENTHANDLER {
    // Must be set before the first paint, since PAINT draws into this window and ignores the one
    // it is passed.
    TWINDOW *window { nullptr };
    // The first rectangle; the others are reached through next. PAINT accepts an empty chain, but
    // the mouse methods need a head.
    std::unique_ptr<TTRACKINGRECT> head;
    std::unique_ptr<TTRACKINGGUIDELINE> guides;
    TBOOLEAN PAINT(TRECTANGLE &area, TWINDOW *) override
    {
        // The application draws its guidelines itself.
        TPEN pen(window);
        pen.SETCOLOR(TRGB(0, 0, 255));
        for (TTRACKINGGUIDELINE *g = guides.get(); g; g = g->next) {
            if (g->type == GUIDELINEHORIZONTAL) {
                pen.MOVETO(0, g->position);
                pen.LINETO(window->client_width(), g->position);
            } else {
                pen.MOVETO(g->position, 0);
                pen.LINETO(g->position, window->client_height());
            }
        }
        // Painted after the guidelines, so the rectangles lie on top of them.
        if (head)
            head->PAINT(area);
        return 1;
    }
    TBOOLEAN BUTTONDOWN(TPOINT p) override
    {
        head->BUTTONDOWN(p, guides.get());
        return 1;
    }
    TBOOLEAN MOVETO(TPOINT p) override
    {
        head->MOVETO(p, guides.get(), TPOINT(0, 0), 0, 0);
        return 1;
    }
    TBOOLEAN BUTTONUP(TPOINT p) override
    {
        head->BUTTONUP(p);
        return 1;
    }
};

// A folder tree: All holds Letters (1: Old 3) and Bills (2).
TMEMBLOCK sample_tree()
{
    TMEMBLOCK b;
    // Appends one folder: id, name, number of subfolders, their ids, and a closing 0. Letters
    // becomes 1, "Letters", 1, 3, 0.
    auto record = [&](long id, const char *name, std::initializer_list<long> subs) {
        b.APPENDNUMBER(id, MEMLONG);
        b.APPENDNSTRING(name, 1);
        b.APPENDNUMBER(static_cast<long>(subs.size()), MEMLONG);
        for (long s : subs)
            b.APPENDNUMBER(s, MEMLONG);
        b.APPENDNUMBER(0, MEMLONG);
    };
    // Every folder is written before the one that lists it: 3 before 1, then 2 and 1 before 0.
    record(3, "Old", {});
    record(2, "Bills", {});
    record(1, "Letters", { 3 });
    record(0, "All", { 2, 1 });
    return b;
}

// Four 16 x 16 images: a closed folder and its mask, an open folder and
// its mask.
TPICTURE *folder_icons()
{
    // Four cells of 16 pixels side by side. Each mask repeats the shape of its image one cell
    // further on, in black: the closed folder spans x = 1 to 15, its mask 17 to 31.
    TPOINT size(64, 16);
    auto *strip = new TPICTURE(size, PICTURE32BITS);
    TBRUSH brush(strip);
    // The whole strip is made white first, so the mask cells are white wherever no shape is drawn.
    brush.SETCOLOR(TRGB(255, 255, 255));
    brush.RECTANGLE(0L, 0L, 64L, 16L, nullptr);
    brush.SETCOLOR(TRGB(192, 160, 0));
    brush.RECTANGLE(1L, 4L, 15L, 14L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 0));
    brush.RECTANGLE(17L, 4L, 31L, 14L, nullptr);
    brush.SETCOLOR(TRGB(255, 224, 64));
    brush.RECTANGLE(33L, 2L, 47L, 14L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 0));
    brush.RECTANGLE(49L, 2L, 63L, 14L, nullptr);
    return strip;
}

// Two types, each an icon and its mask, 12 x 12.
TPICTURE *type_icons()
{
    // Four cells of 12 pixels: a blue rectangle and its mask, then a red ellipse and its mask.
    // Each mask is its image shifted by 12, for example 1 to 11 and 13 to 23.
    TPOINT size(48, 12);
    auto *strip = new TPICTURE(size, PICTURE32BITS);
    TBRUSH brush(strip);
    brush.SETCOLOR(TRGB(255, 255, 255));
    brush.RECTANGLE(0L, 0L, 48L, 12L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 200));
    brush.RECTANGLE(1L, 2L, 11L, 10L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 0));
    brush.RECTANGLE(13L, 2L, 23L, 10L, nullptr);
    brush.SETCOLOR(TRGB(200, 0, 0));
    brush.ELLIPSE(25L, 1L, 35L, 11L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 0));
    brush.ELLIPSE(37L, 1L, 47L, 11L, nullptr);
    return strip;
}

void label(TWINDOW *window, const char *text, long x, long y)
{
    TFONT font("Arial", 8, 0);
    window->ADDELEMENT(new TELEMENTTEXT(text, TPOINT(x, y), &font, TEXTLEFT, TEXTTOP));
}

} // namespace

void tour_custom_windows(Tour &tour)
{
    koz::Screen &screen = koz::Screen::get();
    TRECTANGLE client(20, 20, 620, 300);
    TDIALOG dialog(nullptr, client, 1, "Custom windows", 0, 1);
    dialog.SHOW();

    // A split window of two panes side by side: a folder list on the left,
    // an icon list on the right.
    TSPLITWINDOW split(&dialog, 10, 10, 300, 280, 2, SPLITSIDEBYSIDE);
    split.SETSPLITPOSITION(0, 140);
    TWINDOW *left = split.GETPAGEWINDOW(0);
    TWINDOW *right = split.GETPAGEWINDOW(1);
    TRECTANGLE pane;
    left->GETCLIENTPOSITION(&pane);
    TFOLDERLISTBOX folders(left, pane, folder_icons());
    folders.SHOW();
    TMEMBLOCK tree = sample_tree();
    tour.check(folders.SETFOLDERS(tree) == 1, "the folder list takes the tree");
    folders.DRAWENTRIES(1);
    folders.EXPANDFOLDER(1, 1);
    folders.SETFOLDERSELECTION(3);
    TMEMBLOCK broken;
    broken.DUPLICATE(tree);
    // Cuts two bytes off the copy, which breaks the closing number of the last record, All. The
    // good tree itself stays whole, as only the duplicate is shortened.
    broken.SETMEMLENGTH(broken.GETMEMLENGTH() - 2);
    tour.check(folders.SETFOLDERS(broken) == 0, "a damaged folder block is refused");
    tour.say("Folder list: %ld lines shown, folder 3 selected; a damaged block was refused and nothing changed", folders.NUMBEROFFOLDERS());
    right->GETCLIENTPOSITION(&pane);
    TMEMBLOCK types;
    types.APPENDNSTRING("Letter", 1);
    types.APPENDNSTRING("Memo", 1);
    TICONLISTBOX icons(right, pane, types, type_icons(), nullptr);
    icons.SHOW();
    icons.ADDITEM("Letter", "To the bank", 1);
    icons.ADDITEM("Memo", "Meeting", 2);
    icons.ADDITEM("Letter", "Thanks", 3);
    // The type is written in lower case here although the item was added as "Memo".
    icons.SETENTRYSELECTION("memo", 2);
    tour.say("Icon list: %ld items, the memo selected", icons.NUMBEROFENTRIES());
    screen.run_until_idle();
    // The bar is dragged 30 pixels to the right, as the mouse would.
    TMOUSEEVENTHANDLER *bar = split.mouse_handler();
    // Pressed at 141, one pixel beside the bar's position of 140, and released at 170. The check
    // below expects the bar at 170, where the mouse is, and not at 140 + 29 = 169.
    bar->BUTTONDOWN(TPOINT(141, 50));
    bar->MOVETO(TPOINT(170, 50));
    bar->BUTTONUP(TPOINT(170, 50));
    screen.run_until_idle();
    // The lists follow their panes.
    left->GETCLIENTPOSITION(&pane);
    // The pane is measured again after the drag because its width has changed. The position is 0,
    // 0 since the list is a child of the pane's window.
    folders.SETPOSITION(0, 0, pane.width, pane.height, 1);
    right->GETCLIENTPOSITION(&pane);
    icons.SETPOSITION(0, 0, pane.width, pane.height, 1);
    screen.run_until_idle();
    tour.say("Split window: the bar dragged from 140 to %ld; %ld panes", split.GETSPLITPOSITION(0), split.NUMBEROFPAGES());
    tour.check(split.GETSPLITPOSITION(0) == 170, "the split bar follows the mouse");

    // A rolodex of three cards, the second one chosen by a click on its tab.
    TROLODEX rolodex(&dialog, 320, 10, 140, 280, 3);
    // Pages count from 0, while the labels and the printed text count from 1.
    for (long i = 0; i < 3; ++i) {
        std::string text = "Card " + std::to_string(i + 1);
        label(rolodex.GETPAGEWINDOW(i), text.c_str(), 8, 8);
    }
    screen.run_until_idle();
    // The rolodex is 140 wide and 280 high, so this point is close to its right edge and at half
    // its height, on the middle one of three tabs.
    rolodex.mouse_handler()->BUTTONDOWN(TPOINT(134, 140));
    screen.run_until_idle();
    tour.say("Rolodex: a click on the second tab shows card %ld of %ld", rolodex.CURRENTPAGE() + 1, rolodex.NUMBEROFPAGES());
    tour.check(rolodex.CURRENTPAGE() == 1, "a tab click chooses its card");

    // Tracking rectangles in a window of their own, with a guideline.
    TWINDOW board(&dialog, WINDOWCHILD);
    board.ENABLEBORDER();
    board.CREATE();
    board.SETPOSITION(470, 10, 140, 280, 0);
    board.SHOW();
    LayoutEditor editor;
    editor.window = &board;
    board.SETPAINTEVENTHANDLER(&editor);
    board.SETMOUSEEVENTHANDLER(&editor);
    TTRACKINGRECT *last = nullptr;
    const TRECTANGLE places[4] = { { 10, 20, 50, 30 }, { 70, 20, 50, 30 }, { 20, 70, 50, 30 }, { 75, 120, 50, 30 } };
    for (TRECTANGLE r : places) {
        auto *rect = new TTRACKINGRECT(&board, r);
        // Appending at the tail keeps the chain in the order of places, which the later steps rely
        // on: head->next is the locked rectangle and head->next->next the third.
        if (last)
            last->next = rect;
        else
            editor.head.reset(rect);
        last = rect;
    }
    editor.guides = std::make_unique<TTRACKINGGUIDELINE>(GUIDELINEHORIZONTAL, 200, 6);
    board.INVALIDATE(1);
    screen.run_until_idle();
    editor.head->SELECTALL(1);
    // Locked before the alignment, so this one keeps its left edge at 70 while the third and
    // fourth move from 20 and 75 to 10.
    editor.head->next->LOCK(1);
    editor.head->ALIGNSELECTEDLEFTS();
    tour.say("Tracking rectangles: three selected ones aligned on the left edge, a locked one kept its place");
    // Dragged down by 98 pixels: the third one's bottom comes to 198,
    // within reach of the guideline at 200, and snaps onto it.
    editor.BUTTONDOWN(TPOINT(30, 30));
    // The press at 30, 30 lies in the first rectangle, and the other selected ones move along. The
    // third one's top goes from 70 to 168, and the snap adds 2, giving 170; with its height of 30
    // that makes 200.
    editor.MOVETO(TPOINT(30, 128));
    editor.BUTTONUP(TPOINT(30, 128));
    screen.run_until_idle();
    const TRECTANGLE &third = editor.head->next->next->rectangle();
    tour.say("Dragged down together, the third now lies at %d,%d, its bottom on the guideline at 200", third.left, third.top);
    tour.check(third.top + third.height == 200, "a moved rectangle's bottom snaps to the guideline");

    std::string file = tour.output_dir() + "/custom_windows.png";
    tour.check(koz::write_png(screen.framebuffer(), file), "screen written as PNG");
    tour.say("The custom windows are pictured in %s", file.c_str());

    if (screen.backend().has_display()) {
        const char *seconds = std::getenv("KOZ_TOUR_SECONDS");
        long wait = seconds ? std::atol(seconds) : 3;
        tour.say("Showing the custom windows for %ld seconds (close the window to go on)", wait);
        std::uint32_t until = koz::milliseconds_since_start() + static_cast<std::uint32_t>(wait * 1000);
        // The signed difference tolerates a wrap of the 32-bit clock. A wait of 3 gives 3000
        // milliseconds, and YIELDS returning 0 ends the loop early.
        while (static_cast<std::int32_t>(until - koz::milliseconds_since_start()) > 0 && dialog.YIELDS(1))
            screen.pump(50);
    }
    // The editor was declared after the board and is destroyed before it, so the board must not
    // keep pointers to it.
    board.SETPAINTEVENTHANDLER(nullptr);
    board.SETMOUSEEVENTHANDLER(nullptr);
}
