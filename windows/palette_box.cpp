/*
 * Shows 256 palette entries as a grid of cells and lets the mouse select a range of them or edit
 * one. The box owns the palette, the selection and a cached grid picture; its paint handler copies
 * that picture and marks the selection on top, while its mouse handler changes the selection and
 * invalidates what must be redrawn. Colour changes have to go through SETPALETTE, which drops the
 * cached picture so that the next paint builds it anew.
 */
#include "windows/palette_box.h"

#include "dialogs/color_dialog.h"
#include "kozsys1/picture/palette.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/gdi.h"

#include <algorithm>

namespace {

// 16 cells of 16 pixels and one more pixel for the closing grid line.
constexpr long grid_size = 257;
constexpr long cell = 16;
constexpr long entries = 256;
constexpr long last_entry = 255;

long limited(long value, long low, long high) { return std::clamp(value, low, high); }

} // namespace

// The box

TPALETTEBOX::TPALETTEBOX(TWINDOW *parent, TRECTANGLE &area, TPALETTE *palette, TBOOLEAN border)
    : TWINDOW(parent, WINDOWCHILD)
{
    // The order matters: the window is created first, then the palette is filled, and the handlers
    // come last, so the paint handler finds a complete palette.
    construct(area, border);
    SETPALETTE(palette);
    attach_handlers();
}

TPALETTEBOX::TPALETTEBOX(TWINDOW *parent, TRECTANGLE &area, TMEMBLOCK &palette, TBOOLEAN border)
    : TWINDOW(parent, WINDOWCHILD)
{
    construct(area, border);
    SETPALETTE(palette);
    attach_handlers();
}

void TPALETTEBOX::attach_handlers()
{
    m_paint_handler = std::make_unique<TPALETTEBOXPEH>(this);
    m_mouse_handler = std::make_unique<TPALETTEBOXMEH>(this);
    // The window gets plain pointers while the box keeps ownership, which is why the destructor
    // detaches both handlers before freeing them.
    SETPAINTEVENTHANDLER(m_paint_handler.get());
    SETMOUSEEVENTHANDLER(m_mouse_handler.get());
}

void TPALETTEBOX::construct(TRECTANGLE &area, TBOOLEAN border)
{
    if (border)
        ENABLEBORDER();
    CREATE();
    // A border adds one pixel on each side, so the grid keeps its 257. Only the position of area
    // is used, not its size.
    long side = border ? grid_size + 2 : grid_size;
    SETPOSITION(area.left, area.top, side, side, 1);
    NOBACKCOLOR();
    m_select_start = 0;
    m_select_end = 0;
}

TPALETTEBOX::~TPALETTEBOX()
{
    // The handlers go before the window, so that nothing reaches them while
    // it is taken down.
    SETPAINTEVENTHANDLER(nullptr);
    SETMOUSEEVENTHANDLER(nullptr);
    m_grid.reset();
    m_palette.reset();
    m_paint_handler.reset();
    m_mouse_handler.reset();
}

void TPALETTEBOX::SETPALETTE(TPALETTE *palette)
{
    TMEMBLOCK block;
    // A null palette leaves the block empty, and the other overload fills up the missing entries.
    if (palette)
        palette->GETPALETTE(block);
    SETPALETTE(block);
}

void TPALETTEBOX::SETPALETTE(TMEMBLOCK &palette)
{
    if (!m_palette)
        m_palette = std::make_unique<TPALETTE>();
    m_palette->SETPALETTE(palette);
    // Shorter palettes are padded with black so that all 256 cells have an entry: 16 colours get
    // 240 more. This must come before entry 255 is set to white.
    while (m_palette->GETNUMCOLORS() < entries)
        m_palette->ADDCOLOR(TRGB(0, 0, 0));
    m_palette->CHANGECOLOR(last_entry, TRGB(255, 255, 255));
    m_grid.reset();
    INVALIDATE(1);
}

TBOOLEAN TPALETTEBOX::GETPALETTE(TMEMBLOCK &palette)
{
    if (!m_palette)
        return 0;
    return m_palette->GETPALETTE(palette);
}

// Both ends belong to the selection; a start of -1 makes the paint handler draw no marks. UPDATE
// follows so that the change shows at once.
void TPALETTEBOX::SELECT(long start, long end)
{
    m_select_start = start;
    m_select_end = end;
    INVALIDATE(1);
    UPDATE();
}

// Rows count down and columns across: the point 35, 20 lies in column 2 of row 1, which is entry
// 18.
long TPALETTEBOX::cell_of(long x, long y) { return cell * (y / cell) + (x / cell); }

TPICTURE *TPALETTEBOX::grid_picture()
{
    if (m_grid)
        return m_grid.get();
    TPOINT size(grid_size, grid_size);
    m_grid = std::make_unique<TPICTURE>(size, PICTURESCREEN);
    TBRUSH brush(m_grid.get());
    for (long r = 0; r < 16; ++r) {
        for (long c = 0; c < 16; ++c) {
            TRGB colour(0, 0, 0);
            if (m_palette)
                colour = m_palette->GETCOLOR(cell * r + c);
            brush.SETCOLOR(colour);
            // Squares of 15 pixels in steps of 16 leave a one-pixel line of the picture's own
            // colour between cells.
            TRECTANGLE square(cell * c + 1, cell * r + 1, 15, 15);
            brush.RECTANGLE(square);
        }
    }
    return m_grid.get();
}

