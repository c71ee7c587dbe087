/*
 * Lays out a dialog while items are added to it, so that callers give no coordinates. X, Y and
 * WIDTH turn the cursor, the column span and the open group into a place; an add method puts its
 * item there, and UPDATEPOSITION then moves the cursor down and makes the window taller if needed.
 * Texts, lines and frames go to the dialog as elements, while controls, picture boxes and icons
 * become entries of a linked list that ADJUSTALIGNMENTS and PAINT walk. Columns and groups must be
 * set before the items they hold, and the OK column comes last.
 */
#include "dialogs/auto_dialog.h"

#include "kozsys1/controls/combo_box.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/controls/edit_box.h"
#include "kozsys1/controls/list_box.h"
#include "kozsys1/picture/picture.h"
#include "kozsys1/window/elements.h"
#include "kozsys1/window/events.h"
#include "kozsys1/window/system_colors.h"
#include "windows/auto_icon.h"
#include "windows/picture_box.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr long minimum_width = 100;
// In layout units. UPDATEPOSITION adds it below an item, and ADDSPACE(-6) takes it back where
// lines should stand closer, so the two values belong together.
constexpr long item_gap = 6;
// Added by Y() while a group is open and never stored in the cursor itself.
constexpr long group_title_room = 18;
// In pixels: it is added to the client width without going through X().
constexpr long button_column_width = 100;

// Window positions pass through 16 bits on their way to the window system.
long cut16(long value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

// Tests a range, so it depends on the order of the enumeration: a kind placed between these two
// counts as labelled and takes part in the label alignment.
bool is_labelled(TAUTODIALOGITEM item) { return item >= AUTOITEMEDITBOX && item <= AUTOITEMLISTBOX; }

bool is_small_button(TAUTODIALOGITEM item) { return item == AUTOITEMRADIOBUTTON || item == AUTOITEMCHECKBOX || item == AUTOITEM3STATE; }

// The width is in layout units and is raised to the minimum, so 60 counts as 100. The height is
// only a start, since UPDATEPOSITION grows the window as items come in.
TRECTANGLE client_rect_for(long width)
{
    long w = std::max(width, minimum_width);
    auto units = koz::dialog_base_units();
    return TRECTANGLE(0, 0, w * units.width / 8, 50 * units.height / 16);
}

const char *or_empty(const char *text) { return text ? text : ""; }

// The window system takes the client rectangle by reference.
TRECTANGLE &lvalue(TRECTANGLE &&r) { return r; }

} // namespace

// Construction and destruction

TAUTODIALOG::TAUTODIALOG(TWINDOW *parent, long width, char *title, TFONT &font, TBOOLEAN gray_look)
    : TDIALOG(parent, lvalue(client_rect_for(width)), 1, title, 0, gray_look)
    , m_font(font)
    , m_gray(gray_look)
{
    // Must be limited in the same way as in client_rect_for, or the window would be centred for a
    // width it does not have.
    long w = std::max(width, minimum_width);
    m_cursor_y = Y(10);
    TSCREENSTATUS screen;
    // x is the left edge of the window, but y is the middle line of the screen. UPDATEPOSITION
    // subtracts half the current height from it to find the top.
    m_position = TPOINT(screen.GETWIDTH() / 2 - X(w) / 2, screen.GETHEIGHT() / 2);
    if (m_gray)
        BACKCOLOR(TRGB(192, 192, 192));
    CREATE();
}

TAUTODIALOG::~TAUTODIALOG()
{
    // Entries go in list order (their controls and windows first), without
    // a recursion as deep as the list is long.
    std::unique_ptr<TAUTODIALOGENTRY> entry = std::move(m_entries);
    // The move empties next before the old entry is deleted, so each deletion frees a single
    // entry.
    while (entry)
        entry = std::move(entry->next);
}

// Layout units and the item position

long TAUTODIALOG::X(long n) { return n * koz::dialog_base_units().width / 8; }
// The division drops the fraction, so sums should be converted in one go where a pixel matters:
// with a base height of 20, Y(3) is 3 but Y(6) is 7.
long TAUTODIALOG::Y(long n) { return n * koz::dialog_base_units().height / 16; }

// Left edge of the current span. There is a margin of 10 units at each side and 8 between columns,
// and q is the step from one column to the next. With a base width of 8, a client width of 320 and
// three columns, room is 300, q is 308 / 3 = 102, and column 1 starts at 10 + 102 = 112.
long TAUTODIALOG::X()
{
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    long room = client.width - X(20);
    long n = m_columns;
    long q = (room + X(8)) / n;
    long x = X(10);
    if (n > 1 && !m_in_group) {
        x += m_span_first * q;
    } else if (n > 1) {
        // Columns inside a group are narrower, because the frame takes 8 units at each side. With
        // the numbers above and a group over columns 0 and 1, c is 94, the group is 196 wide and
        // q2 is 94, so column 1 starts at 10 + 94 + 8 = 112.
        long c = q - X(8);
        long inner_columns = m_group_last - m_group_first + 1;
        long group_width = inner_columns * c + (inner_columns - 1) * X(8);
        long q2 = (group_width - X(16) + X(8)) / inner_columns;
        x += m_group_first * q + (m_span_first - m_group_first) * q2;
    }
    if (m_in_group)
        x += X(8);
    return x;
}

