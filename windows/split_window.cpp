/*
 * Lays pages in a row along one axis with a bar after each but the last. SIZE is the central
 * layout pass: it walks the pages from the low end, closes gaps and trims what no longer fits, and
 * lay_out_again runs it on demand after a drag or a zoom. SETSPLITPOSITION moves a single bar
 * between two neighbours, while the mouse handler follows a drag on the screen and moves pages
 * only when the button is released. While m_zoomed_page is set, SIZE leaves the pages alone. After
 * pages have moved, SETRESIZEPAGE sets their attachments again.
 */
#include "windows/split_window.h"

#include <algorithm>
#include <vector>

namespace {

constexpr long bar = 2; // the bar between two pages
// Together with the bar this makes the 5 that the layout sums below write as a plain number, so a
// change to either constant has to be carried into them.
constexpr long smallest_page = 3;
constexpr long far_strip = 17;

const TRGB light_grey(192, 192, 192);

} // namespace

// Pages.

TSPLITWINDOWPAGE::TSPLITWINDOWPAGE(TWINDOW *parent, long x, long y, long width, long height)
    : TWINDOW(parent, WINDOWCHILD)
{
    ENABLEBORDER();
    ENABLERESIZEREDRAW();
    CREATE();
    SETPOSITION(x, y, width, height, 1);
    SHOW();
    ATTACH(1, 1, 1, 1);
}

TSPLITWINDOWPAGE::~TSPLITWINDOWPAGE()
{
    TSPLITWINDOWPAGE *p = next;
    next = nullptr;
    while (p) {
        // The link is read before the page is deleted and cleared so that the page's own
        // destructor finds no chain.
        TSPLITWINDOWPAGE *after = p->next;
        p->next = nullptr;
        delete p;
        p = after;
    }
}

// The split window.

TSPLITWINDOW::TSPLITWINDOW(TWINDOW *parent, long x, long y, long width, long height, long pages, TSPLITDIRECTION direction)
    : TWINDOW(parent, WINDOWCHILD)
    , m_direction(direction)
{
    ENABLEBORDER();
    ENABLERESIZEREDRAW();
    CREATE();
    SETPOSITION(x, y, width, height, 1);
    SETCURSOR(direction == SPLITSTACKED ? CURSORSIZENS : CURSORSIZEWE);
    m_mouse = std::make_unique<TSPLITWINDOWMEH>(this);
    SETMOUSEEVENTHANDLER(m_mouse.get());

    TRECTANGLE area;
    GETCLIENTPOSITION(&area);
    area.INFLATE(1, 1);
    BACKCOLOR(light_grey);
    // A strip along the far edge.
    bool stacked = direction == SPLITSTACKED;
    TRECTANGLE strip = stacked ? TRECTANGLE(area.left + area.width - far_strip, area.top, far_strip, area.height)
                               : TRECTANGLE(area.left, area.top + area.height - far_strip, area.width, far_strip);
    auto *element = new TELEMENTRECTANGLE(strip);
    element->SETCOLOR(TRGB(0, 0, 0));
    element->SETFILLCOLOR(light_grey);
    ADDELEMENT(element);
    if (stacked)
        element->ATTACH(this, 0, 1, 1, 1);
    else
        element->ATTACH(this, 1, 0, 1, 1);

    // Fewer than two pages are raised to two, so there is at least one bar.
    long n = std::max(pages, 2L);
    long along = stacked ? area.height : area.width;
    long start = stacked ? area.top : area.left;
    for (long i = 0; i < n; ++i) {
        // Page 0 takes what the others leave. With 200 along the axis and 3 pages it gets 200 - 2
        // * 5 = 190, and 190 + 2 + 3 + 2 + 3 fills the 200 exactly.
        long size = i == 0 ? along - (n - 1) * 5 : smallest_page;
        TSPLITWINDOWPAGE *p = stacked ? new TSPLITWINDOWPAGE(this, area.left, start, area.width, size)
                                      : new TSPLITWINDOWPAGE(this, start, area.top, size, area.height);
        // The same attachments that SETRESIZEPAGE(0) would give, in keeping with m_resize_page
        // starting at 0.
        if (i == 0)
            p->ATTACH(1, 1, 1, 1);
        else if (stacked)
            p->ATTACH(1, 0, 1, 1);
        else
            p->ATTACH(0, 1, 1, 1);
        p->next = m_pages;
        m_pages = p;
        start += size + bar;
    }
    SHOW();
}

