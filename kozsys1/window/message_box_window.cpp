/*
 * Shows a message box as a modal dialog on the virtual screen and turns the way it was left into
 * an answer. run_message_box_window measures the text, sizes the client area and runs the modal
 * loop of a MessageBoxWindow, which a click or a key ends. Painting and hit testing both take
 * their rectangles from button(), so they agree. Button results start at 100, which tells them
 * apart from lower results that end the loop in other ways.
 */
#include "kozsys1/window/message_box_window.h"

#include "kozsys1/window/elements.h"
#include "kozsys1/window/gdi.h"
#include "kozsys1/window/look_3d.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"
#include "kozsys1/window/system_icons.h"
#include "kozsys1/window/window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace koz {

namespace {

// The order here fixes the indexes used for painting, clicks and the answer, and the last label is
// the one Escape picks. The pointers are to string literals, so copies of the vector stay valid.
std::vector<const char *> labels_of(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::ok_cancel: return { "OK", "Cancel" };
    case MessageButtons::yes_no: return { "Yes", "No" };
    case MessageButtons::yes_no_cancel: return { "Yes", "No", "Cancel" };
    case MessageButtons::retry_cancel: return { "Retry", "Cancel" };
    case MessageButtons::abort_retry_ignore: return { "Abort", "Retry", "Ignore" };
    case MessageButtons::ok: break;
    }
    return { "OK" };
}

long icon_number(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::error: return icon_error;
    case MessageIcon::warning: return icon_warning;
    case MessageIcon::question: return icon_question;
    default: return icon_information;
    }
}

constexpr int button_w = 72;
constexpr int button_h = 24;
constexpr int margin = 16;

class MessageBoxWindow;

// The box's handlers pass their events back to it.
struct MessageBoxPainter : TPAINTEVENTHANDLER {
    MessageBoxWindow *box { nullptr };
    TBOOLEAN PAINT(TRECTANGLE &area, TWINDOW *window) override;
};
struct MessageBoxMouse : TMOUSEEVENTHANDLER {
    MessageBoxWindow *box { nullptr };
    TBOOLEAN BUTTONDOWN(TPOINT point) override; // NOLINT(performance-unnecessary-value-param): as the interface gives it
};

class MessageBoxWindow final : public TDIALOG {
public:
    MessageBoxWindow(const MessageBoxRequest &request, TRECTANGLE &client, int text_w, int text_h)
        : TDIALOG(nullptr, client, 1, request.caption.c_str(), 1, 1)
        , m_request(request)
        , m_labels(labels_of(request.buttons))
        , m_text_w(text_w)
        , m_text_h(text_h)
    {
        m_painter.box = this;
        m_mouse.box = this;
        SETPAINTEVENTHANDLER(&m_painter);
        SETMOUSEEVENTHANDLER(&m_mouse);
    }
    ~MessageBoxWindow() override
    {
        // The handlers are members and are destroyed before the TDIALOG base, so the base must no
        // longer point to them when its own destructor runs.
        SETPAINTEVENTHANDLER(nullptr);
        SETMOUSEEVENTHANDLER(nullptr);
    }
    MessageBoxWindow(const MessageBoxWindow &) = delete;
    MessageBoxWindow &operator=(const MessageBoxWindow &) = delete;

    TRECTANGLE button(std::size_t i) const
    {
        // The row is centred in the client and sits one margin above its lower edge. Three buttons
        // take 3 * 72 + 2 * 8 = 232 pixels; in a client 264 wide they start at x 16, 96 and 176.
        TRECTANGLE client;
        GETCLIENTPOSITION(&client);
        int n = static_cast<int>(m_labels.size());
        int row = n * button_w + (n - 1) * 8;
        int x = (client.width - row) / 2 + static_cast<int>(i) * (button_w + 8);
        return TRECTANGLE(x, client.height - margin - button_h, button_w, button_h);
    }