long TAUTODIALOG::Y() { return m_cursor_y + (m_in_group ? Y(group_title_room) : 0); }

// Width of the current span, using the same steps as X(), so the two must be changed together. A
// span includes the gaps between its columns: two columns of 94 give 2 * 94 + 8 = 196.
long TAUTODIALOG::WIDTH()
{
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    long room = client.width - X(20);
    long n = m_columns;
    if (n == 1)
        return m_in_group ? room - X(16) : room;
    long c = (room + X(8)) / n - X(8);
    if (m_in_group) {
        long inner_columns = m_group_last - m_group_first + 1;
        long group_width = inner_columns * c + (inner_columns - 1) * X(8);
        c = (group_width - X(16) + X(8)) / inner_columns - X(8);
    }
    long spanned = m_span_last - m_span_first;
    return (spanned + 1) * c + spanned * X(8);
}

// Moves the cursor past an item of the given height in layout units, then fits the group frame and
// the window to it. A negative height moves the cursor back up, without a gap.
void TAUTODIALOG::UPDATEPOSITION(long height, TAUTODIALOGITEM item)
{
    long gap = (height < 0 || item == AUTOITEMNONE) ? 0 : item_gap;
    m_cursor_y += Y(height + gap);
    // With several columns this keeps the lowest point of the row. With one column it follows the
    // cursor, also upwards.
    if (m_columns == 1 || m_cursor_y > m_row_bottom)
        m_row_bottom = m_cursor_y;
    if (m_in_group && m_group_frame) {
        // A reference, so the new height goes straight into the element.
        TRECTANGLE &frame = m_group_frame->GETRECTANGLE();
        // The 22 units leave 10 below the item: its bottom lies 18 (title room) below the raw
        // cursor, less the 6 of gap already added, and 18 - 6 + 10 = 22.
        long h = m_cursor_y - frame.top + Y(22);
        if (h > frame.height)
            frame.height = static_cast<std::int32_t>(h);
    }

    // Grow the window (never shrink it), centred on the same screen line.
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    long outer_w = GETWIDTH();
    long outer_h = GETHEIGHT();
    // Outer height less client height is the room for title and borders. The bottom margin is 10
    // units, of which the gap has already given 6. With row bottom 200, client 180, outer 210 and
    // a base height of 16, the result is 200 - 180 + 210 + 4 = 234.
    long new_h = m_row_bottom - client.height + outer_h + Y(10 - gap);
    if (outer_h > new_h)
        new_h = outer_h;
    SETPOSITION(cut16(m_position.x), cut16(m_position.y - new_h / 2), cut16(outer_w), cut16(new_h), 1);
    m_last_item = item;
}

// The item kind becomes AUTOITEMNONE, so the space owed after small buttons or between comments is
// not applied a second time.
void TAUTODIALOG::ADDSPACE(long units) { UPDATEPOSITION(units, AUTOITEMNONE); }

// Either pointer may be null. The values are those the next item would get, with title room and
// inset of an open group included.
void TAUTODIALOG::CURRENTPOSITION(TPOINT *position, long *width)
{
    if (position)
        *position = TPOINT(X(), Y());
    if (width)
        *width = WIDTH();
}

// Small buttons are stacked closely, so an item of another kind first needs this extra room.
void TAUTODIALOG::space_after_small_buttons()
{
    if (is_small_button(m_last_item))
        ADDSPACE(6);
}

// Columns

void TAUTODIALOG::NUMBEROFCOLUMNS(long count)
{
    space_after_small_buttons();
    long old_count = m_columns;
    // The cursor may stand in a shorter column; the new row has to start below the longest one.
    if (old_count > 1)
        m_cursor_y = m_row_bottom;
    if (m_in_group) {
        // A group over every old column from the first one stays open and
        // takes every new column; any other group ends here.
        if (m_group_first == 0 && old_count - m_group_last == 1)
            m_group_last = std::max(count - 1, 0L);
        else
            ENDGROUP();
    }
    // Set before COLUMN is called, because COLUMN limits its span to this count. The new row then
    // spans all columns until a column is chosen.
    m_columns = std::max(count, 1L);
    m_row_top = m_row_bottom = m_cursor_y;
    COLUMN(0, m_columns - 1, 0);
}

