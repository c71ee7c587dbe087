/*
 * Plays a metafile, record by record, into a 32-bit bitmap. play_metafile() checks the headers,
 * sets up a Player and gives it the parameters of one record at a time through a bounds-checked
 * reader; dispatch() picks the handler by function number. Handlers change the drawing state or
 * the object table, or map logical coordinates to pixels and draw. Drawing code calls set_op()
 * first, to bring the painter in line with the state, and then charge(), which counts work against
 * a limit. That limit has to be set before the first record, because it starts at 0 and the first
 * charge would end the playback.
 */
#include "kozsys1/draw/metafile_player.h"

#include "kozsys1/draw/bmp_codec.h"
#include "kozsys1/draw/font_engine.h"
#include "kozsys1/draw/painter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <vector>

namespace koz {

namespace {

constexpr double pi = 3.14159265358979323846;

// A rectangle as records give it, by its edges.
struct Box {
    int left { 0 };
    int top { 0 };
    int right { 0 };
    int bottom { 0 };
};

// Reads the parameters of one record; every read past its end fails.
class Params {
public:
    // The bytes are borrowed, not copied, so they must stay alive as long as the reader is used.
    Params(const std::uint8_t *p, std::size_t n)
        : m_p(p)
        , m_n(n)
    {
    }
    // Once false this stays false, so a handler can read its whole list of fields and test once at
    // the end.
    bool ok() const { return m_ok; }
    std::size_t left() const { return m_at <= m_n ? m_n - m_at : 0; }
    const std::uint8_t *here() const { return m_p + std::min(m_at, m_n); }
    // A read that does not fit returns 0 and leaves the position where it was.
    int s16()
    {
        if (m_at + 2 > m_n) {
            m_ok = false;
            return 0;
        }
        // The cast through 16 bits restores the sign: the word 0xFFF6 becomes -10, not 65526.
        int v = static_cast<std::int16_t>(le16(m_p + m_at));
        m_at += 2;
        return v;
    }
    std::uint32_t u32()
    {
        if (m_at + 4 > m_n) {
            m_ok = false;
            return 0;
        }
        std::uint32_t v = le32(m_p + m_at);
        m_at += 4;
        return v;
    }
    // Records keep their arguments last first: a point as y then x, a
    // rectangle as bottom, right, top, left, and a place with a size as
    // height, width, y, x.
    PointI point()
    {
        int y = s16();
        int x = s16();
        return { x, y };
    }
    Box box()
    {
        Box b;
        b.bottom = s16();
        b.right = s16();
        b.top = s16();
        b.left = s16();
        return b;
    }
    Rect area()
    {
        int h = s16();
        int w = s16();
        PointI at = point();
        return { at.x, at.y, w, h };
    }
    // Skipping too far marks the record as damaged and stops at its end, so left() then gives 0
    // and here() stays within the record's bounds.
    void skip(std::size_t bytes)
    {
        if (m_at + bytes > m_n)
            m_ok = false;
        m_at = std::min(m_n, m_at + bytes);
    }

private:
    const std::uint8_t *m_p;
    std::size_t m_n;
    std::size_t m_at { 0 };
    bool m_ok { true };
};

// The records of a metafile, by their function numbers.
enum class MetaRecord : std::uint16_t {
    end_of_file = 0x0000,
    save_dc = 0x001E,
    create_palette = 0x00F7,
    set_bk_mode = 0x0102,
    set_map_mode = 0x0103,
    set_rop2 = 0x0104,
    set_poly_fill_mode = 0x0106,
    restore_dc = 0x0127,
    select_object = 0x012D,
    set_text_align = 0x012E,
    create_dib_pattern_brush = 0x0142,
    delete_object = 0x01F0,
    create_pattern_brush = 0x01F9,
    set_bk_color = 0x0201,
    set_text_color = 0x0209,
    set_window_org = 0x020B,
    set_window_ext = 0x020C,
    set_viewport_org = 0x020D,
    set_viewport_ext = 0x020E,
    offset_window_org = 0x0211,
    line_to = 0x0213,
    move_to = 0x0214,
    create_pen_indirect = 0x02FA,
    create_font_indirect = 0x02FB,
    create_brush_indirect = 0x02FC,
    polygon = 0x0324,
    polyline = 0x0325,
    intersect_clip_rect = 0x0416,
    ellipse = 0x0418,
    rectangle = 0x041B,
    set_pixel = 0x041F,
    text_out = 0x0521,
    poly_polygon = 0x0538,
    round_rect = 0x061C,
    create_region = 0x06FF,
    arc = 0x0817,
    pie = 0x081A,
    chord = 0x0830,
    dib_bit_blt = 0x0940,
    ext_text_out = 0x0A32,
    dib_stretch_blt = 0x0B41,
    set_dibits_to_device = 0x0D33,
    stretch_dib = 0x0F43,
};

// none marks a free slot of the object table; other holds a slot for an object that
// select_object() ignores.
enum class ObjectKind { none, pen, brush, font, other };

// One flat type serves pens, brushes and fonts; the fields that a kind does not use keep their
// defaults. Objects are selected by copying them into the state.
struct Object {
    ObjectKind kind { ObjectKind::none };
    // Pens: 1 to 4 are the dashed and dotted patterns and 5 draws nothing. Brushes: 1 draws
    // nothing, 2 is hatched, 3 and 5 fill in grey.
    int style { 0 };
    int width { 0 };
    std::uint32_t colour { 0 };
    // Index into the hatch table of brush_colour(), which clamps it to 0 .. 5.
    int hatch { 0 };
    // Fonts.
    int height { 0 };
    int weight { 400 };
    bool italic { false };
    bool underline { false };
    bool strike_out { false };
    int escapement { 0 }; // tenths of a degree, counter-clockwise
    std::string face;
};

Object make_object(ObjectKind kind, std::uint32_t colour)
{
    Object o;
    o.kind = kind;
    o.colour = colour;
    return o;
}

// Everything that save_dc() stores and restore_dc() brings back. The selected pen, brush and font
// are copies, so deleting their slots in the table does not affect drawing. The object table
// itself is not part of the state.
struct State {
    int map_mode { 8 };
    // Origin and extent of the window, in logical units; an extent of 0 makes the scale 1 instead
    // of dividing by zero.
    int wox { 0 }, woy { 0 }, wex { 1 }, wey { 1 };
    // Origin and extent of the viewport, in pixels; the constructor replaces the extent with the
    // size of the bitmap.
    int vox { 0 }, voy { 0 }, vex { 1 }, vey { 1 };
    Object pen = make_object(ObjectKind::pen, black);
    Object brush = make_object(ObjectKind::brush, white);
    Object font = make_object(ObjectKind::font, black);
    std::uint32_t text_colour { black };
    std::uint32_t back_colour { white };
    int back_mode { 2 }; // opaque
    int fill_mode { 1 }; // alternate
    int rop2 { 13 }; // copy pen
    int text_align { 0 };
    int cx { 0 }, cy { 0 }; // the current position, logical
    // In pixels. It starts as the whole bitmap and intersect_clip_rect() can just shrink it;
    // restore_dc() is the way back to a larger one.
    Rect clip;
};

// The low byte goes to rgb() first and the top byte is dropped: 0x00FF8040 gives rgb(0x40, 0x80,
// 0xFF).
std::uint32_t colour_ref(std::uint32_t ref) { return rgb(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

class Player {
public:
    // The viewport covers the whole bitmap by default, so a window extent of 1000 on a bitmap 200
    // pixels wide gives a scale of 0.2.
    Player(Bitmap &out, int map_mode)
        : m_painter(out)
    {
        m_state.map_mode = map_mode;
        m_state.vex = out.width();
        m_state.vey = out.height();
        m_state.clip = { 0, 0, out.width(), out.height() };
    }

    // Takes the window from the box in the placeable header. A box without width or height is
    // ignored, which keeps the extent of 1. Window records met later replace these values.
    void set_window_default(int left, int top, int right, int bottom)
    {
        if (right == left || bottom == top)
            return;
        m_state.wox = left;
        m_state.woy = top;
        m_state.wex = right - left;
        m_state.wey = bottom - top;
    }

    // False ends the playback (the end record, or a damaged record).
    bool record(int function, Params &p);
    // Tells a playback stopped by the work limit from one stopped by a damaged record, since
    // record() returns false for both.
    bool exhausted() const { return m_exhausted; }
    void set_work_limit(std::int64_t limit) { m_work_limit = limit; }

private:
    bool dispatch(int function, Params &p);
    // One handler a record; each returns false when the record is damaged.
    bool set_window_org(Params &p);
    bool set_window_ext(Params &p);
    bool set_viewport_org(Params &p);
    bool set_viewport_ext(Params &p);
    bool offset_window_org(Params &p);
    bool set_map_mode(Params &p);
    bool set_bk_color(Params &p);
    bool set_bk_mode(Params &p);
    bool set_text_color(Params &p);
    bool set_poly_fill_mode(Params &p);
    bool set_rop2(Params &p);
    bool set_text_align(Params &p);
    bool create_pen(Params &p);
    bool create_brush(Params &p);
    bool create_font(Params &p);
    bool create_placeholder(MetaRecord record);
    bool select_object(Params &p);
    bool delete_object(Params &p);
    bool move_to(Params &p);
    bool line_to(Params &p);
    bool set_pixel(Params &p);
    bool rectangle_or_ellipse(MetaRecord record, Params &p);
    bool round_rect(Params &p);
    bool arc_pie_chord(MetaRecord record, Params &p);
    bool poly(MetaRecord record, Params &p);
    bool poly_polygon(Params &p);
    bool text_out(Params &p);
    bool ext_text_out(Params &p);
    bool dib_stretch_blt(Params &p);
    bool stretch_dib(Params &p);
    bool dib_bit_blt(Params &p);
    bool set_dibits_to_device(Params &p);
    bool intersect_clip_rect(Params &p);
    bool save_dc();
    bool restore_dc(Params &p);

    // Logical to device coordinates.
    double scale_x() const
    {
        // Modes 2 to 6 have a fixed unit, drawn at 96 pixels to the inch; the divisor is the
        // number of units in an inch. In mode 2, a tenth of a millimetre, 254 units make 96
        // pixels.
        switch (m_state.map_mode) {
        case 1: return 1.0;
        case 2: return 96.0 / 254.0;
        case 3: return 96.0 / 2540.0;
        case 4: return 96.0 / 100.0;
        case 5: return 96.0 / 1000.0;
        case 6: return 96.0 / 1440.0;
        default: break;
        }
        double sx = m_state.wex ? static_cast<double>(m_state.vex) / m_state.wex : 1.0;
        // Mode 7 keeps the proportions: both axes use the smaller of the two magnitudes, each with
        // its own sign. With sx = 0.5 and sy = -0.2, this returns 0.2 and scale_y() returns -0.2.
        if (m_state.map_mode == 7) {
            double sy = m_state.wey ? static_cast<double>(m_state.vey) / m_state.wey : 1.0;
            double m = std::min(std::fabs(sx), std::fabs(sy));
            return sx < 0 ? -m : m;
        }
        return sx;
    }
    double scale_y() const
    {
        // In the fixed-unit modes y grows upwards, while rows of the bitmap grow downwards, hence
        // the minus sign.
        if (m_state.map_mode >= 2 && m_state.map_mode <= 6)
            return -scale_x();
        double sy = m_state.wey ? static_cast<double>(m_state.vey) / m_state.wey : 1.0;
        if (m_state.map_mode == 7) {
            double sx = m_state.wex ? static_cast<double>(m_state.vex) / m_state.wex : 1.0;
            double m = std::min(std::fabs(sx), std::fabs(sy));
            return sy < 0 ? -m : m;
        }
        return m_state.map_mode == 1 ? 1.0 : sy;
    }
    // With a window origin of 100, a scale of 0.2 and a viewport origin of 0, logical 600 becomes
    // (600 - 100) * 0.2 = 100.
    int dx(double x) const
    {
        double v = (x - m_state.wox) * scale_x() + m_state.vox;
        // The clamp comes before the conversion, so that extreme extents cannot give a value
        // outside the range of int.
        return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
    }
    int dy(double y) const
    {
        double v = (y - m_state.woy) * scale_y() + m_state.voy;
        return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
    }
    PointI dev(int x, int y) const { return { dx(x), dy(y) }; }
    // An axis with a negative scale swaps the edges; from_corners() puts them in order again, so
    // the width and height are not negative.
    Rect dev_rect(int left, int top, int right, int bottom) const { return Rect::from_corners(dx(left), dy(top), dx(right), dy(bottom)); }
    Rect dev_rect(const Box &b) const { return dev_rect(b.left, b.top, b.right, b.bottom); }
    Rect dev_rect(const Rect &logical) const { return dev_rect(logical.x, logical.y, logical.right(), logical.bottom()); }
    // A scaled width is at least one pixel and at most 1000, whatever the scale.
    int dev_width(int w) const { return std::max(1, static_cast<int>(std::lround(std::min(1000.0, std::fabs(w * scale_x()))))); }

    // Copies raster operation and clip from the state to the painter and drops a leftover hatch.
    // It is called anew for each drawing, because the records change m_state alone. False means
    // that the operation leaves the pixels as they are, and the caller skips its drawing.
    bool set_op()
    {
        m_painter.set_pattern(nullptr);
        switch (m_state.rop2) {
        case 11: return false; // no operation
        case 6: m_painter.set_op(RasterOp::invert); break;
        case 7: m_painter.set_op(RasterOp::xor_colour); break;
        case 10: m_painter.set_op(RasterOp::not_xor_colour); break;
        case 9: m_painter.set_op(RasterOp::and_colour); break;
        case 15: m_painter.set_op(RasterOp::merge); break;
        // Operations 1 and 16 also land here: they are plain copies whose colour rop_colour()
        // forces to black or white.
        default: m_painter.set_op(RasterOp::copy); break;
        }
        Region clip(m_state.clip);
        m_painter.set_clip(clip);
        return true;
    }
    std::uint32_t rop_colour(std::uint32_t c) const { return m_state.rop2 == 1 ? black : m_state.rop2 == 16 ? white : c; }
    bool pen_visible() const { return m_state.pen.style != 5; }
    bool brush_visible() const { return m_state.brush.style != 1; }
    // Widths of 0 and 1 mean one pixel at every scale. Larger ones are scaled, and may still come
    // out as one pixel, which lets pen_pattern() apply.
    int pen_width() const { return m_state.pen.width <= 1 ? 1 : dev_width(m_state.pen.width); }

    // Sets the brush's hatch pattern, if any, and returns its colour.
    std::uint32_t brush_colour()
    {
        // The table is static, so the pointer handed to the painter stays valid after this method
        // returns.
        static const std::array<Pattern, 6> hatches = { Pattern { { 0, 0, 0, 0xFF, 0, 0, 0, 0 } },
            Pattern { { 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08 } }, Pattern { { 0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01 } },
            Pattern { { 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80 } }, Pattern { { 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08 } },
            Pattern { { 0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81 } } };
        // Callers use this as an argument of the fill call: arguments are evaluated before the
        // call, so the pattern is in place when the fill runs. They clear it again before drawing
        // the outline.
        if (m_state.brush.style == 2) {
            int h = std::clamp(m_state.brush.hatch, 0, 5);
            m_painter.set_pattern(&hatches[static_cast<std::size_t>(h)]);
        } else {
            m_painter.set_pattern(nullptr);
        }
        // This grey also stands in for pattern brushes, which create_placeholder() stores with
        // style 3; it does not pass through rop_colour().
        if (m_state.brush.style == 3 || m_state.brush.style == 5)
            return rgb(128, 128, 128);
        return rop_colour(m_state.brush.colour);
    }

    // Dashed and dotted pens one pixel wide draw their pattern (on and off
    // lengths in pixels, as the platform's display drivers did), the gaps
    // in the background colour when the background is opaque; wider pens
    // and the other styles draw solid.
    const std::vector<int> *pen_pattern() const
    {
        static const std::vector<int> dash { 18, 6 };
        static const std::vector<int> dot { 3, 3 };
        static const std::vector<int> dash_dot { 9, 6, 3, 6 };
        static const std::vector<int> dash_dot_dot { 9, 3, 3, 3, 3, 3 };
        // pen_width() is in pixels, so a wide logical pen that scales down to one pixel still gets
        // its pattern.
        if (pen_width() > 1)
            return nullptr;
        switch (m_state.pen.style) {
        case 1: return &dash;
        case 2: return &dot;
        case 3: return &dash_dot;
        case 4: return &dash_dot_dot;
        default: return nullptr;
        }
    }

    // Expects set_op() to have been called. Solid pens go to the painter as one polyline;
    // patterned ones are set pixel by pixel here.
    void outline(const std::vector<PointI> &points, Path path)
    {
        std::uint32_t colour = rop_colour(m_state.pen.colour);
        const std::vector<int> *pattern = pen_pattern();
        if (pattern == nullptr) {
            m_painter.polyline(points, path, colour, pen_width());
            return;
        }
        // One pixel a step along each line, its last point left to the next
        // line; the pattern runs on from line to line.
        std::size_t phase = 0;
        // Pixels left in the current stretch. For { 18, 6 } that is 18 pixels on, 6 off, and the
        // pattern starts over after 24.
        int left = (*pattern)[0];
        bool opaque = m_state.back_mode == 2;
        auto step = [&](int x, int y) {
            // Even entries are drawn and odd ones are gaps. The lists all have an even length, so
            // this still holds after the wrap to entry 0.
            bool on = phase % 2 == 0;
            if (on || opaque)
                m_painter.set_pixel(x, y, on ? colour : m_state.back_colour);
            if (--left == 0) {
                phase = (phase + 1) % pattern->size();
                left = (*pattern)[phase];
            }
        };
        std::size_t n = points.size();
        // A closed path has one line more than an open one, from the last point back to the first.
        // Without points there is nothing to join.
        std::size_t lines = path == Path::closed ? n : (n == 0 ? 0 : n - 1);
        for (std::size_t i = 0; i < lines; ++i) {
            PointI a = points[i];
            PointI b = points[(i + 1) % n];
            // Stepping along the longer axis leaves no holes. From (0, 0) to (10, 4) there are 10
            // steps, and step 5 sets (5, 2). For two equal points steps is 0, the loop does not
            // run, and nothing is divided by it.
            int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
            for (int k = 0; k < steps; ++k)
                step(a.x + static_cast<int>(std::lround(static_cast<double>(b.x - a.x) * k / steps)),
                    a.y + static_cast<int>(std::lround(static_cast<double>(b.y - a.y) * k / steps)));
        }
    }

    // A closed figure is filled, then outlined; an open one only drawn.
    void figure(const std::vector<PointI> &points, Path path)
    {
        // The work is charged before a pixel is drawn, so a figure that passes the limit is left
        // out entirely.
        if (!set_op() || !charge_figure(points))
            return;
        if (path == Path::closed && brush_visible())
            m_painter.polygon_fill(points, brush_colour(), m_state.fill_mode == 2 ? FillRule::winding : FillRule::even_odd);
        // Without this the hatch of the brush would still be set while the outline is drawn.
        m_painter.set_pattern(nullptr);
        if (pen_visible())
            outline(points, path);
    }

    // The corner pixels inside r, hence the - 1: right() and bottom() already lie outside. An
    // outline through them stays within the rectangle.
    static std::vector<PointI> corners(const Rect &r)
    {
        return { { r.x, r.y }, { r.right() - 1, r.y }, { r.right() - 1, r.bottom() - 1 }, { r.x, r.bottom() - 1 } };
    }

    void rectangle(const Rect &r)
    {
        // Just the part inside the clip is charged, so a huge rectangle that is mostly out of view
        // costs little.
        if (!set_op() || r.empty() || !charge(visible_area(r)))
            return;
        if (brush_visible())
            m_painter.fill_rect(r, brush_colour());
        m_painter.set_pattern(nullptr);
        if (!pen_visible())
            return;
        // rect_outline() is used for solid pens; a dashed pen needs the corner points, so that its
        // pattern runs on around them.
        if (pen_pattern() != nullptr)
            outline(corners(r), Path::closed);
        else
            m_painter.rect_outline(r, rop_colour(m_state.pen.colour), pen_width());
    }

    void ellipse(const Rect &r)
    {
        if (!set_op() || r.empty() || !charge(visible_area(r)))
            return;
        if (brush_visible())
            m_painter.ellipse_fill(r, brush_colour());
        m_painter.set_pattern(nullptr);
        if (!pen_visible())
            return;
        if (pen_pattern() != nullptr) {
            // The same point serves as start and end, which arc_points() takes as a full turn.
            PointI right { r.right(), r.y + r.h / 2 };
            outline(arc_points(r, right, right), Path::closed);
        } else {
            m_painter.ellipse_outline(r, rop_colour(m_state.pen.colour), pen_width());
        }
    }

    // Points along the ellipse in r from the ray through start to the ray
    // through end, counter-clockwise as on the screen.
    static std::vector<PointI> arc_points(const Rect &r, PointI start, PointI end)
    {
        double cx = r.x + r.w / 2.0;
        double cy = r.y + r.h / 2.0;
        double a = r.w / 2.0;
        double b = r.h / 2.0;
        // The angle wanted is the parameter t of the ellipse, not that of the ray, so the offsets
        // are weighted by a and b. The y offset is negated because y grows downwards on the
        // screen.
        double t0 = std::atan2(-(start.y - cy) * a, (start.x - cx) * b);
        double t1 = std::atan2(-(end.y - cy) * a, (end.x - cx) * b);
        // An end at or before the start is reached by going on round, so equal rays give the whole
        // ellipse.
        if (t1 <= t0)
            t1 += 2 * pi;
        // About one point for every two pixels of arc: a quarter of a circle of radius 50 is some
        // 78 pixels long and gets 39 steps. The bounds keep tiny arcs closed enough and huge ones
        // affordable.
        int steps = std::clamp(static_cast<int>((a + b) * (t1 - t0) / 4), 4, 1024);
        std::vector<PointI> points;
        // The loop includes i == steps, so both ends of the arc are among the points.
        for (int i = 0; i <= steps; ++i) {
            double t = t0 + (t1 - t0) * i / steps;
            points.push_back({ static_cast<int>(std::lround(cx + a * std::cos(t))), static_cast<int>(std::lround(cy - b * std::sin(t))) });
        }
        return points;
    }

    // Appends the points already mapped to pixels. Here x comes before y, unlike in
    // Params::point().
    bool read_points(Params &p, int count, std::vector<PointI> &out)
    {
        // A point takes four bytes. Checking the count first means that a false one cannot start a
        // long loop of failing reads.
        if (count < 0 || static_cast<std::size_t>(count) * 4 > p.left())
            return false;
        for (int i = 0; i < count; ++i) {
            int x = p.s16();
            int y = p.s16();
            out.push_back(dev(x, y));
        }
        return p.ok();
    }

    // Text at the reference point x, y (logical), aligned as set. spacing,
    // when given, holds the advance of each character in logical units
    // (extended text out); otherwise the font's own advances are used.
    // Escaped text (the font's escapement, tenths of a degree counter-
    // clockwise) is drawn flat into a layer and turned about the reference
    // point.
    void draw_text(int x, int y, const std::string &s, const std::vector<int> *spacing = nullptr)
    {
        // set_op() also sets the clip that the drawing below depends on.
        if (s.empty() || !set_op())
            return;
        const Object &f = m_state.font;
        // A height of 0 selects 16 pixels. The sign of the height is dropped, so negative heights
        // give the same size as positive ones.
        int pixels = f.height == 0 ? 16 : std::abs(static_cast<int>(std::lround(f.height * scale_y())));
        pixels = std::clamp(pixels, 1, 500);
        unsigned style = 0;
        if (f.weight >= 600)
            style |= font_bold;
        if (f.italic)
            style |= font_italic;
        if (f.underline)
            style |= font_underline;
        // Pixels become points at 96 to the inch, rounded to the nearest by the 48: 17 pixels give
        // (1224 + 48) / 96 = 13. The result is kept at 1 or more.
        auto font = find_font(f.face.empty() ? "Arial" : f.face.c_str(), std::max(1L, (pixels * 72L + 48) / 96), style);
        // Where each character starts, from the start of the run.
        std::vector<int> starts;
        int w = 0;
        if (spacing != nullptr) {
            // The magnitude alone is used, so a mirrored x axis does not make the run go
            // backwards.
            double sx = std::fabs(scale_x());
            double run = 0;
            for (std::size_t i = 0; i < s.size(); ++i) {
                // The sum is rounded at each start and not accumulated from rounded steps.
                // Advances of 10 and 12 at a scale of 0.5 give starts 0 and 5 and a width of 11.
                // Characters without an advance add nothing.
                starts.push_back(static_cast<int>(std::lround(run)));
                run += (i < spacing->size() ? (*spacing)[i] : 0) * sx;
            }
            w = static_cast<int>(std::lround(std::clamp(run, 0.0, 1e5)));
        } else {
            w = font->text_width(s.c_str(), static_cast<long>(s.size()));
        }
        int h = font->line_height();
        // The reference point within the run's box.
        int ref_x = 0;
        int ref_y = 0;
        int align = m_state.text_align;
        // Centring sets both bits, so it has to be tested before the single bit for right
        // alignment. The vertical test below follows the same pattern, with the baseline as the
        // two-bit case.
        if ((align & 6) == 6)
            ref_x = w / 2;
        else if (align & 2)
            ref_x = w;
        if ((align & 24) == 24)
            ref_y = font->ascent();
        else if (align & 8)
            ref_y = h;
        PointI at = dev(x, y);
        // Tenths of a degree to radians: 900 is 90 degrees, or pi / 2.
        double angle = f.escapement / 10.0 * pi / 180.0;
        // Text can go straight to the painter if it is turned by whole circles, has no strike-out
        // line and uses the font's own advances. Other text takes the way through the layer.
        if (f.escapement % 3600 == 0 && !f.strike_out && spacing == nullptr) {
            at.x -= ref_x;
            at.y -= ref_y;
            if (!charge(visible_area({ at.x, at.y, w, h })))
                return;
            if (m_state.back_mode == 2) {
                // The background box is painted as a plain copy, whatever the raster operation;
                // the set_op() after it restores the one that the text is drawn with.
                m_painter.set_op(RasterOp::copy);
                m_painter.fill_rect({ at.x, at.y, w, h }, m_state.back_colour);
                set_op();
            }
            font->draw(m_painter, s.c_str(), static_cast<long>(s.size()), at.x, at.y, m_state.text_colour);
            return;
        }
        draw_text_layer(*font, s, starts, spacing != nullptr, pixels, { w, h, ref_x, ref_y }, at, angle);
    }

    // Carries the measurements of draw_text() to draw_text_layer(), in pixels. The reference point
    // depends on the alignment, and is the point the run turns about.
    struct RunBox {
        int w, h; // the run's size
        int ref_x, ref_y; // the reference point within it
    };

    // Draws the run flat into a layer (with its strike-out line), then
    // each device pixel around the reference point takes the layer's pixel
    // that the turn by angle brings there.
    void draw_text_layer(const Font &font, const std::string &s, const std::vector<int> &starts, bool spaced, int pixels, RunBox run,
        PointI at, double angle)
    {
        const Object &f = m_state.font;
        int w = run.w;
        int h = run.h;
        int ref_x = run.ref_x;
        int ref_y = run.ref_y;
        Rect box { at.x - ref_x, at.y - ref_y, w, h };
        double c = std::cos(angle);
        double sn = std::sin(angle);
        // A turned run fits in a square whose side is the sum of its width and height. The charge
        // is capped at the size of the clip, since the loops that turn it visit no pixels beyond
        // that.
        std::int64_t turned_side = static_cast<std::int64_t>(std::abs(w) + h) + 2;
        // This test comes before the layer is made, so an empty or excessively wide run does not
        // allocate a bitmap.
        if (w <= 0 || w > 100000 || !charge(std::min<std::int64_t>(turned_side * turned_side, visible_area(m_state.clip))))
            return;
        Bitmap layer(w, h, 32);
        if (layer.empty())
            return;
        // The layer serves as a mask: black is ink and white is background. The real colours are
        // applied later, by text_pixel().
        layer.fill(white);
        Painter flat(layer);
        if (spaced) {
            // Spaced characters are drawn one at a time, at the starts worked out by draw_text().
            for (std::size_t i = 0; i < s.size(); ++i)
                font.draw(flat, s.c_str() + i, 1, starts[i], 0, black);
        } else {
            font.draw(flat, s.c_str(), static_cast<long>(s.size()), 0, 0, black);
        }
        if (f.strike_out) {
            // Through the middle of the small letters.
            int thickness = std::max(1, pixels / 16);
            // The line is centred a third of the ascent above the baseline. With 32 pixels and an
            // ascent of 24 it is 2 thick and starts at row 24 - 8 - 1 = 15.
            flat.fill_rect({ 0, font.ascent() - font.ascent() / 3 - thickness / 2, w, thickness }, black);
        }
        // Unturned text, here because of its spacing or strike-out line, is copied pixel for pixel
        // without the rounding of the turn.
        if (angle == 0.0) {
            for (int v = 0; v < h; ++v)
                for (int u = 0; u < w; ++u)
                    text_pixel(box.x + u, box.y + v, layer.row32(v)[u] == black);
            return;
        }
        // Each device pixel around the reference point takes the layer's
        // pixel that the turn brings there.
        int reach = static_cast<int>(std::ceil(std::hypot(std::max(ref_x, w - ref_x), std::max(ref_y, h - ref_y)))) + 1;
        Rect around = intersect({ at.x - reach, at.y - reach, 2 * reach + 1, 2 * reach + 1 }, m_state.clip);
        for (int py = around.y; py < around.bottom(); ++py)
            for (int px = around.x; px < around.right(); ++px) {
                double ddx = px - at.x;
                double ddy = py - at.y;
                // The turn is undone for each target pixel. Turning the layer's pixels forwards
                // instead would leave holes where rounding skips a target. At 90 degrees, the
                // pixel 5 above the reference point has ddx = 0 and ddy = -5 and reads the layer 5
                // columns along the run, so the text climbs.
                int u = static_cast<int>(std::floor(ddx * c - ddy * sn)) + ref_x;
                int v = static_cast<int>(std::floor(ddx * sn + ddy * c)) + ref_y;
                // The square around the reference point is larger than the turned run; pixels that
                // map outside the layer keep what they had.
                if (u >= 0 && u < w && v >= 0 && v < h)
                    text_pixel(px, py, layer.row32(v)[u] == black);
            }
    }

    // Pixels without ink are left alone unless the background mode is opaque.
    void text_pixel(int x, int y, bool ink)
    {
        if (ink)
            m_painter.set_pixel(x, y, m_state.text_colour);
        else if (m_state.back_mode == 2)
            m_painter.set_pixel(x, y, m_state.back_colour);
    }

    // Draws the bitmap that starts at the reader's current position. src is in bitmap pixels and
    // dst in device pixels; src_from_bottom says that src.y counts from the lowest row. A false
    // return means that the work limit was passed; unusable input returns true, so the playback
    // goes on.
    bool dib(Params &p, std::uint32_t rop, Rect src, bool src_from_bottom, const Rect &dst)
    {
        int bitmap_width = 0;
        int bitmap_height = 0;
        bool run_length = false;
        if (!bmp_size(p.here(), p.left(), bitmap_width, bitmap_height, run_length))
            return true; // a bitmap that does not read draws nothing
        // A source without a size stands for the whole bitmap.
        if (src.w == 0 || src.h == 0)
            src = { 0, 0, bitmap_width, bitmap_height };
        // A negative size runs back from x. The same span is written with a positive size: x = 10
        // and w = -4 become x = 6 and w = 4.
        if (src.w < 0) {
            src.x += src.w;
            src.w = -src.w;
        }
        if (src.h < 0) {
            src.y += src.h;
            src.h = -src.h;
        }
        // Converts to rows counted from the top: in a bitmap 100 high, y = 10 and h = 20 become y
        // = 100 - 10 - 20 = 70.
        if (src_from_bottom)
            src.y = bitmap_height - src.y - src.h;
        BlitOp op = BlitOp::copy;
        switch (rop) {
        case 0x008800C6: op = BlitOp::and_source; break;
        case 0x00EE0086: op = BlitOp::or_source; break;
        case 0x00660046: op = BlitOp::xor_source; break;
        case 0x00330008: op = BlitOp::not_copy; break;
        case 0x00BB0226: op = BlitOp::merge_not_source; break;
        // Raster codes not listed above are drawn as a plain copy.
        default: break;
        }
        // Only the source pixels that land in the visible part of the
        // destination are decoded, each where the stretch picks it (the
        // source pixel of destination column x is src.x + (x - dst.x) *
        // src.w / dst.w), so a bitmap that declares a huge size costs no
        // more than its data and the part of the picture it covers.
        Rect visible = intersect(dst, m_state.clip);
        Rect inside = intersect(src, Rect { 0, 0, bitmap_width, bitmap_height });
        // Also keeps the divisions by dst.w and dst.h below away from zero.
        if (visible.empty() || inside.empty() || dst.w <= 0 || dst.h <= 0)
            return true;
        std::vector<int> source_x;
        std::vector<int> source_y;
        // -1 means none found yet. It cannot be a real column or row, because the clip starts at
        // 0, 0 and can just shrink.
        int first_x = -1;
        int first_y = -1;
        for (int x = visible.x; x < visible.right(); ++x) {
            // A source 10 wide stretched to 20 shows source column 7 * 10 / 20 = 3 in destination
            // column 7. The cast makes the product a long.
            long sx = src.x + static_cast<long>(x - dst.x) * src.w / dst.w;
            // sx does not decrease as x grows, so the columns kept are neighbours, and the first
            // one together with their number describes the whole range.
            if (sx >= inside.x && sx < inside.right()) {
                first_x = first_x < 0 ? x : first_x;
                source_x.push_back(static_cast<int>(sx));
            }
        }
        for (int y = visible.y; y < visible.bottom(); ++y) {
            long sy = src.y + static_cast<long>(y - dst.y) * src.h / dst.h;
            if (sy >= inside.y && sy < inside.bottom()) {
                first_y = first_y < 0 ? y : first_y;
                source_y.push_back(static_cast<int>(sy));
            }
        }
        if (source_x.empty() || source_y.empty())
            return true;
        Rect area { first_x, first_y, static_cast<int>(source_x.size()), static_cast<int>(source_y.size()) };
        // Charged before decoding, so the cost of a bitmap beyond the limit is not paid.
        if (!charge(static_cast<std::int64_t>(area.w) * area.h))
            return false;
        Bitmap sampled;
        if (!read_bmp_sampled(p.here(), p.left(), source_x, source_y, sampled))
            return true;
        // This path does not go through set_op(), so the painter is set up here; the state's
        // raster operation does not apply to bitmaps, which bring their own.
        m_painter.set_op(RasterOp::copy);
        m_painter.set_pattern(nullptr);
        m_painter.set_clip(Region(m_state.clip));
        // The samples are already stretched, so source and destination have the same size.
        m_painter.blit(sampled, { 0, 0, area.w, area.h }, area, op);
        return true;
    }

    // Null for an index outside the table or a free slot. The pointer goes into m_objects and can
    // be left dangling when create() makes the vector grow, so it must not be kept.
    Object *object(int index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_objects.size()
            || m_objects[static_cast<std::size_t>(index)].kind == ObjectKind::none)
            return nullptr;
        return &m_objects[static_cast<std::size_t>(index)];
    }

    // A new object takes the lowest free slot, as on the platform; the free
    // slots wait in a heap, so a metafile of many objects costs n log n.
    void create(const Object &o)
    {
        // After objects 0, 1 and 2 are created and 1 is deleted, the next one takes slot 1. Later
        // records refer to objects by these numbers, so the order matters.
        if (!m_free_slots.empty()) {
            m_objects[static_cast<std::size_t>(m_free_slots.top())] = o;
            m_free_slots.pop();
            return;
        }
        // A full table drops the new object without ending the playback.
        if (m_objects.size() < 65535)
            m_objects.push_back(o);
    }

    void remove(int index)
    {
        // Deleting a free slot must do nothing: pushing its number twice would later give one slot
        // to two objects.
        if (object(index) == nullptr)
            return;
        m_objects[static_cast<std::size_t>(index)] = Object();
        m_free_slots.push(index);
    }

    // Counts the pixels the drawing touches; past the limit the playback
    // ends, so that a small metafile cannot keep the player busy for long.
    bool charge(std::int64_t pixels)
    {
        // The extra 1 makes drawings outside the clip count too, so a long run of them still
        // reaches the limit.
        m_work += pixels + 1;
        if (m_work > m_work_limit)
            m_exhausted = true;
        return !m_exhausted;
    }
    std::int64_t visible_area(const Rect &r) const
    {
        Rect v = intersect(r, m_state.clip);
        return v.empty() ? 0 : static_cast<std::int64_t>(v.w) * v.h;
    }
    // The margin leaves room for the pen, and the + 1 is needed because the larger corner lies
    // outside the rectangle. One point at (5, 5) with a margin of 1 gives 4 .. 6 on both axes, a 3
    // x 3 box.
    static Rect bounds_of(const std::vector<PointI> &points, int margin)
    {
        if (points.empty())
            return {};
        int x0 = points[0].x;
        int x1 = x0;
        int y0 = points[0].y;
        int y1 = y0;
        for (const PointI &q : points) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return Rect::from_corners(x0 - margin, y0 - margin, x1 + margin + 1, y1 + margin + 1);
    }
    // A figure of points: its visible box, and for the fill each visible
    // row crossing every edge.
    bool charge_figure(const std::vector<PointI> &points)
    {
        Rect box = intersect(bounds_of(points, pen_width()), m_state.clip);
        std::int64_t rows = box.empty() ? 0 : box.h;
        // A box of 100 x 50 with 4 points costs 5000 + 50 * 4 = 5200. The second term matters for
        // figures with very many points in a small area.
        return charge(visible_area(box) + rows * static_cast<std::int64_t>(points.size()));
    }

    Painter m_painter;
    State m_state;
    // A stack: save_dc() pushes and restore_dc() pops from the back.
    std::vector<State> m_saved;
    // The index is the object number that records use, so entries are emptied in place and not
    // erased.
    std::vector<Object> m_objects;
    // std::greater puts the smallest number on top, where create() takes it.
    std::priority_queue<int, std::vector<int>, std::greater<>> m_free_slots;
    // Runs on over the whole playback; nothing resets it between records.
    std::int64_t m_work { 0 };
    std::int64_t m_work_limit { 0 };
    bool m_exhausted { false };
};

// Most drawing helpers return nothing when the limit is passed, so m_exhausted is tested here once
// for the handlers.
bool Player::record(int function, Params &p) { return dispatch(function, p) && !m_exhausted; }

bool Player::dispatch(int function, Params &p)
{
    switch (static_cast<MetaRecord>(function)) {
    case MetaRecord::end_of_file: return false;
    case MetaRecord::set_window_org: return set_window_org(p);
    case MetaRecord::set_window_ext: return set_window_ext(p);
    case MetaRecord::set_viewport_org: return set_viewport_org(p);
    case MetaRecord::set_viewport_ext: return set_viewport_ext(p);
    case MetaRecord::offset_window_org: return offset_window_org(p);
    case MetaRecord::set_map_mode: return set_map_mode(p);
    case MetaRecord::set_bk_color: return set_bk_color(p);
    case MetaRecord::set_bk_mode: return set_bk_mode(p);
    case MetaRecord::set_text_color: return set_text_color(p);
    case MetaRecord::set_poly_fill_mode: return set_poly_fill_mode(p);
    case MetaRecord::set_rop2: return set_rop2(p);
    case MetaRecord::set_text_align: return set_text_align(p);
    case MetaRecord::create_pen_indirect: return create_pen(p);
    case MetaRecord::create_brush_indirect: return create_brush(p);
    case MetaRecord::create_font_indirect: return create_font(p);
    case MetaRecord::create_palette:
    case MetaRecord::create_pattern_brush:
    case MetaRecord::create_dib_pattern_brush:
    // The parameters are not read: the slot alone matters.
    case MetaRecord::create_region: return create_placeholder(static_cast<MetaRecord>(function));
    case MetaRecord::select_object: return select_object(p);
    case MetaRecord::delete_object: return delete_object(p);
    case MetaRecord::move_to: return move_to(p);
    case MetaRecord::line_to: return line_to(p);
    case MetaRecord::set_pixel: return set_pixel(p);
    case MetaRecord::rectangle:
    case MetaRecord::ellipse: return rectangle_or_ellipse(static_cast<MetaRecord>(function), p);
    case MetaRecord::round_rect: return round_rect(p);
    case MetaRecord::arc:
    case MetaRecord::pie:
    case MetaRecord::chord: return arc_pie_chord(static_cast<MetaRecord>(function), p);
    case MetaRecord::polyline:
    case MetaRecord::polygon: return poly(static_cast<MetaRecord>(function), p);
    case MetaRecord::poly_polygon: return poly_polygon(p);
    case MetaRecord::text_out: return text_out(p);
    case MetaRecord::ext_text_out: return ext_text_out(p);
    case MetaRecord::dib_stretch_blt: return dib_stretch_blt(p);
    case MetaRecord::stretch_dib: return stretch_dib(p);
    case MetaRecord::dib_bit_blt: return dib_bit_blt(p);
    case MetaRecord::set_dibits_to_device: return set_dibits_to_device(p);
    case MetaRecord::intersect_clip_rect: return intersect_clip_rect(p);
    case MetaRecord::save_dc: return save_dc();
    case MetaRecord::restore_dc: return restore_dc(p);
    }
    return true; // records that draw nothing here are passed over
}

// Coordinates in the records come y before x, bottom-right before top-left.

bool Player::set_window_org(Params &p)
{
    // The fields are written before the check. A short record leaves zeros behind, but it also
    // ends the playback, so nothing is drawn with them.
    m_state.woy = p.s16();
    m_state.wox = p.s16();
    return p.ok();
}

bool Player::set_window_ext(Params &p)
{
    m_state.wey = p.s16();
    m_state.wex = p.s16();
    return p.ok();
}

bool Player::set_viewport_org(Params &p)
{
    m_state.voy = p.s16();
    m_state.vox = p.s16();
    return p.ok();
}

bool Player::set_viewport_ext(Params &p)
{
    m_state.vey = p.s16();
    m_state.vex = p.s16();
    return p.ok();
}

bool Player::offset_window_org(Params &p)
{
    // y comes first in the record and has to be read first, even though x is applied before it.
    int y = p.s16();
    m_state.wox += p.s16();
    m_state.woy += y;
    return p.ok();
}

bool Player::set_map_mode(Params &p)
{
    int mode = p.s16();
    // Unknown modes become 8, in which the two axes scale independently.
    m_state.map_mode = mode >= 1 && mode <= 8 ? mode : 8;
    return p.ok();
}

bool Player::set_bk_color(Params &p)
{
    m_state.back_colour = colour_ref(p.u32());
    return p.ok();
}

bool Player::set_bk_mode(Params &p)
{
    // 2 is opaque; other values leave the background of text and the gaps of dashed lines
    // untouched.
    m_state.back_mode = p.s16();
    return p.ok();
}

bool Player::set_text_color(Params &p)
{
    m_state.text_colour = colour_ref(p.u32());
    return p.ok();
}

bool Player::set_poly_fill_mode(Params &p)
{
    // 2 selects the winding rule; other values fill by the even-odd rule.
    m_state.fill_mode = p.s16();
    return p.ok();
}

bool Player::set_rop2(Params &p)
{
    m_state.rop2 = p.s16();
    return p.ok();
}

bool Player::set_text_align(Params &p)
{
    m_state.text_align = p.s16();
    return p.ok();
}

bool Player::create_pen(Params &p)
{
    Object o = make_object(ObjectKind::pen, black);
    // The low byte alone holds the line style that the drawing code compares.
    o.style = p.s16() & 0xFF;
    o.width = p.s16();
    // The width is stored as a point, and its second word is not used.
    p.s16();
    o.colour = colour_ref(p.u32());
    if (p.ok())
        create(o);
    return p.ok();
}

bool Player::create_brush(Params &p)
{
    Object o = make_object(ObjectKind::brush, black);
    o.style = p.s16();
    o.colour = colour_ref(p.u32());
    o.hatch = p.s16();
    if (p.ok())
        create(o);
    return p.ok();
}

bool Player::create_font(Params &p)
{
    Object o = make_object(ObjectKind::font, black);
    o.height = p.s16();
    p.s16(); // width
    o.escapement = p.s16();
    p.s16(); // orientation
    o.weight = p.s16();
    // Two one-byte flags share this word: 0x0100 is underlined but not italic.
    int italic_underline = p.s16();
    o.italic = (italic_underline & 0xFF) != 0;
    o.underline = (italic_underline >> 8) != 0;
    o.strike_out = (p.s16() & 0xFF) != 0; // then the character set
    p.skip(4); // precisions, quality, pitch and family
    if (!p.ok())
        return false;
    // The name ends at a zero byte, after 32 bytes or with the record, whichever comes first.
    // here() and left() do not move, so i indexes the remaining bytes directly.
    for (std::size_t i = 0; i < 32 && i < p.left(); ++i) {
        char c = static_cast<char>(p.here()[i]);
        if (!c)
            break;
        o.face += c;
    }
    create(o);
    return true;
}

// Palettes, regions and pattern brushes take their slot in the object
// table, so that later indices stay right; a pattern brush fills in grey.
bool Player::create_placeholder(MetaRecord record)
{
    // A brush can be selected and then fills in grey through style 3; palettes and regions become
    // other, which select_object() passes over.
    bool brush = record == MetaRecord::create_dib_pattern_brush || record == MetaRecord::create_pattern_brush;
    Object o = make_object(brush ? ObjectKind::brush : ObjectKind::other, black);
    o.style = 3;
    o.colour = rgb(128, 128, 128);
    create(o);
    return true;
}

bool Player::select_object(Params &p)
{
    // The object is copied into the state. An empty slot or one of kind other leaves the selection
    // as it was, and does not count as damage.
    Object *o = object(p.s16());
    if (o && o->kind == ObjectKind::pen)
        m_state.pen = *o;
    else if (o && o->kind == ObjectKind::brush)
        m_state.brush = *o;
    else if (o && o->kind == ObjectKind::font)
        m_state.font = *o;
    return p.ok();
}

bool Player::delete_object(Params &p)
{
    remove(p.s16());
    return p.ok();
}

bool Player::move_to(Params &p)
{
    // The position is kept in logical units, so a change of window or mapping before the next
    // line_to() applies to it as well.
    PointI at = p.point();
    m_state.cx = at.x;
    m_state.cy = at.y;
    return p.ok();
}

bool Player::line_to(Params &p)
{
    PointI to = p.point();
    if (!p.ok())
        return false;
    State &s = m_state;
    std::vector<PointI> line { dev(s.cx, s.cy), dev(to.x, to.y) };
    // The tests run from left to right: an operation that draws nothing or an invisible pen
    // charges no work.
    if (set_op() && pen_visible() && charge_figure(line)) {
        if (pen_pattern() != nullptr)
            outline(line, Path::open);
        else
            m_painter.line(line[0].x, line[0].y, line[1].x, line[1].y, rop_colour(s.pen.colour), pen_width());
    }
    // The position moves on even if the line was not drawn, because the next line starts from
    // here.
    s.cx = to.x;
    s.cy = to.y;
    return true;
}

bool Player::set_pixel(Params &p)
{
    // The colour comes before the position, and is used directly, without the pen.
    std::uint32_t c = colour_ref(p.u32());
    PointI at = p.point();
    if (p.ok() && set_op())
        m_painter.set_pixel(dx(at.x), dy(at.y), c);
    return p.ok();
}

bool Player::rectangle_or_ellipse(MetaRecord record, Params &p)
{
    Box box = p.box();
    if (!p.ok())
        return false;
    Rect r = dev_rect(box);
    if (record == MetaRecord::rectangle)
        rectangle(r);
    else
        ellipse(r);
    return true;
}

bool Player::round_rect(Params &p)
{
    // The size of the corner ellipse comes first, height before width; it is scaled but not moved.
    int eh = p.s16();
    int ew = p.s16();
    Box box = p.box();
    if (!p.ok())
        return false;
    Rect r = dev_rect(box);
    // A corner ellipse cannot be larger than the rectangle; at the full size of both axes the
    // outline becomes an ellipse.
    int cw = std::min(r.w, std::abs(static_cast<int>(std::lround(ew * scale_x()))));
    int ch = std::min(r.h, std::abs(static_cast<int>(std::lround(eh * scale_y()))));
    // Corners smaller than two pixels cannot be seen as round.
    if (cw < 2 || ch < 2) {
        rectangle(r);
        return true;
    }
    // The outline: four quarter arcs joined by the straight edges.
    std::vector<PointI> points;
    auto quarter = [&](int x, int y, PointI a, PointI b) {
        auto arc = arc_points({ x, y, cw, ch }, a, b);
        points.insert(points.end(), arc.begin(), arc.end());
    };
    int r1 = r.right() - 1;
    int b1 = r.bottom() - 1;
    // The corners follow counter-clockwise from the top right, the direction in which arc_points()
    // runs, so the end of one arc joins the start of the next. In a rectangle 100 wide at x = 0, a
    // corner 20 wide starts at 99 - 20 + 1 = 80 and ends on the last column, 99.
    quarter(r1 - cw + 1, r.y, { r1 + 1, r.y + ch / 2 }, { r1 - cw / 2, r.y - 1 });
    quarter(r.x, r.y, { r.x + cw / 2, r.y - 1 }, { r.x - 1, r.y + ch / 2 });
    quarter(r.x, b1 - ch + 1, { r.x - 1, b1 - ch / 2 }, { r.x + cw / 2, b1 + 1 });
    quarter(r1 - cw + 1, b1 - ch + 1, { r1 - cw / 2, b1 + 1 }, { r1 + 1, b1 - ch / 2 });
    figure(points, Path::closed);
    return true;
}

bool Player::arc_pie_chord(MetaRecord record, Params &p)
{
    // The end of the arc is stored before its start, in keeping with the reversed order of
    // arguments.
    PointI end = p.point();
    PointI start = p.point();
    Box box = p.box();
    if (!p.ok())
        return false;
    Rect r = dev_rect(box);
    if (r.empty())
        return true;
    std::vector<PointI> points = arc_points(r, dev(start.x, start.y), dev(end.x, end.y));
    // The centre as an extra point turns the closed outline into a wedge; a chord closes straight
    // from end to start, and an arc stays open and unfilled.
    if (record == MetaRecord::pie)
        points.push_back({ r.x + r.w / 2, r.y + r.h / 2 });
    figure(points, record == MetaRecord::arc ? Path::open : Path::closed);
    return true;
}

bool Player::poly(MetaRecord record, Params &p)
{
    int count = p.s16();
    std::vector<PointI> points;
    if (!read_points(p, count, points))
        return false;
    figure(points, record == MetaRecord::polygon ? Path::closed : Path::open);
    return true;
}

bool Player::poly_polygon(Params &p)
{
    int polygons = p.s16();
    // The list of counts takes two bytes a polygon, so a false number is refused before memory is
    // reserved for it.
    if (polygons < 0 || static_cast<std::size_t>(polygons) * 2 > p.left())
        return false;
    std::vector<int> counts;
    counts.reserve(static_cast<std::size_t>(polygons));
    for (int i = 0; i < polygons; ++i)
        counts.push_back(p.s16());
    std::vector<std::vector<PointI>> all;
    // The polygons are all read before drawing starts, so a record with a bad count draws nothing.
    for (int count : counts) {
        std::vector<PointI> points;
        if (!read_points(p, count, points))
            return false;
        all.push_back(std::move(points));
    }
    // One list of all the points lets charge_figure() measure the filling of the group in one go.
    std::vector<PointI> every;
    for (const auto &poly : all)
        every.insert(every.end(), poly.begin(), poly.end());
    if (!charge_figure(every))
        return false;
    // Filled together (so holes stay holes), then outlined one by one.
    if (set_op() && brush_visible() && !all.empty())
        m_painter.polygons_fill(all, brush_colour(), m_state.fill_mode == 2 ? FillRule::winding : FillRule::even_odd);
    m_painter.set_pattern(nullptr);
    if (pen_visible())
        for (const auto &poly : all)
            outline(poly, Path::closed);
    return p.ok();
}

bool Player::text_out(Params &p)
{
    int count = p.s16();
    // The text is padded to an even length and the point behind it takes four bytes: 5 characters
    // need 6 + 4 = 10.
    if (count < 0 || static_cast<std::size_t>((count + 1) & ~1) + 4 > p.left())
        return false;
    std::string text(reinterpret_cast<const char *>(p.here()), static_cast<std::size_t>(count));
    p.skip(static_cast<std::size_t>((count + 1) & ~1));
    PointI at = p.point();
    // The text is cut at a zero byte after the skip, which has to go by the stored count to find
    // the point.
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    draw_text(at.x, at.y, text);
    return p.ok();
}

bool Player::ext_text_out(Params &p)
{
    int y = p.s16();
    int x = p.s16();
    int count = p.s16();
    int options = p.s16();
    // Either bit means that a rectangle follows. Unlike in other records, its edges are stored
    // left, top, right, bottom.
    if (options & 6) {
        int left = p.s16();
        int top = p.s16();
        int right = p.s16();
        int bottom = p.s16();
        // An opaque rectangle is filled with the background colour.
        if (p.ok() && (options & 2) && set_op()) {
            // set_op() in the condition has set the clip; its raster operation is then replaced,
            // since the rectangle is a plain fill.
            m_painter.set_op(RasterOp::copy);
            m_painter.fill_rect(dev_rect(left, top, right, bottom), m_state.back_colour);
        }
    }
    if (!p.ok() || count < 0 || static_cast<std::size_t>(count) > p.left())
        return false;
    std::string text(reinterpret_cast<const char *>(p.here()), static_cast<std::size_t>(count));
    // Behind the text, padded to a word, the advance of each character.
    p.skip(static_cast<std::size_t>((count + 1) & ~1));
    std::vector<int> spacing;
    // The advances are optional: if the record does not hold one for each character, the font's
    // own are used. A missing padding byte also ends up here, with nothing left to read.
    if (count > 0 && p.left() >= static_cast<std::size_t>(count) * 2)
        for (int i = 0; i < count; ++i)
            spacing.push_back(p.s16());
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    draw_text(x, y, text, spacing.empty() ? nullptr : &spacing);
    return true;
}

bool Player::dib_stretch_blt(Params &p)
{
    std::uint32_t rop = p.u32();
    Rect source = p.area();
    Rect to = p.area();
    if (!p.ok())
        return false;
    // false: the source rectangle is counted from the top row of the bitmap.
    return dib(p, rop, source, false, dev_rect(to));
}

bool Player::stretch_dib(Params &p)
{
    std::uint32_t rop = p.u32();
    p.s16(); // colour use
    Rect source = p.area();
    Rect to = p.area();
    if (!p.ok())
        return false;
    // true: here the source rectangle is counted from the bottom row, and dib() turns it over.
    return dib(p, rop, source, true, dev_rect(to));
}

bool Player::dib_bit_blt(Params &p)
{
    std::uint32_t rop = p.u32();
    PointI from = p.point();
    Rect to = p.area();
    if (!p.ok())
        return false;
    // One size serves for both. The source takes the numbers as they are, while the destination is
    // scaled by the mapping.
    return dib(p, rop, { from.x, from.y, to.w, to.h }, false, dev_rect(to));
}

bool Player::set_dibits_to_device(Params &p)
{
    p.s16(); // colour use
    p.s16(); // scan count
    p.s16(); // start scan
    PointI from = p.point();
    Rect to = p.area();
    if (!p.ok())
        return false;
    // Just the position is mapped; the size stays in pixels, so a 40 x 30 image covers 40 x 30
    // pixels at every scale.
    PointI at = dev(to.x, to.y);
    return dib(p, 0x00CC0020, { from.x, from.y, to.w, to.h }, true, { at.x, at.y, std::abs(to.w), std::abs(to.h) });
}

bool Player::intersect_clip_rect(Params &p)
{
    Box box = p.box();
    // If the two do not meet, the clip becomes empty and later drawing has no visible area until a
    // restore.
    if (p.ok())
        m_state.clip = intersect(m_state.clip, dev_rect(box));
    return p.ok();
}

bool Player::save_dc()
{
    // Saves beyond 1000 are ignored, which bounds the memory that a metafile can claim this way.
    if (m_saved.size() < 1000)
        m_saved.push_back(m_state);
    return true;
}

bool Player::restore_dc(Params &p)
{
    int n = p.s16();
    // A negative number counts back from the latest save, so -1 undoes one. A positive one names a
    // save, counted from 1: with three saved, 2 pops 3 - 2 + 1 = 2 and ends in the second. The
    // loop stops when the stack is empty.
    int pops = n < 0 ? -n : static_cast<int>(m_saved.size()) - n + 1;
    for (int i = 0; i < pops && !m_saved.empty(); ++i) {
        m_state = m_saved.back();
        m_saved.pop_back();
    }
    return p.ok();
}

} // namespace

std::int64_t play_work_limit(std::size_t metafile_bytes, int width, int height)
{
    // The limit grows with the picture and with the data, and the constant leaves small files some
    // room. 100 x 100 pixels and 1000 bytes give 40000 + 64000 + 65536 = 169536. The casts widen
    // before multiplying.
    return 4 * static_cast<std::int64_t>(width) * height + 64 * static_cast<std::int64_t>(metafile_bytes) + 65536;
}

MetafileResult play_metafile(const std::uint8_t *data, std::size_t size, int map_mode, int width, int height, Bitmap &out)
{
    // The output is cleared first, so a refused input leaves an empty bitmap. When the playback
    // breaks off later, what was drawn up to then stays in it.
    out = Bitmap();
    if (!data || width <= 0 || height <= 0 || width > max_bitmap_side || height > max_bitmap_side)
        return MetafileResult::not_a_metafile;
    std::size_t at = 0;
    // The placeable header is optional, and its 22 bytes come before the ordinary one. The size is
    // tested first, so le32() is not called on shorter data.
    bool placeable = size >= 22 && le32(data) == 0x9AC6CDD7u;
    int box[4] = { 0, 0, 0, 0 };
    if (placeable) {
        // The box starts at byte 6, as four signed words: left, top, right, bottom.
        for (int i = 0; i < 4; ++i)
            box[i] = static_cast<std::int16_t>(le16(data + 6 + i * 2));
        at = 22;
    }
    if (size < at + 18)
        return MetafileResult::not_a_metafile;
    int type = le16(data + at);
    int header_words = le16(data + at + 2);
    // The size of the header is given in words: 9 are the 18 bytes skipped below.
    if ((type != 1 && type != 2) || header_words != 9)
        return MetafileResult::not_a_metafile;
    out = Bitmap(width, height, 32);
    if (out.empty())
        return MetafileResult::not_a_metafile;
    out.fill(white);
    Player player(out, map_mode >= 1 && map_mode <= 8 ? map_mode : 8);
    if (placeable)
        player.set_window_default(box[0], box[1], box[2], box[3]);
    // This must come before the first record, as the default limit of 0 stops at the first
    // drawing.
    player.set_work_limit(play_work_limit(size, width, height));
    at += 18;
    // A record starts with six bytes: its length in four and its function in two.
    while (at + 6 <= size) {
        std::uint32_t words = le32(data + at);
        int function = le16(data + at + 4);
        // The length counts words and includes those six bytes, so less than 3 is impossible; it
        // would also make bytes - 6 wrap around. Halving the space left, instead of doubling
        // words, avoids an overflow of 32 bits.
        if (words < 3 || words > (size - at) / 2)
            return MetafileResult::truncated;
        std::size_t bytes = static_cast<std::size_t>(words) * 2;
        // A length of 5 words is 10 bytes in all, which leaves 4 bytes of parameters.
        Params params(data + at + 6, bytes - 6);
        // Handled before record(), which returns false for the end record as well and would make a
        // complete playback look truncated.
        if (function == 0)
            return MetafileResult::played;
        if (!player.record(function, params))
            return player.exhausted() ? MetafileResult::limit_reached : MetafileResult::truncated;
        at += bytes;
    }
    // The data ran out without an end record.
    return MetafileResult::truncated;
}

} // namespace koz
