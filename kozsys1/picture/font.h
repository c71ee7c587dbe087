// TFONT and TFONTSTATUS: a face, a size in points and a style, and what a
// font measures.
//
// Style bits: 1 bold, 2 italic, 4 underline; other bits are ignored. Sizes
// are points at 96 pixels an inch, so 8 points are 11 pixels. A face is
// found as koz::find_font describes; a TFONT made without arguments is the
// framework's default font ("MS Sans Serif", 8 points, unless changed with
// koz::set_default_font).
#pragma once

#include "kozsys1/core/types.h"
#include "kozsys1/draw/font_engine.h"

#include <memory>
#include <string>

class TFONT : public TKOZLIBCLASS {
public:
    TFONT();
    TFONT(const char *face, long points, unsigned short style);
    ~TFONT() override;
    TFONT(const TFONT &) = default;
    TFONT &operator=(const TFONT &) = default;

    // Our own: the face as found, and its description.
    const koz::Font &font() const { return *m_font; }
    const std::string &face() const { return m_face; }
    long points() const { return m_points; }
    unsigned short style() const { return m_style; }

private:
    std::string m_face;
    long m_points;
    unsigned short m_style;
    std::shared_ptr<const koz::Font> m_font;
};

class TFONTSTATUS : public TKOZLIBCLASS {
public:
    explicit TFONTSTATUS(TFONT &font);
    ~TFONTSTATUS() override;
    TFONTSTATUS(const TFONTSTATUS &) = default;
    TFONTSTATUS &operator=(const TFONTSTATUS &) = default;

    long LINEHEIGHT() const;
    // Width in pixels of the first count characters (stopping at a zero).
    long STRINGWIDTH(const char *text, long count) const;

private:
    std::shared_ptr<const koz::Font> m_font;
};
