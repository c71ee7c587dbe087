// Display elements: lines, rectangles, texts and pictures that a window
// keeps and draws, in the order added, whenever it paints. A window owns
// the elements added to it.
//
// Choices made here:
// * A new element draws in black; a rectangle is outlined and filled (in
//   white) until OUTLINEONLY or FILLONLY says otherwise; SETFILLCOLOR also
//   turns the fill on.
// * A text element copies the font it is given (the caller keeps its
//   TFONT); with none it uses the default font. Its text holds at most
//   255 characters; longer texts are cut.
// * ATTACH(window, left, top, right, bottom) ties the element's edges to
//   the window's as child windows are tied: when the window's client area
//   grows by dw, dh, an element attached left and right widens by dw, one
//   attached only right moves by dw (and the same downwards).
// * A picture element does not own its picture. Frame
//   mode 0 stretches the picture to the element's rectangle; other modes
//   draw it at the rectangle's corner in that frame mode. The flag of its
//   constructor, when 1, keeps the picture's proportions (fitted and
//   centred) instead of stretching it.
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/picture/font.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/gdi.h"

#include <memory>
#include <string>

class TWINDOW;

class TELEMENT : public TKOZLIBCLASS {
public:
    TELEMENT() = default;
    ~TELEMENT() override = default;
    TELEMENT(const TELEMENT &) = default;
    TELEMENT &operator=(const TELEMENT &) = default;

    virtual void SETCOLOR(TRGB colour);
    virtual void SETFILLCOLOR(TRGB colour);
    virtual void OUTLINEONLY();
    virtual void FILLONLY();
    // Draws the element now with a tool bound to the window or picture.
    virtual void DRAW(TGDI *gdi) = 0;
    virtual void ATTACH(TWINDOW *window, TBOOLEAN left, TBOOLEAN top, TBOOLEAN right, TBOOLEAN bottom);

    // Our own: the window's client area changed size.
    virtual void parent_resized(int dw, int dh) = 0;

protected:
    TRGB m_colour;
    TRGB m_fill { 255, 255, 255 };
    bool m_outline { true };
    bool m_filled { true };
    bool m_attach[4] { false, false, false, false };
    // Moves an edge pair of the element by the attachment rule.
    void adjust(std::int32_t &start, std::int32_t &size, bool near, bool far, int delta) const;
};

class TELEMENTLINE : public TELEMENT {
public:
    TELEMENTLINE(TPOINT &from, TPOINT &to);
    ~TELEMENTLINE() override;
    TELEMENTLINE(const TELEMENTLINE &) = default;
    TELEMENTLINE &operator=(const TELEMENTLINE &) = default;
    void DRAW(TGDI *gdi) override;
    void SETPOINTS(TPOINT &from, TPOINT &to);
    TPOINT &from() { return m_from; }
    TPOINT &to() { return m_to; }
    void parent_resized(int dw, int dh) override;

private:
    TPOINT m_from;
    TPOINT m_to;
};

class TELEMENTRECTANGLE : public TELEMENT {
public:
    explicit TELEMENTRECTANGLE(TRECTANGLE &rectangle);
    ~TELEMENTRECTANGLE() override;
    TELEMENTRECTANGLE(const TELEMENTRECTANGLE &) = default;
    TELEMENTRECTANGLE &operator=(const TELEMENTRECTANGLE &) = default;
    void DRAW(TGDI *gdi) override;
    void SETRECTANGLE(TRECTANGLE &rectangle) { m_rect = rectangle; }
    TRECTANGLE &GETRECTANGLE() { return m_rect; }
    void parent_resized(int dw, int dh) override;

private:
    TRECTANGLE m_rect;
};

class TELEMENTTEXT : public TELEMENT {
public:
    TELEMENTTEXT(const char *text, TPOINT point, TFONT *font, TTEXTALIGN align, TTEXTPOSITION position);
    ~TELEMENTTEXT() override;
    TELEMENTTEXT(const TELEMENTTEXT &) = default;
    TELEMENTTEXT &operator=(const TELEMENTTEXT &) = default;
    void DRAW(TGDI *gdi) override;
    void SETTEXT(const char *text);
    const char *GETTEXT() const { return m_text.c_str(); }
    void SETPOINT(const TPOINT &point) { m_point = point; }
    TPOINT &point() { return m_point; }
    void parent_resized(int dw, int dh) override;

private:
    std::string m_text;
    TPOINT m_point;
    std::shared_ptr<TFONT> m_font;
    TTEXTALIGN m_align;
    TTEXTPOSITION m_position;
};

class TELEMENTPICTURE : public TELEMENT {
public:
    TELEMENTPICTURE(TRECTANGLE &rectangle, TPICTURE *picture, TFRAMEMODE mode, TBOOLEAN keep_proportions);
    ~TELEMENTPICTURE() override;
    TELEMENTPICTURE(const TELEMENTPICTURE &) = default;
    TELEMENTPICTURE &operator=(const TELEMENTPICTURE &) = default;
    void DRAW(TGDI *gdi) override;
    void SETRECTANGLE(TRECTANGLE &rectangle) { m_rect = rectangle; }
    TRECTANGLE &GETRECTANGLE() { return m_rect; }
    void SETPICTURE(TPICTURE *picture) { m_picture = picture; }
    void parent_resized(int dw, int dh) override;

private:
    TRECTANGLE m_rect;
    TPICTURE *m_picture;
    TFRAMEMODE m_mode;
    bool m_keep_proportions;
};