// A last column of -1 means just the first one. Both ends are limited to existing columns: with
// three columns, (1, -1) gives 1 to 1 and (2, 9) gives 2 to 2.
void TAUTODIALOG::COLUMN(long first, long last, TBOOLEAN new_row)
{
    m_span_first = std::clamp(first, 0L, m_columns - 1);
    m_span_last = std::clamp(last == -1 ? m_span_first : last, m_span_first, m_columns - 1);
    // A group ends as soon as the span leaves its columns. This comes before the row top is set,
    // because ENDGROUP moves the cursor below the frame and a new row must start from there.
    if (m_in_group && (m_span_first < m_group_first || m_span_last > m_group_last))
        ENDGROUP();
    if (new_row)
        m_row_top = m_cursor_y;
    m_cursor_y = m_row_top;
    m_last_item = AUTOITEMNONE;
    // Marks the end of a run of labels, so ADJUSTALIGNMENTS does not line up controls of different
    // columns.
    if (TAUTODIALOGENTRY *entry = last_entry())
        entry->column_break = 1;
}

// The count stays the same; the effect is a new row below the longest column, spanning the full
// width.
void TAUTODIALOG::RESETCOLUMNS() { NUMBEROFCOLUMNS(m_columns); }

// Groups

void TAUTODIALOG::BEGINGROUP(char *title)
{
    // Groups do not nest: opening one closes the one before.
    if (m_in_group)
        ENDGROUP();
    // Taken while no group is open, so the frame itself gets neither the inset nor the title room.
    long x0 = X();
    long y0 = Y();
    long w0 = WIDTH();
    const char *text = or_empty(title);

    if (m_gray) {
        // One pixel right of and below the frame, which gives the etched look. The height is a
        // first value; the frame grows with its items and this rectangle catches up in ENDGROUP.
        TRECTANGLE r(x0 + 1, y0 + Y(8) + 1, w0, Y(15));
        auto highlight = std::make_unique<TELEMENTRECTANGLE>(r);
        highlight->OUTLINEONLY();
        highlight->SETCOLOR(TRGB(255, 255, 255));
        m_group_highlight = highlight.get();
        ADDELEMENT(highlight.release());
    } else {
        m_group_highlight = nullptr;
    }

    TRECTANGLE r(x0, y0 + Y(8), w0, Y(15));
    auto frame = std::make_unique<TELEMENTRECTANGLE>(r);
    frame->OUTLINEONLY();
    frame->SETCOLOR(m_gray ? TRGB(128, 128, 128) : koz::system_color(koz::COLOR_WINDOWTEXT));
    // The dialog takes the element over in the next line; this plain pointer stays behind so that
    // UPDATEPOSITION can stretch the frame.
    m_group_frame = frame.get();
    ADDELEMENT(frame.release());

    long s = string_width(text, static_cast<long>(std::strlen(text)));
    // The top line of the frame runs 8 units below y0, behind the title. This patch covers that
    // piece of it, so it is added after the frame and before the title text.
    TRECTANGLE under_title(x0 + X(5), y0, X(s) + X(6), line_height());
    auto background = std::make_unique<TELEMENTRECTANGLE>(under_title);
    background->FILLONLY();
    background->SETFILLCOLOR(m_gray ? TRGB(192, 192, 192) : koz::system_color(koz::COLOR_WINDOW));
    ADDELEMENT(background.release());

    auto label = std::make_unique<TELEMENTTEXT>(text, TPOINT(x0 + X(8), y0), &m_font, TEXTLEFT, TEXTTOP);
    label->SETCOLOR(text_colour());
    ADDELEMENT(label.release());

    // COLUMN compares later spans with these two, and X() and WIDTH() divide the group by them.
    m_group_first = m_span_first;
    m_group_last = m_span_last;
    m_in_group = 1;
    m_last_item = AUTOITEMNONE;
}

void TAUTODIALOG::ENDGROUP()
{
    if (!m_in_group)
        return;
    // Cleared first, so the UPDATEPOSITION call below does not stretch the finished frame once
    // more.
    m_in_group = 0;
    TRECTANGLE frame = m_group_frame->GETRECTANGLE();
    m_cursor_y = frame.top + frame.height + Y(8);
    if (m_group_highlight) {
        TRECTANGLE moved(frame.left + 1, frame.top + 1, frame.width, frame.height);
        m_group_highlight->SETRECTANGLE(moved);
    }
    // A height of zero leaves the cursor alone, but brings the row bottom and the window height up
    // to the end of the frame.
    UPDATEPOSITION(0, AUTOITEMNONE);
    if (TAUTODIALOGENTRY *entry = last_entry())
        entry->column_break = 1;
}

// Comments

TELEMENT *TAUTODIALOG::add_comment_line(const char *text)
{
    auto line = std::make_unique<TELEMENTTEXT>(text, TPOINT(X(), Y()), &m_font, TEXTLEFT, TEXTTOP);
    line->SETCOLOR(text_colour());
    TELEMENT *added = line.get();
    ADDELEMENT(line.release());
    // 16 units plus the gap of 6. Further lines of the same comment take the gap back and so stand
    // 16 units apart.
    UPDATEPOSITION(16, AUTOITEMCOMMENT);
    return added;
}

