// The on-screen backend: one SDL2 window showing the virtual screen,
// scaled by a whole number so that pixels stay sharp. This is the only
// file of the framework that includes SDL; it is built into the display
// module (libkozsys1-sdl2.so), which the library opens only when a display
// is used.
#include "kozsys1/backend/sdl2/sdl2_module.h"

#include "kozsys1/backend/x11/x11_clipboard.h"
#include "kozsys1/core/text_codec.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <string>

namespace koz {

namespace {

// Virtual key codes for the SDL keys that have one.
int virtual_key(SDL_Keycode key)
{
    // SDL reports a letter key as its lower-case character whether or not Shift is held, while
    // virtual key codes use the capital, so 'q' becomes 81.
    if (key >= 'a' && key <= 'z')
        return static_cast<int>(key - 'a' + 'A');
    if (key >= '0' && key <= '9')
        return static_cast<int>(key);
    // F1 to F12 have consecutive SDL codes, so the distance from SDLK_F1 is enough: F5 lies 4 past
    // it and gives 0x74.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + static_cast<int>(key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    // A key without an entry still reaches the program, as a key_down or key_up whose key is 0.
    default: return 0;
    }
}

MouseButton mouse_button(Uint8 button)
{
    if (button == SDL_BUTTON_RIGHT)
        return MouseButton::right;
    if (button == SDL_BUTTON_MIDDLE)
        return MouseButton::middle;
    // Buttons beyond the usual three end up here too and count as left.
    return MouseButton::left;
}

// start() must succeed before open(), and open() before anything is drawn; until then present()
// returns at once. The texture holds the last picture of the whole screen, so present() only has
// to upload what changed.
class Sdl2Backend final : public Backend {
public:
    // Releases in the reverse order of creation, since the texture belongs to the renderer and the
    // renderer to the window. Each step checks first because start() or open() may have stopped
    // halfway. The clipboard member goes after this body has run, which works because it keeps an
    // X connection of its own.
    ~Sdl2Backend() override
    {
        for (SDL_Cursor *c : m_cursors)
            if (c)
                SDL_FreeCursor(c);
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window)
            SDL_DestroyWindow(m_window);
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Sdl2Backend() = default;
    Sdl2Backend(const Sdl2Backend &) = delete;
    Sdl2Backend &operator=(const Sdl2Backend &) = delete;

    bool start()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        // SDL counts the users of a subsystem, so the destructor may quit it only if this call to
        // start it succeeded.
        m_started = true;
        return true;
    }

    const char *name() const override { return "sdl2"; }
    bool has_display() const override { return true; }

