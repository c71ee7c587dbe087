/*
 * Keeps a tree of windows whose rectangles are relative to the parent's client area, with
 * top-level windows registered at the shared Screen. Changes to position, visibility or order
 * update the tree, tell the Screen that the geometry changed and expose the screen areas affected.
 * Invalid areas collect in each window until the Screen calls paint_now, which runs PAINT. A
 * change of client size goes through SIZE, which moves attached children and so passes down the
 * tree. MODALLOOP runs its own event loop on top of this until end_modal_loop sets a flag.
 */
#include "kozsys1/window/window.h"

#include "kozsys1/draw/painter.h"
#include "kozsys1/window/elements.h"
#include "kozsys1/window/frame_metrics.h"
#include "kozsys1/window/gdi.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>
#include <utility>

// The handle is the TBASICWINDOW pointer itself. window_from_hwnd casts back to that same type
// before its dynamic_cast, and the two must stay matched. A handle is usable only while its window
// lives.
HWND TBASICWINDOW::GETHWND() const { return reinterpret_cast<HWND>(const_cast<TBASICWINDOW *>(this)); }

TBOOLEAN TBASICWINDOW::SETWINDOWFOCUS()
{
    auto *window = dynamic_cast<TWINDOW *>(this);
    if (!window)
        return 0;
    koz::Screen::get().set_focus(window);
    return 1;
}

namespace koz {

TWINDOW *window_from_hwnd(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    return dynamic_cast<TWINDOW *>(reinterpret_cast<TBASICWINDOW *>(hwnd));
}

} // namespace koz

namespace {
// Numbers start at 1 and only grow. first_focusable relies on them for creation order, since
// BRINGTOFRONT reorders m_children.
std::uint64_t next_creation_number()
{
    static std::uint64_t number = 0;
    return ++number;
}
} // namespace

// The type matters only without a parent: such a window gets a border, a starting size and, unless
// it is WINDOWPOPUP, a caption. A window with a parent joins the end of the parent's child list.
TWINDOW::TWINDOW(TWINDOW *parent, TWINDOWCHILDTYPE type)
    : m_parent(parent)
    , m_creation_number(next_creation_number())
    , m_back(koz::system_color(koz::COLOR_WINDOW))
{
    koz::Screen &screen = koz::Screen::get();
    if (parent) {
        parent->m_children.push_back(this);
    } else {
        m_caption = type != WINDOWPOPUP;
        m_border = true;
        m_rect = { 0, 0, 200, 150 };
        screen.add_top_level(this);
    }
    // Recorded now so that the first SIZE measures its change from the starting size.
    m_last_client_w = client_width();
    m_last_client_h = client_height();
    screen.geometry_changed();
}

