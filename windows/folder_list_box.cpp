/*
 * Shows a tree of folders and their entries as the lines of a list box. The tree, the entry names
 * and the set of expanded folders are the real state; BUILDTREE turns them into text lines, and
 * drawing, selection and dropping split those lines again to learn what they stand for. Creating,
 * renaming, moving or removing changes only the state, so a caller must rebuild the list
 * afterwards to see it, while expanding, collapsing and a drop rebuild it themselves. Line numbers
 * hold only until the next rebuild, which is why the selection is carried over by folder id.
 */
#include "windows/folder_list_box.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/window/system_colors.h"
#include "windows/list_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Marks the drags started by this kind of list; drags with another id are turned away in
// DRAGGINGOVERITEM and DROPONITEM.
constexpr short folder_drag_id = 9000;
constexpr unsigned short dotted[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };

// The first part of a line (before its first comma).
std::string first_part(const char *line)
{
    const char *comma = std::strchr(line, ',');
    return comma ? std::string(line, comma) : std::string(line);
}

// The name as drawn: after the first comma, up to the next one.
std::string shown_name(const char *line)
{
    // The line "02,Old,7" gives Old. An entry's line has no number behind its name, so there the
    // name runs to the end of the line.
    const char *comma = std::strchr(line, ',');
    if (!comma)
        return {};
    const char *end = std::strchr(comma + 1, ',');
    return end ? std::string(comma + 1, end) : std::string(comma + 1);
}

} // namespace

TFOLDERLISTBOX::TFOLDERLISTBOX(TWINDOW *owner, TRECTANGLE &rect, TPICTURE *strip)
    : TLISTBOX(owner, rect.left, rect.top, rect.width, rect.height, 0xFFFF)
    , m_strip(strip)
{
    ENABLEBORDER();
    ENABLEVERTICALSCROLLING();
    // Only with a strip does the list ask to draw its own lines. The images are placed 3 pixels
    // below the top of a line, so the height leaves 4 more than they need.
    if (m_strip)
        ENABLEOWNERDRAW(static_cast<short>(m_strip->GETHEIGHT() + 4));
    USEACTUALSIZE();
    // Comes last, so that the window is made with the border, scrolling and line height chosen
    // above.
    CREATE();
}

TFOLDERLISTBOX::~TFOLDERLISTBOX() = default;

// Settings.

TBOOLEAN TFOLDERLISTBOX::DRAWWIRES() { return m_draw_wires; }
TBOOLEAN TFOLDERLISTBOX::DRAWSELECTION() { return m_draw_selection; }
TBOOLEAN TFOLDERLISTBOX::DRAWFOCUS() { return m_draw_focus; }
TBOOLEAN TFOLDERLISTBOX::DRAWENTRIES() { return m_draw_entries; }
TBOOLEAN TFOLDERLISTBOX::DRAGANDDROP() { return m_drag_and_drop; }

void TFOLDERLISTBOX::DRAWWIRES(TBOOLEAN on)
{
    m_draw_wires = on;
    INVALIDATE();
}

void TFOLDERLISTBOX::DRAWSELECTION(TBOOLEAN on)
{
    m_draw_selection = on;
    INVALIDATE();
}

void TFOLDERLISTBOX::DRAWFOCUS(TBOOLEAN on)
{
    m_draw_focus = on;
    INVALIDATE();
}

void TFOLDERLISTBOX::DRAWENTRIES(TBOOLEAN on)
{
    // Unlike the other drawing settings this one changes which lines exist, so a repaint is not
    // enough and the list is built again.
    m_draw_entries = on;
    rebuild_keeping_selection();
}

void TFOLDERLISTBOX::DRAGANDDROP(TBOOLEAN on) { m_drag_and_drop = on; }

void TFOLDERLISTBOX::DRAGPREFIX(const char *text)
{
    // Emptied first, so that a new prefix replaces the old one instead of following it. A null
    // text counts as an empty prefix.
    m_prefix.SETMEMLENGTH(0);
    m_prefix.APPENDNSTRING(text ? text : "", 1);
}

// Tree queries.

