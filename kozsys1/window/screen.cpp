/*
 * Runs the virtual screen: it keeps the top-level windows from back to front, turns backend events
 * into calls on windows, and paints into one framebuffer. Changes only mark areas: expose marks
 * desktop, frames and clients, paint_pending later draws them clipped to what can be seen, and
 * present hands the changed rectangles to the backend. pump fetches one event, and dispatch routes
 * it by capture, focus and the innermost modal dialog. Window code can run during painting and
 * tickers and may remove entries, so those loops walk copies and check that an entry is still
 * listed.
 */
#include "kozsys1/window/screen.h"

#include "kozsys1/backend/headless/headless_backend.h"
#include "kozsys1/draw/font_engine.h"
#include "kozsys1/draw/painter.h"
#include "kozsys1/platform/clipboard.h"
#include "kozsys1/window/frame_metrics.h"
#include "kozsys1/window/message_box_window.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>
#include <utility>

namespace koz {

namespace {

std::unique_ptr<Screen> &screen_instance()
{
    static std::unique_ptr<Screen> screen;
    return screen;
}

std::unique_ptr<Backend> &pending_backend()
{
    static std::unique_ptr<Backend> backend;
    return backend;
}

int &pending_width()
{
    static int width = 0;
    return width;
}
int &pending_height()
{
    static int height = 0;
    return height;
}

std::uint32_t colour_of(int index)
{
    TRGB c = system_color(index);
    return rgb(c.red, c.green, c.blue);
}

// The caption bar and the system menu box of a captioned window whose outer
// rectangle is outer, in the same coordinates.
Rect caption_rect(const Rect &outer)
{
    using namespace frame_metrics;
    return { outer.x + frame_width, outer.y + frame_width, outer.w - 2 * frame_width, caption_height };
}
Rect menu_box_rect(const Rect &outer)
{
    using namespace frame_metrics;
    return { outer.x + frame_width, outer.y + frame_width, menu_box_size, menu_box_size };
}

// Subtracts from r what the window's ancestors and the windows in front
// of it and of its ancestors hide, and limits r to the parents' clients.
void clip_up(const TWINDOW *window, Region &r, const std::vector<TWINDOW *> &top, const Rect &screen)
{
    // The lists run from back to front, so what follows a in its list lies in front of it. With A,
    // B, C at the top level, B loses the area of C but not that of A. The same is then done one
    // level up.
    for (const TWINDOW *a = window; a && !r.empty(); a = a->GETPARENT()) {
        const TWINDOW *parent = a->GETPARENT();
        const auto &siblings = parent ? parent->children() : top;
        r.intersect(parent ? parent->screen_client_rect() : screen);
        bool in_front = false;
        for (const TWINDOW *s : siblings) {
            if (s == a) {
                in_front = true;
                continue;
            }
            if (in_front && s->visible())
                r.subtract(s->screen_outer_rect());
        }
    }
}

} // namespace

bool screen_exists() { return screen_instance() != nullptr; }

Screen &Screen::get()
{
    auto &instance = screen_instance();
    // The instance is set only once the constructor has returned, so nothing the constructor calls
    // may use get(): it would start building another Screen.
    if (!instance)
        instance.reset(new Screen());
    return *instance;
}

void Screen::install_backend(std::unique_ptr<Backend> backend, int width, int height)
{
    screen_instance().reset();
    pending_backend() = std::move(backend);
    pending_width() = width;
    pending_height() = height;
}

Screen::Screen()
{
    int w = 0;
    int h = 0;
    screen_size_setting(w, h);
    // An installed size counts only if both values are positive; 800 by 0 keeps the size from the
    // setting.
    if (pending_width() > 0 && pending_height() > 0) {
        w = pending_width();
        h = pending_height();
    }
    m_backend = pending_backend() ? std::move(pending_backend()) : make_default_backend();
    if (!m_backend->open(w, h))
        m_backend = std::make_unique<HeadlessBackend>();
    // With a person at the screen, the framework's message boxes appear on
    // it rather than on standard error.
    if (m_backend->has_display())
        install_screen_message_boxes();
    m_framebuffer = Bitmap(w, h, 32);
    m_framebuffer.fill(colour_of(COLOR_BACKGROUND));
    m_changed.add({ 0, 0, w, h });
    // The clipboard callback keeps a bare pointer to the backend, which is why the destructor
    // detaches it before m_backend is destroyed.
    Backend *backend = m_backend.get();
    attach_system_clipboard([backend] { return backend->system_clipboard(); });
}

Screen::~Screen() { attach_system_clipboard({}); }

void Screen::add_top_level(TWINDOW *window) { m_top.push_back(window); }

void Screen::remove_window(TWINDOW *window)
{
    // Each place that may hold the window is cleared, or later painting and input would reach a
    // window that is gone. The focus is dropped directly, without a focus_changed call to the
    // window.
    m_top.erase(std::remove(m_top.begin(), m_top.end(), window), m_top.end());
    m_frame_dirty.erase(window);
    m_modal.erase(std::remove(m_modal.begin(), m_modal.end(), window), m_modal.end());
    if (m_capture == window)
        m_capture = nullptr;
    if (m_focus == window)
        m_focus = nullptr;
    if (m_moving == window)
        m_moving = nullptr;
    ++m_generation;
}

void Screen::raise(TWINDOW *window)
{
    auto it = std::find(m_top.begin(), m_top.end(), window);
    if (it == m_top.end())
        return;
    // The dialogs made for this window come along and stay in front of it.
    std::vector<TWINDOW *> order { window };
    // order grows while it is walked, so dialogs of dialogs are found too, and the search keeps a
    // window from being added twice. With A, its dialog D and then B from back to front, raising A
    // gives B, A, D.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (TWINDOW *w : m_top)
            if (w->dialog_parent() == order[i] && std::find(order.begin(), order.end(), w) == order.end())
                order.push_back(w);
    std::vector<TWINDOW *> rest;
    for (TWINDOW *w : m_top)
        if (std::find(order.begin(), order.end(), w) == order.end())
            rest.push_back(w);
    std::vector<TWINDOW *> before = m_top;
    m_top = rest;
    for (TWINDOW *w : order)
        if (std::find(before.begin(), before.end(), w) != before.end())
            m_top.push_back(w);
    if (m_top == before)
        return;
    ++m_generation;
    // This must follow the change of m_top, because expose clips against the new order.
    for (TWINDOW *w : order)
        if (w->shown_on_screen())
            expose(w->screen_outer_rect());
    // The caption of the window that was active turns inactive.
    for (TWINDOW *w : m_top)
        if (w->has_caption())
            m_frame_dirty.insert(w);
}

Region Screen::visible_outer_region(const TWINDOW *window)
{
    if (!window->shown_on_screen())
        return {};
    // Children are not taken out here, as paint_frame needs only the border and removes the client
    // area itself.
    Region r(window->screen_outer_rect());
    clip_up(window, r, m_top, { 0, 0, width(), height() });
    return r;
}

Region Screen::visible_client_region(const TWINDOW *window)
{
    if (!window->shown_on_screen())
        return {};
    Region r(window->screen_client_rect());
    clip_up(window, r, m_top, { 0, 0, width(), height() });
    for (const TWINDOW *child : window->children())
        if (child->visible())
            r.subtract(child->screen_outer_rect());
    return r;
}

void Screen::expose(const Rect &area)
{
    Rect a = intersect(area, { 0, 0, width(), height() });
    if (a.empty())
        return;
    m_desktop_dirty.add(a);
    std::vector<TWINDOW *> stack(m_top.begin(), m_top.end());
    while (!stack.empty()) {
        TWINDOW *w = stack.back();
        stack.pop_back();
        // Passing over a window, here or just below, passes over its children too, since they can
        // only be seen inside its client area.
        if (!w->visible())
            continue;
        Rect outer = w->screen_outer_rect();
        if (intersect(outer, a).empty())
            continue;
        if (w->client_dx() > 0)
            m_frame_dirty.insert(w);
        Region vis = visible_client_region(w);
        vis.intersect(a);
        // Invalid areas are handed over in client coordinates: with the client at 100, 50 a screen
        // rectangle at 110, 60 becomes 10, 10.
        if (!vis.empty()) {
            Rect client = w->screen_client_rect();
            for (const Rect &r : vis.rects())
                w->invalidate_client(r.translated(-client.x, -client.y));
        }
        for (TWINDOW *child : w->children())
            stack.push_back(child);
    }
}

TWINDOW *Screen::window_at(int x, int y)
{
    const std::vector<TWINDOW *> *level = &m_top;
    TWINDOW *found = nullptr;
    for (;;) {
        TWINDOW *hit = nullptr;
        for (auto it = level->rbegin(); it != level->rend(); ++it) {
            if ((*it)->visible() && (*it)->screen_outer_rect().contains(x, y)) {
                hit = *it;
                break;
            }
        }
        if (!hit)
            return found;
        if (found && !found->screen_client_rect().contains(x, y))
            return found;
        found = hit;
        level = &hit->children();
        // On the frame of a window its children are not asked, because they are limited to the
        // client area.
        if (!found->screen_client_rect().contains(x, y))
            return found;
    }
}

void Screen::paint_frame(TWINDOW *window)
{
    Region vis = visible_outer_region(window);
    // Only the border and caption remain after this, so drawing the frame cannot touch the client
    // area or the windows in front.
    vis.subtract(window->screen_client_rect());
    if (vis.empty())
        return;
    Painter p(m_framebuffer);
    p.set_clip(vis);
    Rect r = window->screen_outer_rect();
    if (!window->has_caption()) {
        p.rect_outline(r, colour_of(COLOR_WINDOWFRAME));
        note_drawn(r);
        return;
    }
    // The active window is the frontmost one with a caption; pop-ups in
    // front of it do not take that away.
    const TWINDOW *frontmost = nullptr;
    for (auto it = m_top.rbegin(); it != m_top.rend() && !frontmost; ++it)
        if ((*it)->visible() && (*it)->has_caption())
            frontmost = *it;
    bool active = frontmost == window;
    p.rect_outline(r, colour_of(COLOR_WINDOWFRAME));
    p.rect_outline({ r.x + 1, r.y + 1, r.w - 2, r.h - 2 }, colour_of(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER), 2);
    p.rect_outline({ r.x + 3, r.y + 3, r.w - 6, r.h - 6 }, colour_of(COLOR_WINDOWFRAME));
    Rect caption = caption_rect(r);
    p.fill_rect(caption, colour_of(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    p.fill_rect({ caption.x, caption.bottom(), caption.w, 1 }, colour_of(COLOR_WINDOWFRAME));
    // The system menu box at the left of the caption.
    Rect box = menu_box_rect(r);
    p.fill_rect(box, colour_of(COLOR_BTNFACE));
    p.fill_rect({ box.right(), box.y, 1, box.h }, colour_of(COLOR_WINDOWFRAME));
    p.fill_rect({ box.x + 4, box.y + 8, 11, 3 }, colour_of(COLOR_BTNSHADOW));
    p.fill_rect({ box.x + 3, box.y + 7, 11, 3 }, white);
    p.rect_outline({ box.x + 3, box.y + 7, 11, 3 }, black);
    if (!window->title().empty()) {
        auto font = find_font(default_font().face.c_str(), default_font().points, font_bold);
        const std::string &title = window->title();
        long n = static_cast<long>(title.size());
        int text_w = font->text_width(title.c_str(), n);
        int left = box.right() + 1;
        int room = caption.right() - left;
        // With 200 pixels of room a title of 120 starts 40 in; one of 260 starts at left and is
        // cut off at the right by the clip below.
        int x = left + std::max(0, (room - text_w) / 2);
        int y = caption.y + (caption.h - font->line_height()) / 2;
        Region title_clip = vis;
        title_clip.intersect(Rect { left, caption.y, room, caption.h });
        p.set_clip(title_clip);
        font->draw(p, title.c_str(), n, x, y, colour_of(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    }
    note_drawn(r);
}

void Screen::paint_tree(TWINDOW *window)
{
    if (!window->visible())
        return;
    // erase both tests and clears the mark, so a frame is drawn once per mark. A hidden window has
    // returned above and keeps its marks.
    if (m_frame_dirty.erase(window))
        paint_frame(window);
    if (!window->invalid_region().empty()) {
        Region region = window->invalid_region();
        Rect client = window->screen_client_rect();
        region.translate(client.x, client.y);
        // Clipping again matters because windows may have moved in front since the area was
        // marked.
        region.intersect(visible_client_region(window));
        window->paint_now(region, window->m_erase);
    }
    // Painting may remove children, so a copy is walked and each child is looked up in the live
    // list before use.
    std::vector<TWINDOW *> children = window->children();
    for (TWINDOW *child : children)
        if (std::find(window->children().begin(), window->children().end(), child) != window->children().end())
            paint_tree(child);
}

void Screen::paint_pending()
{
    if (!m_desktop_dirty.empty()) {
        // The desktop is drawn only where no visible top-level window lies, so the windows are not
        // wiped and need no repaint for it.
        Region desk = m_desktop_dirty;
        desk.intersect(Rect { 0, 0, width(), height() });
        for (const TWINDOW *w : m_top)
            if (w->visible())
                desk.subtract(w->screen_outer_rect());
        Painter p(m_framebuffer);
        p.set_clip(desk);
        p.fill_rect({ 0, 0, width(), height() }, colour_of(COLOR_BACKGROUND));
        for (const Rect &r : desk.rects())
            note_drawn(r);
        m_desktop_dirty.clear();
    }
    std::vector<TWINDOW *> top = m_top;
    for (TWINDOW *w : top)
        if (std::find(m_top.begin(), m_top.end(), w) != m_top.end())
            paint_tree(w);
    present();
}

void Screen::present()
{
    if (m_changed.empty())
        return;
    m_backend->present(m_framebuffer, m_changed.rects());
    m_changed.clear();
}

TWINDOW *Screen::set_capture(TWINDOW *window) { return std::exchange(m_capture, window); }

void Screen::set_focus(TWINDOW *window)
{
    if (window == m_focus)
        return;
    // m_focus changes before either window is told, so a focus_changed that calls set_focus starts
    // from the new state.
    TWINDOW *old = std::exchange(m_focus, window);
    if (old)
        old->focus_changed(false);
    // The window may have passed the focus on while it was told.
    if (window && m_focus == window)
        window->focus_changed(true);
}

void Screen::set_cursor_override(CursorShape shape, bool on)
{
    m_cursor_override = on;
    m_override_shape = shape;
    if (on)
        m_backend->set_cursor(shape);
    else
        update_cursor(window_at(m_mouse_x, m_mouse_y));
}

void Screen::update_cursor(TWINDOW *over)
{
    if (m_cursor_override) {
        m_backend->set_cursor(m_override_shape);
        return;
    }
    bool in_client = over && over->screen_client_rect().contains(m_mouse_x, m_mouse_y);
    m_backend->set_cursor(in_client ? cursor_shape(over->cursor()) : CursorShape::arrow);
}

bool Screen::pump(int timeout_ms)
{
    Event e = m_backend->next_event(timeout_ms);
    if (e.type != EventType::none)
        dispatch(e);
    if (!m_tickers.empty()) {
        // A ticker may remove itself (or others) while they run.
        auto tickers = m_tickers;
        // The number is looked up before each call, so a ticker removed by an earlier one does not
        // run; one added meanwhile waits for the next pump. Tickers also run when the wait brought
        // no event.
        for (auto &t : tickers)
            if (std::any_of(m_tickers.begin(), m_tickers.end(), [&](const auto &x) { return x.first == t.first; }))
                t.second();
    }
    return e.type != EventType::none;
}

int Screen::add_ticker(std::function<void()> tick)
{
    m_tickers.emplace_back(m_next_ticker, std::move(tick));
    return m_next_ticker++;
}

void Screen::remove_ticker(int id)
{
    m_tickers.erase(std::remove_if(m_tickers.begin(), m_tickers.end(), [&](const auto &t) { return t.first == id; }), m_tickers.end());
}

void Screen::run_until_idle()
{
    paint_pending();
    // The limit keeps an endless stream of events from holding the caller. The paint after the
    // loop covers what tickers did in the last pump, which had no event.
    for (int i = 0; i < 100000 && pump(0); ++i)
        paint_pending();
    paint_pending();
}

void Screen::dispatch(const Event &event)
{
    switch (event.type) {
    case EventType::mouse_move:
    case EventType::button_down:
    case EventType::button_up:
    case EventType::double_click:
    case EventType::wheel: dispatch_mouse(event); break;
    case EventType::key_down:
    case EventType::key_up:
    case EventType::text: {
        if (event.type == EventType::key_down)
            m_keys.insert(event.key);
        else if (event.type == EventType::key_up)
            m_keys.erase(event.key);
        // Keys go to the focus, else to the innermost modal dialog, else to the frontmost
        // top-level window.
        TWINDOW *target = m_focus ? m_focus : modal();
        // While a dialog runs modally the keys are its own, wherever the
        // focus was left.
        if (TWINDOW *dialog = modal(); dialog && target && target->top_level() != dialog)
            target = dialog;
        if (!target && !m_top.empty())
            target = m_top.back();
        if (!target || target->handle_key(event))
            break;
        // Read again, because handle_key may have started or ended a modal loop. Only key presses
        // that were not handled reach modal_key.
        TWINDOW *dialog = modal();
        if (event.type == EventType::key_down && dialog)
            dialog->modal_key(event.key);
        break;
    }
    case EventType::close:
        // The request stays set until clear_close_request. Only the innermost modal loop is ended,
        // with 2, which a message box reads as its last button.
        m_close_requested = true;
        if (TWINDOW *dialog = modal())
            dialog->end_modal_loop(2);
        break;
    // The framebuffer still holds the picture, so it is marked to be sent again without painting
    // any window.
    case EventType::expose: m_changed.add({ 0, 0, width(), height() }); break;
    case EventType::none: break;
    }
}

bool Screen::belongs_to(const TWINDOW *top, const TWINDOW *dialog)
{
    // The dialog itself matches at depth 0, a pop-up made for it at depth 1. The limit of 64 ends
    // the walk if the chain of parents loops.
    for (int depth = 0; top && depth < 64; ++depth, top = top->dialog_parent())
        if (top == dialog)
            return true;
    return false;
}

void Screen::dispatch_mouse(const Event &e)
{
    m_mouse_x = e.x;
    m_mouse_y = e.y;
    if (m_moving) {
        move_window(e);
        return;
    }
    TWINDOW *target = m_capture ? m_capture : window_at(e.x, e.y);
    update_cursor(target);
    if (!target)
        return;
    TWINDOW *top = target->top_level();
    // While a dialog runs modally only it, and the pop-ups that belong to
    // it (a combo box's open list), take the mouse.
    if (TWINDOW *dialog = modal(); dialog && !belongs_to(top, dialog))
        return;
    if (e.type == EventType::button_down || e.type == EventType::double_click) {
        if (!m_top.empty() && m_top.back() != top && !modal())
            raise(top);
    }
    Rect client = target->screen_client_rect();
    // With a capture, events outside the client still go on, so the point below may be negative or
    // beyond the size.
    if (!m_capture && !client.contains(e.x, e.y)) {
        mouse_on_frame(target, e);
        return;
    }
    // The wheel leaves here because wheel_to calls handle_mouse itself, for the target and then
    // its ancestors.
    if (e.type == EventType::wheel) {
        wheel_to(target, e);
        return;
    }
    TPOINT point(e.x - client.x, e.y - client.y);
    // A window that handles the event itself keeps it from its own mouse handler and from those of
    // its ancestors.
    if (target->handle_mouse(e, point))
        return;
    tell_ancestors(target, e);
    if (TMOUSEEVENTHANDLER *h = target->mouse_handler())
        tell_handler(*h, e, point);
}

void Screen::move_window(const Event &e)
{
    if (e.type == EventType::mouse_move) {
        Rect r = m_moving->outer_rect();
        // Keeps the grabbed spot under the pointer: a press at 205, 110 on a window at 200, 100
        // stores 5, 10, and a move to 305, 210 puts the window at 300, 200.
        m_moving->SETPOSITION(e.x - m_move_dx, e.y - m_move_dy, r.w, r.h, 1);
    } else if (e.type == EventType::button_up) {
        m_moving = nullptr;
    }
}

void Screen::mouse_on_frame(TWINDOW *target, const Event &e)
{
    // The caption moves the window; a double click on the system menu box
    // closes it.
    if (!target->has_caption() || e.button != MouseButton::left)
        return;
    Rect r = target->screen_outer_rect();
    Rect box = menu_box_rect(r);
    // The box lies within the caption band, so a single press on it starts a drag like the rest of
    // the caption.
    if (e.type == EventType::double_click && box.contains(e.x, e.y)) {
        target->request_close();
    } else if (e.type == EventType::button_down && e.y < r.y + frame_metrics::caption_bottom) {
        m_moving = target;
        m_move_dx = e.x - r.x;
        m_move_dy = e.y - r.y;
    }
}

void Screen::wheel_to(TWINDOW *target, const Event &e)
{
    // The wheel goes to the window under the pointer, or the nearest of its
    // ancestors that takes it (a list under its scroll bar).
    for (TWINDOW *w = target; w; w = w->GETPARENT()) {
        // Each window gets the point in its own client coordinates; if none takes the event, it is
        // dropped.
        Rect c = w->screen_client_rect();
        if (w->handle_mouse(e, TPOINT(e.x - c.x, e.y - c.y)))
            return;
    }
}

void Screen::tell_ancestors(TWINDOW *target, const Event &e)
{
    // Ancestors hear of it first, so that the window's own handler may end
    // or destroy things last.
    for (TWINDOW *a = target->GETPARENT(); a; a = a->GETPARENT()) {
        TMOUSEEVENTHANDLER *h = a->mouse_handler();
        if (!h)
            continue;
        Rect ac = a->screen_client_rect();
        TPOINT ap(e.x - ac.x, e.y - ac.y);
        // The button is not looked at, so ancestors get the same calls for the left and other
        // buttons. The walk goes on from a after its handler returns, so that handler must leave a
        // alive.
        switch (e.type) {
        case EventType::mouse_move: h->CHILDMOVETO(ap); break;
        case EventType::button_down: h->CHILDBUTTONDOWN(ap); break;
        case EventType::button_up: h->CHILDBUTTONUP(ap); break;
        case EventType::double_click: h->CHILDBUTTONDBCLK(ap); break;
        default: break;
        }
    }
}

void Screen::tell_handler(TMOUSEEVENTHANDLER &h, const Event &e, const TPOINT &point)
{
    // Whatever is not the left button shares the OTHER calls; a move is told the same way for
    // each.
    bool other = e.button != MouseButton::left;
    switch (e.type) {
    case EventType::mouse_move: h.MOVETO(point); break;
    case EventType::button_down: other ? h.OTHERBUTTONDOWN(point) : h.BUTTONDOWN(point); break;
    case EventType::button_up: other ? h.OTHERBUTTONUP(point) : h.BUTTONUP(point); break;
    case EventType::double_click: other ? h.OTHERBUTTONDBCLK(point) : h.BUTTONDBCLK(point); break;
    default: break;
    }
}

} // namespace koz
