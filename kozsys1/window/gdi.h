// The drawing tools: TPEN, TBRUSH, TTEXT, TFRAME and TCLIP, each bound for
// its lifetime to a window (drawing into the visible part of its client
// area, or while the window paints into the area being painted) or to a
// TPICTURE (drawing into the picture's bitmap).
//
// The mode values, fixed here:
// * TGDIMODE: 0 plain (the colour); 1 invert (whatever the colour); 2 XOR
//   with the colour; 3 NOT XOR with the colour, which inverts under a
//   black pen; 4 AND with the colour; 5 transparent: text draws only its
//   glyph pixels in the colour, and fills and outlines merge (each pixel
//   becomes itself OR the colour, where a clear pattern bit counts as
//   white), so a black checkerboard in mode 5 whitens every other pixel.
//   Modes 1 and 3 (and 2) restore the picture when a figure is drawn twice.
// * Text in modes 0 and 5 draws only the glyph pixels; in 1 to 4 it
//   combines them as a figure would.
// * TFRAMEMODE: 0 copy (a picture element in mode 0 is stretched to its
//   rectangle); 1 OR; 2 XOR; 3 mask (destination OR NOT picture: the black
//   parts of a mask whiten the screen); 4 AND (the picture's white parts
//   leave the screen as it was); 7 the picture inverted; 5 and 6 copy.
//   So a mask (black where opaque, white where transparent) in mode 3
//   followed by its picture (white where transparent) in mode 4 shows the
//   picture with its transparent parts left as they were.
// * TFRAMESTRETCH: 0 the picture at its own size, cut to the area; 1 fitted
//   into the area keeping its proportions, centred; 2 stretched to the area.
// * TFRAMEEFFECT: 0 none, 1 inverted (as frame mode 7).
// * TTEXTALIGN: 0 left, 1 centred, 2 right. TTEXTPOSITION: 0 the point is
//   the text's top (its left, centre or right edge by the alignment); 1 the
//   point is the text's centre; 2 the point is on the baseline.
// * A new tool draws in black; a new brush without pattern fills solid.
// * Corner forms (two points or four numbers) take two opposite corners in
//   either order; the larger coordinates lie just outside the figure. A
//   TRECTANGLE is left, top, width, height. Lines leave out their end point.
// * DRAWINTO breaks lines at spaces and at CR, LF or CR LF, breaks a word
//   wider than the rectangle between characters, and draws only inside the
//   rectangle. Its result is the height of all lines (lines x LINEHEIGHT).
// * Angles other than 0 are drawn as 0.
// * A tool made with koz::whole_screen draws on the screen itself, across
//   every window and child window, in screen coordinates (convert with
//   koz::client_to_screen), clipped only to the screen. Windows that
//   repaint afterwards draw over it; a figure drawn twice in mode 1 or 3
//   with nothing repainted between restores the screen exactly, which is
//   what moving a split bar over its panes does.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/draw/bitmap.h"
#include "kozsys1/draw/geometry.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/picture/font.h"
#include "kozsys1/picture/picture.h"

#include <cstdint>
#include <memory>
#include <vector>

class TWINDOW;
namespace koz {
// The tag of the drawing tools that draw on the whole screen.
struct WholeScreen {
    explicit WholeScreen() = default;
};
inline constexpr WholeScreen whole_screen {};
} // namespace koz
struct HDC__;
using HDC = HDC__ *;

enum TGDIMODE : std::uint16_t {
    GDIMODECOPY = 0,
    GDIMODEINVERT = 1,
    GDIMODEXOR = 2,
    GDIMODENOTXOR = 3,
    GDIMODEAND = 4,
    GDIMODETRANSPARENT = 5,
};

enum TFRAMEMODE : std::uint16_t {
    FRAMECOPY = 0,
    FRAMEOR = 1,
    FRAMEXOR = 2,
    FRAMEMASK = 3,
    FRAMEAND = 4,
    FRAMEINVERTED = 7,
};

