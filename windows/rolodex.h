// TROLODEX: a card-index window, a stack of page windows of which one is
// shown at a time, with one tab per page along the right-hand edge. A
// click on a tab brings its page to the front.
//
// With W and H the client area's width and height and n pages, the pages
// fill (W - 14 - 2n) x H, the tabs have the length L = ((n - 1) * 16 + H)
// / n - 16, and the tab of page i starts at y = i * L, L + 16 high, so
// that neighbouring tabs overlap by 16 pixels.
//
// Choices made here:
// * The rolodex is shown as it is made.
// * A rolodex of no pages (or a negative number) paints only its
//   background and takes no clicks; so does one whose tabs have no length
//   left (L <= 0, a client area too low for its tabs).
// * SETPAGEPICTURE hands the pictures to the page, which owns them: the
//   pictures a page held before are deleted, unless they are handed over
//   again in the same call (so that swapping the two pictures is safe).
// * Chains of pages are destroyed one page after the other, the last page
//   first, as a recursive destruction would, but without the recursion.
#pragma once

#include <kozsys1.h>

#include <cstdint>
#include <memory>

class TROLODEX;

class TROLODEXPAGE : public TWINDOW {
public:
    TROLODEXPAGE(TWINDOW *parent, long x, long y, long width, long height);
    ~TROLODEXPAGE() override;
    TROLODEXPAGE(const TROLODEXPAGE &) = delete;
    TROLODEXPAGE &operator=(const TROLODEXPAGE &) = delete;

    // Drawn on the tab while the page is current, and while it is not.
    TPICTURE *selected_picture { nullptr };
    TPICTURE *unselected_picture { nullptr };
    // The page made before this one; owned.
    TROLODEXPAGE *next { nullptr };
};

class TROLODEXMEH : public TMOUSEEVENTHANDLER {
public:
    explicit TROLODEXMEH(TROLODEX *rolodex);
    ~TROLODEXMEH() override;
    TROLODEXMEH(const TROLODEXMEH &) = delete;
    TROLODEXMEH &operator=(const TROLODEXMEH &) = delete;

    TBOOLEAN BUTTONDOWN(TPOINT point) override;

private:
    TROLODEX *m_rolodex;
};

class TROLODEX : public TWINDOW {
public:
    TROLODEX(TWINDOW *parent, long x, long y, long width, long height, long pages);
    ~TROLODEX() override;
    TROLODEX(const TROLODEX &) = delete;
    TROLODEX &operator=(const TROLODEX &) = delete;

protected:
    TBOOLEAN PAINT(TRECTANGLE &area) override;

public:
    long NUMBEROFPAGES();
    TWINDOW *GETPAGEWINDOW(long index);
    void SETPAGEPICTURE(long index, TPICTURE *selected, TPICTURE *unselected);
    long CURRENTPAGE();
    void SETCURRENTPAGE(long index);

protected:
    void SETPOLYGON(TPOLYGON &polygon, long a, long b, long c);

private:
    friend class TROLODEXMEH;
    TROLODEXPAGE *page(long index) const;
    long page_count() const;
    // The tab length for the current client height; 0 when there is none.
    long tab_length() const;
    void draw_tab(TBRUSH &brush, TPEN &pen, TFRAME &frame, TPICTURE *picture, long x, long y, long length);

    std::unique_ptr<TROLODEXMEH> m_mouse;
    TROLODEXPAGE *m_pages { nullptr };
    std::int32_t m_current { -1 };
};