long TFOLDERLISTBOX::GETFOLDERPARENT(long id) { return m_tree.parent(id); }
long TFOLDERLISTBOX::NUMBEROFFOLDERSINFOLDER(long id) { return m_tree.subfolder_count(id); }
long TFOLDERLISTBOX::NUMBEROFENTRIESINFOLDER(long id) { return m_tree.entry_count(id); }

// sub may be null when only the existence of the index matters; it is left untouched on failure.
TBOOLEAN TFOLDERLISTBOX::GETFOLDERFROMFOLDER(long id, long index, long *sub)
{
    long found = 0;
    if (!m_tree.subfolder(id, index, found))
        return 0;
    if (sub)
        *sub = found;
    return 1;
}

// A name buffer must hold list_line_limit characters and a zero. It is emptied first, so it is a
// valid string even when 0 is returned.
TBOOLEAN TFOLDERLISTBOX::GETENTRYFROMFOLDER(long id, long index, char *name)
{
    if (name)
        name[0] = 0;
    long entry = 0;
    if (!m_tree.entry(id, index, entry))
        return 0;
    if (const std::string *text = m_entries.name(entry); text && name) {
        std::size_t n = std::min(text->size(), koz::list_line_limit);
        std::memcpy(name, text->data(), n);
        name[n] = 0;
    }
    return 1;
}

