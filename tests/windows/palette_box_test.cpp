/*
 * Tests TPALETTEBOX, a 16 by 16 grid of colour cells, by driving it with simulated mouse input and
 * reading back its selection, its palette and pixels of the screen. BoxFixture puts the box in a
 * top-level window and converts client points and cell numbers to screen points. The ramp palette
 * gives each of its first 256 entries a colour of its own, so a pixel tells which cell was drawn
 * there. The editing tests queue a ModalScript before the double click, and the script then
 * operates the colour dialog.
 */
#include "golden.h"
#include "kozsys1/controls/color_chooser.h"
#include "kozsys1/controls/color_model.h"
#include "kozsys1/picture/palette.h"
#include "kozsys1/window/test_driver.h"
#include "kozsys1/window/window.h"
#include "modal_script.h"
#include "windows/palette_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using koz::HeadlessDriver;

// A top-level window holding a palette box at (10, 10) of its client area.
struct BoxFixture {
    HeadlessDriver driver { 320, 320 };
    std::unique_ptr<TWINDOW> window;
    // Declared after its parent window, so it is destroyed before it.
    std::unique_ptr<TPALETTEBOX> box;

    explicit BoxFixture(TPALETTE *palette, TBOOLEAN border = 0)
    {
        window = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
        window->SETCLIENTPOSITION(0, 0, 290, 290, 0);
        window->CREATE();
        window->SHOW();
        // The size is far too large on purpose: the box takes only the position from this
        // rectangle.
        TRECTANGLE area(10, 10, 999, 999);
        box = std::make_unique<TPALETTEBOX>(window.get(), area, palette, border);
        box->SHOW();
        driver.run_until_idle();
    }
    // The screen point of a point in the box's client area.
    int sx(long x) const { return box->screen_client_rect().x + static_cast<int>(x); }
    int sy(long y) const { return box->screen_client_rect().y + static_cast<int>(y); }
    // Reads one pixel of a cell; the default offset 8, 8 is its middle, while an offset of 1 or 2
    // hits the selection outlines. Cell 37 is column 5 of row 2, so its middle is at 88, 40 in the
    // client area.
    std::uint32_t cell_pixel(long index, int dx = 8, int dy = 8)
    {
        return driver.pixel(sx(16 * (index % 16) + dx), sy(16 * (index / 16) + dy));
    }
};

// A palette of count entries, entry i red i and blue 255 - i.
TPALETTE ramp(long count)
{
    TPALETTE palette;
    std::vector<std::uint32_t> colours;
    // Beyond 255 the colours repeat: entry 299 has red 43 and blue 212.
    for (long i = 0; i < count; ++i)
        colours.push_back(koz::rgb(static_cast<int>(i % 256), 0, static_cast<int>(255 - i % 256)));
    palette.set_colours(colours);
    return palette;
}

TEST(PaletteBox, PalettesArePaddedWithBlackAndEntry255IsAlwaysWhite)
{
    struct Case {
        long count;
        long expected;
    };
    for (Case c : { Case { 0, 256 }, Case { 10, 256 }, Case { 256, 256 }, Case { 300, 300 } }) {
        TPALETTE palette = ramp(c.count);
        // A count of 0 passes a null palette, from which the box must still make 256 entries.
        BoxFixture f(c.count ? &palette : nullptr);
        TPALETTE *kept = f.box->PALETTE();
        ASSERT_NE(kept, nullptr);
        EXPECT_NE(kept, &palette) << "the box keeps a copy, never the caller's palette";
        EXPECT_EQ(kept->GETNUMCOLORS(), c.expected) << c.count;
        // Entry 255 of the ramp is pure red, so for 256 and 300 entries white can only come from
        // the box.
        EXPECT_EQ(kept->GETCOLOR(255).packed(), 0xFFFFFFu) << c.count;
        if (c.count < 256) {
            EXPECT_EQ(kept->GETCOLOR(c.count).packed(), 0u) << "padding is black";
        }
        if (c.count > 256) {
            EXPECT_EQ(kept->GETCOLOR(299).packed(), palette.GETCOLOR(299).packed()) << "extra entries are kept";
        }
        TMEMBLOCK block;
        ASSERT_EQ(f.box->GETPALETTE(block), 1);
        TPALETTE back;
        ASSERT_EQ(back.SETPALETTE(block), 1);
        EXPECT_EQ(back.colours(), kept->colours());
    }
}

