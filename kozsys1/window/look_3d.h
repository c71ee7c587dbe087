// The plain three-dimensional look that the controls, the message boxes
// and the standard dialogs share: raised and sunken bevels, the push
// button's frame, the dotted focus rectangle, disabled (grey) text, the
// check box and radio marks and the scroll bar's arrows. Everything draws
// with a Painter that a WindowCanvas sets up on a window, so one paint of
// a control is one clip computation, not one per line.
//
// Pixel choices, all ours:
// * Raised bevel of depth d: d lines of white along the top and the left,
//   d lines of dark grey along the bottom and the right; the white lines
//   stop one pixel short of the far corners so the two colours meet on the
//   diagonal. Sunken: the same with the colours swapped.
// * Push button: a one-pixel black frame whose four corner pixels are left
//   in the colour behind the button, a raised bevel of depth 2 inside it,
//   the face in COLOR_BTNFACE. A default button has a second black frame
//   line inside the first. Pressed: inside the frame one line of dark grey
//   along the top and the left, no other bevel, the caption one pixel
//   right and down.
// * Focus rectangle: the outline of a rectangle with every other pixel
//   black, starting with the top-left corner; the caption's own rectangle
//   grown by 2 pixels left and right and 1 up and down.
// * Disabled text: drawn in COLOR_GRAYTEXT.
// * Check box mark: 13 x 13, a black frame around white, a black cross of
//   two-pixel diagonals when checked, a 50 % grey dither inside when
//   indeterminate; pressed, the inside is COLOR_BTNFACE. Radio mark: a
//   12 x 12 circle outlined black, white inside, a black 4 x 4 rounded dot
//   when checked; pressed, the inside is COLOR_BTNFACE.
#pragma once

#include "kozsys1/draw/font_engine.h"
#include "kozsys1/draw/geometry.h"
#include "kozsys1/draw/painter.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/window/gdi.h"

#include <cstdint>
#include <memory>

class TWINDOW;

namespace koz {

// A painter on a window's client area (client coordinates), clipped as
// that window's drawing tools are; ok() is false when nothing of the
// window can be seen. The screen learns of the drawing when it ends.
class WindowCanvas {
public:
    explicit WindowCanvas(TWINDOW *window);
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas &) = delete;
    WindowCanvas &operator=(const WindowCanvas &) = delete;
    bool ok() const { return m_painter != nullptr; }
    Painter &painter() { return *m_painter; }

private:
    TGDI m_gdi;
    TGDI::Target m_target;
    std::unique_ptr<Painter> m_painter;
};

namespace look {

std::uint32_t colour(int system_colour);
std::uint32_t colour(const TRGB &rgb);

void raised_bevel(Painter &p, const Rect &r, int depth);
void sunken_bevel(Painter &p, const Rect &r, int depth);
// The push button look over the whole of r; behind is the colour left in
// the frame's corners.
void push_button(Painter &p, const Rect &r, std::uint32_t face, std::uint32_t behind, bool is_default, bool pressed);
void focus_rect(Painter &p, const Rect &r, std::uint32_t colour = 0);
// Text of one line at x, y (its top), in the colour or, disabled, grey.
void text(Painter &p, const Font &font, const char *text, long count, int x, int y, std::uint32_t colour, bool disabled);
// The rectangle that a one-line caption takes when centred in r.
Rect centred_text_rect(const Font &font, const char *text, long count, const Rect &r);
void check_mark(Painter &p, int x, int y, short state, bool pressed, bool disabled);
void radio_mark(Painter &p, int x, int y, bool checked, bool pressed, bool disabled);
constexpr int check_size = 13;
constexpr int radio_size = 12;
enum class Arrow { up, down, left, right };
// A solid triangle pointing that way, centred in r.
void arrow(Painter &p, const Rect &r, Arrow direction, std::uint32_t colour);
// A 50 % dither of the colour over r (every other pixel).
void dither(Painter &p, const Rect &r, std::uint32_t colour);

} // namespace look
} // namespace koz