enum TFRAMESTRETCH : std::uint16_t { FRAMENATURAL = 0, FRAMEFIT = 1, FRAMESTRETCHED = 2 };
enum TFRAMEEFFECT : std::uint16_t { FRAMEEFFECTNONE = 0, FRAMEEFFECTINVERT = 1 };
enum TTEXTALIGN : std::uint16_t { TEXTLEFT = 0, TEXTCENTER = 1, TEXTRIGHT = 2 };
enum TTEXTPOSITION : std::uint16_t { TEXTTOP = 0, TEXTMIDDLE = 1, TEXTBASELINE = 2 };

class TGDI : public TKOZLIBCLASS {
public:
    explicit TGDI(TWINDOW *window);
    explicit TGDI(TPICTURE *picture);
    explicit TGDI(koz::WholeScreen);
    ~TGDI() override;
    TGDI(const TGDI &) = default;
    TGDI &operator=(const TGDI &) = default;

    HDC GETHPS();
    void SETCOLOR(TRGB colour);
    void SETMODE(TGDIMODE mode);

    // Our own: a painter set up for the target (origin, clip, operation),
    // and the bookkeeping after drawing with it.
    struct Target {
        koz::Bitmap *bitmap { nullptr };
        int origin_x { 0 };
        int origin_y { 0 };
        koz::Region clip;
    };
    bool target(Target &out) const;
    void drawn(const Target &t) const;
    TRGB color() const { return m_colour; }
    TGDIMODE mode() const { return m_mode; }
    TWINDOW *window() const { return m_window; }
    TPICTURE *picture() const { return m_picture; }
    static koz::RasterOp raster_op(TGDIMODE mode);
    std::uint32_t colour_value() const;
    // The figures that pens outline and brushes fill.
    enum class Shape { rectangle, ellipse };

private:
    TWINDOW *m_window { nullptr };
    TPICTURE *m_picture { nullptr };
    bool m_whole_screen { false };
    TRGB m_colour;
    TGDIMODE m_mode { GDIMODECOPY };
};

class TPOLYGONPOINT : public TKOZLIBCLASS {
public:
    TPOLYGONPOINT(long x_, long y_)
        : x(static_cast<std::int32_t>(x_))
        , y(static_cast<std::int32_t>(y_))
    {
    }
    ~TPOLYGONPOINT() override = default;
    TPOLYGONPOINT(const TPOLYGONPOINT &) = default;
    TPOLYGONPOINT &operator=(const TPOLYGONPOINT &) = default;
    std::int32_t x;
    std::int32_t y;
};

class TPOLYGON : public TKOZLIBCLASS {
public:
    TPOLYGON() = default;
    ~TPOLYGON() override;
    TPOLYGON(const TPOLYGON &) = delete;
    TPOLYGON &operator=(const TPOLYGON &) = delete;
    // Takes over the heap point.
    void ADDPOINT(TPOLYGONPOINT *point);
    std::vector<koz::PointI> points() const;

private:
    std::vector<std::unique_ptr<TPOLYGONPOINT>> m_points;
};

class TPEN : public TGDI {
public:
    // On a window, a picture or the whole screen, as every drawing tool.
    using TGDI::TGDI;
    ~TPEN() override;
    TPEN(const TPEN &) = default;
    TPEN &operator=(const TPEN &) = default;

    void MOVETO(TPOINT &point);
    void MOVETO(long x, long y);
    void LINETO(TPOINT &point);
    void LINETO(long x, long y);
    void RECTANGLE(TPOINT &from, TPOINT &to, const unsigned short *pattern = nullptr);
    void RECTANGLE(TRECTANGLE &rectangle, const unsigned short *pattern = nullptr);
    void RECTANGLE(long left, long top, long right, long bottom, const unsigned short *pattern = nullptr);
    void ELLIPSE(TPOINT &from, TPOINT &to, const unsigned short *pattern = nullptr);
    void ELLIPSE(TRECTANGLE &rectangle, const unsigned short *pattern = nullptr);
    void ELLIPSE(long left, long top, long right, long bottom, const unsigned short *pattern = nullptr);
    void POLYGON(TPOLYGON &polygon, TBOOLEAN closed);
    void SETPIXEL(TPOINT &point, TRGB colour);
    void PENSIZE(long size);

private:
    void outline(const koz::Rect &r, const unsigned short *pattern, Shape shape);
    TPOINT m_at;
    long m_size { 1 };
};

