// TPALETTEBOX: a child window of fixed size showing a 256-entry palette as a
// 16 x 16 grid. Pressing on a cell and dragging selects a range of entries;
// a double click edits the first selected entry with the colour dialog.
// Entry 255 is always white and cannot be edited.
//
// The grid is drawn once per palette change into an off-screen picture of
// 257 x 257 pixels; every paint copies that picture and draws the selection
// marks over it. During a drag only the row strips whose cells changed
// their selected state are repainted.
//
// Choices made here:
// * The mouse handler's last index starts at -1 (no cell), so the first
//   drag of a box always updates the selection at its first move.
// * The grid lines are the colour of a new screen-format picture: white.
// * A drag still under way when the box is destroyed gives the mouse back:
//   the mouse handler frees its controller.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/window/events.h"
#include "kozsys1/window/window.h"

#include <memory>

class TPALETTE;
class TPICTURE;
class TPALETTEBOX;

class TPALETTEBOXPEH : public TPAINTEVENTHANDLER {
public:
    explicit TPALETTEBOXPEH(TPALETTEBOX *box);
    ~TPALETTEBOXPEH() override;
    TBOOLEAN PAINT(TRECTANGLE &area, TWINDOW *window) override;

private:
    TPALETTEBOX *m_box;
};

class TPALETTEBOXMEH : public TMOUSEEVENTHANDLER {
public:
    explicit TPALETTEBOXMEH(TPALETTEBOX *box);
    ~TPALETTEBOXMEH() override;
    TBOOLEAN MOVETO(TPOINT point) override;
    TBOOLEAN BUTTONDOWN(TPOINT point) override;
    TBOOLEAN BUTTONUP(TPOINT point) override;
    TBOOLEAN BUTTONDBCLK(TPOINT point) override;

private:
    TPALETTEBOX *m_box;
    std::unique_ptr<TMOUSECONTROLLER> m_controller;
    long m_anchor { 0 };
    long m_last { -1 };
};

class TPALETTEBOX : public TWINDOW {
public:
    TPALETTEBOX(TWINDOW *parent, TRECTANGLE &area, TPALETTE *palette, TBOOLEAN border);
    TPALETTEBOX(TWINDOW *parent, TRECTANGLE &area, TMEMBLOCK &palette, TBOOLEAN border);
    ~TPALETTEBOX() override;

    void SETPALETTE(TPALETTE *palette);
    void SETPALETTE(TMEMBLOCK &palette);
    TBOOLEAN GETPALETTE(TMEMBLOCK &palette);
    TPALETTE *PALETTE() const { return m_palette.get(); }
    long SELECTSTART() const { return m_select_start; }
    long SELECTEND() const { return m_select_end; }
    void SELECT(long start, long end);

    // Our own, for the handlers: the cell of a point (not limited) and the
    // grid picture, built when missing.
    static long cell_of(long x, long y);
    TPICTURE *grid_picture();
    void set_selection(long start, long end)
    {
        m_select_start = start;
        m_select_end = end;
    }

private:
    void construct(TRECTANGLE &area, TBOOLEAN border);
    // Its own paint and mouse handlers, once the palette is set.
    void attach_handlers();

    std::unique_ptr<TPALETTEBOXPEH> m_paint_handler;
    std::unique_ptr<TPALETTEBOXMEH> m_mouse_handler;
    std::unique_ptr<TPICTURE> m_grid;
    std::unique_ptr<TPALETTE> m_palette;
    long m_select_start { 0 };
    long m_select_end { 0 };
};