TWINDOW::~TWINDOW()
{
    koz::Screen &screen = koz::Screen::get();
    // Read before anything is cut loose, because the rectangle depends on the parent chain. The
    // area is exposed only after the window has left the Screen, so the repaint shows what was
    // behind it.
    koz::Rect old = shown_on_screen() ? screen_outer_rect() : koz::Rect {};
    m_elements.clear();
    // Children stay their owners'; they are only cut loose.
    for (TWINDOW *child : m_children) {
        child->m_parent = nullptr;
        child->m_orphan = true;
    }
    m_children.clear();
    if (m_parent) {
        auto &siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // Dialogs made for this window no longer have it to stay in front of.
    for (TWINDOW *w : screen.top_levels())
        if (w->m_dialog_parent == this)
            w->m_dialog_parent = nullptr;
    screen.remove_window(this);
    if (!old.empty())
        screen.expose(old);
}

namespace fm = koz::frame_metrics;

// The caption decides first, then the border, so a captioned window has the same client area with
// or without m_border.
int TWINDOW::client_dx() const { return m_caption ? fm::frame_width : (m_border ? fm::border_width : 0); }
int TWINDOW::client_dy() const { return m_caption ? fm::caption_bottom : (m_border ? fm::border_width : 0); }
int TWINDOW::client_bottom() const { return m_caption ? fm::frame_width : (m_border ? fm::border_width : 0); }
int TWINDOW::client_width() const { return std::max(0, m_rect.w - 2 * client_dx()); }
int TWINDOW::client_height() const { return std::max(0, m_rect.h - client_dy() - client_bottom()); }

TWINDOW *TWINDOW::top_level()
{
    TWINDOW *w = this;
    while (w->m_parent)
        w = w->m_parent;
    return w;
}

// An orphan has a null m_parent just like a top-level window; the m_orphan test keeps a child of a
// destroyed parent from counting as shown.
bool TWINDOW::shown_on_screen() const
{
    for (const TWINDOW *w = this; w; w = w->m_parent) {
        if (!w->visible() || w->m_orphan)
            return false;
    }
    return true;
}

// Walks up the tree, adding each parent's position and client offset. If a parent at (100, 50) has
// offsets 4 and 22, a child at (10, 20) lands at (114, 92).
koz::Rect TWINDOW::screen_outer_rect() const
{
    koz::Rect r = m_rect;
    for (const TWINDOW *p = m_parent; p; p = p->m_parent) {
        r.x += p->m_rect.x + p->client_dx();
        r.y += p->m_rect.y + p->client_dy();
    }
    return r;
}

koz::Rect TWINDOW::screen_client_rect() const
{
    koz::Rect outer = screen_outer_rect();
    return { outer.x + client_dx(), outer.y + client_dy(), client_width(), client_height() };
}

// Paints in layers: background, elements, then the handler on top. The background is filled only
// when paint_now was asked to erase and a back colour is set, and it covers the whole client area,
// not just the given part.
TBOOLEAN TWINDOW::PAINT(TRECTANGLE &area)
{
    (void)area;
    if (m_paint_erase && m_has_back) {
        TBRUSH brush(this);
        brush.SETCOLOR(m_back);
        TRECTANGLE all(0, 0, client_width(), client_height());
        brush.RECTANGLE(all, nullptr);
    }
    if (!m_elements.empty()) {
        TPEN pen(this);
        for (const auto &element : m_elements)
            element->DRAW(&pen);
    }
    if (m_paint_handler)
        m_paint_handler->PAINT(area, this);
    return 1;
}

// Works out how far the client area grew since the last call and passes that on to attached
// children and to the elements.
TBOOLEAN TWINDOW::SIZE(TRECTANGLE &client)
{
    // Returning before m_last_client_w and m_last_client_h change means that a later restore to
    // the same size gives a difference of zero and leaves the children in place.
    if (m_display_state == 1)
        return 1;
    // A negative last size means none was recorded, so nothing moves on that call.
    int dw = m_last_client_w < 0 ? 0 : client.width - m_last_client_w;
    int dh = m_last_client_h < 0 ? 0 : client.height - m_last_client_h;
    m_last_client_w = client.width;
    m_last_client_h = client.height;
    if (dw == 0 && dh == 0)
        return 1;
    // A copy, because SETPOSITION can run a child's own SIZE, and a change to m_children there
    // would upset the loop.
    std::vector<TWINDOW *> children = m_children;
    for (TWINDOW *child : children) {
        if (!(child->m_attach[0] || child->m_attach[1] || child->m_attach[2] || child->m_attach[3]))
            continue;
        koz::Rect r = child->m_rect;
        // Held on both sides the child stretches, held on the right alone it moves. With dw = 30,
        // a child at x 10 and 50 wide becomes 80 wide in the first case and moves to x 40 in the
        // second.
        if (child->m_attach[2])
            (child->m_attach[0] ? r.w : r.x) += dw;
        if (child->m_attach[3])
            (child->m_attach[1] ? r.h : r.y) += dh;
        if (r != child->m_rect)
            child->SETPOSITION(r.x, r.y, std::max(0, r.w), std::max(0, r.h), 1);
    }
    for (const auto &element : m_elements)
        element->parent_resized(dw, dh);
    return 1;
}

void TWINDOW::USESPALETTE(TBOOLEAN uses) { m_uses_palette = uses; }

TBOOLEAN TWINDOW::CREATE()
{
    m_created = true;
    koz::Screen::get().geometry_changed();
    return 1;
}

TBOOLEAN TWINDOW::SHOW()
{
    if (!m_created)
        CREATE();
    koz::Screen &screen = koz::Screen::get();
    // Centres only when going from hidden to visible, so a second SHOW does not undo a move. A 200
    // x 150 window on a 1024 x 768 screen goes to (412, 309).
    if (m_centre_on_show && !m_parent && !m_visible)
        m_rect = { (screen.width() - m_rect.w) / 2, (screen.height() - m_rect.h) / 2, m_rect.w, m_rect.h };
    m_visible = true;
    screen.geometry_changed();
    if (shown_on_screen())
        screen.expose(screen_outer_rect());
    // A new top-level window with a caption becomes the active one.
    if (!m_parent && m_caption)
        for (TWINDOW *w : screen.top_levels())
            if (w != this && w->has_caption())
                screen.frame_dirty(w);
    return 1;
}

TBOOLEAN TWINDOW::HIDE()
{
    if (!m_visible)
        return 1;
    koz::Screen &screen = koz::Screen::get();
    // Both values are read before m_visible is cleared, since afterwards shown_on_screen would be
    // false and the uncovered area would not be repainted.
    bool was_shown = shown_on_screen();
    koz::Rect old = screen_outer_rect();
    m_visible = false;
    screen.geometry_changed();
    if (was_shown)
        screen.expose(old);
    return 1;
}

// Sizes are held to 0 to 32767, so a width of -5 becomes 0. Without repaint nothing is exposed,
// but SIZE still runs if the client area changed.
void TWINDOW::SETPOSITION(long x, long y, long width, long height, TBOOLEAN repaint)
{
    koz::Screen &screen = koz::Screen::get();
    bool shown = shown_on_screen();
    koz::Rect old = screen_outer_rect();
    int old_w = client_width();
    int old_h = client_height();
    m_rect = { static_cast<int>(x), static_cast<int>(y), static_cast<int>(std::clamp(width, 0L, 32767L)),
        static_cast<int>(std::clamp(height, 0L, 32767L)) };
    screen.geometry_changed();
    if (shown && repaint) {
        // The old place needs repainting for what the window uncovered, the new one for the window
        // itself.
        screen.expose(old);
        screen.expose(screen_outer_rect());
    }
    if (client_width() != old_w || client_height() != old_h)
        size_changed(old_w, old_h, repaint);
}

void TWINDOW::size_changed(int, int, bool)
{
    TRECTANGLE client(0, 0, client_width(), client_height());
    SIZE(client);
}

// Only the size is converted from client to outer; x and y remain the outer top-left corner.
void TWINDOW::SETCLIENTPOSITION(long x, long y, long width, long height, TBOOLEAN repaint)
{
    SETPOSITION(x, y, width + 2 * client_dx(), height + client_dy() + client_bottom(), repaint);
}

void TWINDOW::GETCLIENTPOSITION(TRECTANGLE *client) const
{
    if (client)
        client->SET(0, 0, client_width(), client_height());
}

long TWINDOW::GETWIDTH() const { return m_rect.w; }
long TWINDOW::GETHEIGHT() const { return m_rect.h; }
TPOINT TWINDOW::GETPOSITION() const { return TPOINT(m_rect.x, m_rect.y); }

void TWINDOW::ENABLEBORDER()
{
    if (m_border)
        return;
    int w = client_width();
    int h = client_height();
    m_border = true;
    koz::Screen::get().geometry_changed();
    // With a caption the client area does not depend on the border, so SIZE is skipped.
    if (client_width() != w || client_height() != h)
        size_changed(w, h, true);
}

void TWINDOW::ENABLERESIZEREDRAW() { m_resize_redraw = true; }

void TWINDOW::BACKCOLOR(TRGB colour) // NOLINT(performance-unnecessary-value-param): the interface passes it by value
{
    m_back = colour;
    m_has_back = true;
}

void TWINDOW::NOBACKCOLOR() { m_has_back = false; }

void TWINDOW::ADDELEMENT(TELEMENT *element)
{
    if (!element)
        return;
    // The window takes ownership: the list deletes the element when the window is destroyed, so
    // the caller must not.
    m_elements.emplace_back(element);
    INVALIDATE(1);
}

std::vector<TELEMENT *> TWINDOW::elements() const
{
    std::vector<TELEMENT *> out;
    out.reserve(m_elements.size());
    for (const auto &element : m_elements)
        out.push_back(element.get());
    return out;
}

void TWINDOW::INVALIDATE(TBOOLEAN erase)
{
    TRECTANGLE all(0, 0, client_width(), client_height());
    INVALIDATE(all, erase);
}

// The area is in client coordinates and cut to the client area. A request to erase sticks until
// the next paint, so a later call without erase does not cancel it.
void TWINDOW::INVALIDATE(TRECTANGLE &area, TBOOLEAN erase)
{
    koz::Rect r = koz::intersect({ area.left, area.top, area.width, area.height }, { 0, 0, client_width(), client_height() });
    if (r.empty())
        return;
    m_invalid.add(r);
    if (erase)
        m_erase = true;
}

void TWINDOW::UPDATE()
{
    koz::Screen &screen = koz::Screen::get();
    // Returning here keeps the invalid area for when the window is shown again.
    if (!shown_on_screen())
        return;
    screen.paint_tree(this);
    screen.present();
}

void TWINDOW::paint_now(const koz::Region &region, bool erase)
{
    // Cleared before PAINT runs, so an INVALIDATE made while painting is kept for the next round
    // and not lost.
    m_invalid.clear();
    m_erase = false;
    if (region.empty())
        return;
    koz::Rect client = screen_client_rect();
    koz::Rect bounds = region.bounds();
    m_painting = true;
    m_paint_erase = erase;
    m_paint_clip = region;
    // The region is in screen coordinates, while PAINT expects client ones: bounds at x 120 in a
    // client area starting at x 100 give a left of 20.
    TRECTANGLE area(bounds.x - client.x, bounds.y - client.y, bounds.w, bounds.h);
    PAINT(area);
    m_painting = false;
    m_paint_erase = false;
    koz::Screen::get().note_drawn(bounds);
}

// These return the previous handler so that a caller can put it back. Null removes a paint or
// control handler, as both are tested before use.
TPAINTEVENTHANDLER *TWINDOW::SETPAINTEVENTHANDLER(TPAINTEVENTHANDLER *handler) { return std::exchange(m_paint_handler, handler); }
TMOUSEEVENTHANDLER *TWINDOW::SETMOUSEEVENTHANDLER(TMOUSEEVENTHANDLER *handler) { return std::exchange(m_mouse_handler, handler); }
TCONTROLEVENTHANDLER *TWINDOW::SETCONTROLEVENTHANDLER(TCONTROLEVENTHANDLER *handler) { return std::exchange(m_control_handler, handler); }

void TWINDOW::SETCURSOR(TCURSORTYPE type)
{
    m_cursor = type;
    koz::Screen &screen = koz::Screen::get();
    TPOINT at = screen.mouse_position();
    // The backend's cursor changes at once only if the mouse is over this very window.
    if (screen.window_at(at.x, at.y) == this)
        screen.backend().set_cursor(koz::cursor_shape(cursor()));
}

// Calls nest: each adds an entry to the stack, and the wait cursor is lifted when RESTORECURSOR
// has removed the last one.
void TWINDOW::SETWAITCURSOR()
{
    m_cursor_stack.push_back(m_cursor);
    koz::Screen::get().set_cursor_override(koz::CursorShape::wait, true);
}

void TWINDOW::RESTORECURSOR()
{
    if (m_cursor_stack.empty())
        return;
    m_cursor_stack.pop_back();
    if (m_cursor_stack.empty())
        koz::Screen::get().set_cursor_override(koz::CursorShape::arrow, false);
}

// The order left, top, right, bottom is what SIZE reads by index. Left or top alone changes
// nothing, since a child keeps its offset from that corner anyway.
void TWINDOW::ATTACH(TBOOLEAN left, TBOOLEAN top, TBOOLEAN right, TBOOLEAN bottom)
{
    m_attach[0] = left;
    m_attach[1] = top;
    m_attach[2] = right;
    m_attach[3] = bottom;
}

void TWINDOW::BRINGTOFRONT()
{
    koz::Screen &screen = koz::Screen::get();
    if (m_parent) {
        auto &siblings = m_parent->m_children;
        // The end of the child list is the front, so the window is taken out and added again at
        // the end.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        siblings.push_back(this);
        screen.geometry_changed();
        if (shown_on_screen())
            screen.expose(screen_outer_rect());
    } else {
        screen.raise(this);
    }
}

// State 2 fills the parent's client area or the screen, state 1 puts the window away, and 0 is
// normal. The old state is undone first, so going from 2 to 1 restores the saved rectangle before
// the window is put away. Other values and the current state are ignored.
void TWINDOW::SETDISPLAYSTATE(short state)
{
    if (state < 0 || state > 2 || state == m_display_state)
        return;
    koz::Screen &screen = koz::Screen::get();
    short old = m_display_state;
    if (old == 2) {
        m_display_state = 0;
        SETPOSITION(m_restore_rect.x, m_restore_rect.y, m_restore_rect.w, m_restore_rect.h, 1);
    }
    if (old == 1) {
        // Must be 0 before the SIZE call below, which returns at once while the state is 1.
        m_display_state = 0;
        screen.geometry_changed();
        if (shown_on_screen())
            screen.expose(screen_outer_rect());
        TRECTANGLE client(0, 0, client_width(), client_height());
        SIZE(client);
    }
    if (state == 1) {
        bool was = shown_on_screen();
        koz::Rect outer = screen_outer_rect();
        m_display_state = 1;
        screen.geometry_changed();
        if (was)
            screen.expose(outer);
        TRECTANGLE empty(0, 0, 0, 0);
        SIZE(empty);
    } else if (state == 2) {
        // Saved before SETPOSITION overwrites m_rect; leaving state 2 goes back to this rectangle.
        m_restore_rect = m_rect;
        int w = m_parent ? m_parent->client_width() : screen.width();
        int h = m_parent ? m_parent->client_height() : screen.height();
        SETPOSITION(0, 0, w, h, 1);
        m_display_state = 2;
    }
}

void TWINDOW::set_title(const char *title)
{
    m_title = title ? title : "";
    if (m_caption)
        koz::Screen::get().frame_dirty(this);
}

// Only records the result. MODALLOOP notices the flag when its current pump returns, so the code
// that called this still runs to its end.
void TWINDOW::end_modal_loop(long id)
{
    m_modal_result = id;
    m_modal_ended = true;
}

void TWINDOW::request_close()
{
    m_close_requested = true;
    // A modal window ends its loop with 2, the same result as the Escape key in modal_key. For
    // other windows the flag makes YIELDS return 0.
    if (koz::Screen::get().modal() == this)
        end_modal_loop(2);
}

void TWINDOW::modal_key(int key)
{
    if (!m_dialog)
        return;
    // 27 is Escape and 13 is Enter, giving results 2 and 1.
    if (key == 27)
        end_modal_loop(2);
    else if (key == 13)
        end_modal_loop(1);
}

void TWINDOW::invalidate_client(const koz::Rect &area)
{
    m_invalid.add(area);
    m_erase = true;
}

TBOOLEAN TWINDOW::notify_control(unsigned short id, NOTIFICATIONCODES code)
{
    if (!m_control_handler)
        return 0;
    return m_control_handler->EXECUTE(id, code);
}

// Shows the window, takes all input for it and handles events until end_modal_loop is called. The
// result is the id given there, or 0 if a screen without a display runs out of events.
long TWINDOW::MODALLOOP()
{
    koz::Screen &screen = koz::Screen::get();
    SHOW();
    // The window that takes all input comes to the front.
    top_level()->BRINGTOFRONT();
    // Reset for each run, so a window can be used modally again without ending at once on an old
    // result.
    m_modal_ended = false;
    m_modal_result = 0;
    screen.push_modal(this);
    // The focus moves into the dialog (to its first control that takes
    // it) and goes back where it was when the loop ends.
    TWINDOW *focus_before = screen.focus();
    // A focus already inside this top-level window is left where it is.
    if (!focus_before || focus_before->top_level() != top_level()) {
        TWINDOW *first = first_focusable();
        screen.set_focus(first ? first : this);
    }
    bool person = screen.backend().has_display();
    while (!m_modal_ended) {
        screen.paint_pending();
        if (screen.pump(person ? 50 : 0))
            continue;
        // Without a display no person can supply more events, so an empty queue ends the loop
        // unless idle_hook reports that it did something. Otherwise a test would hang here.
        if (!person && !(screen.idle_hook && screen.idle_hook())) {
            m_modal_result = 0;
            break;
        }
    }
    screen.pop_modal();
    if (focus_before && focus_before != screen.focus() && focus_before->top_level() != top_level()) {
        // Only if the window that had it still exists.
        for (TWINDOW *w : screen.top_levels())
            if (w == focus_before->top_level()) {
                screen.set_focus(focus_before);
                break;
            }
    }
    screen.paint_pending();
    return m_modal_result;
}

// Lets a long-running caller handle pending events; 0 tells it that closing was requested. Without
// process it only asks.
TBOOLEAN TWINDOW::YIELDS(TBOOLEAN process)
{
    koz::Screen &screen = koz::Screen::get();
    if (process) {
        // The limit keeps handlers that go on queueing events from holding the caller here
        // forever.
        for (int i = 0; i < 10000 && screen.pump(0); ++i) { }
        screen.paint_pending();
    }
    if (screen.close_requested() || m_close_requested)
        return 0;
    return 1;
}

void TWINDOW::set_user_clip(const koz::Rect *clip)
{
    m_has_user_clip = clip != nullptr;
    if (clip)
        m_user_clip = *clip;
}

// A plain window takes no input and no focus, so first_focusable passes over it and searches its
// children.
bool TWINDOW::handle_mouse(const koz::Event &, const TPOINT &) { return false; }
bool TWINDOW::handle_key(const koz::Event &) { return false; }
void TWINDOW::focus_changed(bool) { }
bool TWINDOW::accepts_focus() const { return false; }

// Searches visible children in depth and picks the candidate created first, whatever the stacking
// order. If windows 5 and 6 both accept focus and 5 was brought to the front, the list reads 6, 5
// but 5 is still chosen. A child that accepts focus is taken without looking inside it.
TWINDOW *TWINDOW::first_focusable()
{
    TWINDOW *first = nullptr;
    for (TWINDOW *child : m_children) {
        if (!child->visible())
            continue;
        TWINDOW *candidate = child->accepts_focus() ? child : child->first_focusable();
        if (candidate && (!first || candidate->m_creation_number < first->m_creation_number))
            first = candidate;
    }
    return first;
}

// The base gets a null parent, so the position is in screen coordinates. WINDOWCHILD serves here
// only as a type that keeps the caption, which WINDOWPOPUP drops.
TDIALOG::TDIALOG(TWINDOW *parent, TRECTANGLE &client, TBOOLEAN captioned, const char *title, TBOOLEAN centred, TBOOLEAN grey_look)
    : TWINDOW(nullptr, captioned ? WINDOWCHILD : WINDOWPOPUP)
{
    // A dialog is a top-level window of its own; with a parent it stays in
    // front of the parent's window.
    m_dialog_parent = parent ? parent->top_level() : nullptr;
    m_dialog = true;
    m_centre_on_show = centred;
    set_title(title);
    if (grey_look)
        BACKCOLOR(koz::system_color(koz::COLOR_BTNFACE));
    // The given size is that of the client area; the frame is added around it.
    SETCLIENTPOSITION(client.left, client.top, client.width, client.height, 0);
}

TDIALOG::~TDIALOG() = default;
