/*
 * Keeps its entries as TYPE,NAME,ID text in the base list box and splits a line again whenever it
 * is read, looked for or drawn. The order of the names in the types block decides which icon of
 * the strip a type gets. A drag packs the selected lines behind the list's prefix in m_drag_data,
 * and a drop unpacks them where the prefix matches, with m_dropped telling DROP whether DROPONITEM
 * took the package. The row methods paint the background first and leave icon, columns and symbols
 * to draw_content.
 */
#include "windows/icon_list_box.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/window/system_colors.h"
#include "windows/list_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr short icon_drag_id = 9001;
constexpr unsigned short dotted[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
// Width of one symbol in pixels; in the strip each symbol takes twice this, its image and then its
// mask.
constexpr long symbol_width = 9;

bool equal_folded(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b)
        if (koz::ascii_to_lower(*a) != koz::ascii_to_lower(*b))
            return false;
    // The loop stops at the first zero of either text, so this holds only when both end together;
    // "Fax" and "Faxes" differ here.
    return *a == *b;
}

// The columns of a name, cut at tabs (at most four).
std::vector<std::string> columns_of(const std::string &name)
{
    // Starting with one empty column means an empty name still gives a column, so draw_content can
    // use c[0] unchecked.
    std::vector<std::string> out(1);
    for (char c : name) {
        if (c == '\t' && out.size() < 4)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

} // namespace

// The list takes ownership of both pictures but keeps its own duplicate of the types. Without
// icons m_type_count stays 0, and type_index then finds no type.
TICONLISTBOX::TICONLISTBOX(TWINDOW *owner, TRECTANGLE &rect, TMEMBLOCK &types, TPICTURE *icons, TPICTURE *symbols)
    : TLISTBOX(owner, rect.left, rect.top, rect.width, rect.height, 0xFFFF)
    , m_icons(icons)
    , m_symbols(symbols)
{
    m_types.DUPLICATE(types);
    ENABLEBORDER();
    ENABLEMULTIPLESELECTION();
    ENABLEVERTICALSCROLLING();
    if (m_icons) {
        ENABLEOWNERDRAW(static_cast<short>(m_icons->GETHEIGHT() + 4));
        // Only names that end with their zero count.
        for (long i = 0; i < m_types.GETMEMLENGTH(); ++i)
            if (m_types.PTR(i)[0] == 0)
                ++m_type_count;
    }
    USEACTUALSIZE();
    CREATE();
}

TICONLISTBOX::~TICONLISTBOX() = default;

// The entry methods split through this virtual method, so an override changes what they report;
// draw_content calls koz::split_list_line directly and is not affected.
void TICONLISTBOX::SPLITENTRY(const char *line, char *type, char *name, long *id) { koz::split_list_line(line, type, name, id); }

TBOOLEAN TICONLISTBOX::ADDITEM(const char *type, const char *name, long id)
{
    // Null texts become empty. The type must hold no comma, since the first comma ends it when the
    // line is split; an empty name gives "Letter,,42", which still splits into an empty name and
    // 42.
    std::string line = std::string(type ? type : "") + "," + (name ? name : "") + "," + std::to_string(id);
    TLISTBOX::ADDITEM(line.c_str());
    return 1;
}

long TICONLISTBOX::NUMBEROFENTRIES() { return GETITEMCOUNT(); }

TBOOLEAN TICONLISTBOX::GETENTRY(long index, char *type, char *name, long *id, TBOOLEAN *selected)
{
    // The index is checked as a long, before it is narrowed to short for the base class.
    if (index < 0 || index >= GETITEMCOUNT())
        return 0;
    char line[koz::list_part_size] = "";
    GETITEM(line, static_cast<short>(index));
    // type and name may be null; otherwise each needs room for koz::list_part_size characters, as
    // up to 255 and a zero are written.
    SPLITENTRY(line, type, name, id);
    if (selected)
        *selected = ITEMISSELECTED(static_cast<short>(index));
    return 1;
}

// Selects the first line with this id whose type matches without regard to case; a null type
// matches any. Gives 0 when no line fits.
TBOOLEAN TICONLISTBOX::SETENTRYSELECTION(const char *type, long id)
{
    short count = GETITEMCOUNT();
    char line[koz::list_part_size];
    char line_type[koz::list_part_size];
    for (short i = 0; i < count; ++i) {
        GETITEM(line, i);
        long at = 0;
        SPLITENTRY(line, line_type, nullptr, &at);
        if (at == id && (!type || equal_folded(type, line_type))) {
            SETSELECTION(i);
            return 1;
        }
    }
    return 0;
}

// Reports the first selected line. With nothing selected it gives 0 and leaves the outputs
// untouched.
TBOOLEAN TICONLISTBOX::GETENTRYSELECTION(char *type, char *name, long *id)
{
    char line[koz::list_part_size];
    if (!GETSELECTION(line, 0))
        return 0;
    SPLITENTRY(line, type, name, id);
    return 1;
}

void TICONLISTBOX::SORTBYTYPE() { }
void TICONLISTBOX::SORTBYNAME() { }
void TICONLISTBOX::SORTBYID() { }

void TICONLISTBOX::DRAGPREFIX(const char *text)
{
    // Appending adds to what is there, so the old prefix is cut first. The new one is stored with
    // its zero, which DROPONITEM needs to read it as a string.
    m_prefix.SETMEMLENGTH(0);
    m_prefix.APPENDNSTRING(text ? text : "", 1);
}

unsigned short TICONLISTBOX::EXECUTE(NOTIFICATIONCODES code)
{
    TLISTBOX::EXECUTE(code);
    if (code == NOTIFY_LISTSELECTIONCHANGED || code == NOTIFY_LISTSCROLLED)
        INVALIDATE();
    return 0;
}

// Drag and drop.

TBOOLEAN TICONLISTBOX::DRAGITEM(short line)
{
    (void)line;
    // The previous drag holds pointers to m_drag_data and both cursors, so it must go before these
    // are refilled or replaced.
    m_drag.reset();
    short count = GETSELECTIONCOUNT();
    // The count goes in ahead of the lines, so the loop below must append exactly one text per
    // selected line; clearing text first keeps that true even if nothing is read.
    koz::start_line_package(m_drag_data, m_prefix, count);
    char text[koz::list_part_size];
    for (short i = 0; i < count; ++i) {
        text[0] = 0;
        GETSELECTION(text, i);
        m_drag_data.APPENDNSTRING(text, 1);
    }
    m_refused_cursor = std::make_unique<TCURSOR>(10);
    m_accepted_cursor = std::make_unique<TCURSOR>(11);
    m_drag = std::make_unique<TDRAG>(icon_drag_id, &m_drag_data, m_refused_cursor.get(), m_accepted_cursor.get());
    return 1;
}

TBOOLEAN TICONLISTBOX::DRAGGING(TDRAG *drag)
{
    // Any icon-list drag is accepted here by its id; the prefix is not compared until DROPONITEM.
    if (drag && drag->GETID() == icon_drag_id)
        return 1;
    return TLISTBOX::DRAGGING(drag);
}

void TICONLISTBOX::DROP(TDRAG *drag)
{
    // Cleared first because an earlier drop leaves it at 1. If the base class's handling does not
    // lead to DROPONITEM taking the package, the lines are added at the end instead.
    m_dropped = 0;
    TLISTBOX::DROP(drag);
    if (!m_dropped)
        DROPONITEM(-1, drag);
}

void TICONLISTBOX::DROPONITEM(short line, TDRAG *drag)
{
    if (!drag || drag->GETID() != icon_drag_id || !drag->GETDATA())
        return;
    const TMEMBLOCK &data = *drag->GETDATA();
    const char *prefix = m_prefix.GETMEMLENGTH() > 0 ? m_prefix.PTR(0) : "";
    // The prefix must match in full, apart from case: the package needs a zero right after it, so
    // a list with an empty prefix takes only packages with an empty prefix.
    if (!koz::is_line_package(data, prefix))
        return;
    TWINDOW *owner = GETOWNER();
    if (owner)
        owner->SETWAITCURSOR();
    koz::for_each_package_line(data, prefix, [&](const char *item) {
        // Removing the same text first makes a drop within one list a move instead of a duplicate.
        REMOVEITEM(item, -1);
        if (line == -1) {
            TLISTBOX::ADDITEM(item);
        } else {
            TLISTBOX::ADDITEM(item, line);
            ++line;
        }
    });
    m_dropped = 1;
    if (owner)
        owner->RESTORECURSOR();
}

// Drawing.

long TICONLISTBOX::type_index(const char *type) const
{
    long k = 0;
    // Steps from name to name over their zeros: in "Letter", zero, "Fax", zero, the names start at
    // 0 and 7 and have positions 0 and 1. The m_type_count limit keeps strlen off a last name that
    // lacks its zero.
    for (long at = 0; at < m_types.GETMEMLENGTH() && k < m_type_count; ++k) {
        const char *name = m_types.PTR(at);
        if (equal_folded(name, type))
            return k;
        at += static_cast<long>(std::strlen(name)) + 1;
    }
    return -1;
}

void TICONLISTBOX::draw_content(const char *line, const TRECTANGLE &rect, const TRGB &text_colour)
{
    TWINDOW *owner = GETOWNER();
    char type[koz::list_part_size];
    koz::split_list_line(line, type, nullptr, nullptr);
    long n = m_type_count;
    long w = m_icons ? m_icons->GETWIDTH() : 0;
    long strip_height = m_icons ? m_icons->GETHEIGHT() : 0;
    // Half of one type's share of the strip, which holds image and mask side by side. With w 128
    // and n 4, q is 16, and type 1 has its image at 32 and its mask at 48.
    long q = n > 0 ? w / (2 * n) : 0;
    long k = type_index(type);
    TFRAME frame(owner);
    if (m_icons && k >= 0) {
        TRECTANGLE to(rect.left + 5, rect.top + 3, q, strip_height);
        TPOINT mask(w * k / n + q, 0);
        frame.SETMODE(FRAMEMASK);
        frame.CROP(m_icons.get(), mask, to, FRAMEEFFECTNONE);
        TPOINT image(w * k / n, 0);
        frame.SETMODE(FRAMEAND);
        frame.CROP(m_icons.get(), image, to, FRAMEEFFECTNONE);
    }
    // The name: after the first comma, up to the next one.
    const char *comma = std::strchr(line, ',');
    std::string name;
    if (comma) {
        const char *end = std::strchr(comma + 1, ',');
        name = end ? std::string(comma + 1, end) : std::string(comma + 1);
    }
    std::vector<std::string> c = columns_of(name);
    TTEXT text(owner);
    TFONT font("Arial", 8, 0);
    text.SETFONT(font);
    text.SETCOLOR(text_colour);
    // The first column ends 108 pixels before the right edge, 4 before the second begins. At left
    // 0 and width 300, R is 192, x2 196 and the third column starts at 243.
    long R = long { rect.left } + rect.width - 108;
    bool more = c.size() > 1;
    if (more && R > 0) {
        TCLIP clip(owner);
        TPOINT from(0, rect.top);
        TPOINT to(R, rect.top + strip_height + 4);
        clip.RECTANGLE(from, to);
        TPOINT at(rect.left + q + 9, rect.top + 1);
        text.DRAWAT(c[0].c_str(), at, TEXTLEFT, TEXTTOP, 0.0F);
        // The clip only keeps a long first column out of the second; it is lifted before the other
        // columns are drawn.
        clip.CLEAR();
    } else if (!more) {
        TPOINT at(rect.left + q + 9, rect.top + 1);
        text.DRAWAT(c[0].c_str(), at, TEXTLEFT, TEXTTOP, 0.0F);
    }
    // In a narrow list the second column never starts left of where the first one does.
    long x2 = std::max(long { rect.left } + rect.width - 104, long { rect.left } + q + 9);
    if (c.size() > 1) {
        TPOINT at(x2, rect.top + 1);
        text.DRAWAT(c[1].c_str(), at, TEXTLEFT, TEXTTOP, 0.0F);
    }
    if (c.size() > 2) {
        TPOINT at(x2 + 47, rect.top + 1);
        text.DRAWAT(c[2].c_str(), at, TEXTLEFT, TEXTTOP, 0.0F);
    }
    if (c.size() > 3 && m_symbols) {
        long symbols = m_symbols->GETWIDTH() / (2 * symbol_width);
        for (std::size_t i = 1; i <= c[3].size(); ++i) {
            // '1' gives 0, the first symbol. A skipped character still uses up its place, because
            // the position depends on i.
            long d = static_cast<unsigned char>(c[3][i - 1]) - '1';
            if (d < 0 || d >= symbols)
                continue;
            // Symbols run from right to left: with x2 at 196, the first is drawn at 289 and the
            // second at 280.
            TRECTANGLE to(x2 + 102 - symbol_width * static_cast<long>(i), rect.top + 3, symbol_width, strip_height);
            TPOINT mask(2 * symbol_width * d + symbol_width, 0);
            frame.SETMODE(FRAMEMASK);
            frame.CROP(m_symbols.get(), mask, to, FRAMEEFFECTNONE);
            TPOINT image(2 * symbol_width * d, 0);
            frame.SETMODE(FRAMEAND);
            frame.CROP(m_symbols.get(), image, to, FRAMEEFFECTNONE);
        }
    }
}

TBOOLEAN TICONLISTBOX::DRAWITEM(short line, TRECTANGLE rect)
{
    char text[koz::list_part_size] = "";
    GETITEM(text, line);
    {
        // The inner block ends the brush before draw_content starts drawing on the same window.
        TBRUSH brush(GETOWNER());
        brush.SETCOLOR(koz::system_color(koz::COLOR_WINDOW));
        brush.RECTANGLE(rect, nullptr);
    }
    if (text[0])
        draw_content(text, rect, koz::system_color(koz::COLOR_WINDOWTEXT));
    return 1;
}

// With the focus the row is filled in the highlight colour; without it the row gets just an
// outline, and the text keeps its normal colour.
TBOOLEAN TICONLISTBOX::DRAWSELECTEDITEM(short line, TRECTANGLE rect)
{
    char text[koz::list_part_size] = "";
    GETITEM(text, line);
    bool focus = HASFOCUS() != 0;
    {
        TBRUSH brush(GETOWNER());
        brush.SETCOLOR(koz::system_color(koz::COLOR_WINDOW));
        brush.RECTANGLE(rect, nullptr);
        if (focus) {
            brush.SETCOLOR(koz::system_color(koz::COLOR_HIGHLIGHT));
            brush.RECTANGLE(rect, nullptr);
        } else {
            TPEN pen(GETOWNER());
            pen.SETCOLOR(koz::system_color(koz::COLOR_HIGHLIGHT));
            TRECTANGLE frame(rect.left, rect.top, rect.width - 1, rect.height - 1);
            pen.RECTANGLE(frame, nullptr);
        }
    }
    if (text[0])
        draw_content(text, rect, koz::system_color(focus ? koz::COLOR_HIGHLIGHTTEXT : koz::COLOR_WINDOWTEXT));
    return 1;
}

TBOOLEAN TICONLISTBOX::DRAWFOCUS(short line, TRECTANGLE rect)
{
    (void)line;
    rect.width -= 1;
    rect.height -= 1;
    TPEN pen(GETOWNER());
    // Not-xor drawing with black inverts the pixels under the pattern, so drawing the same frame a
    // second time removes it.
    pen.SETMODE(GDIMODENOTXOR);
    pen.SETCOLOR(TRGB(0, 0, 0));
    pen.RECTANGLE(rect, dotted);
    return 1;
}