TSPLITWINDOW::~TSPLITWINDOW()
{
    // The pages are deleted while their parent window still stands, and the handler is detached
    // before it is freed.
    delete m_pages;
    m_pages = nullptr;
    SETMOUSEEVENTHANDLER(nullptr);
    m_mouse.reset();
}

long TSPLITWINDOW::page_count() const
{
    long n = 0;
    for (TSPLITWINDOWPAGE *p = m_pages; p; p = p->next)
        ++n;
    return n;
}

TSPLITWINDOWPAGE *TSPLITWINDOW::page(long index) const
{
    long n = page_count();
    if (index < 0 || index >= n)
        return nullptr;
    // The chain holds the last page first.
    TSPLITWINDOWPAGE *p = m_pages;
    // From the head, which is page n - 1, this takes n - 1 - index steps.
    for (long i = n - 1; i > index; --i)
        p = p->next;
    return p;
}

long TSPLITWINDOW::start_of(const TWINDOW *w) const
{
    TPOINT at = w->GETPOSITION();
    return m_direction == SPLITSTACKED ? at.y : at.x;
}

long TSPLITWINDOW::size_of(const TWINDOW *w) const { return m_direction == SPLITSTACKED ? w->GETHEIGHT() : w->GETWIDTH(); }

void TSPLITWINDOW::place_along(TSPLITWINDOWPAGE *w, long start, long size) const
{
    TPOINT at = w->GETPOSITION();
    if (m_direction == SPLITSTACKED)
        w->SETPOSITION(at.x, start, w->GETWIDTH(), size, 1);
    else
        w->SETPOSITION(start, at.y, size, w->GETHEIGHT(), 1);
}

long TSPLITWINDOW::client_size_along() const
{
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    return m_direction == SPLITSTACKED ? client.height : client.width;
}

long TSPLITWINDOW::NUMBEROFPAGES() { return page_count(); }

TWINDOW *TSPLITWINDOW::GETPAGEWINDOW(long index) { return page(index); }

long TSPLITWINDOW::GETSPLITPOSITION(long index)
{
    // n pages have n - 1 bars, so the last page has no split position and gives -1 like an index
    // out of range.
    if (index < 0 || index >= page_count() - 1)
        return -1;
    TSPLITWINDOWPAGE *p = page(index);
    return start_of(p) + size_of(p);
}

void TSPLITWINDOW::SETSPLITPOSITION(long index, long position)
{
    if (index < 0 || index >= page_count() - 1)
        return;
    TSPLITWINDOWPAGE *before = page(index);
    TSPLITWINDOWPAGE *after = page(index + 1);
    long start = start_of(before);
    long after_end = start_of(after) + size_of(after);
    // The lower bound first: where both cannot hold, the upper one wins.
    position = std::max(position, start + smallest_page);
    // The 5 is room for the bar and a smallest page: where the page after ends at 201, the
    // position stops at 196 and that page keeps 201 - 196 - 2 = 3.
    position = std::min(position, after_end - 5);
    // The start of the first page and the end of the second stay where they were, so no other page
    // has to move.
    place_along(before, start, position - start);
    place_along(after, position + bar, after_end - position - bar);
    // The index is unchanged; the call is there to set the attachments again for the new places.
    SETRESIZEPAGE(m_resize_page);
}

void TSPLITWINDOW::SETRESIZEPAGE(long index)
{
    long n = page_count();
    if (index < 0 || index >= n)
        return;
    m_resize_page = static_cast<std::int32_t>(index);
    for (long j = 0; j < n; ++j) {
        // Of the two flags along the axis, pages before the resize page get neither, the resize
        // page gets both, and pages after it get only the second. The two flags across the axis
        // are set for every page.
        TSPLITWINDOWPAGE *p = page(j);
        if (m_direction == SPLITSTACKED)
            p->ATTACH(1, j == index, 1, j >= index);
        else if (j == index)
            p->ATTACH(1, 1, 1, 1);
        else
            p->ATTACH(0, 1, j > index, 1);
    }
}

