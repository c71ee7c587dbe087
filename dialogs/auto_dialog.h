// TAUTODIALOG: a dialog built without a template. Items are added one after
// another at a layout cursor that moves down the dialog; the window grows
// after every item and stays centred on the screen line it started on.
// Items can stand in equal columns, spans of columns and titled groups.
//
// Layout units: X(n) = n x base width / 8 and Y(n) = n x base height / 16
// with the dialog base units (koz::dialog_base_units(), 8 x 16 unless a
// program sets others), so that with the usual 8 x 16 units one unit is
// one pixel. Measures that come in pixels (text widths, line heights,
// picture sizes) pass through X and Y as well.
//
// The dialog owns its entries, their controls and the windows it made (the
// picture boxes); the display elements it adds belong to the window. The
// caller runs the dialog with MODALLOOP, or shows it and keeps it up.
//
// Choices made here:
// * The group frame's grey-look highlight is kept beside the frame, so
//   that ENDGROUP can move it to the frame's final size.
// * An eleventh BEGINBUTTONGROUP and later ones reuse the last of the ten
//   button groups rather than indexing past them.
// * An icon entry of a type outside 0 to 3 takes its room and draws nothing.
#pragma once

#include "kozsys1/controls/button.h"
#include "kozsys1/controls/edit_value.h"
#include "kozsys1/core/types.h"
#include "kozsys1/memory/memblock.h"
#include "kozsys1/memory/primitives.h"
#include "kozsys1/picture/font.h"
#include "kozsys1/window/window.h"

#include <array>
#include <cstdint>
#include <memory>

class TELEMENT;
class TELEMENTLINE;
class TELEMENTRECTANGLE;
class TELEMENTTEXT;
class TPICTURE;
class TPICTUREBOX;
class TCONTROL;
class TEDITBOX;
class TCOMBOBOX;
class TLISTBOX;

enum TAUTODIALOGITEM : std::uint16_t {
    AUTOITEMNONE = 0,
    AUTOITEMCOMMENT = 1,
    AUTOITEMPICTURE = 2,
    AUTOITEMRADIOBUTTON = 4,
    AUTOITEMCHECKBOX = 5,
    AUTOITEM3STATE = 6,
    AUTOITEMPUSHBUTTON = 7,
    AUTOITEMDEFAULTPUSHBUTTON = 8,
    AUTOITEMEDITBOX = 9,
    AUTOITEMTEXTBOX = 10,
    AUTOITEMPASSWORDBOX = 11,
    AUTOITEMVALUEBOX = 12,
    AUTOITEMSTATICCOMBOBOX = 13,
    AUTOITEMEDITCOMBOBOX = 14,
    AUTOITEMLISTBOX = 15,
    AUTOITEMICON = 16,
    AUTOITEMPICTUREBOX = 17,
};

enum TAUTODIALOGICONTYPE : std::uint16_t {
    AUTOICONSTOP = 0,
    AUTOICONQUESTION = 1,
    AUTOICONEXCLAMATION = 2,
    AUTOICONINFORMATION = 3,
};

// The label and the eight bevel lines of a labelled control (the lines are
// null in the plain look).
struct TAUTOCONTROLELEMENT : TKOZLIBSTRUCT {
    TELEMENTTEXT *label { nullptr };
    TELEMENTLINE *outer_top { nullptr };
    TELEMENTLINE *inner_top { nullptr };
    TELEMENTLINE *outer_left { nullptr };
    TELEMENTLINE *inner_left { nullptr };
    TELEMENTLINE *outer_bottom { nullptr };
    TELEMENTLINE *inner_bottom { nullptr };
    TELEMENTLINE *outer_right { nullptr };
    TELEMENTLINE *inner_right { nullptr };
};

// One control, owned window or icon that the dialog made, in order.
struct TAUTODIALOGENTRY : TKOZLIBSTRUCT {
    std::unique_ptr<TCONTROL> control;
    long recorded_height { 0 };
    std::unique_ptr<TWINDOW> owned_window;
    TAUTODIALOGICONTYPE icon_type { AUTOICONSTOP };
    TPOINT icon_position;
    std::unique_ptr<TAUTODIALOGENTRY> next;
    TAUTODIALOGITEM item_kind { AUTOITEMNONE };
    TBOOLEAN column_break { 0 };
    TAUTOCONTROLELEMENT control_element;

    bool is_icon() const { return !control && !owned_window; }
};

class TAUTODIALOG : public TDIALOG {
public:
    TAUTODIALOG(TWINDOW *parent, long width, char *title, TFONT &font, TBOOLEAN gray_look);
    ~TAUTODIALOG() override;

    // Layout
    void NUMBEROFCOLUMNS(long count);
    void COLUMN(long first, long last, TBOOLEAN new_row);
    void RESETCOLUMNS();
    void BEGINGROUP(char *title);
    void ENDGROUP();
    void ADDSPACE(long units);
    void CURRENTPOSITION(TPOINT *position, long *width);