// Adds the text as one line if it fits the current width, or else as several, and returns the
// element of the first. Null text counts as empty. Directly after another comment the gap is
// removed, so the two read as one block.
TELEMENT *TAUTODIALOG::ADDCOMMENT(char *text)
{
    if (is_small_button(m_last_item))
        ADDSPACE(6);
    else if (m_last_item == AUTOITEMCOMMENT)
        ADDSPACE(-6);
    std::string s = or_empty(text);
    long width = WIDTH();
    auto fits = [&](std::size_t from, std::size_t to) { return string_width(s.c_str() + from, static_cast<long>(to - from)) <= width; };
    if (fits(0, s.size()))
        return add_comment_line(s.c_str());

    // Cut into lines at word ends; a word wider than a line is cut inside.
    TELEMENT *first = nullptr;
    std::size_t start = 0;
    while (start < s.size()) {
        // Grows the line word by word. The spaces after a word go with it but are not measured: if
        // "one two" fits and "one two three" does not, the line is "one two " and the next begins
        // at "three".
        std::size_t end = start;
        while (end < s.size()) {
            std::size_t word_end = end;
            while (word_end < s.size() && s[word_end] != ' ')
                ++word_end;
            if (!fits(start, word_end))
                break;
            end = word_end;
            while (end < s.size() && s[end] == ' ')
                ++end;
        }
        // Not even the first word fits. At least one character is taken whatever its width, so
        // that start moves on and the loop ends.
        if (end == start) {
            end = start + 1;
            while (end < s.size() && s[end] != ' ' && fits(start, end + 1))
                ++end;
        }
        if (first)
            ADDSPACE(-6);
        TELEMENT *line = add_comment_line(s.substr(start, end - start).c_str());
        if (!first)
            first = line;
        start = end;
    }
    return first;
}

// Pictures and icons

TELEMENT *TAUTODIALOG::ADDPICTURE(TPICTURE *picture)
{
    // Without a picture nothing is added and the cursor stays where it is.
    if (!picture)
        return nullptr;
    space_after_small_buttons();
    // The size of the picture is read as layout units, so it scales with the base units: at a base
    // width of 10, a picture 80 wide takes 100 pixels.
    TRECTANGLE r(X(), Y(), X(picture->GETWIDTH()), Y(picture->GETHEIGHT()));
    auto element = std::make_unique<TELEMENTPICTURE>(r, picture, FRAMECOPY, 0);
    TELEMENT *added = element.get();
    ADDELEMENT(element.release());
    UPDATEPOSITION(picture->GETHEIGHT(), AUTOITEMPICTURE);
    return added;
}

TPICTUREBOX *TAUTODIALOG::add_picture_box(std::unique_ptr<TPICTUREBOX> box, long h)
{
    box->SHOW();
    UPDATEPOSITION(h, AUTOITEMPICTUREBOX);
    auto entry = std::make_unique<TAUTODIALOGENTRY>();
    TPICTUREBOX *shown = box.get();
    // The entry owns the window from here on. The pointer returned to the caller is valid only as
    // long as the dialog keeps its entries.
    entry->owned_window = std::move(box);
    append_entry(std::move(entry));
    return shown;
}

TPICTUREBOX *TAUTODIALOG::ADDPICTUREBOX(TPICTURE *picture, long lines)
{
    space_after_small_buttons();
    // As high as the same number of push buttons with their gaps. With a line height of 13 and
    // three lines, 29 * 3 - 6 = 81, which is three buttons of 23 and two gaps of 6.
    long h = (line_height() + 16) * lines - 6;
    TRECTANGLE r(X(), Y(), WIDTH(), Y(h));
    return add_picture_box(std::make_unique<TPICTUREBOX>(this, r, picture, 1), h);
}

TPICTUREBOX *TAUTODIALOG::ADDPICTUREBOX(TMEMBLOCK &picture, long lines)
{
    space_after_small_buttons();
    long h = (line_height() + 16) * lines - 6;
    TRECTANGLE r(X(), Y(), WIDTH(), Y(h));
    return add_picture_box(std::make_unique<TPICTUREBOX>(this, r, picture, 1), h);
}

void TAUTODIALOG::ADDICON(TAUTODIALOGICONTYPE type)
{
    auto entry = std::make_unique<TAUTODIALOGENTRY>();
    entry->icon_type = type;
    // Centres a width of 30 in the span. Only the place is stored here, before the cursor moves
    // on; PAINT does the drawing.
    entry->icon_position = TPOINT(X() + (WIDTH() - 30) / 2, Y());
    append_entry(std::move(entry));
    UPDATEPOSITION(30, AUTOITEMICON);
}

