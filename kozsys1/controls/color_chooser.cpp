/*
 * A modal colour dialog: 48 basic and 16 custom swatches, six number boxes and a preview, all
 * centred on one current colour. Clicking a swatch or editing a box ends in set_colour, which
 * stores the colour, refreshes the other boxes and repaints the preview. Control notifications
 * reach the window through a small handler object that forwards them. choose_color builds the
 * window, runs its loop and converts between the caller's packed BGR values and the form used
 * inside.
 */
#include "kozsys1/controls/color_chooser.h"

#include "kozsys1/controls/button.h"
#include "kozsys1/controls/color_model.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/draw/bitmap.h"
#include "kozsys1/window/elements.h"
#include "kozsys1/window/look_3d.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/system_colors.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace koz {

namespace color_chooser {

namespace {
constexpr int swatch_w = 18;
constexpr int swatch_h = 14;
constexpr int gap_x = 6;
constexpr int gap_y = 5;
constexpr int grid_x = 10;
constexpr int basic_y = 24;
// Positions build on one another: six basic rows of 19 put the custom rows at 24 + 114 + 20 = 158,
// and eight columns of 24 put the right half at 10 + 192 + 12 = 214.
constexpr int custom_y = basic_y + 6 * (swatch_h + gap_y) + 20;
constexpr int right_x = grid_x + 8 * (swatch_w + gap_x) + 12;
constexpr int client_w = right_x + 180;
constexpr int client_h = 226;
} // namespace

// Painting and hit testing both use these rectangles, so a click lands on what is drawn. Index 10
// is column 2, row 1: x is 10 + 2 * 24 = 58 and y is 24 + 19 = 43.
Rect basic_swatch(int index)
{
    return { grid_x + (index % 8) * (swatch_w + gap_x), basic_y + (index / 8) * (swatch_h + gap_y), swatch_w, swatch_h };
}
Rect custom_swatch(int index)
{
    return { grid_x + (index % 8) * (swatch_w + gap_x), custom_y + (index / 8) * (swatch_h + gap_y), swatch_w, swatch_h };
}
Rect preview() { return { right_x, 24, 170, 40 }; }

} // namespace color_chooser

namespace {

using namespace color_chooser;

class ColorChooserWindow;

// Holds a plain pointer back to the window that contains it, so the two live and die together.
struct ChooserEvents : TCONTROLEVENTHANDLER {
    ColorChooserWindow *chooser { nullptr };
    TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code) override;
};

class ColorChooserWindow final : public TDIALOG {
public:
    ColorChooserWindow(const ColorChooserRequest &request, TRECTANGLE &client)
        : TDIALOG(request.owner, client, 1, request.title ? request.title : "Color", request.positioned ? 0 : 1, 1)
        , m_colour(from_packed_bgr(request.colour))
    {
        // Without a caller's palette all sixteen entries stay zero.
        if (request.custom)
            for (std::size_t i = 0; i < 16; ++i)
                m_custom[i] = from_packed_bgr((*request.custom)[i]);
        if (request.positioned)
            SETPOSITION(request.x, request.y, GETWIDTH(), GETHEIGHT(), 0);
        // The pointer is set before the handler is installed, since EXECUTE uses it without a
        // check.
        m_events.chooser = this;
        SETCONTROLEVENTHANDLER(&m_events);
        add_label("Basic colors:", grid_x, basic_y - 16);
        add_label("Custom colors:", grid_x, custom_y - 16);
        add_label("Color", right_x, 8);
        static const char *const names[6] = { "Red:", "Green:", "Blue:", "Hue:", "Sat:", "Lum:" };
        // These limits must agree with the clamping in box_changed: hue ends at 239, saturation
        // and lightness at 240.
        static const double tops[6] = { 255, 255, 255, 239, 240, 240 };
        for (int i = 0; i < 6; ++i) {
            // Boxes 0 to 2 fill the left column and 3 to 5 the right. Box 4 is column 1, row 1, so
            // its label starts at x 214 + 90 = 304 and the box at y 76 + 28 = 104.
            int column = i / 3;
            int x = right_x + column * 90;
            int y = 76 + (i % 3) * 28;
            add_label(names[i], x, y + 4);
            auto box = std::make_unique<TEDITBOX>(this, x + 38, y, 46, 20, "", static_cast<unsigned short>(first_box_id + i));
            box->ENABLEBORDER();
            box->ENABLEHORIZONTALSCROLL();
            box->ENABLESPINBUTTON();
            box->CREATE();
            box->SPIN(1, 0, tops[i]);
            box->SHOW();
            m_boxes.push_back(std::move(box));
        }
        m_add = make_button("Add to Custom Colors", right_x, 162, 170, add_custom_id, false);
        m_ok = make_button("OK", right_x, 194, 80, ok_id, true);
        m_cancel = make_button("Cancel", right_x + 90, 194, 80, cancel_id, false);
        // Must come after the loop, because it writes to all six boxes; -1 leaves none out.
        update_boxes(-1);
    }
    // m_events is destroyed before the base class part of the window, so the handler is taken off
    // while it still exists.
    ~ColorChooserWindow() override { SETCONTROLEVENTHANDLER(nullptr); }
    ColorChooserWindow(const ColorChooserWindow &) = delete;
    ColorChooserWindow &operator=(const ColorChooserWindow &) = delete;

