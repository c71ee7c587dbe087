// TICONLISTBOX: a multiple-selection list box whose lines stand for the
// application's items, each with a type, a name and an id, shown with the
// icon of its type and the name in up to four tab-separated columns, the
// last a row of small symbols. Selected lines are dragged to reorder them
// or to another icon list of the same drag prefix.
//
// Lines: TYPE,NAME,ID (Letter,Smith,42); within the name, tabs separate
// the shown name, two further texts and a row of digits, each choosing a
// symbol (1 the first).
//
// Choices made here:
// * The three sort operations leave the list as it is.
// * A symbol digit outside the symbol strip (0, or beyond its symbols) and
//   symbols in a list made without a symbol strip are not drawn.
// * The destructor deletes the current drag.
#pragma once

#include <kozsys1.h>

#include <memory>

class TICONLISTBOX : public TLISTBOX {
public:
    TICONLISTBOX(TWINDOW *owner, TRECTANGLE &rect, TMEMBLOCK &types, TPICTURE *icons, TPICTURE *symbols);
    ~TICONLISTBOX() override;
    TICONLISTBOX(const TICONLISTBOX &) = delete;
    TICONLISTBOX &operator=(const TICONLISTBOX &) = delete;

protected:
    unsigned short EXECUTE(NOTIFICATIONCODES code) override;
    TBOOLEAN DRAGGING(TDRAG *drag) override;
    void DROP(TDRAG *drag) override;
    TBOOLEAN DRAGITEM(short line) override;
    void DROPONITEM(short line, TDRAG *drag) override;
    TBOOLEAN DRAWFOCUS(short line, TRECTANGLE rect) override;
    TBOOLEAN DRAWITEM(short line, TRECTANGLE rect) override;
    TBOOLEAN DRAWSELECTEDITEM(short line, TRECTANGLE rect) override;

    virtual void SPLITENTRY(const char *line, char *type, char *name, long *id);

public:
    using TLISTBOX::ADDITEM;
    virtual TBOOLEAN ADDITEM(const char *type, const char *name, long id);
    virtual long NUMBEROFENTRIES();
    virtual TBOOLEAN GETENTRY(long index, char *type, char *name, long *id, TBOOLEAN *selected);
    virtual TBOOLEAN SETENTRYSELECTION(const char *type, long id);
    virtual TBOOLEAN GETENTRYSELECTION(char *type, char *name, long *id);
    virtual void SORTBYTYPE();
    virtual void SORTBYNAME();
    virtual void SORTBYID();
    virtual void DRAGPREFIX(const char *text);

    TDRAG *current_drag() const { return m_drag.get(); }

private:
    // The position of a type among the type names; -1 when it is none.
    long type_index(const char *type) const;
    void draw_content(const char *line, const TRECTANGLE &rect, const TRGB &text_colour);

    long m_type_count { 0 };
    TMEMBLOCK m_types;
    std::unique_ptr<TPICTURE> m_icons;
    std::unique_ptr<TPICTURE> m_symbols;
    std::unique_ptr<TDRAG> m_drag;
    TBOOLEAN m_dropped { 0 };
    TMEMBLOCK m_prefix;
    TMEMBLOCK m_drag_data;
    std::unique_ptr<TCURSOR> m_refused_cursor;
    std::unique_ptr<TCURSOR> m_accepted_cursor;
};