// The base class paints first, so that the icons come out on top of the background and the
// elements.
TBOOLEAN TAUTODIALOG::PAINT(TRECTANGLE &area)
{
    TDIALOG::PAINT(area);
    for (const TAUTODIALOGENTRY *e = m_entries.get(); e; e = e->next.get()) {
        if (!e->is_icon() || e->icon_type > AUTOICONINFORMATION)
            continue;
        // The type is used as an offset from icon_error, so the enumeration must keep the order of
        // the icon numbers.
        HICON icon = koz::load_icon(static_cast<long>(koz::icon_error) + static_cast<long>(e->icon_type));
        TAUTOICON tool(this);
        tool.DRAWICON(icon, e->icon_position);
        // The icon is loaded for each paint and released right after it, so no handle is kept
        // between paints.
        koz::destroy_icon(icon);
    }
    return 1;
}

// OK and Cancel

void TAUTODIALOG::start_button_column(unsigned short ok_id, char *ok_text)
{
    TRECTANGLE client;
    GETCLIENTPOSITION(&client);
    long widened = client.width + button_column_width;
    SETCLIENTPOSITION(client.left, client.top, widened, client.height, 1);
    TSCREENSTATUS screen;
    // The window has become wider, so its left edge is worked out anew. UPDATEPOSITION applies it
    // with the first button.
    m_position = TPOINT(screen.GETWIDTH() / 2 - X(GETWIDTH()) / 2, screen.GETHEIGHT() / 2);
    // Both are set back to the top. With the cursor alone, NUMBEROFCOLUMNS would move it down
    // again to the old row bottom. The window keeps its height, since UPDATEPOSITION never shrinks
    // it.
    m_cursor_y = m_row_bottom = Y(10);
    // About one column for every 100 pixels, rounded: a client width of 300 becomes 400, which
    // gives 450 / 100 = 4 columns, and the buttons go into the last, number 3.
    long n = std::max((widened + 50) / 100, 1L);
    NUMBEROFCOLUMNS(n);
    COLUMN(n - 1, -1, 0);
    // An id of 0xFFFF asks for the default, which is 1 here and 0 for Cancel.
    ADDDEFAULTPUSHBUTTON(ok_text, ok_id == 0xFFFF ? 1 : ok_id);
}

// Cancel lands below OK because the cursor is still in the last column. Items added afterwards
// would go there too, so this is called when the rest is in place.
void TAUTODIALOG::ADDOKCANCEL(unsigned short ok_id, unsigned short cancel_id, char *ok_text)
{
    start_button_column(ok_id, ok_text);
    ADDPUSHBUTTON(const_cast<char *>("Cancel"), cancel_id == 0xFFFF ? 0 : cancel_id);
}

void TAUTODIALOG::ADDOK(unsigned short ok_id, char *ok_text) { start_button_column(ok_id, ok_text); }

// Buttons

TBUTTON *TAUTODIALOG::add_button(char *text, unsigned short id, TAUTODIALOGITEM kind)
{
    bool small = is_small_button(kind);
    if (!small)
        space_after_small_buttons();
    // Padding around the text: with a line height of 13, a small button is 15 units high and a
    // push button 23.
    long lh = line_height() + (small ? 2 : 10);
    auto button = std::make_unique<TBUTTON>(this, cut16(X()), cut16(Y()), cut16(WIDTH()), Y(lh), text, id);
    // The style is chosen before CREATE, while the font and the colour are set on the finished
    // control.
    switch (kind) {
    case AUTOITEMRADIOBUTTON: button->SETAUTORADIOBUTTON(); break;
    case AUTOITEMCHECKBOX: button->SETAUTOCHECKBOX(); break;
    case AUTOITEM3STATE: button->SETAUTO3STATE(); break;
    case AUTOITEMDEFAULTPUSHBUTTON: button->SETDEFAULTPUSHBUTTON(); break;
    default: button->SETPUSHBUTTON(); break;
    }
    button->CREATE();
    button->SETFONT(m_font);
    if (m_gray) {
        TRGB face(192, 192, 192);
        button->SETBUTTONBKCOLOR(face);
    }
    button->SHOW();
    // Small buttons give back 4 units, so two of them stand 2 units apart instead of 6.
    UPDATEPOSITION(small ? lh - 4 : lh, kind);
    if (TBUTTONGROUP *group = open_button_group())
        group->ADDBUTTON(button.get());
    // Read before the entry is appended. The focus goes to the button only if it is the first
    // entry; an icon or a picture box before it counts as well.
    bool first = !m_entries;
    TBUTTON *made = button.get();
    auto entry = std::make_unique<TAUTODIALOGENTRY>();
    entry->control = std::move(button);
    append_entry(std::move(entry));
    if (first)
        made->SETFOCUS();
    return made;
}

