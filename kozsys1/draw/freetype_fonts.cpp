// Fonts found through fontconfig and drawn by FreeType; part of the drawing
// module. The module keeps the cache of open fonts, so that every face is
// closed before the FreeType library at exit.
#include "kozsys1/draw/draw_module.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace koz::freetype {

namespace {

// Turns a face name, a size in points and style bits into a cached font that measures and draws
// text through one-bit glyph masks. The module's table leads to find_font, which looks in the
// shared cache under a lock and, on a miss, asks fontconfig for a file and opens it as a
// FreeTypeFont. That font renders a glyph the first time measuring or drawing meets its byte, then
// reuses it. The FreeType library, fontconfig and the cache live in one Engine, built on the first
// call, whose teardown must drop the fonts before the library.
const char *mapped_face(const char *face)
{
    struct Alias {
        const char *name;
        const char *face;
    };
    // The names here must be lower case, since the requested name is lowered before the
    // comparison.
    static const Alias aliases[] = { { "arial", "Liberation Sans" }, { "ms sans serif", "Liberation Sans" }, { "helv", "Liberation Sans" },
        { "helvetica", "Liberation Sans" }, { "system", "Liberation Sans" }, { "ms shell dlg", "Liberation Sans" },
        { "times new roman", "Liberation Serif" }, { "tms rmn", "Liberation Serif" }, { "courier new", "Liberation Mono" },
        { "courier", "Liberation Mono" } };
    std::string lower;
    for (const char *p = face; *p; ++p)
        lower += static_cast<char>((*p >= 'A' && *p <= 'Z') ? *p + 32 : *p);
    for (const Alias &a : aliases)
        if (lower == a.name)
            return a.face;
    // The result may be the caller's own pointer, so it is good only as long as the argument. An
    // empty name gets the sans face.
    return *face ? face : "Liberation Sans";
}

// One bit a pixel, the leftmost pixel in the top bit of each byte, rows stride bytes apart. The
// defaults describe a glyph that draws nothing and does not move the pen.
struct Glyph {
    bool rendered { false };
    int advance { 0 };
    int left { 0 }; // from the pen position to the first column
    int top { 0 }; // from the baseline up to the first row
    int width { 0 };
    int height { 0 };
    int stride { 0 };
    std::vector<std::uint8_t> bits;
};

class FreeTypeFont final : public Font {
public:
    FreeTypeFont(
        FT_Library library, const std::string &file, int face_index, int pixels, unsigned style, bool synthetic_bold, bool synthetic_italic)
        : m_file(file)
        , m_pixels(pixels)
        , m_underline((style & font_underline) != 0)
    {
        if (!file.empty() && FT_New_Face(library, file.c_str(), face_index, &m_face) == 0) {
            FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixels));
            // FreeType gives these in 1/64 pixel, and adding 63 before the shift rounds up: 577
            // becomes 10. The descender is negative below the baseline, hence the minus sign.
            m_ascent = static_cast<int>((m_face->size->metrics.ascender + 63) >> 6);
            m_descent = static_cast<int>((-m_face->size->metrics.descender + 63) >> 6);
            if (synthetic_italic) {
                // 16.16 fixed point: x gains about 0.21 of y, so a point 10 pixels above the
                // baseline moves about 2 to the right. The transform stays with the face and
                // applies to each glyph loaded later.
                FT_Matrix shear { 0x10000, 0x0366A, 0, 0x10000 };
                FT_Set_Transform(m_face, &shear, nullptr);
            }
        } else {
            // Without a face the font still works: the metrics come from the pixel size, and
            // render() gives widths but no bits.
            m_face = nullptr;
            m_ascent = pixels;
            m_descent = pixels / 4;
        }
        m_embolden = synthetic_bold;
    }
    ~FreeTypeFont() override
    {
        if (m_face)
            FT_Done_Face(m_face);
    }
    FreeTypeFont(const FreeTypeFont &) = delete;
    FreeTypeFont &operator=(const FreeTypeFont &) = delete;

    int line_height() const override { return m_ascent + m_descent; }
    int ascent() const override { return m_ascent; }
    const std::string &file() const override { return m_file; }

    int text_width(const char *text, long count) const override
    {
        int width = 0;
        for (long i = 0; i < count && text[i]; ++i)
            width += glyph(static_cast<unsigned char>(text[i])).advance;
        return width;
    }

    void draw(Painter &painter, const char *text, long count, int x, int y, std::uint32_t colour) const override
    {
        int pen = x;
        int baseline = y + m_ascent;
        for (long i = 0; i < count && text[i]; ++i) {
            const Glyph &g = glyph(static_cast<unsigned char>(text[i]));
            // A blank such as the space has no mask but still moves the pen.
            if (g.width > 0)
                painter.draw_mask(g.bits.data(), g.width, g.height, g.stride, pen + g.left, baseline - g.top, colour);
            pen += g.advance;
        }
        // One rectangle spans the whole text, so no pixel is filled twice. At 30 pixels it starts
        // 2 below the baseline and is 2 thick; at 11 both values are held at 1.
        if (m_underline && pen > x)
            painter.fill_rect({ x, baseline + std::max(1, m_pixels / 12), pen - x, std::max(1, m_pixels / 14) }, colour);
    }