class TBRUSH : public TGDI {
public:
    // On a window, a picture or the whole screen, as every drawing tool.
    using TGDI::TGDI;
    ~TBRUSH() override;
    TBRUSH(const TBRUSH &) = default;
    TBRUSH &operator=(const TBRUSH &) = default;

    void RECTANGLE(TPOINT &from, TPOINT &to, const unsigned short *pattern = nullptr);
    void RECTANGLE(TRECTANGLE &rectangle, const unsigned short *pattern = nullptr);
    void RECTANGLE(long left, long top, long right, long bottom, const unsigned short *pattern = nullptr);
    void ELLIPSE(TPOINT &from, TPOINT &to, const unsigned short *pattern = nullptr);
    void ELLIPSE(TRECTANGLE &rectangle, const unsigned short *pattern = nullptr);
    void ELLIPSE(long left, long top, long right, long bottom, const unsigned short *pattern = nullptr);
    void POLYGON(TPOLYGON &polygon, const unsigned short *pattern = nullptr);

private:
    void fill(const koz::Rect &r, const unsigned short *pattern, Shape shape);
};

class TTEXT : public TGDI {
public:
    // On a window, a picture or the whole screen, as every drawing tool.
    using TGDI::TGDI;
    ~TTEXT() override;
    TTEXT(const TTEXT &) = default;
    TTEXT &operator=(const TTEXT &) = default;

    void SETFONT(TFONT &font);
    TBOOLEAN DRAWAT(const char *text, TPOINT &point, TTEXTALIGN align, TTEXTPOSITION position, float angle);
    long DRAWINTO(const char *text, TRECTANGLE &area, TTEXTALIGN align, TBOOLEAN measure_only);

    // Our own: the lines that DRAWINTO makes of a text in a width.
    struct Line {
        long start;
        long length;
    };
    static std::vector<Line> wrap(const char *text, const koz::Font &font, int width);

private:
    std::shared_ptr<const koz::Font> m_font;
};

class TFRAME : public TGDI {
public:
    // On a window, a picture or the whole screen, as every drawing tool.
    using TGDI::TGDI;
    ~TFRAME() override;
    TFRAME(const TFRAME &) = default;
    TFRAME &operator=(const TFRAME &) = default;

    using TGDI::SETMODE;
    void SETMODE(TFRAMEMODE mode);
    TBOOLEAN DRAWAT(TPICTURE *picture, TPOINT &point, TFRAMEEFFECT effect);
    TBOOLEAN STRETCH(TPICTURE *picture, TRECTANGLE &area, TFRAMESTRETCH stretch, TFRAMEEFFECT effect);
    // The part of the picture from source that fills the area, unscaled.
    TBOOLEAN CROP(TPICTURE *picture, TPOINT &source, TRECTANGLE &area, TFRAMEEFFECT effect);

    // Our own: blits a bitmap's rectangle into a rectangle of the target.
    void blit(const koz::Bitmap &bitmap, const koz::Rect &from, const koz::Rect &to, TFRAMEEFFECT effect);

private:
    TFRAMEMODE m_frame_mode { FRAMECOPY };
};

class TCLIP : public TGDI {
public:
    explicit TCLIP(TWINDOW *window);
    ~TCLIP() override;
    TCLIP(const TCLIP &) = default;
    TCLIP &operator=(const TCLIP &) = default;
    // Limits drawing in the window to the rectangle between two corners.
    void RECTANGLE(TPOINT &from, TPOINT &to);
    void CLEAR();
};

namespace koz {
TGDI *gdi_from_hdc(HDC hdc);
// A point of a window's client area in screen coordinates, and back.
TPOINT client_to_screen(const TWINDOW *window, const TPOINT &point);
TPOINT screen_to_client(const TWINDOW *window, const TPOINT &point);
Pattern pattern_from_words(const unsigned short *words);
} // namespace koz