// Painting

TPALETTEBOXPEH::TPALETTEBOXPEH(TPALETTEBOX *box)
    : m_box(box)
{
}

TPALETTEBOXPEH::~TPALETTEBOXPEH() = default;

TBOOLEAN TPALETTEBOXPEH::PAINT(TRECTANGLE & /*area*/, TWINDOW *window)
{
    TPICTURE *grid = m_box->grid_picture();
    {
        TFRAME frame(window);
        TPOINT origin(0, 0);
        frame.DRAWAT(grid, origin, FRAMEEFFECTNONE);
    }
    long start = m_box->SELECTSTART();
    long end = m_box->SELECTEND();
    if (start == -1)
        return 1;
    TPEN pen(window);
    pen.PENSIZE(1);
    for (long r = start / cell; r <= end / cell; ++r) {
        for (long c = 0; c < 16; ++c) {
            long index = cell * r + c;
            // The first and last rows may be selected in part: for 14 to 18, row 0 marks 14 and
            // 15, and row 1 marks 16 to 18.
            if (index < start || index > end)
                continue;
            TRECTANGLE outer(cell * c + 1, cell * r + 1, 14, 14);
            pen.SETCOLOR(TRGB(0, 0, 0));
            pen.RECTANGLE(outer);
            // A white outline inside a black one stays visible on dark and light colours alike.
            TRECTANGLE inner(cell * c + 2, cell * r + 2, 12, 12);
            pen.SETCOLOR(TRGB(255, 255, 255));
            pen.RECTANGLE(inner);
        }
    }
    return 1;
}

// The mouse

TPALETTEBOXMEH::TPALETTEBOXMEH(TPALETTEBOX *box)
    : m_box(box)
{
}

TPALETTEBOXMEH::~TPALETTEBOXMEH() = default;

TBOOLEAN TPALETTEBOXMEH::BUTTONDOWN(TPOINT point)
{
    long index = limited(TPALETTEBOX::cell_of(point.x, point.y), 0, last_entry);
    m_anchor = index;
    m_box->set_selection(index, index);
    m_box->INVALIDATE(1);
    m_box->UPDATE();
    // The controller exists for as long as the button is held; MOVETO takes it as the sign of a
    // drag.
    m_controller = std::make_unique<TMOUSECONTROLLER>(m_box, 1);
    return 1;
}

TBOOLEAN TPALETTEBOXMEH::MOVETO(TPOINT point)
{
    if (!m_controller)
        return 1;
    long x = limited(point.x, 0, grid_size);
    long index = limited(TPALETTEBOX::cell_of(x, point.y), 0, last_entry);
    // Moves within the same cell change nothing, so they cause no repaint.
    if (index == m_last)
        return 1;
    m_last = index;

    long old_start = m_box->SELECTSTART();
    long old_end = m_box->SELECTEND();
    // The anchor stays at one end, so dragging backwards works too: anchor 20 and index 15 give 15
    // to 20.
    long start = std::min(m_anchor, index);
    long end = std::max(m_anchor, index);
    m_box->set_selection(start, end);

    // The entries whose selected state changed.
    long a = start;
    long b = end;
    // Old and new range share the anchor. If the drag crossed it, both ranges are repainted whole:
    // 20 to 30 becoming 15 to 20 repaints 15 to 30. Otherwise one end moved, and just the cells
    // between its old and new place are needed.
    if (end <= old_start) {
        b = old_end;
    } else if (start >= old_end) {
        a = old_start;
    } else if (end < old_end) {
        // The range shrank at its end: 20 to 30 becoming 20 to 25 repaints 26 to 30.
        a = end + 1;
        b = old_end;
    } else if (end > old_end) {
        a = old_end + 1;
    } else if (start > old_start) {
        a = old_start;
        b = start - 1;
    } else if (start < old_start) {
        b = old_start - 1;
    }

    for (long r = a / cell; r <= b / cell; ++r) {
        TRECTANGLE strip(0, cell * r, grid_size, cell);
        if (r == a / cell)
            strip.left = cell * (a % cell);
        // The width is measured from strip.left, so that must be set first. For 26 to 30 the strip
        // starts at 160 and is 80 wide, five cells.
        if (r == b / cell)
            strip.width = cell * (b % cell + 1) - strip.left;
        m_box->INVALIDATE(strip, 1);
    }
    m_box->UPDATE();
    return 1;
}

TBOOLEAN TPALETTEBOXMEH::BUTTONUP(TPOINT /*point*/)
{
    // Freeing the controller ends the drag; the selection stays as it is.
    m_controller.reset();
    return 1;
}

TBOOLEAN TPALETTEBOXMEH::BUTTONDBCLK(TPOINT /*point*/)
{
    long index = m_box->SELECTSTART();
    if (index == last_entry || !m_box->PALETTE())
        return 1;
    TRGB colour(0, 0, 0);
    colour = m_box->PALETTE()->GETCOLOR(index);
    TCOLORDIALOG dialog(m_box);
    if (dialog.GETCOLOR(&colour, nullptr)) {
        m_box->PALETTE()->CHANGECOLOR(index, colour);
        TMEMBLOCK block;
        m_box->PALETTE()->GETPALETTE(block);
        // Changing the entry alone would leave the cached grid with the old colour; setting the
        // whole palette again drops the picture and repaints.
        m_box->SETPALETTE(block);
    }
    return 1;
}