void TSPLITWINDOW::ZOOMPAGE(long index)
{
    if (index < 0 || index >= page_count() || index == m_zoomed_page)
        return;
    // m_zoomed_place has room for one page, so a page zoomed earlier goes back before its place is
    // overwritten.
    if (m_zoomed_page >= 0)
        UNZOOMPAGE();
    // Set before the page is moved, so that from here on SIZE does not lay out the pages.
    m_zoomed_page = static_cast<std::int32_t>(index);
    TSPLITWINDOWPAGE *p = page(index);
    TPOINT at = p->GETPOSITION();
    m_zoomed_place.SET(at.x, at.y, p->GETWIDTH(), p->GETHEIGHT());
    p->UPDATE();
    p->BRINGTOFRONT();
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    p->SETPOSITION(client.left, client.top, client.width, client.height, 1);
    // Attached on all sides, the zoomed page follows the window's size, which SIZE does not see to
    // during a zoom.
    p->ATTACH(1, 1, 1, 1);
}

void TSPLITWINDOW::UNZOOMPAGE()
{
    if (m_zoomed_page < 0)
        return;
    TSPLITWINDOWPAGE *p = page(m_zoomed_page);
    p->UPDATE();
    p->SETPOSITION(m_zoomed_place.left, m_zoomed_place.top, m_zoomed_place.width, m_zoomed_place.height, 1);
    // Has to be cleared before the layout, since SIZE returns early while a page is zoomed. The
    // layout then fits the pages to a window that may have changed its size meanwhile, and its
    // call of SETRESIZEPAGE replaces the zoomed page's attachments.
    m_zoomed_page = -1;
    lay_out_again();
}

void TSPLITWINDOW::lay_out_again()
{
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    SIZE(client);
}

TBOOLEAN TSPLITWINDOW::SIZE(TRECTANGLE &client)
{
    TWINDOW::SIZE(client);
    TWINDOW *parent = GETPARENT();
    if ((parent && parent->GETDISPLAYSTATE() == 1) || m_zoomed_page >= 0 || !m_pages)
        return 1;
    // Each page keeps its size unless the pages behind it would no longer
    // fit; every page keeps at least the smallest size.
    long total = m_direction == SPLITSTACKED ? client.height : client.width;
    long n = page_count();
    // The layout area starts one pixel before the client area, hence -1.
    long p = -1;
    for (long i = 0; i < n; ++i) {
        TSPLITWINDOWPAGE *w = page(i);
        long s = size_of(w);
        // The end that page i may reach. For total 200 and 2 pages the limits are 196 and 201: a
        // first page of 300 is cut to 196 + 1 = 197, the next starts at 198 and has 3 left up to
        // 201, one pixel beyond the client area.
        long limit = total - 5 * (n - i) + 6;
        if (p + s >= limit)
            s = limit - p;
        s = std::max(s, smallest_page);
        // Pages already in place are not touched, which spares them a needless move.
        if (start_of(w) != p || size_of(w) != s)
            place_along(w, p, s);
        p += s + bar;
    }
    SETRESIZEPAGE(m_resize_page);
    return 1;
}

// Dragging a bar.

TSPLITWINDOWMEH::TSPLITWINDOWMEH(TSPLITWINDOW *split)
    : m_split(split)
{
}

TSPLITWINDOWMEH::~TSPLITWINDOWMEH() = default;

void TSPLITWINDOWMEH::draw_bar(const TPOINT &at) const
{
    TRECTANGLE client;
    m_split->GETCLIENTPOSITION(&client);
    // Only the coordinate along the axis comes from the point; across it the band spans the whole
    // client area.
    TRECTANGLE band
        = m_split->m_direction == SPLITSTACKED ? TRECTANGLE(0, at.y, client.width, bar) : TRECTANGLE(at.x, 0, bar, client.height);
    // Inverted on the screen itself, over the panes and whatever lies
    // there; the same band inverted again gives the screen back.
    TPOINT corner = koz::client_to_screen(m_split, TPOINT(band.left, band.top));
    band.left = corner.x;
    band.top = corner.y;
    TBRUSH brush(koz::whole_screen);
    brush.SETMODE(GDIMODEINVERT);
    brush.RECTANGLE(band, nullptr);
}