    std::uint32_t colour() const { return m_colour; }
    const std::array<std::uint32_t, 16> &custom() const { return m_custom; }

    void set_colour(std::uint32_t colour, int except_box)
    {
        // Stored first, because update_boxes reads m_colour. except_box is the box being edited,
        // which must not be rewritten under the user's hands, or -1.
        m_colour = colour;
        update_boxes(except_box);
        TRECTANGLE r(preview().x, preview().y, preview().w, preview().h);
        INVALIDATE(r, 0);
    }

    // A box changed: the colour follows it, the other boxes follow the colour.
    void box_changed(int index)
    {
        auto typed = [&](int i) {
            const TEDITBOX &box = *m_boxes[static_cast<std::size_t>(i)];
            std::optional<double> v = parse_value(box.text(), MEASUREMENTNONE);
            int top = i < 3 ? 255 : (i == 3 ? 239 : 240);
            // Text that cannot be parsed falls back to the box's own value. Fractions are cut and
            // the range enforced: 300 in Red counts as 255, and 240 in Hue as 239.
            return std::clamp(static_cast<int>(v ? *v : box.value()), 0, top);
        };
        if (!parse_value(m_boxes[static_cast<std::size_t>(index)]->text(), MEASUREMENTNONE))
            return; // still being typed
        // The half that the edited box belongs to decides the model, and all three boxes of that
        // half are read: a change in Sat uses Hue, Sat and Lum and ignores the red, green and blue
        // boxes.
        std::uint32_t c = index < 3 ? rgb(typed(0), typed(1), typed(2)) : hsl_to_rgb({ typed(3), typed(4), typed(5) });
        set_colour(c, index);
    }