TBUTTON *TAUTODIALOG::ADDRADIOBUTTON(char *text, unsigned short id) { return add_button(text, id, AUTOITEMRADIOBUTTON); }
TBUTTON *TAUTODIALOG::ADDCHECKBOX(char *text, unsigned short id) { return add_button(text, id, AUTOITEMCHECKBOX); }
TBUTTON *TAUTODIALOG::ADD3STATE(char *text, unsigned short id) { return add_button(text, id, AUTOITEM3STATE); }
TBUTTON *TAUTODIALOG::ADDPUSHBUTTON(char *text, unsigned short id) { return add_button(text, id, AUTOITEMPUSHBUTTON); }
TBUTTON *TAUTODIALOG::ADDDEFAULTPUSHBUTTON(char *text, unsigned short id) { return add_button(text, id, AUTOITEMDEFAULTPUSHBUTTON); }

// The counter only goes up, so a later group never gets the number of an earlier one. An index of
// -1 means that no group is open.
void TAUTODIALOG::BEGINBUTTONGROUP() { m_current_button_group = m_button_group_counter++; }
void TAUTODIALOG::ENDBUTTONGROUP() { m_current_button_group = -1; }

TBUTTONGROUP *TAUTODIALOG::open_button_group()
{
    if (m_current_button_group < 0)
        return nullptr;
    // Numbers past the end are cut to the last element: if there were four groups, number 6 would
    // use index 3.
    auto index = static_cast<std::size_t>(std::min<long>(m_current_button_group, static_cast<long>(m_button_groups.size()) - 1));
    return &m_button_groups[index];
}

// Labelled controls

TAUTODIALOG::LabelledPlace TAUTODIALOG::begin_labelled(char *label, long lines)
{
    space_after_small_buttons();
    LabelledPlace place;
    // The label starts 4 units lower than its control, to stand level with the text inside the
    // control.
    TPOINT at(X(), Y() + Y(4));
    std::unique_ptr<TELEMENTTEXT> text;
    long label_width = 0;
    if (label) {
        text = std::make_unique<TELEMENTTEXT>(label, at, &m_font, TEXTLEFT, TEXTTOP);
        text->SETCOLOR(koz::system_color(koz::COLOR_WINDOWTEXT));
        // The 8 units separate the label from its control. ADJUSTALIGNMENTS adds the same amount
        // and has to agree.
        label_width = string_width(label, static_cast<long>(std::strlen(label))) + 8;
    } else {
        // An empty text stands in for a missing label, so the entry has a label element in both
        // cases, and the control gets the full width.
        text = std::make_unique<TELEMENTTEXT>("", at, nullptr, TEXTLEFT, TEXTTOP);
    }
    place.element.label = text.get();
    ADDELEMENT(text.release());
    long lh = line_height() + 7;
    place.height = lh * std::max(lines, 1L);
    // The control takes what the label leaves, so its right edge stays at the end of the span
    // however long the label is.
    place.area = TRECTANGLE(X() + X(label_width), Y(), WIDTH() - X(label_width), Y(place.height));
    BEVELSURROUND(&place.area, &place.element);
    return place;
}

// Finishes what begin_labelled started. The layout height moves the cursor; the recorded height is
// what the control gets when it is moved later, and 0 means to ask the control itself.
void TAUTODIALOG::end_labelled(
    std::unique_ptr<TCONTROL> control, TAUTODIALOGITEM kind, LabelledPlace &place, long layout_height, long recorded_height)
{
    control->CREATE();
    control->SETFONT(m_font);
    control->SHOW();
    bool first = !m_entries;
    TCONTROL *made = control.get();
    auto entry = std::make_unique<TAUTODIALOGENTRY>();
    entry->recorded_height = recorded_height > 0 ? recorded_height : made->GETHEIGHT();
    entry->control = std::move(control);
    entry->item_kind = kind;
    entry->control_element = place.element;
    append_entry(std::move(entry));
    if (first)
        made->SETFOCUS();
    // Called after the entry is in the list but before UPDATEPOSITION, so m_last_item still names
    // the item before this one. That is how a first labelled control is told from one that
    // continues a run.
    ADJUSTALIGNMENTS();
    UPDATEPOSITION(layout_height, kind);
}

TEDITBOX *TAUTODIALOG::add_edit(char *label, char *text, long lines, unsigned short id, TAUTODIALOGITEM kind)
{
    // The line count matters for these two kinds only; password and value boxes have one line
    // whatever is passed.
    bool many = kind == AUTOITEMEDITBOX || kind == AUTOITEMTEXTBOX;
    LabelledPlace place = begin_labelled(label, many ? lines : 1);
    const TRECTANGLE &r = place.area;
    auto box = std::make_unique<TEDITBOX>(this, r.left, r.top, r.width, r.height, text, id);
    box->ENABLEBORDER();
    if (many && lines == 1) {
        box->ENABLEHORIZONTALSCROLL();
    } else if (many) {
        // Boxes of several lines scroll vertically. The edit box accepts the return key in its
        // text, while the text box is locked.
        box->ENABLEVERTICALSCROLL();
        box->ENABLEMULTIPLELINES();
        if (kind == AUTOITEMEDITBOX)
            box->ENABLERETURNKEY();
        else
            box->ENABLELOCKEDTEXT();
    } else {
        box->ENABLEHORIZONTALSCROLL();
        if (kind == AUTOITEMPASSWORDBOX)
            box->ENABLEPASSWORD();
        else
            box->ENABLESPINBUTTON();
    }
    TEDITBOX *made = box.get();
    end_labelled(std::move(box), kind, place, place.height, 0);
    return made;
}

