// TFOLDERLISTBOX: a list box showing a tree of named folders, and under
// open folders the entries filed in them, one line per folder or entry,
// with wires joining them and a small icon before each name. The list's
// own lines are the display model (each carries its wires, name and id);
// the folder tree is the data model (windows/folder_tree.h).
//
// Lines: a folder is WIRES,NAME,ID (23,Letters,17), an entry WIRESe,NAME
// (33e,First Entry). One wires character per level, 10 pixels each: 0
// nothing, 1 a vertical line, 2 a tee, 3 an elbow.
//
// Choices made here:
// * Changes happen whole or not at all: moving an entry to a folder that
//   has no record, removing an entry from a folder that does not hold it,
//   moving a folder to a target without a record and removing a folder
//   without one all give FALSE and change nothing.
// * SETFOLDERS checks the block (docs/formats/folder-exchange.md) and
//   answers 1 when it took it, 0 when it refused it and changed nothing.
// * An entry line dragged travels as Entry,NAME,0 (a folder as
//   Folder,NAME,ID), so that the list it is dropped on files the entry; a
//   drop on an entry line files into the folder that holds that entry.
// * Folder names longer than 127 characters and entry names longer than
//   255 are refused; folders nest at most 31 levels below the root, and
//   a folder is not made or moved deeper than that.
// * Return acts as a double click: the owner hears code 22 and the
//   selected folder opens or closes; on an entry line the owner only
//   hears it.
// * The destructor deletes the current drag.
#pragma once

#include "windows/folder_tree.h"

#include <kozsys1.h>

#include <memory>
#include <unordered_map>
#include <vector>

class TFOLDERLISTBOX : public TLISTBOX {
public:
    TFOLDERLISTBOX(TWINDOW *owner, TRECTANGLE &rect, TPICTURE *strip);
    ~TFOLDERLISTBOX() override;
    TFOLDERLISTBOX(const TFOLDERLISTBOX &) = delete;
    TFOLDERLISTBOX &operator=(const TFOLDERLISTBOX &) = delete;

protected:
    unsigned short EXECUTE(NOTIFICATIONCODES code) override;
    TBOOLEAN DRAGITEM(short line) override;
    TBOOLEAN DRAGGINGOVERITEM(short line, TDRAG *drag) override;
    void DROPONITEM(short line, TDRAG *drag) override;
    TBOOLEAN DRAWFOCUS(short line, TRECTANGLE rect) override;
    TBOOLEAN DRAWITEM(short line, TRECTANGLE rect) override;
    TBOOLEAN DRAWSELECTEDITEM(short line, TRECTANGLE rect) override;

public:
    virtual void BUILDTREE();

protected:
    virtual void BUILDTREE(long id, const char *wires);
    virtual void EXPAND(long id, long levels);
    virtual void COLLAPSE(long id);
    virtual TBOOLEAN SORT(long id);

public:
    virtual TBOOLEAN DRAWFOCUS();
    virtual void DRAWFOCUS(TBOOLEAN on);

protected:
    virtual void SPLITENTRY(const char *line, char *wires, char *name, long *id);

public:
    virtual TBOOLEAN DRAWWIRES();
    virtual void DRAWWIRES(TBOOLEAN on);
    virtual TBOOLEAN DRAWSELECTION();
    virtual void DRAWSELECTION(TBOOLEAN on);
    virtual TBOOLEAN DRAWENTRIES();
    virtual void DRAWENTRIES(TBOOLEAN on);
    virtual TBOOLEAN DRAGANDDROP();
    virtual void DRAGANDDROP(TBOOLEAN on);
    virtual long NUMBEROFFOLDERS();
    virtual long GETFOLDER(long index);
    virtual void GETFOLDERS(TMEMBLOCK &out);
    virtual TBOOLEAN SETFOLDERS(TMEMBLOCK &in);
    virtual void SETFOLDERSELECTION(long id);
    virtual long GETFOLDERSELECTION();
    virtual void EXPANDFOLDER(long id, long levels);
    virtual void COLLAPSEFOLDER(long id);
    virtual TBOOLEAN FOLDERISEXPANDED(long id);
    virtual TBOOLEAN GETFOLDERNAME(long id, char *name);
    virtual TBOOLEAN RENAMEFOLDER(long id, const char *name);
    virtual TBOOLEAN REMOVEFOLDER(long id);
    virtual TBOOLEAN CREATEFOLDER(long parent, const char *name, long *id);
    virtual long GETFOLDERPARENT(long id);
    virtual long NUMBEROFFOLDERSINFOLDER(long id);
    virtual TBOOLEAN GETFOLDERFROMFOLDER(long id, long index, long *sub);
    virtual TBOOLEAN MOVEFOLDERTOFOLDER(long id, long target);
    virtual long NUMBEROFENTRIESINFOLDER(long id);
    virtual TBOOLEAN GETENTRYFROMFOLDER(long id, long index, char *name);
    virtual TBOOLEAN REMOVEENTRYFROMFOLDER(long folder, const char *name);
    virtual TBOOLEAN MOVEENTRYTOFOLDER(const char *name, long folder, long position);
    virtual void DRAGPREFIX(const char *text);

    // Our own: the drag in progress, for tests and the tour.
    TDRAG *current_drag() const { return m_drag.get(); }

private:
    void rebuild_keeping_selection();
    void open_ancestors(long id, bool &opened);
    // The folder a line stands for: its own id for a folder line, the
    // folder holding it for an entry line; -1 for none.
    long folder_of_line(short line);
    long depth_of(long id) const;
    long icon_width() const;
    long name_width(const char *name) const;

    // The names' font, Arial 8, made once.
    mutable TFONT m_font { "Arial", 8, 0 };
    koz::FolderTree m_tree;
    koz::EntryTable m_entries;
    std::unique_ptr<TPICTURE> m_strip;
    TBOOLEAN m_draw_wires { 1 };
    TBOOLEAN m_draw_selection { 1 };
    TBOOLEAN m_draw_focus { 1 };
    TBOOLEAN m_draw_entries { 0 };
    TBOOLEAN m_drag_and_drop { 1 };
    std::unique_ptr<TDRAG> m_drag;
    TMEMBLOCK m_drag_data;
    std::unique_ptr<TCURSOR> m_refused_cursor;
    std::unique_ptr<TCURSOR> m_accepted_cursor;
    TMEMBLOCK m_prefix;
    std::vector<long> m_expanded;
    std::unordered_map<long, int> m_expanded_count;
};