long TSPLITWINDOWMEH::clamped(const TPOINT &point) const
{
    long v = m_split->m_direction == SPLITSTACKED ? point.y : point.x;
    // The inner maximum keeps the upper bound from falling below 0 in a very small window, as
    // std::clamp needs its bounds in order.
    return std::clamp(v, 0L, std::max(0L, m_split->client_size_along() - 3));
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface passes points by value
TBOOLEAN TSPLITWINDOWMEH::BUTTONDOWN(TPOINT point)
{
    // m_controller doubles as the mark of a running drag: a second press is ignored, and MOVETO
    // and BUTTONUP do nothing without it.
    if (m_controller)
        return 1;
    long v = m_split->m_direction == SPLITSTACKED ? point.y : point.x;
    long n = m_split->page_count();
    m_before = m_after = nullptr;
    for (long i = n - 2; i >= 0; --i) {
        TSPLITWINDOWPAGE *p = m_split->page(i);
        long end = m_split->start_of(p) + m_split->size_of(p);
        // The bar covers the two pixels behind a page: for a page ending at 196, a press at 196 or
        // 197 takes it.
        if (end <= v && v < end + bar) {
            m_before = p;
            m_after = m_split->page(i + 1);
            break;
        }
    }
    if (!m_before)
        return 1;
    m_controller = std::make_unique<TMOUSECONTROLLER>(m_split, 1);
    m_last = point;
    draw_bar(m_last);
    return 1;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface passes points by value
TBOOLEAN TSPLITWINDOWMEH::MOVETO(TPOINT point)
{
    if (!m_controller)
        return 1;
    // Takes the old bar off by inverting it again, so m_last must be exactly the point it was
    // drawn at. That is why the clamped point is stored below.
    draw_bar(m_last);
    long v = clamped(point);
    if (m_split->m_direction == SPLITSTACKED)
        point.y = static_cast<std::int32_t>(v);
    else
        point.x = static_cast<std::int32_t>(v);
    m_last = point;
    draw_bar(m_last);
    return 1;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the interface passes points by value
TBOOLEAN TSPLITWINDOWMEH::BUTTONUP(TPOINT point)
{
    if (!m_controller)
        return 1;
    // The bar comes off before any page moves; afterwards the second inversion would meet changed
    // pixels and leave a trace.
    draw_bar(m_last);
    long b = clamped(point);

    // The new places are worked out on a model of all pages first, since a
    // page that a bar passed over has a size below zero for a while.
    TSPLITWINDOW &s = *m_split;
    long n = s.page_count();
    std::vector<long> start(static_cast<std::size_t>(n));
    std::vector<long> size(static_cast<std::size_t>(n));
    long before = -1;
    for (long i = 0; i < n; ++i) {
        TSPLITWINDOWPAGE *p = s.page(i);
        start[i] = s.start_of(p);
        size[i] = s.size_of(p);
        if (p == m_before)
            before = i;
    }
    if (before >= 0 && before + 1 < n) {
        long after = before + 1;
        long after_end = start[after] + size[after];
        // Pages at -1, 60 and 120 with sizes 59, 58 and 81, the second bar dragged back to 30:
        // page 1 gets 30 - 60 = -30, and page 2 starts at 32 with 201 - 32 = 169.
        size[before] = b - start[before];
        start[after] = b + bar;
        size[after] = after_end - start[after];
        // Pages that the bar was dragged back over collapse behind it.
        long limit = b - 5;
        // Going on with those numbers, page 1 starts at or beyond 25 and becomes 27 with size 3,
        // and page 0 stays. A page left with 5 pixels or less collapses in the same way, and the
        // limit moves back 5 for the next one.
        for (long i = before; i >= 0 && start[i] >= limit; --i) {
            start[i] = limit + 2;
            size[i] = smallest_page;
            limit -= 5;
        }
        // Closes the gaps the collapse made by changing sizes, not starts: page 0 gets 27 + 1 - 2
        // = 26 and so ends at 25, right before the bar.
        for (long i = 0; i + 1 < n; ++i)
            if (start[i + 1] != start[i] + size[i] + bar)
                size[i] = start[i + 1] - start[i] - bar;
        for (long i = 0; i < n; ++i) {
            TSPLITWINDOWPAGE *p = s.page(i);
            if (s.start_of(p) != start[i] || s.size_of(p) != size[i])
                s.place_along(p, start[i], std::max(0L, size[i]));
        }
    }
    s.SETRESIZEPAGE(s.m_resize_page);
    s.lay_out_again();
    m_controller.reset();
    m_before = m_after = nullptr;
    return 1;
}