TEDITBOX *TAUTODIALOG::ADDEDITBOX(char *label, char *text, long lines, unsigned short id)
{
    return add_edit(label, text, lines, id, AUTOITEMEDITBOX);
}
TEDITBOX *TAUTODIALOG::ADDTEXTBOX(char *label, char *text, long lines, unsigned short id)
{
    return add_edit(label, text, lines, id, AUTOITEMTEXTBOX);
}
TEDITBOX *TAUTODIALOG::ADDPASSWORDBOX(char *label, char *text, unsigned short id)
{
    return add_edit(label, text, 1, id, AUTOITEMPASSWORDBOX);
}
TEDITBOX *TAUTODIALOG::ADDVALUEBOX(char *label, char *text, unsigned short id) { return add_edit(label, text, 1, id, AUTOITEMVALUEBOX); }

TEDITBOX *TAUTODIALOG::ADDVALUEBOX(char *label, double value, TEDITBOXMEASUREMENT measurement, unsigned short id)
{
    // Created empty, then filled through the control, which turns the number into text with or
    // without a measurement.
    TEDITBOX *box = add_edit(label, const_cast<char *>(""), 1, id, AUTOITEMVALUEBOX);
    if (measurement == MEASUREMENTNONE)
        box->SETVALUE(value);
    else
        box->SETPOINTS(value, measurement);
    return box;
}

TCOMBOBOX *TAUTODIALOG::add_combo(char *label, long lines, unsigned short id, TAUTODIALOGITEM kind)
{
    LabelledPlace place = begin_labelled(label, 1);
    long lh = place.height;
    // Height with the list open: the box itself plus the given lines. At 20 units a line, five
    // lines make 120.
    long drop = Y((lines + 1) * lh);
    const TRECTANGLE &r = place.area;
    auto combo = std::make_unique<TCOMBOBOX>(this, r.left, r.top, r.width, drop, id);
    if (kind == AUTOITEMSTATICCOMBOBOX)
        combo->DROPDOWNLIST();
    else
        combo->EDITDROPDOWNLIST();
    combo->ENABLEBORDER();
    combo->ENABLEVERTICALSCROLLING();
    TCOMBOBOX *made = combo.get();
    // The cursor moves on by the closed box only, and the open height is recorded.
    // ADJUSTALIGNMENTS would otherwise set a height without room for the list.
    end_labelled(std::move(combo), kind, place, lh, drop);
    return made;
}

TLISTBOX *TAUTODIALOG::ADDLISTBOX(char *label, long lines, unsigned short id)
{
    LabelledPlace place = begin_labelled(label, lines);
    const TRECTANGLE &r = place.area;
    // One pixel smaller on each side than the area that the bevel was drawn around.
    auto list = std::make_unique<TLISTBOX>(this, r.left + 1, r.top + 1, r.width - 2, r.height - 2, id);
    list->ENABLEBORDER();
    list->ENABLEVERTICALSCROLLING();
    list->USETABSTOPS();
    list->USEACTUALSIZE();
    TLISTBOX *made = list.get();
    end_labelled(std::move(list), AUTOITEMLISTBOX, place, place.height, 0);
    return made;
}

TCOMBOBOX *TAUTODIALOG::ADDSTATICCOMBOBOX(char *label, long lines, unsigned short id)
{
    return add_combo(label, lines, id, AUTOITEMSTATICCOMBOBOX);
}
TCOMBOBOX *TAUTODIALOG::ADDEDITCOMBOBOX(char *label, long lines, unsigned short id)
{
    return add_combo(label, lines, id, AUTOITEMEDITCOMBOBOX);
}

