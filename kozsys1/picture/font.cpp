/*
 * Resolves a face, size and style to a shared koz::Font and measures text with it. TFONTSTATUS
 * repeats the lookup from the TFONT's description and holds its own reference, so it doesn't
 * depend on the TFONT living on.
 */
#include "kozsys1/picture/font.h"

TFONT::TFONT()
    : TFONT(koz::default_font().face.c_str(), koz::default_font().points, static_cast<unsigned short>(koz::default_font().style))
{
}

TFONT::TFONT(const char *face, long points, unsigned short style)
    : m_face(face ? face : "")
    , m_points(points)
    , m_style(style)
    , m_font(koz::find_font(m_face.c_str(), points, style))
{
}

TFONT::~TFONT() = default;

TFONTSTATUS::TFONTSTATUS(TFONT &font)
    : m_font(koz::find_font(font.face().c_str(), font.points(), font.style()))
{
}

TFONTSTATUS::~TFONTSTATUS() = default;

long TFONTSTATUS::LINEHEIGHT() const { return m_font->line_height(); }

long TFONTSTATUS::STRINGWIDTH(const char *text, long count) const
{
    if (!text || count <= 0)
        return 0;
    return m_font->text_width(text, count);
}
