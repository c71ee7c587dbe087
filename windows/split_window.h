// TSPLITWINDOW: a child window divided into pages, stacked or side by
// side, with 2-pixel bars between them that the user drags; one page, the
// resize page, takes up changes of the window's size, and any page can be
// zoomed to fill the window and restored.
//
// Along means along the split axis (x for pages side by side, y for
// stacked pages): a page's start is its x or y, its size its width or
// height. The pages, numbered from 0 at the left or top, lie in a layout
// area one pixel larger than the client area on every side, so that their
// borders and the window's do not double.
//
// Choices made here:
// * The split window and its pages are shown as they are made.
// * While a bar is dragged it is inverted straight on the screen, across
//   the panes; the bar is kept within 0 ... client size - 3 along the axis.
// * A press that is not on a bar between two pages (the far end of the
//   layout area when the last page does not reach it) starts no drag.
// * Chains of pages are destroyed one page after the other, not by
//   recursion.
#pragma once

#include <kozsys1.h>

#include <cstdint>
#include <memory>

enum TSPLITDIRECTION : std::uint16_t { SPLITSTACKED = 0, SPLITSIDEBYSIDE = 1 };

class TSPLITWINDOW;

class TSPLITWINDOWPAGE : public TWINDOW {
public:
    TSPLITWINDOWPAGE(TWINDOW *parent, long x, long y, long width, long height);
    ~TSPLITWINDOWPAGE() override;
    TSPLITWINDOWPAGE(const TSPLITWINDOWPAGE &) = delete;
    TSPLITWINDOWPAGE &operator=(const TSPLITWINDOWPAGE &) = delete;

    // The page with the next lower number; owned.
    TSPLITWINDOWPAGE *next { nullptr };
};

class TSPLITWINDOWMEH : public TMOUSEEVENTHANDLER {
public:
    explicit TSPLITWINDOWMEH(TSPLITWINDOW *split);
    ~TSPLITWINDOWMEH() override;
    TSPLITWINDOWMEH(const TSPLITWINDOWMEH &) = delete;
    TSPLITWINDOWMEH &operator=(const TSPLITWINDOWMEH &) = delete;

    TBOOLEAN MOVETO(TPOINT point) override;
    TBOOLEAN BUTTONDOWN(TPOINT point) override;
    TBOOLEAN BUTTONUP(TPOINT point) override;

    bool dragging() const { return m_controller != nullptr; }

private:
    void draw_bar(const TPOINT &at) const;
    long clamped(const TPOINT &point) const;

    TSPLITWINDOW *m_split;
    std::unique_ptr<TMOUSECONTROLLER> m_controller;
    TSPLITWINDOWPAGE *m_before { nullptr };
    TSPLITWINDOWPAGE *m_after { nullptr };
    TPOINT m_last;
};

class TSPLITWINDOW : public TWINDOW {
public:
    TSPLITWINDOW(TWINDOW *parent, long x, long y, long width, long height, long pages, TSPLITDIRECTION direction);
    ~TSPLITWINDOW() override;
    TSPLITWINDOW(const TSPLITWINDOW &) = delete;
    TSPLITWINDOW &operator=(const TSPLITWINDOW &) = delete;

protected:
    TBOOLEAN SIZE(TRECTANGLE &client) override;

public:
    long NUMBEROFPAGES();
    TWINDOW *GETPAGEWINDOW(long index);
    long GETSPLITPOSITION(long index);
    void SETSPLITPOSITION(long index, long position);
    void SETRESIZEPAGE(long index);
    void ZOOMPAGE(long index);
    void UNZOOMPAGE();

    // Our own: the state that the Part's accessors do not give.
    long resize_page() const { return m_resize_page; }
    long zoomed_page() const { return m_zoomed_page; }
    TSPLITDIRECTION direction() const { return m_direction; }

private:
    friend class TSPLITWINDOWMEH;
    TSPLITWINDOWPAGE *page(long index) const;
    long page_count() const;
    long start_of(const TWINDOW *w) const;
    long size_of(const TWINDOW *w) const;
    // Places a page along the axis, keeping it across.
    void place_along(TSPLITWINDOWPAGE *w, long start, long size) const;
    long client_size_along() const;
    void lay_out_again();

    std::unique_ptr<TSPLITWINDOWMEH> m_mouse;
    TSPLITWINDOWPAGE *m_pages { nullptr };
    TSPLITDIRECTION m_direction;
    std::int32_t m_resize_page { 0 };
    std::int32_t m_zoomed_page { -1 };
    TRECTANGLE m_zoomed_place;
};