TEST(PaletteBox, TheWindowIsOfFixedSizeWhateverTheRectangleSays)
{
    TPALETTE palette = ramp(16);
    BoxFixture plain(&palette, 0);
    // Sixteen cells of 16 pixels and one closing line make 257; a border adds one pixel on each
    // side, making 259.
    EXPECT_EQ(plain.box->GETWIDTH(), 257);
    EXPECT_EQ(plain.box->GETHEIGHT(), 257);
    EXPECT_EQ(plain.box->GETPOSITION().x, 10);
    BoxFixture bordered(&palette, 1);
    EXPECT_EQ(bordered.box->GETWIDTH(), 259);
    EXPECT_EQ(bordered.box->GETHEIGHT(), 259);
}

TEST(PaletteBox, CellsShowTheirColoursAndTheSelectionIsMarked)
{
    TPALETTE palette = ramp(256);
    BoxFixture f(&palette, 1);
    EXPECT_EQ(f.cell_pixel(17), koz::rgb(17, 0, 238));
    EXPECT_EQ(f.cell_pixel(255), koz::rgb(255, 255, 255));
    f.box->SELECT(3, 5);
    EXPECT_EQ(f.cell_pixel(4, 1, 8), koz::rgb(0, 0, 0)) << "black outline of a selected cell";
    EXPECT_EQ(f.cell_pixel(4, 2, 8), koz::rgb(255, 255, 255)) << "white outline inside it";
    EXPECT_EQ(f.cell_pixel(6, 1, 8), koz::rgb(6, 0, 249)) << "an unselected cell";
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(f.box.get()), "palette_box_selected"));

    // Neither range selects anything, and a reversed one is not swapped. Cell 4 was marked by 3..5
    // and must lose its marks; cell 7 would be marked if 10..5 were read as 5..10.
    for (auto [start, end] : { std::pair { -1L, -1L }, std::pair { 10L, 5L } }) {
        f.box->SELECT(start, end);
        f.driver.run_until_idle();
        EXPECT_EQ(f.cell_pixel(4, 1, 8), koz::rgb(4, 0, 251)) << "no marks for " << start << ".." << end;
        EXPECT_EQ(f.cell_pixel(7, 1, 8), koz::rgb(7, 0, 248)) << "no marks for " << start << ".." << end;
    }
}

TEST(PaletteBox, PressingAndDraggingSelectsARangeFromTheAnchor)
{
    TPALETTE palette = ramp(256);
    BoxFixture f(&palette);
    struct Step {
        const char *what;
        long x, y;
        long start, end;
    };
    // Column 5 of row 2 is cell 37, the anchor for the whole drag.
    f.driver.press(f.sx(16 * 5 + 3), f.sy(16 * 2 + 3));
    f.driver.run_until_idle();
    EXPECT_EQ(f.box->SELECTSTART(), 37);
    EXPECT_EQ(f.box->SELECTEND(), 37);
    // The selection runs from the lower to the higher of the anchor and the cell under the
    // pointer. Back at column 2 of row 1 that cell is 18, giving 18..37. An x limited to 257
    // counts as column 16, so in row 3 it gives 48 + 16 = 64, the first cell of the next row.
    // Below the grid the index stops at 255.
    for (Step s : {
             Step { "right along the row", 16 * 9 + 2, 16 * 2 + 2, 37, 41 },
             Step { "down two rows", 16 * 1 + 2, 16 * 4 + 2, 37, 65 },
             Step { "back past the anchor", 16 * 2 + 2, 16 * 1 + 2, 18, 37 },
             Step { "left of the window counts as x 0", -40, 16 * 2 + 2, 32, 37 },
             Step { "beyond the right edge counts as x 257", 400, 16 * 3 + 2, 37, 64 },
             Step { "below the grid", 30, 700, 37, 255 },
         }) {
        f.driver.move(f.sx(s.x), f.sy(s.y));
        f.driver.run_until_idle();
        EXPECT_EQ(f.box->SELECTSTART(), s.start) << s.what;
        EXPECT_EQ(f.box->SELECTEND(), s.end) << s.what;
    }
    f.driver.release(f.sx(30), f.sy(700));
    // This point lies in cell 0 and would give 0..37 if the drag were still active.
    f.driver.move(f.sx(8), f.sy(8));
    f.driver.run_until_idle();
    EXPECT_EQ(f.box->SELECTSTART(), 37) << "moves after the release change nothing";
    EXPECT_EQ(f.box->SELECTEND(), 255);

    // The marks on the screen follow the selection the drag left.
    EXPECT_EQ(f.cell_pixel(100, 1, 8), koz::rgb(0, 0, 0));
    // Cell 36 is just before the anchor, so it keeps its plain colour.
    EXPECT_EQ(f.cell_pixel(36, 1, 8), koz::rgb(36, 0, 219));
}