    void paint()
    {
        int text_x = margin + (m_request.icon != MessageIcon::none ? icon_size + margin : 0);
        if (m_request.icon != MessageIcon::none) {
            HICON sign = load_icon(icon_number(m_request.icon));
            TPEN tool(this);
            draw_icon(tool, margin, margin, sign);
            destroy_icon(sign);
        }
        TTEXT text(this);
        TRECTANGLE area(text_x, margin, m_text_w, m_text_h);
        text.DRAWINTO(m_request.text.c_str(), area, TEXTLEFT, 0);
        WindowCanvas canvas(this);
        if (!canvas.ok())
            return;
        Painter &p = canvas.painter();
        const Font &font = *find_font(default_font().face.c_str(), default_font().points, default_font().style);
        for (std::size_t i = 0; i < m_labels.size(); ++i) {
            TRECTANGLE b = button(i);
            Rect r { b.left, b.top, b.width, b.height };
            bool is_default = static_cast<int>(i) == m_request.default_button;
            look::push_button(p, r, look::colour(COLOR_BTNFACE), look::colour(back_color()), is_default, false);
            long n = static_cast<long>(std::strlen(m_labels[i]));
            Rect t = look::centred_text_rect(font, m_labels[i], n, r);
            look::text(p, font, m_labels[i], n, t.x, t.y, look::colour(COLOR_BTNTEXT), false);
            if (is_default)
                look::focus_rect(p, { t.x - 2, t.y - 1, t.w + 4, t.h + 2 });
        }
    }

    void click(const TPOINT &point)
    {
        // A point in the gap between buttons hits none of them, and the box stays open. The second
        // button ends the loop with 101.
        for (std::size_t i = 0; i < m_labels.size(); ++i)
            if (button(i).POINTIN(point))
                end_modal_loop(static_cast<long>(i) + 100);
    }

    bool handle_key(const Event &event) override
    {
        // Returning true for each key press keeps Screen::dispatch from passing it on to
        // modal_key, so Return and Escape are decided here alone.
        if (event.type != EventType::key_down)
            return false;
        // The clamp keeps the index on a real button: a default of 5 with two labels gives 1, so
        // the loop ends with 101.
        if (event.key == 13)
            end_modal_loop(std::clamp(m_request.default_button, 0, static_cast<int>(m_labels.size()) - 1) + 100);
        else if (event.key == 27)
            end_modal_loop(static_cast<long>(m_labels.size()) - 1 + 100);
        return true;
    }

    std::size_t button_count() const { return m_labels.size(); }

private:
    MessageBoxPainter m_painter;
    MessageBoxMouse m_mouse;
    MessageBoxRequest m_request;
    std::vector<const char *> m_labels;
    int m_text_w;
    int m_text_h;
};

TBOOLEAN MessageBoxPainter::PAINT(TRECTANGLE &, TWINDOW *)
{
    box->paint();
    return 1;
}

TBOOLEAN MessageBoxMouse::BUTTONDOWN(TPOINT point) // NOLINT(performance-unnecessary-value-param): as the interface gives it
{
    box->click(point);
    return 1;
}

} // namespace

MessageAnswer run_message_box_window(const MessageBoxRequest &request)
{
    TFONT font;
    TFONTSTATUS status(font);
    std::size_t n = labels_of(request.buttons).size();
    int buttons_w = static_cast<int>(n) * button_w + static_cast<int>(n - 1) * 8;
    // A text 40 pixels wide still gets 120, and one of 500 gets 360.
    int text_w = std::clamp(static_cast<int>(status.STRINGWIDTH(request.text.c_str(), static_cast<long>(request.text.size()))), 120, 360);
    // The box does not exist yet, so a 1 by 1 picture serves as the target for measuring. The area
    // is 10000 high so that it does not limit the text.
    TPOINT probe_size(1, 1);
    TPICTURE probe(probe_size, PICTURESCREEN);
    TTEXT measure(&probe);
    TRECTANGLE area(0, 0, text_w, 10000);
    int text_h = static_cast<int>(measure.DRAWINTO(request.text.c_str(), area, TEXTLEFT, 1));
    int icon_w = request.icon != MessageIcon::none ? icon_size + margin : 0;
    int width = std::max(buttons_w, icon_w + text_w) + 2 * margin;
    // With a text 20 high and no icon this is 16 + 20 + 16 + 24 + 16 = 92; button() then puts the
    // row at 52, one margin below the text.
    int height = margin + std::max(text_h, request.icon != MessageIcon::none ? icon_size : 0) + margin + button_h + margin;
    TRECTANGLE client(0, 0, width, height);
    MessageBoxWindow box(request, client, text_w, std::max(text_h, 1));
    box.SETWINDOWFOCUS();
    long result = box.MODALLOOP();
    box.HIDE();
    Screen::get().paint_pending();
    // Results below 100 do not come from a button. A close request, for example, ends the loop
    // with 2 and counts as the last button.
    int index = result >= 100 ? static_cast<int>(result - 100) : static_cast<int>(box.button_count()) - 1;
    return button_answer(request.buttons, index);
}

void install_screen_message_boxes() { set_message_box_handler(run_message_box_window); }

} // namespace koz