// Here the buffer must hold max_name characters and a zero, and it stays untouched when the folder
// is unknown, so callers that ignore the result empty it beforehand.
TBOOLEAN TFOLDERLISTBOX::GETFOLDERNAME(long id, char *name)
{
    const std::string *text = m_tree.name(id);
    if (!text)
        return 0;
    if (name) {
        std::size_t n = std::min(text->size(), static_cast<std::size_t>(koz::FolderTree::max_name));
        std::memcpy(name, text->data(), n);
        name[n] = 0;
    }
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::FOLDERISEXPANDED(long id) { return m_expanded_count.count(id) ? 1 : 0; }

// Tree changes.

long TFOLDERLISTBOX::depth_of(long id) const
{
    // Counts the steps up to a negative parent, so a folder directly in the root has depth 1. The
    // bound on depth ends the walk even if the parents formed a ring.
    long depth = 0;
    for (long at = m_tree.parent(id); at >= 0 && depth <= koz::FolderTree::max_folders; at = m_tree.parent(at))
        ++depth;
    return depth;
}

TBOOLEAN TFOLDERLISTBOX::CREATEFOLDER(long parent, const char *name, long *id)
{
    // The new folder would lie one level below its parent, so a parent already at max_depth can
    // take none.
    if (!m_tree.has(parent) || depth_of(parent) >= koz::FolderTree::max_depth)
        return 0;
    long made = m_tree.create(parent, name);
    if (made < 0)
        return 0;
    SORT(parent);
    if (id)
        *id = made;
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::RENAMEFOLDER(long id, const char *name)
{
    if (!m_tree.rename(id, name))
        return 0;
    // The new name may belong at another place among its siblings; the root has none.
    if (id != 0)
        SORT(GETFOLDERPARENT(id));
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::REMOVEFOLDER(long id)
{
    if (id == 0 || !m_tree.has(id))
        return 0;
    // Taken out of its parent's list before its record goes, so that no list names an erased
    // folder. The records of the subfolders still exist when erase_record hands back their ids.
    m_tree.unlink(id);
    // Each subfolder is removed through the table in turn, so that a
    // derived list sees every folder go.
    for (long sub : m_tree.erase_record(id))
        REMOVEFOLDER(sub);
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::MOVEFOLDERTOFOLDER(long id, long target)
{
    // The root cannot move, and a move onto itself or into the folder it is already in counts as
    // no move.
    if (target == id || id == 0 || GETFOLDERPARENT(id) == target)
        return 0;
    // The folder and everything below it must still fit the depth limit.
    long below = 0;
    // A stack of folders still to visit, each with its level under id, so below ends as the
    // deepest level. With a child and a grandchild below is 2, and a target at depth 3 would put
    // the grandchild at 3 + 1 + 2 = 6.
    std::vector<std::pair<long, long>> todo { { id, 0 } };
    while (!todo.empty()) {
        auto [at, level] = todo.back();
        todo.pop_back();
        below = std::max(below, level);
        long sub = 0;
        for (long i = 0; m_tree.subfolder(at, i, sub); ++i)
            todo.push_back({ sub, level + 1 });
    }
    if (depth_of(target) + 1 + below > koz::FolderTree::max_depth)
        return 0;
    if (!m_tree.move(id, target))
        return 0;
    SORT(target);
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::SORT(long id)
{
    long s = m_tree.subfolder_count(id);
    if (!m_tree.has(id))
        return 0;
    // A bubble sort by name, letter case folded; equal names keep their
    // order.
    char a[128];
    char b[128];
    for (long pass = 0; pass < s; ++pass) {
        bool swapped = false;
        for (long i = 0; i + 1 < s; ++i) {
            long x = 0;
            long y = 0;
            m_tree.subfolder(id, i, x);
            m_tree.subfolder(id, i + 1, y);
            // GETFOLDERNAME leaves its buffer alone for an unknown folder, and the name of the
            // round before must not be compared again.
            a[0] = b[0] = 0;
            GETFOLDERNAME(x, a);
            GETFOLDERNAME(y, b);
            std::size_t k = 0;
            // Ends at the first difference or at the end of a. A shorter b also ends it, because
            // its zero differs from a letter. So Art comes before Arts: at position 3 a zero meets
            // an s.
            while (a[k] && koz::ascii_to_lower(a[k]) == koz::ascii_to_lower(b[k]))
                ++k;
            // Compared as unsigned, so bytes from 0x80 on sort behind ASCII on every platform.
            // Only a strictly greater name is swapped, which keeps equal names in order and lets
            // the passes come to an end.
            if (static_cast<unsigned char>(koz::ascii_to_lower(a[k])) > static_cast<unsigned char>(koz::ascii_to_lower(b[k]))) {
                m_tree.swap_subfolders(id, i, i + 1);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::MOVEENTRYTOFOLDER(const char *name, long folder, long position)
{
    // The folder is looked up first, so that a move to nowhere leaves the
    // entry where it was.
    if (!m_tree.has(folder))
        return 0;
    // Entries are known by name alone: a new name becomes a new entry, a known one moves.
    long id = m_entries.find(name);
    if (id < 0) {
        id = m_entries.add(name);
        if (id < 0)
            return 0;
    }
    // Taken out of every folder before it is filed, so an entry lies in one folder at most.
    m_tree.unfile_everywhere(id);
    m_tree.file(folder, id, position);
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::REMOVEENTRYFROMFOLDER(long folder, const char *name)
{
    long id = m_entries.find(name);
    if (id < 0 || !m_tree.holds(folder, id))
        return 0;
    m_tree.unfile(folder, id);
    // The entry is forgotten altogether, not just unfiled; the same name given to
    // MOVEENTRYTOFOLDER later is added anew.
    m_entries.remove(id);
    return 1;
}

void TFOLDERLISTBOX::GETFOLDERS(TMEMBLOCK &out) { m_tree.store(out); }

TBOOLEAN TFOLDERLISTBOX::SETFOLDERS(TMEMBLOCK &in)
{
    if (!m_tree.load(in))
        return 0;
    // These refer to the tree just replaced, whose ids may now mean other folders. A failed load
    // returns before this and leaves them as they were.
    m_entries.clear();
    m_expanded.clear();
    m_expanded_count.clear();
    for (const char *name : { "First Entry", "Second Entry", "Third Entry", "Fourth Entry" })
        MOVEENTRYTOFOLDER(name, 0, -1);
    return 1;
}

// Display and selection.

void TFOLDERLISTBOX::BUILDTREE()
{
    // Updates are off while the lines are replaced, so the half-built list is not painted. The
    // reset drops the selection, which callers must put back.
    DISABLEUPDATE();
    RESETLISTBOX();
    BUILDTREE(0, "");
    ENABLEUPDATE();
}

// Adds the line of folder id as "wires,name,id" and then, if it is expanded, those below it, depth
// first. Wires hold one character for each level: the root's line is ",Name,0", its last
// subfolder's "3,Letters,4", and the first of two folders in that one "02,Old,7".
void TFOLDERLISTBOX::BUILDTREE(long id, const char *wires)
{
    // Lines are put together in one buffer and cut at 255 characters, as
    // the list keeps them.
    char name[koz::FolderTree::max_name + 1] = "";
    GETFOLDERNAME(id, name);
    char line[640];
    if (!wires)
        wires = "";
    std::size_t w = std::min(std::strlen(wires), koz::list_line_limit);
    char number[24];
    int digits = std::snprintf(number, sizeof number, "%ld", id);
    std::size_t n = std::strlen(name);
    char *at = line;
    std::memcpy(at, wires, w);
    at += w;
    *at++ = ',';
    std::memcpy(at, name, n);
    at += n;
    *at++ = ',';
    std::memcpy(at, number, static_cast<std::size_t>(digits));
    at += digits;
    *at = 0;
    // The buffer is longer than the limit, so this zero cuts a long line and falls harmlessly
    // behind the end of a short one.
    line[koz::list_line_limit] = 0;
    ADDITEM(line);
    if (!FOLDERISEXPANDED(id))
        return;
    // The children's wires: this line's, with its last character turned
    // from a tee to a line or from an elbow to nothing, then their own.
    char child[koz::list_part_size + 2];
    // With wires "12" the tee becomes a line, and the children get "112" or "113".
    std::memcpy(child, wires, w);
    if (w > 0 && child[w - 1] == '2')
        child[w - 1] = '1';
    else if (w > 0 && child[w - 1] == '3')
        child[w - 1] = '0';
    // Set once for all children, as only child[w] changes from one to the next.
    child[w + 1] = 0;
    long s = NUMBEROFFOLDERSINFOLDER(id);
    for (long i = 0; i < s; ++i) {
        long sub = 0;
        child[w] = i == s - 1 ? '3' : '2';
        if (GETFOLDERFROMFOLDER(id, i, &sub))
            BUILDTREE(sub, child);
    }
    if (!m_draw_entries)
        return;
    long e = NUMBEROFENTRIESINFOLDER(id);
    char entry[koz::list_part_size];
    for (long i = 0; i < e; ++i) {
        GETENTRYFROMFOLDER(id, i, entry);
        child[w] = i == e - 1 ? '3' : '2';
        std::size_t m = std::strlen(entry);
        at = line;
        std::memcpy(at, child, w + 1);
        // An e behind the wires marks an entry, and no id follows the name, as in "13e,Memo".
        // Drawing and dragging tell entries from folders by that letter alone.
        at += w + 1;
        *at++ = 'e';
        *at++ = ',';
        std::memcpy(at, entry, std::min(m, koz::list_line_limit));
        at += std::min(m, koz::list_line_limit);
        *at = 0;
        line[koz::list_line_limit] = 0;
        ADDITEM(line);
    }
}

// Changes the state only; the caller rebuilds the list. With levels 1 only id opens, with 3 also
// its subfolders and theirs.
void TFOLDERLISTBOX::EXPAND(long id, long levels)
{
    // A folder is noted once only, which keeps the list and the counts in step.
    if (!FOLDERISEXPANDED(id)) {
        m_expanded.push_back(id);
        ++m_expanded_count[id];
    }
    if (levels > 1) {
        long s = NUMBEROFFOLDERSINFOLDER(id);
        for (long i = 0; i < s; ++i) {
            long sub = 0;
            if (GETFOLDERFROMFOLDER(id, i, &sub))
                EXPAND(sub, levels - 1);
        }
    }
}

void TFOLDERLISTBOX::COLLAPSE(long id)
{
    // The walk ends at a folder that is already closed and does not look below it.
    auto it = std::find(m_expanded.begin(), m_expanded.end(), id);
    if (it == m_expanded.end())
        return;
    m_expanded.erase(it);
    // The key itself must go at zero, because FOLDERISEXPANDED asks only whether the key exists.
    if (--m_expanded_count[id] <= 0)
        m_expanded_count.erase(id);
    // The folders below are closed as well, so opening this one again by one level shows its
    // subfolders closed.
    long s = NUMBEROFFOLDERSINFOLDER(id);
    for (long i = 0; i < s; ++i) {
        long sub = 0;
        if (GETFOLDERFROMFOLDER(id, i, &sub))
            COLLAPSE(sub);
    }
}

void TFOLDERLISTBOX::open_ancestors(long id, bool &opened)
{
    // Up from the parent to the root; a folder outside the tree has no
    // parent, which ends the walk at once.
    for (long at = GETFOLDERPARENT(id), steps = 0; at >= 0 && steps <= koz::FolderTree::max_folders; at = GETFOLDERPARENT(at), ++steps) {
        if (!FOLDERISEXPANDED(at)) {
            m_expanded.push_back(at);
            ++m_expanded_count[at];
            opened = true;
        }
        if (at == 0)
            break;
    }
}

void TFOLDERLISTBOX::EXPANDFOLDER(long id, long levels)
{
    if (levels <= 0)
        return;
    TWINDOW *owner = GETOWNER();
    if (owner)
        owner->SETWAITCURSOR();
    bool opened = false;
    // A folder has a line only when every folder above it is open, so those are opened first;
    // otherwise the expansion would not be seen.
    open_ancestors(id, opened);
    EXPAND(id, levels);
    rebuild_keeping_selection();
    if (owner)
        owner->RESTORECURSOR();
}

void TFOLDERLISTBOX::COLLAPSEFOLDER(long id)
{
    TWINDOW *owner = GETOWNER();
    if (owner)
        owner->SETWAITCURSOR();
    COLLAPSE(id);
    rebuild_keeping_selection();
    if (owner)
        owner->RESTORECURSOR();
}

void TFOLDERLISTBOX::rebuild_keeping_selection()
{
    TBOOLEAN focus = m_draw_focus;
    // Keeps DRAWFOCUS from drawing its frame while the lines change. The field is set directly
    // because the setter would repaint each time.
    m_draw_focus = 0;
    // Must be read before the list is reset, as the id comes from the selected line.
    long id = GETFOLDERSELECTION();
    BUILDTREE();
    SETFOLDERSELECTION(id);
    m_draw_focus = focus;
}

void TFOLDERLISTBOX::SETFOLDERSELECTION(long id)
{
    bool opened = false;
    open_ancestors(id, opened);
    // Rebuilt only when a folder above was closed; otherwise the lines already include this one.
    if (opened) {
        TWINDOW *owner = GETOWNER();
        if (owner)
            owner->SETWAITCURSOR();
        BUILDTREE();
        if (owner)
            owner->RESTORECURSOR();
    }
    // Each line is split where the list keeps it (its text is at most 255
    // characters and ends in a zero), without a copy.
    short count = GETITEMCOUNT();
    // The first line with the id is selected. When none has it, the selection stays as it is.
    for (short i = 0; i < count; ++i) {
        long at = 0;
        SPLITENTRY(item_text(i).c_str(), nullptr, nullptr, &at);
        if (at == id) {
            SETSELECTION(i);
            return;
        }
    }
}

// Returns -1 when nothing is selected. With several lines selected the first one counts.
long TFOLDERLISTBOX::GETFOLDERSELECTION()
{
    char line[koz::list_part_size];
    if (!GETSELECTION(line, 0))
        return -1;
    long id = 0;
    SPLITENTRY(line, nullptr, nullptr, &id);
    return id;
}

// Counts the lines now in the list, so folders inside closed ones are left out and shown entries
// are included.
long TFOLDERLISTBOX::NUMBEROFFOLDERS() { return GETITEMCOUNT(); }

// The index is a line of the list, not a place in the tree. An index out of range gives 0, which
// is also the root's id.
long TFOLDERLISTBOX::GETFOLDER(long index)
{
    if (index < 0 || index >= GETITEMCOUNT())
        return 0;
    char line[koz::list_part_size];
    GETITEM(line, static_cast<short>(index));
    long id = 0;
    SPLITENTRY(line, nullptr, nullptr, &id);
    return id;
}

void TFOLDERLISTBOX::SPLITENTRY(const char *line, char *wires, char *name, long *id) { koz::split_list_line(line, wires, name, id); }

unsigned short TFOLDERLISTBOX::EXECUTE(NOTIFICATIONCODES code)
{
    TLISTBOX::EXECUTE(code);
    if (code == NOTIFY_LISTDOUBLECLICK) {
        long id = GETFOLDERSELECTION();
        // Also turns away the -1 of an empty selection.
        if (m_tree.has(id)) {
            if (FOLDERISEXPANDED(id))
                COLLAPSEFOLDER(id);
            else
                EXPANDFOLDER(id, 1);
        }
    } else if (code == NOTIFY_LISTSELECTIONCHANGED || code == NOTIFY_LISTSCROLLED) {
        INVALIDATE();
    }
    return 0;
}

// Drag and drop.

long TFOLDERLISTBOX::folder_of_line(short line)
{
    if (line < 0 || line >= GETITEMCOUNT())
        return -1;
    char text[koz::list_part_size];
    GETITEM(text, line);
    std::string wires = first_part(text);
    if (wires.find('e') == std::string::npos) {
        long id = 0;
        SPLITENTRY(text, nullptr, nullptr, &id);
        // The tree may have changed since the line was built, so the id is checked against it.
        return m_tree.has(id) ? id : -1;
    }
    // An entry: the folder line above it one level up.
    std::size_t level = wires.size() >= 2 ? wires.size() - 2 : 0;
    for (short i = static_cast<short>(line - 1); i >= 0; --i) {
        GETITEM(text, i);
        std::string w = first_part(text);
        if (w.find('e') == std::string::npos && w.size() == level) {
            long id = 0;
            SPLITENTRY(text, nullptr, nullptr, &id);
            return m_tree.has(id) ? id : -1;
        }
    }
    return -1;
}

TBOOLEAN TFOLDERLISTBOX::DRAGITEM(short line)
{
    (void)line;
    if (!m_drag_and_drop)
        return 0;
    // The former drag points at the data and the cursors replaced below, so it goes first.
    m_drag.reset();
    short count = GETSELECTIONCOUNT();
    koz::start_line_package(m_drag_data, m_prefix, count);
    char text[koz::list_part_size];
    // Every selected line is packed, whichever line the drag began on.
    for (short i = 0; i < count; ++i) {
        text[0] = 0;
        GETSELECTION(text, i);
        const char *comma = std::strchr(text, ',');
        std::string rest = comma ? comma + 1 : "";
        // "02,Old,7" becomes "Folder,Old,7" and "3e,Memo" becomes "Entry,Memo,0". The added 0
        // fills the place of the id, so that a drop can split both kinds alike.
        std::string item = first_part(text).find('e') != std::string::npos ? "Entry," + rest + ",0" : "Folder," + rest;
        m_drag_data.APPENDNSTRING(item.c_str(), 1);
    }
    m_refused_cursor = std::make_unique<TCURSOR>(10);
    m_accepted_cursor = std::make_unique<TCURSOR>(11);
    // The drag gets plain pointers, so the data and both cursors are members that live as long as
    // it does.
    m_drag = std::make_unique<TDRAG>(folder_drag_id, &m_drag_data, m_refused_cursor.get(), m_accepted_cursor.get());
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::DRAGGINGOVERITEM(short line, TDRAG *drag)
{
    (void)line;
    // Only the kind of drag is tested here; the prefix is compared at the drop.
    return m_drag_and_drop && drag && drag->GETID() == folder_drag_id ? 1 : 0;
}

void TFOLDERLISTBOX::DROPONITEM(short line, TDRAG *drag)
{
    if (!m_drag_and_drop || !drag || drag->GETID() != folder_drag_id || !drag->GETDATA())
        return;
    const TMEMBLOCK &data = *drag->GETDATA();
    const char *prefix = m_prefix.GETMEMLENGTH() > 0 ? m_prefix.PTR(0) : "";
    if (!koz::is_line_package(data, prefix))
        return;
    TWINDOW *owner = GETOWNER();
    if (owner)
        owner->SETWAITCURSOR();
    // Noted before the rebuild clears it; with nothing selected the root is chosen afterwards.
    long noted = GETFOLDERSELECTION();
    if (noted < 0)
        noted = 0;
    // Found once, before any move, while the lines still match what the user dropped on. It is -1
    // below the last line, and then nothing is moved.
    long target = folder_of_line(line);
    const long count = koz::for_each_package_line(data, prefix, [&](const char *item) {
        if (target < 0)
            return;
        char name[koz::list_part_size];
        long id = 0;
        SPLITENTRY(item, nullptr, name, &id);
        // Folders are moved by id, entries by name. A refused move is passed over, and the other
        // items still go.
        if (koz::starts_with_folded(item, "Folder"))
            MOVEFOLDERTOFOLDER(id, target);
        else
            MOVEENTRYTOFOLDER(name, target, -1);
    });
    if (count != 0) {
        // One rebuild after all the moves, as the moves themselves do not touch the lines.
        BUILDTREE();
        SETFOLDERSELECTION(noted);
    }
    if (owner)
        owner->RESTORECURSOR();
}

// Drawing.

long TFOLDERLISTBOX::icon_width() const { return m_strip ? m_strip->GETWIDTH() / 4 : 0; }

long TFOLDERLISTBOX::name_width(const char *name) const
{
    TFONTSTATUS status(m_font);
    return status.STRINGWIDTH(name, static_cast<long>(std::strlen(name)));
}

TBOOLEAN TFOLDERLISTBOX::DRAWITEM(short line, TRECTANGLE rect)
{
    TWINDOW *owner = GETOWNER();
    char text[koz::list_part_size] = "";
    GETITEM(text, line);
    {
        TBRUSH brush(owner);
        brush.SETCOLOR(koz::system_color(koz::COLOR_WINDOW));
        brush.RECTANGLE(rect, nullptr);
    }
    // A line without text gets its background only.
    if (!text[0])
        return 1;
    long h = rect.height;
    std::string wires = first_part(text);
    bool entry = false;
    {
        TPEN pen(owner);
        pen.SETCOLOR(koz::system_color(koz::COLOR_WINDOWTEXT));
        // Each wire character takes 10 pixels: 1 is a line passing through, 2 a tee, 3 an elbow,
        // and 0 leaves a gap. The loop runs even with the wires turned off, because it also finds
        // the e, and the indent stays the same.
        for (std::size_t i = 0; i < wires.size(); ++i) {
            long x0 = rect.left + 10 * static_cast<long>(i);
            char c = wires[i];
            if (c == 'e')
                entry = true;
            if (!m_draw_wires)
                continue;
            if (c == '3') {
                pen.MOVETO(x0 + 9, rect.top);
                pen.LINETO(x0 + 9, rect.top + h / 2);
                pen.LINETO(x0 + 15, rect.top + h / 2);
            } else if (c == '2') {
                pen.MOVETO(x0 + 9, rect.top);
                pen.LINETO(x0 + 9, rect.top + h);
                pen.MOVETO(x0 + 9, rect.top + h / 2);
                pen.LINETO(x0 + 15, rect.top + h / 2);
            } else if (c == '1') {
                pen.MOVETO(x0 + 9, rect.top);
                pen.LINETO(x0 + 9, rect.top + h);
            }
        }
    }
    long W = 10 * static_cast<long>(wires.size());
    long q = icon_width();
    if (m_strip) {
        long id = 0;
        SPLITENTRY(text, nullptr, nullptr, &id);
        bool open = !entry && FOLDERISEXPANDED(id);
        long w = m_strip->GETWIDTH();
        // The strip holds four columns of equal width: closed image, closed mask, open image, open
        // mask. In a strip 64 wide a closed folder takes its image at 0 and its mask at 16, an
        // open one at 32 and 48. Entries use the closed pair.
        long mask_x = open ? w / 2 + w / 4 : w / 4;
        long image_x = open ? w / 2 : 0;
        TFRAME frame(owner);
        TRECTANGLE to(rect.left + W + 5, rect.top + 3, q, m_strip->GETHEIGHT());
        TPOINT mask(mask_x, 0);
        // The mask goes down first and the image is then combined with it at the same place, so
        // the order of the two matters.
        frame.SETMODE(FRAMEMASK);
        frame.CROP(m_strip.get(), mask, to, FRAMEEFFECTNONE);
        TPOINT image(image_x, 0);
        frame.SETMODE(FRAMEAND);
        frame.CROP(m_strip.get(), image, to, FRAMEEFFECTNONE);
    }
    TTEXT draw(owner);
    draw.SETFONT(m_font);
    draw.SETCOLOR(koz::system_color(koz::COLOR_WINDOWTEXT));
    // DRAWSELECTEDITEM and DRAWFOCUS compute this left edge again for their frames, so a change
    // here must be made there too.
    TPOINT at(rect.left + W + q + 14, rect.top + 1);
    std::string name = shown_name(text);
    draw.DRAWAT(name.c_str(), at, TEXTLEFT, TEXTTOP, 0.0F);
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::DRAWSELECTEDITEM(short line, TRECTANGLE rect)
{
    if (!m_draw_selection)
        return DRAWITEM(line, rect);
    // The plain line comes first, with its wires and icon; the highlight then covers only the
    // name.
    DRAWITEM(line, rect);
    TWINDOW *owner = GETOWNER();
    char text[koz::list_part_size] = "";
    GETITEM(text, line);
    TBRUSH brush(owner);
    TPEN pen(owner);
    brush.SETCOLOR(koz::system_color(koz::COLOR_HIGHLIGHT));
    pen.SETCOLOR(koz::system_color(koz::COLOR_HIGHLIGHT));
    long q = icon_width();
    rect.left = static_cast<std::int32_t>(rect.left + q + 14);
    // With no name to measure, a block 10 pixels wide shows the selection.
    if (!text[0]) {
        rect.width = 10;
        brush.RECTANGLE(rect, nullptr);
        return 1;
    }
    std::string wires = first_part(text);
    std::string name = shown_name(text);
    rect.left = static_cast<std::int32_t>(rect.left + 10 * static_cast<long>(wires.size()));
    rect.width = static_cast<std::int32_t>(name_width(name.c_str()));
    rect.INFLATE(2, 0);
    TTEXT draw(owner);
    draw.SETFONT(m_font);
    // A filled bar when the list has the focus, only an outline when it has not.
    if (HASFOCUS()) {
        brush.RECTANGLE(rect, nullptr);
        draw.SETCOLOR(koz::system_color(koz::COLOR_HIGHLIGHTTEXT));
    } else {
        TRECTANGLE frame(rect.left, rect.top, rect.width - 1, rect.height - 1);
        pen.RECTANGLE(frame, nullptr);
        draw.SETCOLOR(koz::system_color(koz::COLOR_WINDOWTEXT));
    }
    // The 2 pixels undo the widening above, so the name lands exactly on the one DRAWITEM drew.
    // With icons 16 wide and wires "02" that is 16 + 14 + 20 = 50: the bar begins at 48, the text
    // at 50.
    TPOINT at(rect.left + 2, rect.top + 1);
    draw.DRAWAT(name.c_str(), at, TEXTLEFT, TEXTTOP, 0.0F);
    return 1;
}

TBOOLEAN TFOLDERLISTBOX::DRAWFOCUS(short line, TRECTANGLE rect)
{
    if (!m_draw_focus)
        return 1;
    char text[koz::list_part_size] = "";
    GETITEM(text, line);
    // For an empty line the frame goes round the whole line instead of a name.
    if (text[0]) {
        std::string wires = first_part(text);
        std::string name = shown_name(text);
        rect.left = static_cast<std::int32_t>(rect.left + icon_width() + 14 + 10 * static_cast<long>(wires.size()));
        rect.width = static_cast<std::int32_t>(name_width(name.c_str()));
    }
    rect.width -= 1;
    rect.height -= 1;
    rect.INFLATE(2, 0);
    TPEN pen(GETOWNER());
    // In this mode drawing the same frame a second time restores the pixels beneath, so it can be
    // taken away without repainting the line.
    pen.SETMODE(GDIMODENOTXOR);
    pen.SETCOLOR(TRGB(0, 0, 0));
    pen.RECTANGLE(rect, dotted);
    return 1;
}
