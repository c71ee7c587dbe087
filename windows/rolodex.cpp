/*
 * Stacks its page windows over the same area and shows one by hiding the others. The tabs are not
 * windows: PAINT draws them, and the mouse handler works back from a click to a page with the same
 * tab_length, so the two must keep the same geometry. Pages hang in a chain from the newest to
 * page 0, and page() turns an index into a place in it. After construction begins, m_current
 * changes only in SETCURRENTPAGE, which the constructor and the click handler both go through.
 */
#include "windows/rolodex.h"

#include <algorithm>
#include <vector>

namespace {

constexpr long tab_width = 16;
constexpr long tab_strip = 14; // the tabs' width beyond the cards' edges

} // namespace

// Pages.

TROLODEXPAGE::TROLODEXPAGE(TWINDOW *parent, long x, long y, long width, long height)
    : TWINDOW(parent, WINDOWCHILD)
{
    ENABLEBORDER();
    CREATE();
    SETPOSITION(x, y, width, height, 1);
    ATTACH(1, 1, 1, 1);
}

TROLODEXPAGE::~TROLODEXPAGE()
{
    // The rest of the chain goes first, from its far end.
    std::vector<TROLODEXPAGE *> rest;
    for (TROLODEXPAGE *p = next; p; p = p->next)
        rest.push_back(p);
    next = nullptr;
    // Each page is cut from the chain before its delete, so its own destructor finds nothing to
    // walk. With the link left in place it would follow a pointer to a page already deleted.
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
        (*it)->next = nullptr;
        delete *it;
    }
    delete selected_picture;
    delete unselected_picture;
}

// The rolodex.

TROLODEX::TROLODEX(TWINDOW *parent, long x, long y, long width, long height, long pages)
    : TWINDOW(parent, WINDOWCHILD)
{
    ENABLERESIZEREDRAW();
    CREATE();
    SETPOSITION(x, y, width, height, 1);
    m_mouse = std::make_unique<TROLODEXMEH>(this);
    SETMOUSEEVENTHANDLER(m_mouse.get());
    BACKCOLOR(TRGB(128, 128, 128));
    TRECTANGLE area;
    GETCLIENTPOSITION(&area);
    long n = std::max(0L, pages);
    // What is left at the right is the room for the tabs and for 2 pixels of each card: a client
    // width of 200 with 3 pages gives pages 200 - 14 - 6 = 180 wide.
    area.width = static_cast<std::int32_t>(area.width - tab_strip - 2 * n);
    for (long i = 0; i < n; ++i) {
        auto *p = new TROLODEXPAGE(this, area.left, area.top, area.width, area.height);
        p->next = m_pages;
        m_pages = p;
    }
    // m_current starts at -1, so page 0 counts as a change and is shown. With no pages the call
    // returns at once and m_current stays -1.
    SETCURRENTPAGE(0);
    SHOW();
}

TROLODEX::~TROLODEX()
{
    // The pages go here, while the rolodex that is their parent still stands, and the window lets
    // go of the mouse handler before the handler is freed.
    delete m_pages;
    m_pages = nullptr;
    SETMOUSEEVENTHANDLER(nullptr);
    m_mouse.reset();
}

long TROLODEX::page_count() const
{
    long n = 0;
    for (TROLODEXPAGE *p = m_pages; p; p = p->next)
        ++n;
    return n;
}

TROLODEXPAGE *TROLODEX::page(long index) const
{
    long n = page_count();
    if (index < 0 || index >= n)
        return nullptr;
    // The list holds the page made last first.
    TROLODEXPAGE *p = m_pages;
    // With 4 pages, index 1 takes two steps from the head: page 3, page 2, page 1.
    for (long i = n - 1; i > index; --i)
        p = p->next;
    return p;
}

long TROLODEX::tab_length() const
{
    long n = page_count();
    if (n == 0)
        return 0;
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    // The 16 pixels that neighbours share are added before the division and taken off after it. A
    // height of 284 with 3 pages gives (32 + 284) / 3 - 16 = 89; the last tab then runs from 178
    // to 283, and the division's remainder stays free below it.
    return std::max(0L, ((n - 1) * 16 + client.height) / n - 16);
}

long TROLODEX::NUMBEROFPAGES() { return page_count(); }
TWINDOW *TROLODEX::GETPAGEWINDOW(long index) { return page(index); }
long TROLODEX::CURRENTPAGE() { return m_current; }

void TROLODEX::SETPAGEPICTURE(long index, TPICTURE *selected, TPICTURE *unselected)
{
    TROLODEXPAGE *p = page(index);
    if (!p)
        return;
    for (TPICTURE *old : { p->selected_picture, p->unselected_picture })
        if (old && old != selected && old != unselected) {
            if (old == p->selected_picture)
                p->selected_picture = nullptr;
            if (old == p->unselected_picture)
                p->unselected_picture = nullptr;
            delete old;
        }
    p->selected_picture = selected;
    p->unselected_picture = unselected;
}

void TROLODEX::SETCURRENTPAGE(long index)
{
    long n = page_count();
    // The page already shown and an index outside 0 to n - 1 both change nothing.
    if (index == m_current || index < 0 || index >= n)
        return;
    SETWAITCURSOR();
    m_current = static_cast<std::int32_t>(index);
    for (long i = 0; i < n; ++i) {
        TROLODEXPAGE *p = page(i);
        if (i == index)
            p->SHOW();
        else
            p->HIDE();
    }
    // The tabs are drawn by the rolodex itself, so showing and hiding pages is not enough to move
    // the highlighted tab.
    INVALIDATE(1);
    UPDATE();
    RESTORECURSOR();
}

