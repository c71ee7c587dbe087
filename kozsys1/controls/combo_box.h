// TCOMBOBOX: a closed field with a drop button, and a list that drops
// down from it.
//
// Choices made here:
// * DROPDOWNLIST: the field shows the chosen item and cannot be typed
//   into; EDITDROPDOWNLIST: the field is a one-line text that can also be
//   typed into (typing, Backspace, Delete, the arrows sideways, Home and
//   End with Shift, Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z).
// * The height given is the drop height: the closed field is a line of its
//   font plus 8 pixels high (GETHEIGHT gives that), and the open list
//   takes the rest of the drop height, at least one item. The list is a
//   pop-up window of its own, in front of every other window and free to
//   reach past its dialog; it drops below the field, or above it when the
//   screen has no room below.
// * Opening: a click on the drop button (anywhere on the field of a static
//   combo), Alt+Down or Alt+Up, or F4. Closing: a click on an item (which
//   is chosen), Return (the highlighted item is chosen), Escape (nothing
//   changes), a click anywhere outside the list, or the same keys that
//   opened it. Up and Down move through the items, open or closed (closed,
//   each move chooses); Page Up, Page Down, Home and End too. Typing a
//   letter into a static combo chooses the next item that begins with it
//   (ignoring the case of A to Z), going round at the end.
// * ENABLEVERTICALSCROLLING gives the open list a scroll bar when it holds
//   more items than it shows; without it the list still follows the
//   highlighted item.
// * Items: ADDITEM, GETITEMCOUNT, GETITEM, SETSELECTION and GETSELECTION
//   as a list box has them (item numbers from 0, 16-bit, at most 32,767
//   items; texts cut at 255 characters; a null text is refused).
//   GETSELECTION gives -1 when nothing is chosen.
// * The owner hears NOTIFY_LISTSELECTIONCHANGED (24) when the chosen item
//   changes and NOTIFY_CHANGED (5) when the user changes an editable
//   field's text.
#pragma once

#include "kozsys1/controls/control.h"
#include "kozsys1/controls/edit_text.h"

#include <memory>
#include <string>
#include <vector>

class TCOMBOBOX;

namespace koz {

// The open list of a combo box: a control of its own in a pop-up window.
class DropList final : public TCONTROL {
public:
    explicit DropList(TCOMBOBOX &combo);
    ~DropList() override = default;
    DropList(const DropList &) = delete;
    DropList &operator=(const DropList &) = delete;

    // Places the list for its combo box and shows it in front of all.
    void open();
    void close();
    // The first item shown, and how many fit.
    short top() const { return m_top; }
    int rows() const;
    void show_item(short item);
    // The item at a point of the list (-1 for none), and its rectangle.
    short item_at(int x, int y) const;
    Rect item_rect(short item) const;
    bool has_scroll_bar() const;

    void paint(const TRECTANGLE &area) override;
    bool mouse(const ControlMouse &event) override;
    bool takes_focus() const override { return false; }

private:
    Rect bar_rect() const;
    void scroll_to(int top);
    TCOMBOBOX &m_combo;
    short m_top { 0 };
    bool m_dragging_thumb { false };
    int m_thumb_grab { 0 };
    bool m_pressed_inside { false };
};

} // namespace koz

class TCOMBOBOX : public TCONTROL {
public:
    TCOMBOBOX(TWINDOW *parent, long x, long y, long width, long height, unsigned short id);
    ~TCOMBOBOX() override;
    TCOMBOBOX(const TCOMBOBOX &) = delete;
    TCOMBOBOX &operator=(const TCOMBOBOX &) = delete;

    TBOOLEAN CREATE() override;
    void SETFONT(TFONT &font) override;
    void SETPOSITION(long x, long y, long width, long height, TBOOLEAN repaint) override;
    void DISABLECONTROL() override;

    void DROPDOWNLIST();
    void EDITDROPDOWNLIST();
    void ENABLEBORDER();
    void ENABLEVERTICALSCROLLING();

    // Returns the new item's number, or -1 when it is refused.
    short ADDITEM(const char *text);
    short GETITEMCOUNT() const;
    // Copies the item's text (at most 256 bytes with the zero); 0 for a
    // number out of range.
    TBOOLEAN GETITEM(char *buffer, short item) const;
    void SETSELECTION(short item);
    short GETSELECTION() const;

    // Our own machinery.
    void reset_items();
    const std::string &field_text() const;
    void set_field_text(const char *text);
    bool is_open() const;
    void open_list();
    // Closes the list; with choose the highlighted item is chosen.
    void close_list(bool choose);
    short highlighted() const { return m_highlight; }
    long drop_height() const { return m_drop_height; }
    bool editable() const { return m_editable; }
    koz::DropList *drop_list() const { return m_list.get(); }
    const std::vector<std::string> &items() const { return m_items; }

    void paint(const TRECTANGLE &area) override;
    bool mouse(const koz::ControlMouse &event) override;
    bool key(const koz::Event &event) override;
    void focus_changed(bool gained) override;

    // For the list.
    void list_clicked(short item);
    void list_highlight(short item);
    bool scrolling() const { return m_scrolling; }

private:
    // The height given is the drop height; the window is the closed field.
    void place(long x, long y, long width, long height, TBOOLEAN repaint);
    koz::Rect button_rect() const;
    int closed_height() const;
    void choose(short item, bool notify_owner);
    void move_highlight(int delta, bool to_end);
    bool first_letter(char c);
    bool edit_key(int key, bool shift, bool ctrl);
    void keep_caret_in_view();

    std::vector<std::string> m_items;
    bool m_editable { false };
    bool m_border { false };
    bool m_scrolling { false };
    long m_drop_height;
    short m_selection { -1 };
    short m_highlight { -1 };
    short m_highlight_before { -1 };
    koz::EditText m_field;
    int m_scroll_x { 0 };
    std::unique_ptr<koz::DropList> m_list;
};
