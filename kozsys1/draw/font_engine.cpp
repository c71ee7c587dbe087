// Fonts come from the drawing module, opened at the first font; the default
// face is the library's own setting and needs no module.
#include "kozsys1/draw/font_engine.h"

#include "kozsys1/draw/draw_module.h"

#include <algorithm>

namespace koz {

namespace {

// Without the drawing module every font draws nothing (but its underline)
// and measures each character as half the size, the same as a font whose
// face file cannot be found.
class FacelessFont final : public Font {
public:
    FacelessFont(int pixels, unsigned style)
        : m_pixels(pixels)
        , m_underline((style & font_underline) != 0)
    {
    }

    int line_height() const override { return m_pixels + m_pixels / 4; }
    int ascent() const override { return m_pixels; }
    const std::string &file() const override { return m_file; }

    int text_width(const char *text, long count) const override
    {
        int width = 0;
        for (long i = 0; i < count && text[i]; ++i)
            width += static_cast<unsigned char>(text[i]) >= 0x20 ? std::max(1, m_pixels / 2) : 0;
        return width;
    }

    void draw(Painter &painter, const char *text, long count, int x, int y, std::uint32_t colour) const override
    {
        const int width = text_width(text, count);
        if (m_underline && width > 0)
            painter.fill_rect({ x, y + m_pixels + std::max(1, m_pixels / 12), width, std::max(1, m_pixels / 14) }, colour);
    }

private:
    std::string m_file;
    int m_pixels;
    bool m_underline;
};

DefaultFont &default_font_setting()
{
    static DefaultFont font;
    return font;
}

} // namespace

const DefaultFont &default_font() { return default_font_setting(); }

void set_default_font(const DefaultFont &font) { default_font_setting() = font; }

std::shared_ptr<const Font> find_font(const char *face, long points, unsigned style)
{
    if (const DrawModule *module = draw_module())
        return module->find_font(face, points, style);
    points = std::clamp(points, 1L, 512L);
    return std::make_shared<FacelessFont>(static_cast<int>((points * 96 + 36) / 72), style & 7);
}

} // namespace koz