void TAUTODIALOG::BEVELSURROUND(TRECTANGLE *area, TAUTOCONTROLELEMENT *element)
{
    if (!m_gray || !area || !element)
        return;
    // Two nested frames lie directly around the area. For left 50, top 40, width 100 and height
    // 20, the outer one runs from 48, 38 to 151, 61 and the inner one from 49, 39 to 150, 60.
    long x = area->left - 2;
    long y = area->top - 2;
    long w = area->width + 3;
    long h = area->height + 3;
    const TRGB shadow(128, 128, 128);
    const TRGB light(255, 255, 255);
    auto line = [&](TELEMENTLINE *&slot, long x1, long y1, long x2, long y2, const TRGB &colour) {
        TPOINT from(x1, y1);
        TPOINT to(x2, y2);
        auto made = std::make_unique<TELEMENTLINE>(from, to);
        made->SETCOLOR(colour);
        // The dialog owns the line; the slot keeps a pointer so that ADJUSTALIGNMENTS can move it
        // with the control.
        slot = made.get();
        ADDELEMENT(made.release());
    };
    // Dark lines at the left and top and light ones at the right and bottom make the control look
    // sunken.
    line(element->outer_left, x, y + h, x, y, shadow);
    line(element->outer_top, x, y, x + w, y, shadow);
    line(element->inner_left, x + 1, y + h - 1, x + 1, y + 1, shadow);
    line(element->inner_top, x + 1, y + 1, x + w - 1, y + 1, shadow);
    line(element->outer_bottom, x, y + h, x + w, y + h, light);
    line(element->outer_right, x + w, y + h, x + w, y, light);
    line(element->inner_bottom, x + 1, y + h - 1, x + w - 1, y + h - 1, light);
    line(element->inner_right, x + w - 1, y + h - 1, x + w - 1, y + 1, light);
}

// Gives the labelled controls at the end of the list one common left edge, set by their widest
// label. The first loop finds where that run starts and how wide its labels are; the second moves
// the controls and their bevels.
void TAUTODIALOG::ADJUSTALIGNMENTS()
{
    // A labelled control standing alone keeps its own label width.
    if (!is_labelled(m_last_item))
        return;
    long widest = 0;
    TAUTODIALOGENTRY *run = nullptr;
    const TAUTODIALOGENTRY *previous = nullptr;
    for (TAUTODIALOGENTRY *e = m_entries.get(); e; e = e->next.get()) {
        // The mark sits on the last entry before a break, so it is the entry after it that starts
        // a new run.
        if (previous && previous->column_break) {
            widest = 0;
            run = nullptr;
        }
        if (is_labelled(e->item_kind)) {
            const char *label = e->control_element.label ? e->control_element.label->GETTEXT() : "";
            widest = std::max(widest, string_width(label, static_cast<long>(std::strlen(label))) + 8);
            if (!run)
                run = e;
        } else {
            widest = 0;
            run = nullptr;
        }
        previous = e;
    }
    // If the list ends in another kind of entry, run is null and nothing moves.
    for (TAUTODIALOGENTRY *e = run; e; e = e->next.get()) {
        if (!e->control)
            continue;
        // Only the left edge changes. With a base width of 8, X() at 10, WIDTH() of 300 and a
        // widest label of 68, the control starts at 78 and is 232 wide, so it still ends at 310.
        TRECTANGLE r(X() + X(widest), e->control->GETPOSITION().y, WIDTH() - X(widest), e->recorded_height);
        e->control->SETPOSITION(r.left, r.top, r.width, r.height, 1);
        TAUTOCONTROLELEMENT &bevel = e->control_element;
        auto move_left = [](TELEMENTLINE *line, long x, bool both) {
            if (!line)
                return;
            TPOINT from(x, line->from().y);
            // Horizontal lines keep their right end and only start further along; the vertical
            // line at the left moves as a whole.
            TPOINT to(both ? x : line->to().x, line->to().y);
            line->SETPOINTS(from, to);
        };
        TRECTANGLE q = r;
        // One pixel out is the inner frame, and the second call below reaches the outer one, at
        // the same distances that BEVELSURROUND uses.
        q.INFLATE(1, 1);
        move_left(bevel.inner_top, q.left, false);
        move_left(bevel.inner_bottom, q.left, false);
        move_left(bevel.inner_left, q.left, true);
        q.INFLATE(1, 1);
        move_left(bevel.outer_top, q.left, false);
        move_left(bevel.outer_bottom, q.left, false);
        move_left(bevel.outer_left, q.left, true);
    }
}

// Helpers

TAUTODIALOGENTRY *TAUTODIALOG::append_entry(std::unique_ptr<TAUTODIALOGENTRY> entry)
{
    TAUTODIALOGENTRY *added = entry.get();
    if (m_tail)
        m_tail->next = std::move(entry);
    else
        m_entries = std::move(entry);
    // The tail is a plain pointer into the list, which owns the entries through next. It saves a
    // walk over the list for each item.
    m_tail = added;
    return added;
}

// Null as long as the list is empty, so callers test it.
TAUTODIALOGENTRY *TAUTODIALOG::last_entry() { return m_tail; }

TRGB TAUTODIALOG::text_colour() const { return m_gray ? TRGB(0, 0, 0) : koz::system_color(koz::COLOR_WINDOWTEXT); }

long TAUTODIALOG::line_height() { return TFONTSTATUS(m_font).LINEHEIGHT(); }

// The count limits what is measured, so ADDCOMMENT can pass a piece from the middle of its string.
long TAUTODIALOG::string_width(const char *text, long count) { return TFONTSTATUS(m_font).STRINGWIDTH(text, count); }