    // Items
    TELEMENT *ADDCOMMENT(char *text);
    TELEMENT *ADDPICTURE(TPICTURE *picture);
    TPICTUREBOX *ADDPICTUREBOX(TPICTURE *picture, long lines);
    TPICTUREBOX *ADDPICTUREBOX(TMEMBLOCK &picture, long lines);
    void ADDICON(TAUTODIALOGICONTYPE type);
    void ADDOKCANCEL(unsigned short ok_id, unsigned short cancel_id, char *ok_text);
    void ADDOK(unsigned short ok_id, char *ok_text);

    // Buttons
    TBUTTON *ADDRADIOBUTTON(char *text, unsigned short id);
    TBUTTON *ADDCHECKBOX(char *text, unsigned short id);
    TBUTTON *ADD3STATE(char *text, unsigned short id);
    TBUTTON *ADDPUSHBUTTON(char *text, unsigned short id);
    TBUTTON *ADDDEFAULTPUSHBUTTON(char *text, unsigned short id);
    void BEGINBUTTONGROUP();
    void ENDBUTTONGROUP();

    // Labelled controls: the label at the left, the control to its right,
    // consecutive ones in a column aligned to the widest label of the run.
    TEDITBOX *ADDEDITBOX(char *label, char *text, long lines, unsigned short id);
    TEDITBOX *ADDTEXTBOX(char *label, char *text, long lines, unsigned short id);
    TEDITBOX *ADDPASSWORDBOX(char *label, char *text, unsigned short id);
    TEDITBOX *ADDVALUEBOX(char *label, char *text, unsigned short id);
    TEDITBOX *ADDVALUEBOX(char *label, double value, TEDITBOXMEASUREMENT measurement, unsigned short id);
    TCOMBOBOX *ADDSTATICCOMBOBOX(char *label, long lines, unsigned short id);
    TCOMBOBOX *ADDEDITCOMBOBOX(char *label, long lines, unsigned short id);
    TLISTBOX *ADDLISTBOX(char *label, long lines, unsigned short id);

    // Our own, for tests and the dialogs built on this one.
    const TAUTODIALOGENTRY *entries() const { return m_entries.get(); }
    const TFONT &dialog_font() const { return m_font; }
    bool gray_look() const { return m_gray != 0; }

protected:
    TBOOLEAN PAINT(TRECTANGLE &area) override;

    // The layout engine.
    static long X(long n);
    static long Y(long n);
    long X();
    long Y();
    long WIDTH();
    void UPDATEPOSITION(long height, TAUTODIALOGITEM item);
    void ADJUSTALIGNMENTS();
    void BEVELSURROUND(TRECTANGLE *area, TAUTOCONTROLELEMENT *element);

    // Appends an entry; the dialog owns it.
    TAUTODIALOGENTRY *append_entry(std::unique_ptr<TAUTODIALOGENTRY> entry);
    TAUTODIALOGENTRY *last_entry();
    TBUTTONGROUP *open_button_group();
    TRGB text_colour() const;
    long line_height();
    long string_width(const char *text, long count);
    void space_after_small_buttons();

    TAUTODIALOGITEM m_last_item { AUTOITEMNONE };

private:
    TBUTTON *add_button(char *text, unsigned short id, TAUTODIALOGITEM kind);
    TELEMENT *add_comment_line(const char *text);
    TPICTUREBOX *add_picture_box(std::unique_ptr<TPICTUREBOX> box, long h);
    void start_button_column(unsigned short ok_id, char *ok_text);
    // The label, the control's rectangle and the bevel of a labelled
    // control; then, once the control is made, its entry and the layout.
    struct LabelledPlace {
        TAUTOCONTROLELEMENT element;
        TRECTANGLE area;
        long height { 0 };
    };
    LabelledPlace begin_labelled(char *label, long lines);
    void end_labelled(
        std::unique_ptr<TCONTROL> control, TAUTODIALOGITEM kind, LabelledPlace &place, long layout_height, long recorded_height);
    TEDITBOX *add_edit(char *label, char *text, long lines, unsigned short id, TAUTODIALOGITEM kind);
    TCOMBOBOX *add_combo(char *label, long lines, unsigned short id, TAUTODIALOGITEM kind);

    std::unique_ptr<TAUTODIALOGENTRY> m_entries;
    TAUTODIALOGENTRY *m_tail { nullptr };
    TFONT m_font;
    TBOOLEAN m_gray;
    long m_cursor_y { 0 };
    long m_columns { 1 };
    long m_span_first { 0 };
    long m_span_last { 0 };
    long m_row_top { 0 };
    long m_row_bottom { 0 };
    TPOINT m_position;
    TBOOLEAN m_in_group { 0 };
    TELEMENTRECTANGLE *m_group_frame { nullptr };
    TELEMENTRECTANGLE *m_group_highlight { nullptr };
    long m_group_first { 0 };
    long m_group_last { 0 };
    long m_button_group_counter { 0 };
    long m_current_button_group { -1 };
    std::array<TBUTTONGROUP, 10> m_button_groups;
};