    void add_custom()
    {
        m_custom[static_cast<std::size_t>(m_next_custom)] = m_colour;
        // The area starts two pixels outside the first swatch to take in the outline of a picked
        // one. The 19 is swatch_h + gap_y, so both rows are covered.
        TRECTANGLE r(custom_swatch(0).x - 2, custom_swatch(0).y - 2, 8 * (custom_swatch(1).x - custom_swatch(0).x), 2 * 19 + 4);
        INVALIDATE(r, 1);
        // After the sixteenth entry the next addition overwrites the first.
        m_next_custom = (m_next_custom + 1) % 16;
    }

protected:
    TBOOLEAN PAINT(TRECTANGLE &area) override
    {
        // The base class paints first, so that the swatches and the preview lie on top of its
        // work.
        TDIALOG::PAINT(area);
        WindowCanvas canvas(this);
        if (!canvas.ok())
            return 1;
        Painter &p = canvas.painter();
        const auto &basic = basic_colors();
        for (int i = 0; i < 48; ++i)
            swatch(p, basic_swatch(i), basic[static_cast<std::size_t>(i)], m_picked == i);
        for (int i = 0; i < 16; ++i)
            swatch(p, custom_swatch(i), m_custom[static_cast<std::size_t>(i)], m_picked == 100 + i);
        Rect pv = preview();
        look::sunken_bevel(p, pv, 1);
        p.fill_rect({ pv.x + 1, pv.y + 1, pv.w - 2, pv.h - 2 }, m_colour);
        return 1;
    }

public:
    bool handle_mouse(const Event &event, const TPOINT &client) override
    {
        if (event.type != EventType::button_down || event.button != MouseButton::left)
            return false;
        for (int i = 0; i < 48; ++i)
            if (basic_swatch(i).contains(client.x, client.y))
                return pick(i, basic_colors()[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 16; ++i)
            if (custom_swatch(i).contains(client.x, client.y)) {
                // A clicked custom swatch also becomes the place where the next added colour goes.
                m_next_custom = i;
                return pick(100 + i, m_custom[static_cast<std::size_t>(i)]);
            }
        return false;
    }

private:
    bool pick(int which, std::uint32_t colour)
    {
        m_picked = which;
        TRECTANGLE all(0, 0, client_width(), client_height());
        // The whole client area is repainted, because the outline has to vanish from the old
        // swatch as well as appear on the new one.
        INVALIDATE(all, 0);
        set_colour(colour, -1);
        return true;
    }

    static void swatch(Painter &p, const Rect &r, std::uint32_t colour, bool picked)
    {
        look::sunken_bevel(p, r, 1);
        p.fill_rect({ r.x + 1, r.y + 1, r.w - 2, r.h - 2 }, colour);
        // The outline lies two pixels outside the swatch, within the gaps of 6 and 5, so it does
        // not touch a neighbour.
        if (picked)
            p.rect_outline({ r.x - 2, r.y - 2, r.w + 4, r.h + 4 }, black);
    }

    void add_label(const char *text, int x, int y)
    {
        auto *element = new TELEMENTTEXT(text, TPOINT(x, y), nullptr, TEXTLEFT, TEXTTOP);
        ADDELEMENT(element);
    }

    std::unique_ptr<TBUTTON> make_button(const char *text, int x, int y, int w, unsigned short id, bool is_default)
    {
        auto b = std::make_unique<TBUTTON>(this, x, y, w, 24, text, id);
        is_default ? b->SETDEFAULTPUSHBUTTON() : b->SETPUSHBUTTON();
        b->CREATE();
        b->SHOW();
        return b;
    }

    void update_boxes(int except)
    {
        Hsl hsl = rgb_to_hsl(m_colour);
        const int values[6] = { red_of(m_colour), green_of(m_colour), blue_of(m_colour), hsl.hue, hsl.saturation, hsl.lightness };
        // With except at 1 every box but Green is set; with except at 4 only Red, Green and Blue
        // are; with -1 all six are.
        for (int i = 0; i < 6; ++i)
            // A change made in hue, saturation or lightness keeps those three
            // as typed: turned back from red, green and blue they could
            // move (a grey has no hue of its own).
            if (i != except && !(except >= 3 && i >= 3))
                m_boxes[static_cast<std::size_t>(i)]->SETVALUE(values[i]);
    }

    ChooserEvents m_events;
    std::uint32_t m_colour;
    std::array<std::uint32_t, 16> m_custom {};
    // In the order red, green, blue, hue, saturation, lightness; a box's index is its id less
    // first_box_id.
    std::vector<std::unique_ptr<TEDITBOX>> m_boxes;
    std::unique_ptr<TBUTTON> m_add;
    std::unique_ptr<TBUTTON> m_ok;
    std::unique_ptr<TBUTTON> m_cancel;
    // 0 to 47 is a basic swatch, 100 to 115 a custom one, and -1 none.
    int m_picked { -1 };
    int m_next_custom { 0 };
};

TBOOLEAN ChooserEvents::EXECUTE(unsigned short id, NOTIFICATIONCODES code)
{
    if (id == add_custom_id && code == NOTIFY_CLICKED) {
        chooser->add_custom();
        return 1;
    }
    if (id >= first_box_id && id < first_box_id + 6 && code == NOTIFY_CHANGED) {
        chooser->box_changed(id - first_box_id);
        return 1;
    }
    // OK and Cancel come through here unhandled, and that is what lets TBUTTON::click end the
    // modal loop with their id.
    return 0;
}

} // namespace

std::optional<std::uint32_t> choose_color(const ColorChooserRequest &request)
{
    TRECTANGLE client(0, 0, color_chooser::client_w, color_chooser::client_h);
    ColorChooserWindow window(request, client);
    long answer = window.MODALLOOP();
    // The palette is written back whatever the answer, so custom colours added before a cancel are
    // kept. Only the chosen colour depends on OK.
    if (request.custom)
        for (std::size_t i = 0; i < 16; ++i)
            (*request.custom)[i] = to_packed_bgr(window.custom()[i]);
    window.HIDE();
    if (answer != color_chooser::ok_id)
        return std::nullopt;
    return to_packed_bgr(window.colour());
}

} // namespace koz