    bool open(int width, int height) override
    {
        SDL_DisplayMode mode {};
        m_scale = 1;
        // Takes the largest whole factor at which the screen fits the desktop with some room to
        // spare. For 640x480 on a 1920x1080 desktop, 1856 / 640 and 984 / 480 both give 2. The
        // inner max avoids dividing by zero, the outer one lifts a result below 1 when the screen
        // is larger than the desktop.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
            m_scale = std::max(1, std::min((mode.w - 64) / std::max(width, 1), (mode.h - 96) / std::max(height, 1)));
        // KOZ_SCALE overrides the computed factor. Text that is no number reads as 0 and becomes
        // 1, and 20 becomes 8.
        if (const char *scale = std::getenv("KOZ_SCALE"))
            m_scale = std::clamp(std::atoi(scale), 1, 8);
        m_window = SDL_CreateWindow("kozsys", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * m_scale, height * m_scale, 0);
        // Whatever was created before a failure stays in its member and is released by the
        // destructor.
        if (!m_window)
            return false;
        m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (!m_renderer)
            return false;
        // With a logical size set, SDL also converts the positions in mouse motion and button
        // events, so next_event() passes them on without dividing by m_scale.
        SDL_RenderSetLogicalSize(m_renderer, width, height);
        SDL_RenderSetIntegerScale(m_renderer, SDL_TRUE);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!m_texture)
            return false;
        SDL_StartTextInput();
        return true;
    }

    void present(const Bitmap &screen, const std::vector<Rect> &changed) override
    {
        if (!m_texture || screen.bit_count() != 32)
            return;
        for (const Rect &r : changed) {
            // SDL needs a box inside the texture, and the source pointer below must not leave the
            // bitmap, so a rectangle that hangs over the edge is cut first.
            Rect area = intersect(r, Rect { 0, 0, screen.width(), screen.height() });
            if (area.empty())
                continue;
            SDL_Rect box { area.x, area.y, area.w, area.h };
            // The pitch is the stride of the whole bitmap, not the width of the box, because
            // consecutive rows of the box lie a full bitmap row apart.
            SDL_UpdateTexture(m_texture, &box, screen.row32(area.y) + area.x, static_cast<int>(screen.stride()));
        }
        // The whole texture is drawn again however little changed, because SDL does not keep the
        // back buffer's contents after a present. An empty list of changes therefore still
        // repaints the last picture.
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    Event next_event(int timeout_ms) override
    {
        // Characters left over from an earlier SDL text event come first, so that they stay ahead
        // of any later key or mouse event.
        if (!m_typed.empty()) {
            Event typed;
            typed.type = EventType::text;
            typed.character = m_typed.front();
            m_typed.pop_front();
            return typed;
        }
        SDL_Event e;
        // A timeout of 0 or less only polls and never waits.
        int got = timeout_ms > 0 ? SDL_WaitEventTimeout(&e, timeout_ms) : SDL_PollEvent(&e);
        Event out;
        if (!got)
            return out;
        switch (e.type) {
        case SDL_QUIT: out.type = EventType::close; break;
        case SDL_MOUSEMOTION:
            out.type = EventType::mouse_move;
            out.x = e.motion.x;
            out.y = e.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL counts the clicks of a quick series, so a third press also arrives as
            // double_click. A release is button_up whatever the count.
            out.type = e.type == SDL_MOUSEBUTTONUP ? EventType::button_up
                : e.button.clicks >= 2             ? EventType::double_click
                                                   : EventType::button_down;
            out.x = e.button.x;
            out.y = e.button.y;
            out.button = mouse_button(e.button.button);
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            out.type = EventType::wheel;
            out.x = x;
            out.y = y;
            out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = e.type == SDL_KEYDOWN ? EventType::key_down : EventType::key_up;
            out.key = virtual_key(e.key.keysym.sym);
            break;
        case SDL_TEXTINPUT: {
            // Typed text (dead keys and compose sequences arrive composed)
            // comes as UTF-8, possibly several characters at once; each
            // that Windows-1252 has becomes one event, the others are
            // refused.
            for (char c : utf8_to_cp1252_lenient(e.text.text))
                if (static_cast<unsigned char>(c) >= 0x20)
                    m_typed.push_back(static_cast<unsigned char>(c));
            // The first character is returned now and the rest wait in m_typed: "é€" gives 0xE9
            // from this call and 0x80 from the next. If none was kept, the event stays none,
            // although the timeout may not have passed.
            if (!m_typed.empty()) {
                out.type = EventType::text;
                out.character = m_typed.front();
                m_typed.pop_front();
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                out.type = EventType::expose;
            break;
        default: break;
        }
        return out;
    }

    void set_cursor(CursorShape shape) override
    {
        // Indexed by the numeric value of CursorShape, so the order and length must follow that
        // enum. SDL has no system cursor for up_arrow or drag, which borrow the arrow and the
        // hand.
        static const std::array<SDL_SystemCursor, 13> system = { SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_WAIT,
            SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZEALL, SDL_SYSTEM_CURSOR_SIZENWSE,
            SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_NO, SDL_SYSTEM_CURSOR_HAND,
            SDL_SYSTEM_CURSOR_HAND };
        auto index = static_cast<std::size_t>(shape);
        if (index >= system.size())
            index = 0;
        // Each cursor is created when first asked for and kept until the destructor. A failed
        // creation leaves null, so the next request tries again and the present pointer stays.
        if (!m_cursors[index])
            m_cursors[index] = SDL_CreateSystemCursor(system[index]);
        if (m_cursors[index])
            SDL_SetCursor(m_cursors[index]);
    }

    SystemClipboard *system_clipboard() override
    {
        // The flag is set before the attempt, so a failure is remembered too and later calls
        // return null without connecting again. Under another SDL video driver, such as Wayland,
        // the result is null.
        if (!m_clipboard_tried) {
            m_clipboard_tried = true;
            const char *driver = SDL_GetCurrentVideoDriver();
            if (driver && std::string(driver) == "x11")
                m_clipboard = make_x11_clipboard();
        }
        return m_clipboard.get();
    }

private:
    std::deque<unsigned char> m_typed;
    std::unique_ptr<SystemClipboard> m_clipboard;
    bool m_clipboard_tried { false };
    bool m_started { false };
    SDL_Window *m_window { nullptr };
    SDL_Renderer *m_renderer { nullptr };
    SDL_Texture *m_texture { nullptr };
    std::array<SDL_Cursor *, 13> m_cursors {};
    int m_scale { 1 };
};

} // namespace

} // namespace koz

koz::Backend *koz_sdl2_backend_v1()
{
    auto backend = std::make_unique<koz::Sdl2Backend>();
    // On failure the unique_ptr destroys the half-started backend; on success release() hands
    // ownership to the caller.
    if (!backend->start())
        return nullptr;
    return backend.release();
}