TEST(PaletteBox, PressesOnTheEdgesPickTheCellsTheGridArithmeticGives)
{
    TPALETTE palette = ramp(256);
    BoxFixture f(&palette);
    struct Case {
        long x, y, index;
    };
    // The window is one pixel larger than the cells, so 256 is a valid coordinate. At x 256 in row
    // 3 the column is 16 and the index 64; at y 256 the row is 16, and 256 + 2 is limited to 255.
    for (Case c : { Case { 256, 16 * 3 + 4, 16 * 4 }, Case { 40, 256, 255 }, Case { 0, 0, 0 }, Case { 255, 255, 255 } }) {
        f.driver.press(f.sx(c.x), f.sy(c.y));
        f.driver.release(f.sx(c.x), f.sy(c.y));
        f.driver.run_until_idle();
        EXPECT_EQ(f.box->SELECTSTART(), c.index) << c.x << "," << c.y;
    }
}

TEST(PaletteBox, ADragMarksTheNewCellAndLeavesOtherRowsAlone)
{
    TPALETTE palette = ramp(256);
    BoxFixture f(&palette);
    f.driver.press(f.sx(2), f.sy(2));
    f.driver.run_until_idle();
    // Taken after the press, when cell 0 is already selected, so the comparison holds only what
    // the drag changes.
    koz::Bitmap before = f.driver.screen_picture();
    f.driver.move(f.sx(16 * 3 + 2), f.sy(2));
    f.driver.run_until_idle();
    koz::Bitmap after = f.driver.screen_picture();
    int changed_outside_row = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && (y < f.sy(0) || y >= f.sy(16)))
                ++changed_outside_row;
    EXPECT_EQ(changed_outside_row, 0);
    EXPECT_EQ(f.cell_pixel(3, 1, 8), koz::rgb(0, 0, 0)) << "the new cell is marked";
    f.driver.release(f.sx(16 * 3 + 2), f.sy(2));
}

TEST(PaletteBoxEditing, ADoubleClickEditsTheFirstSelectedEntryThroughTheColourDialog)
{
    TPALETTE palette = ramp(256);
    BoxFixture f(&palette);
    f.box->SELECT(20, 22);
    // Set up before the double click, since the dialog is handled while it is open. The script
    // clicks the first basic colour and confirms with key 13.
    koz::test::ModalScript script({ [&](TWINDOW &w) {
        koz::test::click_in(f.driver, w, koz::color_chooser::basic_swatch(0));
        koz::test::press_key(f.driver, 13);
    } });
    // Column 9 of row 9 is cell 153. The press replaces the selection 20..22, so entry 153 is
    // edited and entry 20 keeps its colour.
    f.driver.double_click(f.sx(16 * 9 + 4), f.sy(16 * 9 + 4));
    f.driver.run_until_idle();
    std::uint32_t chosen = koz::basic_colors()[0];
    TRGB edited = f.box->PALETTE()->GETCOLOR(153);
    EXPECT_EQ(koz::rgb(edited.red, edited.green, edited.blue), chosen) << "the press of the double click selected the cell";
    EXPECT_EQ(f.box->PALETTE()->GETCOLOR(20).packed(), palette.GETCOLOR(20).packed());
    EXPECT_EQ(f.cell_pixel(153, 8, 8), chosen) << "the grid was rebuilt";
}

TEST(PaletteBoxEditing, CancellingOrEntry255ChangesNothing)
{
    TPALETTE palette = ramp(256);
    BoxFixture f(&palette);
    std::vector<std::uint32_t> before = f.box->PALETTE()->colours();
    int dialogs = 0;
    // Another colour is clicked before key 27 cancels, so a choice applied too early would show up
    // in the palette.
    koz::test::ModalScript script({ [&](TWINDOW &w) {
        ++dialogs;
        koz::test::click_in(f.driver, w, koz::color_chooser::basic_swatch(3));
        koz::test::press_key(f.driver, 27);
    } });
    f.box->SELECT(30, 30);
    f.driver.double_click(f.sx(16 * 14 + 4), f.sy(16 * 1 + 4));
    f.driver.run_until_idle();
    EXPECT_EQ(f.box->PALETTE()->colours(), before) << "cancelled";
    f.box->SELECT(255, 255);
    TPOINT anywhere(5, 5);
    // Calling the handler directly leaves out the press, which would have selected the cell at 5,
    // 5. The selection therefore stays on 255, the entry under test.
    f.box->mouse_handler()->BUTTONDBCLK(anywhere);
    EXPECT_EQ(f.box->PALETTE()->colours(), before) << "entry 255 is not edited";
    EXPECT_EQ(dialogs, 1) << "no dialog for entry 255";
}

} // namespace