private:
    // Glyphs are rendered when first used, so a font costs only what its
    // texts need.
    const Glyph &glyph(unsigned char byte) const
    {
        Glyph &g = m_glyphs[byte];
        if (!g.rendered) {
            render(byte, g);
            // Set even when render() gave up early, so a glyph that failed to load stays blank
            // with no advance and is not tried again.
            g.rendered = true;
        }
        return g;
    }

    void render(unsigned char byte, Glyph &g) const
    {
        std::uint32_t code = cp1252_to_unicode(byte);
        if (!m_face) {
            g.advance = byte >= 0x20 ? std::max(1, m_pixels / 2) : 0;
            return;
        }
        if (byte < 0x20 || code == 0) {
            g.advance = 0;
            return;
        }
        FT_UInt index = FT_Get_Char_Index(m_face, code);
        if (FT_Load_Glyph(m_face, index, FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
            return;
        FT_GlyphSlot slot = m_face->glyph;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return;
        const FT_Bitmap &bm = slot->bitmap;
        int extra = m_embolden ? 1 : 0;
        // Rounded to the nearest pixel from 1/64 units: 415 gives 6, or 7 when emboldened. The
        // extra pixel makes room for the added column.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + extra;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width) + extra;
        g.height = static_cast<int>(bm.rows);
        // Whole bytes a row, so a width of 9 takes 2. FreeType's own pitch can differ, which is
        // why the rows are copied one at a time.
        g.stride = (g.width + 7) / 8;
        g.bits.assign(static_cast<std::size_t>(g.stride) * g.height, 0);
        for (int row = 0; row < g.height; ++row) {
            const unsigned char *src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::uint8_t *dst = g.bits.data() + static_cast<std::size_t>(row) * g.stride;
            for (int col = 0; col < static_cast<int>(bm.width); ++col) {
                if (src[col >> 3] & (0x80 >> (col & 7))) {
                    dst[col >> 3] |= static_cast<std::uint8_t>(0x80 >> (col & 7));
                    // A face without a bold cut is thickened by one column.
                    if (extra)
                        dst[(col + 1) >> 3] |= static_cast<std::uint8_t>(0x80 >> ((col + 1) & 7));
                }
            }
        }
    }

    FT_Face m_face { nullptr };
    std::string m_file;
    int m_pixels;
    int m_ascent { 0 };
    int m_descent { 0 };
    bool m_underline;
    bool m_embolden { false };
    // Indexed by the text byte; mutable because the const measuring and drawing methods fill it.
    mutable std::array<Glyph, 256> m_glyphs;
};

struct Engine {
    FT_Library library { nullptr };
    bool fontconfig { false };
    std::map<std::tuple<std::string, long, unsigned>, std::shared_ptr<const Font>> cache;
    std::mutex lock;

    Engine()
    {
        FT_Init_FreeType(&library);
        fontconfig = FcInit() != 0;
    }
    ~Engine()
    {
        // Must come before FT_Done_FreeType: members are destroyed only after this body, and a
        // font's destructor calls FT_Done_Face, which needs the library alive.
        cache.clear();
        if (library)
            FT_Done_FreeType(library);
        // Frees fontconfig's caches, which leak checkers would report.
        if (fontconfig)
            FcFini();
    }
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;
};

Engine &engine()
{
    static Engine e;
    return e;
}

} // namespace

std::shared_ptr<const Font> find_font(const char *face, long points, unsigned style)
{
    Engine &e = engine();
    if (!face)
        face = "";
    points = std::clamp(points, 1L, 512L);
    style &= 7;
    std::lock_guard<std::mutex> guard(e.lock);
    // Built after clamping and masking, so sizes 0 and 1 share an entry. The name is kept as
    // requested, so "Arial" and "Helv" have separate entries though both map to the same face.
    auto key = std::make_tuple(std::string(face), points, style);
    if (auto it = e.cache.find(key); it != e.cache.end())
        return it->second;
    // Points to pixels at 96 an inch, rounded to nearest: 8 points give 804 / 72 = 11.
    int pixels = static_cast<int>((points * 96 + 36) / 72);
    std::string file;
    int face_index = 0;
    bool synthetic_bold = false;
    bool synthetic_italic = false;
    if (e.fontconfig) {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(mapped_face(face)));
        FcPatternAddInteger(pattern, FC_WEIGHT, (style & font_bold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, (style & font_italic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitutions must precede the match: they apply the configuration's rules and fill
        // in the properties left unset.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8 *path = nullptr;
            // The string belongs to the match, so it is copied before the pattern is destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char *>(path);
            FcPatternGetInteger(match, FC_INDEX, 0, &face_index);
            int weight = FC_WEIGHT_REGULAR;
            int slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // Fontconfig returns its nearest face, which may lack the style asked for. The style
            // is imitated only then: a demibold match is left alone, a medium one is thickened.
            synthetic_bold = (style & font_bold) && weight < FC_WEIGHT_DEMIBOLD;
            synthetic_italic = (style & font_italic) && slant == FC_SLANT_ROMAN;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // Past a number of fonts, those that nobody holds any more are dropped.
    if (e.cache.size() >= 64) {
        for (auto it = e.cache.begin(); it != e.cache.end();)
            it = it->second.use_count() == 1 ? e.cache.erase(it) : std::next(it);
    }
    auto font = std::make_shared<FreeTypeFont>(e.library, file, face_index, pixels, style, synthetic_bold, synthetic_italic);
    e.cache.emplace(key, font);
    return font;
}

} // namespace koz::freetype

const koz::DrawModule *koz_draw_module_v1()
{
    // Filled by position, so the order must follow the fields of DrawModule.
    static const koz::DrawModule module { koz::libpng::write_png, koz::libpng::read_png, koz::libpng::encode_png, koz::libpng::decode_png,
        koz::freetype::find_font };
    return &module;
}
