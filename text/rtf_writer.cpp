/*
 * Turns a stream of tokens into RTF text appended to a memory block. The font and colour tables
 * are filled first, because BEGIN writes both into the header and later tokens refer to their
 * entries by number. BEGIN empties the block and writes that header, TOKEN adds the text for one
 * token at a time, and END closes the outermost group. Output goes through the small append
 * helpers, which do nothing without a block. A line start position shared by these steps decides
 * where long lines are broken.
 */
#include "text/rtf_writer.h"

#include "kozsys1/core/byte_order.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lines of the writer's output are broken once they grow past this many
// bytes, between tokens or between picture bytes.
constexpr std::int32_t wrap_width = 250;

// 1440 twips to the inch over 96 pixels gives 15, so a picture 200 pixels wide gets \picwgoal3000.
constexpr long twips_per_pixel = 1440 / 96;

std::int32_t read_le32(const std::uint8_t *p) { return static_cast<std::int32_t>(koz::le32(p)); }
std::int16_t read_le16(const std::uint8_t *p) { return static_cast<std::int16_t>(koz::le16(p)); }

const char *on_off(const TTOKEN &token, const char *on, const char *off) { return token.value != 0 ? on : off; }

} // namespace

TEXPORTRTF::TEXPORTRTF() = default;

TEXPORTRTF::~TEXPORTRTF() = default;

// Fonts lie packed one behind another: a 4-byte id, then family and name, each with a length byte
// in front. BEGIN and find_font step through this layout, so a change here must be made in both.
void TEXPORTRTF::ADDFONT(long id, const char *family, const char *name)
{
    m_fonts.APPENDNUMBER(id, MEMLONG);
    m_fonts.APPENDLSTRING(family);
    m_fonts.APPENDLSTRING(name);
}

// An id outside 0 to 255 is stored as -1, which makes BEGIN leave out \deff.
void TEXPORTRTF::DEFAULTFONTID(long id) { m_default_font = (id >= 0 && id <= 255) ? static_cast<std::int32_t>(id) : -1; }

// Each colour takes 12 bytes, three numbers of 4; BEGIN and find_color rely on that step. The
// order of the calls fixes the colour's number in the text.
void TEXPORTRTF::ADDCOLOR(long red, long green, long blue)
{
    m_colors.APPENDNUMBER(red, MEMLONG);
    m_colors.APPENDNUMBER(green, MEMLONG);
    m_colors.APPENDNUMBER(blue, MEMLONG);
}

void TEXPORTRTF::append(const char *text, std::size_t length)
{
    if (m_output != nullptr && length != 0)
        m_output->APPEND(text, static_cast<long>(length));
}

void TEXPORTRTF::append(const char *text) { append(text, std::strlen(text)); }