void TROLODEX::SETPOLYGON(TPOLYGON &polygon, long a, long b, long c)
{
    // The straight side lies at a, the outer side at a + 16, with both ends slanted. With b = 0
    // and c = 89 the outer side runs from 12 to 93 and the whole tab is 105 high, c + 16, so the
    // slants fall in the stretch shared with the neighbours.
    const long points[8][2] = { { a, b }, { a + 2, b + 3 }, { a + 14, b + 9 }, { a + 16, b + 12 }, { a + 16, b + c + 4 },
        { a + 14, b + c + 7 }, { a + 2, b + c + 13 }, { a, b + c + 16 } };
    for (const auto &p : points)
        polygon.ADDPOINT(new TPOLYGONPOINT(p[0], p[1]));
}

void TROLODEX::draw_tab(TBRUSH &brush, TPEN &pen, TFRAME &frame, TPICTURE *picture, long x, long y, long length)
{
    TPOLYGON tab;
    SETPOLYGON(tab, x, y, length);
    brush.POLYGON(tab, nullptr);
    pen.POLYGON(tab, 1);
    if (!picture)
        return;
    // The picture is centred in the tab where it is smaller, else
    // stretched into it.
    TRECTANGLE fit(x, y + 12, tab_width, length);
    long w = picture->GETWIDTH();
    long h = picture->GETHEIGHT();
    // Width and height are judged separately. A picture 10 wide moves right by (16 - 10) / 2 = 3
    // and keeps its width, even if its height is squeezed to the tab's length.
    if (w < tab_width) {
        fit.left = static_cast<std::int32_t>(fit.left + (tab_width - w) / 2);
        fit.width = static_cast<std::int32_t>(w);
    }
    if (h < length) {
        fit.top = static_cast<std::int32_t>(fit.top + (length - h) / 2);
        fit.height = static_cast<std::int32_t>(h);
    }
    frame.STRETCH(picture, fit, FRAMESTRETCHED, FRAMEEFFECTNONE);
}

TBOOLEAN TROLODEX::PAINT(TRECTANGLE &area)
{
    TWINDOW::PAINT(area);
    long L = tab_length();
    long n = page_count();
    if (n == 0 || L <= 0)
        return 1;
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    long W = client.width;
    long H = client.height;
    TBRUSH brush(this);
    brush.SETCOLOR(TRGB(0xC0, 0xC0, 0xC0));
    TPEN pen(this);
    pen.SETCOLOR(TRGB(0, 0, 0));
    TFRAME frame(this);
    frame.SETMODE(FRAMEAND);

    // The cards behind, from the page made last to page 0; the current
    // page's tab comes last, in front of them all.
    long d = 0;
    long y = L * (n - 1);
    long index = n - 1;
    TROLODEXPAGE *current = nullptr;
    // y falls by L with each page, so it stays index * L also when the current page is skipped. d
    // grows only for cards drawn, which sets each card 2 pixels further left than the one before.
    for (TROLODEXPAGE *p = m_pages; p; p = p->next, y -= L, --index) {
        if (index == m_current) {
            current = p;
            continue;
        }
        draw_tab(brush, pen, frame, p->unselected_picture, W - d - 17, y, L);
        pen.MOVETO(W - d - 19, 0);
        pen.LINETO(W - d - 17, 0);
        pen.LINETO(W - d - 17, H - 1);
        pen.LINETO(W - d - 19, H - 1);
        d += 2;
    }
    if (current) {
        brush.SETCOLOR(TRGB(0, 0, 0));
        frame.SETMODE(FRAMEINVERTED);
        // The value d has reached once the other n - 1 cards are drawn. For a width of 200 and 3
        // pages the tab starts at 200 - 4 - 17 = 179, the last column of a page 180 wide that
        // starts at 0.
        d = 2 * (n - 1);
        draw_tab(brush, pen, frame, current->selected_picture, W - d - 17, long { m_current } * L, L);
    }
    return 1;
}

// Clicks on the tabs.

TROLODEXMEH::TROLODEXMEH(TROLODEX *rolodex)
    : m_rolodex(rolodex)
{
}

TROLODEXMEH::~TROLODEXMEH() = default;

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface passes points by value
TBOOLEAN TROLODEXMEH::BUTTONDOWN(TPOINT point)
{
    long n = m_rolodex->page_count();
    long L = m_rolodex->tab_length();
    if (n == 0 || L <= 0)
        return 1;
    TRECTANGLE client;
    m_rolodex->GETCLIENTPOSITION(&client);
    long x = point.x;
    long y = point.y;
    if (x < client.width - tab_strip - 2 * n || x > client.width || y < 0 || y > client.height)
        return 1;
    long current = m_rolodex->m_current;
    // The current tab is drawn over its neighbours, so the overlaps at both its ends belong to it
    // and a click there changes nothing.
    if (current * L <= y && y <= (current + 1) * L + 16)
        return 1;
    // Where two tabs overlap, the upper one is taken.
    long i = 0;
    // With L = 89, y = 100 stays in tab 0 and y = 150 gives tab 1. In the pixels left below the
    // last tab i reaches n (y = 284 with 3 pages gives 3), which SETCURRENTPAGE ignores. L is
    // above 0 here, so the loop ends.
    while (y > L + 16) {
        ++i;
        y -= L;
    }
    m_rolodex->SETCURRENTPAGE(i);
    return 1;
}