// For short control words with numbers only: the buffer keeps at most 63 characters. vsnprintf
// returns the length it wanted to write, not what fitted, so the count is capped before it is
// used. Font names go through append instead.
void TEXPORTRTF::appendf(const char *format, ...)
{
    char buffer[64];
    va_list args;
    va_start(args, format);
    // va_start has set args up; the analyzer loses that on some paths through
    // the small writers that call this.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args); // NOLINT(clang-analyzer-valist.Uninitialized)
    va_end(args);
    if (n > 0)
        append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

// Makes the present end of the output the point from which the line length is measured.
void TEXPORTRTF::reset_line_start()
{
    if (m_output != nullptr)
        m_line_start = static_cast<std::int32_t>(m_output->GETMEMLENGTH());
}

// Leaves the line start as it is; callers that want the count to begin again call reset_line_start
// afterwards.
void TEXPORTRTF::line_break() { append("\r\n", 2); }

// The tables are only read here, so a second BEGIN writes the same header into another block. The
// line start stays 0 throughout, so the header counts towards the line length until a
// document_start token resets it.
void TEXPORTRTF::BEGIN(TMEMBLOCK *output)
{
    m_output = output;
    m_line_start = 0;
    if (m_output == nullptr)
        return;
    m_output->SETMEMLENGTH(0);
    append("{\\rtf1\\ansi\\ansicpg1252\r\n\r\n");
    if (m_default_font != -1)
        appendf("\\deff%ld\r\n", static_cast<long>(m_default_font));
    append("{\\fonttbl\r\n");
    // A length byte allows 255 characters, and the closing zero that append needs makes 256.
    char family[256];
    char name[256];
    for (long at = 0; at + 4 <= m_fonts.GETMEMLENGTH();) {
        long id = m_fonts.COPYNUMBERFROM(at, MEMLONG);
        at += 4;
        at += m_fonts.COPYLSTRINGFROM(at, family);
        at += m_fonts.COPYLSTRINGFROM(at, name);
        // The family is stored without its backslash, so the one at the end of the format belongs
        // to it: id 2, family "froman" and name "Serif" give {\f2\froman Serif;}.
        appendf("{\\f%ld\\", id);
        append(family);
        append(" ");
        append(name);
        append(";}\r\n");
    }
    append("}\r\n\r\n");
    // The semicolon straight after \colortbl is the empty entry, colour 0, so the first stored
    // colour is number 1, as find_color counts.
    append("{\\colortbl;\r\n");
    for (long at = 0; at + 12 <= m_colors.GETMEMLENGTH(); at += 12)
        appendf("\\red%ld\\green%ld\\blue%ld;\r\n", m_colors.COPYNUMBERFROM(at, MEMLONG), m_colors.COPYNUMBERFROM(at + 4, MEMLONG),
            m_colors.COPYNUMBERFROM(at + 8, MEMLONG));
    append("}\r\n\r\n");
    append("{\\info\r\n{\\author KOZ}\r\n{\\version1}\r\n{\\nofpages0}\r\n{\\nofwords0}\r\n{\\nofchars0}\r\n}\r\n\r\n");
}

// Finds the first font whose name begins with the given one; the stored name may be longer. The id
// is overwritten for every entry visited, so it means something only when the result is true.
bool TEXPORTRTF::find_font(const char *name, long &id) const
{
    auto length = static_cast<long>(std::strlen(name));
    char family[256];
    for (long at = 0; at + 4 <= m_fonts.GETMEMLENGTH();) {
        id = m_fonts.COPYNUMBERFROM(at, MEMLONG);
        at += 4;
        at += m_fonts.COPYLSTRINGFROM(at, family);
        // An entry that ends after its family has no length byte left to read.
        if (at >= m_fonts.GETMEMLENGTH())
            break;
        auto name_length = static_cast<long>(static_cast<std::uint8_t>(*m_fonts.PTR(at)));
        if (length <= name_length && m_fonts.COMPARE(at + 1, name, length, 0) == 0)
            return true;
        // The extra 1 steps over the length byte itself.
        at += name_length + 1;
    }
    return false;
}

// The packed value holds red in the lowest byte, then green, then blue: 255, 128, 0 is 0x0080FF.
// The result counts from 1 to match \cf and \cb, and 0 means that no entry matches or that the top
// byte is in use. Of equal colours the first wins.
long TEXPORTRTF::find_color(std::int32_t packed) const
{
    auto bits = static_cast<std::uint32_t>(packed);
    if ((bits >> 24) != 0)
        return 0;
    long number = 1;
    for (long at = 0; at + 12 <= m_colors.GETMEMLENGTH(); at += 12, ++number) {
        auto red = static_cast<std::uint32_t>(m_colors.COPYNUMBERFROM(at, MEMLONG)) & 0xFF;
        auto green = static_cast<std::uint32_t>(m_colors.COPYNUMBERFROM(at + 4, MEMLONG)) & 0xFF;
        auto blue = static_cast<std::uint32_t>(m_colors.COPYNUMBERFROM(at + 8, MEMLONG)) & 0xFF;
        if ((red | (green << 8) | (blue << 16)) == bits)
            return number;
    }
    return 0;
}

// The picture is a bitmap laid out as in a file: a 14-byte file header with the offset of the
// pixel data at byte 10, then the info header. The token's value packs the display width in its
// low 16 bits and the height in its high 16 bits. Without a bitmap nothing is written.
void TEXPORTRTF::write_picture(const TTOKEN &token)
{
    const std::uint8_t *dib = token.picture;
    if (dib == nullptr)
        return;
    std::uint32_t bits_offset = static_cast<std::uint32_t>(read_le32(dib + 10));
    const std::uint8_t *info = dib + 14;
    std::int32_t width = read_le32(info + 4);
    std::int32_t height = read_le32(info + 8);
    std::int16_t planes = read_le16(info + 12);
    std::int16_t bit_count = read_le16(info + 14);
    // This header field alone decides how many bytes are written as hexadecimal, so it must match
    // the data behind the offset.
    auto image_size = static_cast<std::uint32_t>(read_le32(info + 20));
    // Bytes per row: 15000 bytes over 50 rows give 300. A height of 0 would otherwise divide by
    // zero.
    std::uint32_t width_bytes = height != 0 ? image_size / static_cast<std::uint32_t>(height) : 0;

    line_break();
    append("{\\pict\\wbitmap0");
    appendf("\\picw%ld\\pich%ld", static_cast<long>(width), static_cast<long>(height));
    appendf("\\wbmbitspixel%d\\wbmplanes%d", bit_count, planes);
    appendf("\\wbmwidthbytes%ld", static_cast<long>(static_cast<std::int32_t>(width_bytes)));
    // The token's size is in pixels at 96 an inch; RTF wants twips.
    appendf("\\picwgoal%ld\\pichgoal%ld", static_cast<long>(token.value & 0xFFFF) * twips_per_pixel,
        static_cast<long>((static_cast<std::uint32_t>(token.value) >> 16) & 0xFFFF) * twips_per_pixel);
    line_break();
    reset_line_start();

    // The hex digits are gathered in one piece and appended at once; the
    // line breaks fall where the running length passes the wrap width.
    static const char digits[] = "0123456789abcdef";
    const std::uint8_t *bits = dib + bits_offset;
    std::string hex;
    hex.reserve(static_cast<std::size_t>(image_size) * 2 + image_size / 100 + 8);
    std::int64_t since_break = m_output->GETMEMLENGTH() - m_line_start;
    for (std::uint32_t i = 0; i < image_size; ++i) {
        hex.push_back(digits[bits[i] >> 4]);
        hex.push_back(digits[bits[i] & 15]);
        since_break += 2;
        // A break falls after 252 digits, the first even count above 250, which is 126 picture
        // bytes. None is added behind the last byte, since the closing brace follows.
        if (since_break > wrap_width && i + 1 < image_size) {
            hex.append("\r\n");
            since_break = 0;
        }
    }
    append(hex.data(), hex.size());
    append("}\r\n");
    reset_line_start();
}

void TEXPORTRTF::write_text(const char *text, std::size_t length)
{
    // Braces and backslashes are escaped wherever they stand, and bytes
    // from 0x80 up are written as \'hh, so that readers without the ANSI
    // code page keep them too.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length + 8);
    for (std::size_t i = 0; i < length; ++i) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would fail the comparison
        // below and give negative digit indexes. Byte 0xE9 comes out as \'e9.
        auto c = static_cast<std::uint8_t>(text[i]);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x80) {
            out += "\\'";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    append(out.data(), out.size());
}

// A value of 18, 2 plus 16, gives \brdrt \brdrs. Zero writes nothing.
void TEXPORTRTF::write_border(std::int32_t bits)
{
    // The sides asked for (all four as a box), then the line's kind.
    if ((bits & 15) == 15) {
        append("\\box ");
    } else {
        if ((bits & 1) != 0)
            append("\\brdrl ");
        if ((bits & 2) != 0)
            append("\\brdrt ");
        if ((bits & 4) != 0)
            append("\\brdrr ");
        if ((bits & 8) != 0)
            append("\\brdrb ");
    }
    if ((bits & 16) != 0)
        append("\\brdrs ");
    if ((bits & 32) != 0)
        append("\\brdrth ");
    if ((bits & 64) != 0)
        append("\\brdrsh ");
    if ((bits & 128) != 0)
        append("\\brdrdb ");
    if ((bits & 256) != 0)
        append("\\brdrdot ");
}

// The token's text may fill its whole array without a closing zero, so a copy is cut to length
// before find_font measures it. An unknown name writes nothing, and the font in force stays.
void TEXPORTRTF::write_font(const TTOKEN &t)
{
    char name[sizeof t.text];
    std::memcpy(name, t.text, sizeof name);
    name[sizeof name - 1] = 0;
    long id = 0;
    if (find_font(name, id))
        appendf("\\f%ld ", id);
}

// A colour missing from the table writes nothing, so the earlier colour goes on.
void TEXPORTRTF::write_colour(const TTOKEN &t)
{
    long number = find_color(t.value);
    if (number != 0)
        appendf(t.kind == koz::token::text_colour ? "\\cf%ld " : "\\cb%ld ", number);
}

void TEXPORTRTF::write_vertical_offset(std::int32_t value)
{
    std::int32_t r = value / 10;
    if (r >= 0)
        appendf("\\up%ld ", static_cast<long>(r));
    else
        appendf("\\dn%ld ", -static_cast<long>(r));
}

void TEXPORTRTF::write_alignment(std::int32_t value)
{
    switch (value) {
    case 0: append("\\ql "); break;
    case 1: append("\\qc "); break;
    case 2: append("\\qr "); break;
    case 3:
    case 4: append("\\qj "); break;
    default: break;
    }
}

// \tx completes the tab stop, so alignment and leader must come before it. Alignment 1 is RTF's
// default, left, and needs no word; a leader other than underscore or hyphen becomes dots.
void TEXPORTRTF::write_tab_stop(const TTOKEN &t)
{
    if (t.tab.alignment == 2)
        append("\\tqc ");
    else if (t.tab.alignment == 3)
        append("\\tqr ");
    else if (t.tab.alignment == 4)
        append("\\tqdec ");
    if (t.tab.leaderchar == '_')
        append("\\tlul ");
    else if (t.tab.leaderchar == '-')
        append("\\tlhyph ");
    else if (t.tab.leaderchar != 0)
        append("\\tldot ");
    appendf("\\tx%ld ", static_cast<long>(t.tab.position));
}

// Kinds without a case write nothing. Helpers such as write_picture use the output block directly
// and depend on the null check here.
void TEXPORTRTF::TOKEN(TTOKEN *token)
{
    if (m_output == nullptr || token == nullptr)
        return;
    const TTOKEN &t = *token;
    switch (t.kind) {
    case koz::token::document_start:
        append("\\sectd\r\n\r\n\\pard\\plain\r\n");
        reset_line_start();
        break;
    case koz::token::line_break: line_break(); break;
    case koz::token::text: write_text(t.text, strnlen(t.text, sizeof t.text)); break;
    case koz::token::paragraph_end:
        append("\\par\r\n");
        reset_line_start();
        break;
    // A control symbol ends by itself. The control words below carry a trailing space, which RTF
    // readers take as the end of the word and not as text, so letters or digits that follow cannot
    // join it.
    case koz::token::optional_hyphen: append("\\-"); break;
    case koz::token::tab_character: append("\\tab "); break;
    case koz::token::page_number: append("\\chpgn "); break;
    case koz::token::date:
    case koz::token::date_second_form: append("\\chdate "); break;
    case koz::token::time: append("\\chtime "); break;
    case koz::token::picture: write_picture(t); break;
    case koz::token::plain: append("\\plain "); break;
    case koz::token::font: write_font(t); break;
    // \fs counts half points, so 240 gives \fs24, which is 12 points.
    case koz::token::font_size: appendf("\\fs%ld ", static_cast<long>(t.value / 10)); break;
    case koz::token::bold: append(on_off(t, "\\b ", "\\b0 ")); break;
    case koz::token::italic: append(on_off(t, "\\i ", "\\i0 ")); break;
    case koz::token::underline: append(on_off(t, "\\ul ", "\\ul0 ")); break;
    case koz::token::strike: append(on_off(t, "\\strike ", "\\strike0 ")); break;
    case koz::token::hidden: append(on_off(t, "\\v ", "\\v0 ")); break;
    case koz::token::text_colour:
    case koz::token::background_colour: write_colour(t); break;
    case koz::token::vertical_offset: write_vertical_offset(t.value); break;
    case koz::token::shadow: append(on_off(t, "\\shad ", "\\shad0 ")); break;
    // \expnd counts quarter points, so 20 gives \expnd4, one point.
    case koz::token::expand: appendf("\\expnd%ld ", static_cast<long>(t.value / 5)); break;
    case koz::token::paragraph_plain: append("\\pard "); break;
    case koz::token::left_indent: appendf("\\li%ld ", static_cast<long>(t.value)); break;
    case koz::token::right_indent: appendf("\\ri%ld ", static_cast<long>(t.value)); break;
    case koz::token::first_indent: appendf("\\fi%ld ", static_cast<long>(t.value)); break;
    case koz::token::alignment: write_alignment(t.value); break;
    case koz::token::line_spacing: appendf("\\sl%ld ", static_cast<long>(t.value)); break;
    case koz::token::space_before: appendf("\\sb%ld ", static_cast<long>(t.value)); break;
    case koz::token::space_after: appendf("\\sa%ld ", static_cast<long>(t.value)); break;
    case koz::token::border: write_border(t.value); break;
    case koz::token::tab_stop: write_tab_stop(t); break;
    default: break;
    }
    // Checked only after a whole token, so a break never splits a control word; a long text stays
    // on one line. RTF readers ignore bare line ends, so the text is unchanged.
    if (m_output->GETMEMLENGTH() - m_line_start > wrap_width) {
        line_break();
        reset_line_start();
    }
}

// Closes the group that BEGIN opened. The block stays attached, so no token may follow until BEGIN
// starts a new text.
void TEXPORTRTF::END()
{
    if (m_output != nullptr)
        m_output->APPENDNSTRING("}", 1);
}
