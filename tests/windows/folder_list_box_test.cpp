/*
 * Exercises TFOLDERLISTBOX, a list that shows a tree of folders and their entries, through direct
 * calls and through mouse and keyboard input on a headless driver. Trees are written as exchange
 * blocks with Block and loaded by SETFOLDERS; the tests then compare the visible lines, the
 * entries of a folder or the whole folder table. Input takes effect once run_until_idle has worked
 * through it, so the checks come after that call. Tests of refused changes keep a copy of the
 * table and expect it back byte for byte.
 */
#include "windows/folder_list_box.h"

#include "golden.h"
#include "kozsys1/controls/control.h"
#include "kozsys1/window/screen.h"
#include "kozsys1/window/test_driver.h"
#include "list_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using koz::HeadlessDriver;

// An exchange block, record by record.
struct Block {
    TMEMBLOCK block;
    // One record is the id, the name with its zero, the number of subfolders and their ids, then
    // the number of entries and their ids. Returning the block lets records be chained.
    Block &folder(std::int32_t id, const std::string &name, std::vector<std::int32_t> subs, std::vector<std::int32_t> entries = {})
    {
        block.APPENDNUMBER(id, MEMLONG);
        block.APPENDNSTRING(name.c_str(), 1);
        block.APPENDNUMBER(static_cast<long>(subs.size()), MEMLONG);
        for (auto s : subs)
            block.APPENDNUMBER(s, MEMLONG);
        block.APPENDNUMBER(static_cast<long>(entries.size()), MEMLONG);
        for (auto e : entries)
            block.APPENDNUMBER(e, MEMLONG);
        return *this;
    }
};

// Four 16 x 16 images: a closed folder (or an entry) and its mask, an open
// folder and its mask.
TPICTURE *icon_strip()
{
    TPOINT size(64, 16);
    auto *strip = new TPICTURE(size, PICTURE32BITS);
    TBRUSH brush(strip);
    // White goes over the whole strip first, so each mask is white around its shape. The black
    // part lies 16 pixels to the right of the image it belongs to: 1 to 15 for the closed folder,
    // 17 to 31 for its mask.
    brush.SETCOLOR(TRGB(255, 255, 255));
    brush.RECTANGLE(0L, 0L, 64L, 16L, nullptr);
    brush.SETCOLOR(TRGB(192, 160, 0));
    brush.RECTANGLE(1L, 4L, 15L, 14L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 0));
    brush.RECTANGLE(17L, 4L, 31L, 14L, nullptr);
    brush.SETCOLOR(TRGB(255, 224, 64));
    brush.RECTANGLE(33L, 2L, 47L, 14L, nullptr);
    brush.SETCOLOR(TRGB(0, 0, 0));
    brush.RECTANGLE(49L, 2L, 63L, 14L, nullptr);
    return strip;
}

// The protected operations, for the tests.
struct FolderList : TFOLDERLISTBOX {
    using TFOLDERLISTBOX::DROPONITEM;
    using TFOLDERLISTBOX::EXPAND;
    using TFOLDERLISTBOX::SPLITENTRY;
    using TFOLDERLISTBOX::TFOLDERLISTBOX;
    std::vector<std::string> lines() const { return koz::test::list_lines(*this); }
    std::vector<long> subfolders(long id)
    {
        std::vector<long> out;
        // The subfolders are asked for by position until the call fails, which gives them in the
        // order in which the list keeps them.
        long sub = 0;
        for (long i = 0; GETFOLDERFROMFOLDER(id, i, &sub); ++i)
            out.push_back(sub);
        return out;
    }
    std::vector<std::string> entries(long id)
    {
        std::vector<std::string> out;
        char name[256];
        for (long i = 0; GETENTRYFROMFOLDER(id, i, name); ++i)
            out.emplace_back(name);
        return out;
    }
    std::vector<std::uint8_t> table()
    {
        // The folders go out in the exchange format. The returned vector is a copy, so it stays as
        // it was when the list changes later.
        TMEMBLOCK out;
        GETFOLDERS(out);
        const auto *p = reinterpret_cast<const std::uint8_t *>(out.PTR(0));
        return { p, p + out.GETMEMLENGTH() };
    }
};

// The members are destroyed in reverse order: the list goes before its parent window, and both go
// before the driver they run on. Keep the declarations in this order.
struct Fixture {
    HeadlessDriver driver { 400, 300 };
    std::unique_ptr<TWINDOW> top;
    std::unique_ptr<FolderList> list;
    explicit Fixture(bool strip = true, long x = 10)
    {
        top = std::make_unique<TWINDOW>(nullptr, WINDOWCHILD);
        top->SETCLIENTPOSITION(0, 0, 380, 260, 0);
        top->CREATE();
        top->SHOW();
        list = make(x, strip);
    }
    std::unique_ptr<FolderList> make(long x, bool strip = true)
    {
        // The rectangle takes a width and a height after the corner. A list at 10 ends at 180, so
        // a second one at 200 fits beside it within the parent's 380 pixels.
        TRECTANGLE r(x, 10, 170, 230);
        auto l = std::make_unique<FolderList>(top.get(), r, strip ? icon_strip() : nullptr);
        l->SHOW();
        return l;
    }
    // A tree: All holds A (1: A1 3, A2 4) and B (2: B1 5, B2 6).
    static TMEMBLOCK &tree()
    {
        // Built on the first call and shared by all tests after that, so a test that wants to
        // damage it has to work on a copy. The records run from the deepest folders up to the
        // root, so loading cannot count on a parent coming before its subfolders.
        static Block b;
        if (b.block.GETMEMLENGTH() == 0)
            b.folder(6, "B2", {})
                .folder(5, "B1", {})
                .folder(4, "A2", {})
                .folder(3, "A1", {})
                .folder(2, "B", { 5, 6 })
                .folder(1, "A", { 3, 4 })
                .folder(0, "All", { 1, 2 });
        return b.block;
    }
    // A point on a line of a list, in screen coordinates.
    TPOINT on_line(TFOLDERLISTBOX &l, short line)
    {
        TRECTANGLE r = l.line_rect(line);
        // The line's rectangle is relative to the list's client area, so the origin of that area
        // on the screen is added. Half the line's height puts the point in its middle.
        koz::Rect at = l.window()->screen_client_rect();
        return TPOINT(at.x + r.left + 40, at.y + r.top + r.height / 2);
    }
};

TEST(FolderListBox, TheRootAloneAndTheFourEntries)
{
    Fixture f;
    Block root;
    root.folder(0, "All", {});
    EXPECT_TRUE(f.list->SETFOLDERS(root.block));
    f.list->BUILDTREE();
    EXPECT_EQ(f.list->lines(), (std::vector<std::string> { ",All,0" }));
    // The block names no entries, yet the root shows four: the list brings them along itself. They
    // are drawn only while DRAWENTRIES is on.
    f.list->DRAWENTRIES(1);
    f.list->EXPANDFOLDER(0, 1);
    EXPECT_EQ(
        f.list->lines(), (std::vector<std::string> { ",All,0", "2e,First Entry", "2e,Second Entry", "2e,Third Entry", "3e,Fourth Entry" }));
    // This counts visible lines and not just folders: the root and its four entries make 5.
    EXPECT_EQ(f.list->NUMBEROFFOLDERS(), 5);
    EXPECT_EQ(f.list->NUMBEROFENTRIESINFOLDER(0), 4);
    // A line number outside the list gives 0, which is also the id of the root.
    EXPECT_EQ(f.list->GETFOLDER(5), 0);
    EXPECT_EQ(f.list->GETFOLDER(-1), 0);
}

TEST(FolderListBox, WiresFollowTheTree)
{
    Fixture f;
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    f.list->EXPANDFOLDER(0, 3);
    // A line is its wires, the name and the id. The last wire digit is 2 when more siblings follow
    // and 3 for the last one; the digits before it are 1 where a line from above runs on and 0
    // where it has ended. "13,A2,4" is thus the last folder in A, with B still to come below A.
    // The root has no wires.
    EXPECT_EQ(f.list->lines(), (std::vector<std::string> { ",All,0", "2,A,1", "12,A1,3", "13,A2,4", "3,B,2", "02,B1,5", "03,B2,6" }));
    // EXPAND opens as many levels as asked; EXPANDFOLDER with 0 does nothing.
    Fixture g;
    ASSERT_TRUE(g.list->SETFOLDERS(Fixture::tree()));
    g.list->EXPAND(0, 1);
    EXPECT_TRUE(g.list->FOLDERISEXPANDED(0));
    EXPECT_FALSE(g.list->FOLDERISEXPANDED(1));
    g.list->EXPAND(0, 2);
    EXPECT_TRUE(g.list->FOLDERISEXPANDED(2));
    g.list->COLLAPSEFOLDER(0);
    EXPECT_FALSE(g.list->FOLDERISEXPANDED(1)) << "collapsing closes everything below";
    g.list->EXPANDFOLDER(2, 0);
    EXPECT_FALSE(g.list->FOLDERISEXPANDED(2));
}

TEST(FolderListBox, NewFoldersAreSortedByNameIgnoringCase)
{
    Fixture f;
    Block root;
    root.folder(0, "All", {});
    ASSERT_TRUE(f.list->SETFOLDERS(root.block));
    long id = -1;
    EXPECT_TRUE(f.list->CREATEFOLDER(0, "B", &id));
    // A new folder gets the next id after those in use: 1 beside the root, then 2.
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(f.list->CREATEFOLDER(0, "a", &id));
    EXPECT_EQ(id, 2);
    // Compared byte by byte, "B" would come before "a"; with case ignored, folder 2 comes first.
    EXPECT_EQ(f.list->subfolders(0), (std::vector<long> { 2, 1 }));
    EXPECT_TRUE(f.list->RENAMEFOLDER(2, "c"));
    // Renaming sorts again: "c" now belongs behind "B".
    EXPECT_EQ(f.list->subfolders(0), (std::vector<long> { 1, 2 }));
    EXPECT_FALSE(f.list->CREATEFOLDER(9, "x", &id));
    EXPECT_FALSE(f.list->RENAMEFOLDER(9, "x"));
    char name[128];
    EXPECT_TRUE(f.list->GETFOLDERNAME(2, name));
    EXPECT_STREQ(name, "c");
}

TEST(FolderListBox, RefusedChangesChangeNothing)
{
    Fixture f;
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    std::vector<std::uint8_t> before = f.list->table();
    struct Move {
        long id, target;
    };
    // In order: into itself, the root, to the parent it already has, into its own subtree, to an
    // unknown folder, and an unknown folder. Moving 1 into 3 would cut both off from the root and
    // leave a ring.
    for (Move m : { Move { 1, 1 }, Move { 0, 2 }, Move { 3, 1 }, Move { 1, 3 }, Move { 1, 99 }, Move { 99, 1 } })
        EXPECT_FALSE(f.list->MOVEFOLDERTOFOLDER(m.id, m.target)) << m.id << " to " << m.target;
    EXPECT_FALSE(f.list->REMOVEFOLDER(0));
    EXPECT_FALSE(f.list->REMOVEFOLDER(99));
    EXPECT_EQ(f.list->table(), before);
    // The same call that was refused for the root and for an unknown id works for an ordinary
    // folder.
    EXPECT_TRUE(f.list->REMOVEFOLDER(1));
    EXPECT_EQ(f.list->GETFOLDERPARENT(3), -1) << "the subtree goes with it";
    EXPECT_FALSE(f.list->GETFOLDERNAME(3, nullptr));
}

// A move's second step refused: the entry stays where it was.
TEST(FolderListBox, NoEntryIsLostWhenAMoveOrRemovalIsRefused)
{
    Fixture f;
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    // The entry was in no folder before, so this call also creates it. Position -1 puts it at the
    // end.
    ASSERT_TRUE(f.list->MOVEENTRYTOFOLDER("Report", 3, -1));
    EXPECT_FALSE(f.list->MOVEENTRYTOFOLDER("Report", 99, -1));
    EXPECT_EQ(f.list->entries(3), (std::vector<std::string> { "Report" }));
    EXPECT_FALSE(f.list->MOVEENTRYTOFOLDER("Brand new", 99, -1));
    // The spelling differs from the refused call on purpose. The folder later shows "brand NEW",
    // which proves that the refusal left no entry named "Brand new" behind; a known entry would
    // have kept its first spelling, as "Report" does when moved as "report".
    EXPECT_TRUE(f.list->MOVEENTRYTOFOLDER("brand NEW", 4, 0));
    // Removal from a folder that does not hold the entry keeps it.
    EXPECT_FALSE(f.list->REMOVEENTRYFROMFOLDER(4, "Report"));
    EXPECT_FALSE(f.list->REMOVEENTRYFROMFOLDER(99, "Report"));
    EXPECT_TRUE(f.list->MOVEENTRYTOFOLDER("report", 4, -1)) << "the entry is still known by name";
    EXPECT_EQ(f.list->entries(3), (std::vector<std::string> {}));
    EXPECT_EQ(f.list->entries(4), (std::vector<std::string> { "brand NEW", "Report" }));
    // Names are matched without regard to case here too.
    EXPECT_TRUE(f.list->REMOVEENTRYFROMFOLDER(4, "REPORT"));
    EXPECT_EQ(f.list->entries(4), (std::vector<std::string> { "brand NEW" }));
    // Positions: 0 inserts at the front, beyond the end appends.
    f.list->MOVEENTRYTOFOLDER("x", 4, 0);
    f.list->MOVEENTRYTOFOLDER("y", 4, 99);
    EXPECT_EQ(f.list->entries(4), (std::vector<std::string> { "x", "brand NEW", "y" }));
}

TEST(FolderListBox, DamagedBlocksAreRefused)
{
    Fixture f;
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    f.list->MOVEENTRYTOFOLDER("Kept", 2, -1);
    std::vector<std::uint8_t> before = f.list->table();
    Block cycle;
    // 1 holds 2 and 2 holds 1, while the root holds neither. A walk through the tree would go
    // round and round between them.
    cycle.folder(0, "All", {}).folder(1, "A", { 2 }).folder(2, "B", { 1 });
    TMEMBLOCK cut;
    // The shared tree must stay whole for the other tests, so the copy is shortened. One byte less
    // leaves the last record incomplete.
    cut.DUPLICATE(Fixture::tree());
    cut.SETMEMLENGTH(cut.GETMEMLENGTH() - 1);
    EXPECT_FALSE(f.list->SETFOLDERS(cycle.block));
    EXPECT_FALSE(f.list->SETFOLDERS(cut));
    EXPECT_EQ(f.list->table(), before);
    EXPECT_EQ(f.list->entries(2), (std::vector<std::string> { "Kept" })) << "the entries stay too";
}

TEST(FolderListBox, SelectionOpensTheWayToAFolder)
{
    Fixture f;
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    f.list->BUILDTREE();
    // -1 stands for no selected folder.
    EXPECT_EQ(f.list->GETFOLDERSELECTION(), -1);
    // Folder 6 lies in B, which lies in the root, so both have to open before its line can be
    // shown.
    f.list->SETFOLDERSELECTION(6);
    EXPECT_EQ(f.list->GETFOLDERSELECTION(), 6);
    EXPECT_TRUE(f.list->FOLDERISEXPANDED(2));
    EXPECT_TRUE(f.list->FOLDERISEXPANDED(0));
    // An id outside the tree opens nothing and keeps the selection.
    f.list->SETFOLDERSELECTION(77);
    EXPECT_EQ(f.list->GETFOLDERSELECTION(), 6);
    // Collapsing a folder above the selection keeps the way open.
    f.list->COLLAPSEFOLDER(0);
    EXPECT_EQ(f.list->GETFOLDERSELECTION(), 6);
    char wires[256];
    char name[256];
    long id = 0;
    // The wires end at the first comma and the id starts after the last one, so commas in the name
    // survive.
    f.list->SPLITENTRY("2,My, Folder,12", wires, name, &id);
    EXPECT_STREQ(wires, "2");
    EXPECT_STREQ(name, "My, Folder");
    EXPECT_EQ(id, 12);
}

TEST(FolderListBox, DoubleClickOpensAndClosesAFolder)
{
    Fixture f;
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    f.list->BUILDTREE();
    f.driver.run_until_idle();
    TPOINT at = f.on_line(*f.list, 0);
    f.driver.double_click(at.x, at.y);
    f.driver.run_until_idle();
    EXPECT_TRUE(f.list->FOLDERISEXPANDED(0));
    // The root, A and B are now visible.
    EXPECT_EQ(f.list->NUMBEROFFOLDERS(), 3);
    at = f.on_line(*f.list, 2);
    f.driver.double_click(at.x, at.y);
    f.driver.run_until_idle();
    EXPECT_EQ(f.list->NUMBEROFFOLDERS(), 5);
    at = f.on_line(*f.list, 0);
    f.driver.double_click(at.x, at.y);
    f.driver.run_until_idle();
    // Closing the root hides all the others, including those below the open B.
    EXPECT_EQ(f.list->NUMBEROFFOLDERS(), 1);
}

// What the owner's control handler hears: (control id, code).
struct Heard : TCONTROLEVENTHANDLER {
    std::vector<std::pair<unsigned short, int>> heard;
    TBOOLEAN EXECUTE(unsigned short id, NOTIFICATIONCODES code) override
    {
        heard.emplace_back(id, static_cast<int>(code));
        return 1;
    }
    // Events from the list arrive with the id 0xFFFF, and only those are counted. Other codes are
    // recorded too but do not disturb the count.
    long count(int code) const { return std::count(heard.begin(), heard.end(), std::pair<unsigned short, int>(0xFFFF, code)); }
};

TEST(FolderListBox, ReturnOpensAndClosesTheSelectedFolderAndTellsTheOwner)
{
    Fixture f;
    Heard heard;
    f.top->SETCONTROLEVENTHANDLER(&heard);
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    f.list->BUILDTREE();
    f.driver.run_until_idle();
    TPOINT at = f.on_line(*f.list, 0);
    // The click selects the root's line and sends the keys that follow to the list.
    f.driver.click(at.x, at.y);
    // Each key is worked off completely before the next, so the second Down starts from where the
    // first one ended.
    auto key = [&](int k) {
        f.driver.key_down(k);
        f.driver.key_up(k);
        f.driver.run_until_idle();
    };
    key(koz::key_return);
    EXPECT_EQ(heard.count(NOTIFY_LISTDOUBLECLICK), 1) << "the owner is told, with the list's id";
    EXPECT_EQ(f.list->lines(), (std::vector<std::string> { ",All,0", "2,A,1", "3,B,2" }));

    // Down twice to B, which opens below the selection; the selection stays.
    key(koz::key_down);
    key(koz::key_down);
    key(koz::key_return);
    EXPECT_EQ(f.list->lines(), (std::vector<std::string> { ",All,0", "2,A,1", "3,B,2", "02,B1,5", "03,B2,6" }));
    EXPECT_EQ(f.list->GETFOLDERSELECTION(), 2);
    EXPECT_TRUE(f.list->FOLDERISEXPANDED(2));

    // An entry line names no folder: Return on it is told and changes nothing.
    f.list->DRAWENTRIES(1);
    f.driver.run_until_idle();
    // The entries of the root come after its subfolders, so the last line is an entry and not a
    // folder.
    key(koz::key_end);
    std::vector<std::string> with_entries = f.list->lines();
    ASSERT_EQ(with_entries.back(), "3e,Fourth Entry");
    key(koz::key_return);
    EXPECT_EQ(f.list->lines(), with_entries);
    // Three times Return so far, on the root, on B and on the entry: the owner hears of each,
    // whether or not a folder opened.
    EXPECT_EQ(heard.count(NOTIFY_LISTDOUBLECLICK), 3);

    // Return on the open root closes the whole tree.
    key(koz::key_home);
    key(koz::key_return);
    EXPECT_EQ(f.list->lines(), (std::vector<std::string> { ",All,0" }));
    EXPECT_FALSE(f.list->FOLDERISEXPANDED(0));
    EXPECT_FALSE(f.list->FOLDERISEXPANDED(2)) << "the folders below close with it";
    EXPECT_EQ(heard.count(NOTIFY_LISTDOUBLECLICK), 4);
    // The handler is declared after the fixture and destroyed before it, so the window must let go
    // of it before it is torn down itself.
    f.top->SETCONTROLEVENTHANDLER(nullptr);
}

TEST(FolderListBox, DropsFileFoldersAndEntries)
{
    Fixture f;
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    f.list->EXPANDFOLDER(0, 3);
    // An item that is not a folder is filed as an entry of that name.
    TMEMBLOCK data;
    // The data of a drag is a prefix with its zero, a short with the number of items, and then the
    // items, each as kind, name and id. The prefix is empty here and matches a list that was given
    // none.
    data.APPENDNSTRING("", 1);
    data.APPENDNUMBER(2, MEMSHORT);
    data.APPENDNSTRING("fred,Mail,3", 1);
    // The word "Folder" in front makes this a folder, and the id at the end says which one to
    // move: A2 leaves A for B.
    data.APPENDNSTRING("Folder,A2,4", 1);
    TCURSOR c10(10);
    TCURSOR c11(11);
    TDRAG drag(9000, &data, &c10, &c11);
    f.list->DROPONITEM(4, &drag); // line 4 is B
    EXPECT_EQ(f.list->entries(2), (std::vector<std::string> { "Mail" }));
    EXPECT_EQ(f.list->GETFOLDERPARENT(4), 2);
    // Another id, or another prefix, is ignored.
    TDRAG other(9001, &data, &c10, &c11);
    std::vector<std::uint8_t> before = f.list->table();
    f.list->DROPONITEM(1, &other);
    // The list now wants a prefix that the drag's data does not carry, although its id is the
    // right one.
    f.list->DRAGPREFIX("Mine");
    f.list->DROPONITEM(1, &drag);
    EXPECT_EQ(f.list->table(), before);
    // A hostile block: a count beyond the items, items without their zero.
    TMEMBLOCK bad;
    // Prefixes are compared without regard to case, so this one matches "Mine" and the block gets
    // as far as its items.
    bad.APPENDNSTRING("MINE", 1);
    bad.APPENDNUMBER(30000, MEMSHORT);
    bad.APPENDNSTRING("Folder,B,2", 0);
    TDRAG hostile(9000, &bad, &c10, &c11);
    f.list->DROPONITEM(1, &hostile); // line 1 is A
    EXPECT_EQ(f.list->GETFOLDERPARENT(2), 1) << "the one item there is taken, up to the block's end";
}

TEST(FolderListBox, DragAndDropBetweenTwoFolderLists)
{
    Fixture f(true, 10);
    auto second = f.make(200);
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    ASSERT_TRUE(second->SETFOLDERS(Fixture::tree()));
    f.list->DRAWENTRIES(1);
    f.list->EXPANDFOLDER(0, 1);
    second->EXPANDFOLDER(0, 2);
    f.driver.run_until_idle();
    // The list shows All, A, B, then the four entries; drag First Entry.
    ASSERT_EQ(f.list->lines()[3], "2e,First Entry");
    TPOINT from = f.on_line(*f.list, 3);
    // The second list is open two levels deep and draws no entries, so its lines are All, A, A1,
    // A2 and B.
    TPOINT to = f.on_line(*second, 4); // B in the second list
    // The click selects the line first. The drag then begins with a press and a short move of 10
    // pixels before the pointer goes to the other list.
    f.driver.click(from.x, from.y);
    f.driver.press(from.x, from.y);
    f.driver.move(from.x + 10, from.y);
    f.driver.move(to.x, to.y);
    f.driver.release(to.x, to.y);
    f.driver.run_until_idle();
    EXPECT_EQ(second->entries(2), (std::vector<std::string> { "First Entry" }));
    // Each list keeps its own entries. The drop names an entry that the second list knows as well,
    // so it moves there from the root to B instead of appearing twice.
    EXPECT_EQ(second->entries(0), (std::vector<std::string> { "Second Entry", "Third Entry", "Fourth Entry" }));
    // With drag and drop off in the target nothing moves.
    second->DRAGANDDROP(0);
    from = f.on_line(*f.list, 4);
    f.driver.click(from.x, from.y);
    f.driver.press(from.x, from.y);
    f.driver.move(from.x + 10, from.y);
    f.driver.move(to.x, to.y);
    f.driver.release(to.x, to.y);
    f.driver.run_until_idle();
    EXPECT_EQ(second->entries(2), (std::vector<std::string> { "First Entry" }));
}

TEST(FolderListBox, Looks)
{
    Fixture f;
    ASSERT_TRUE(f.list->SETFOLDERS(Fixture::tree()));
    f.list->DRAWENTRIES(1);
    f.list->EXPANDFOLDER(1, 1);
    // Selecting A1 also opens the root above A, so the picture shows an open tree with a selected
    // line in it.
    f.list->SETFOLDERSELECTION(3);
    f.driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(f.list->window()), "folder_list"));
    // The same list is drawn again with the focus, and has a picture of its own to match.
    f.list->SETFOCUS();
    f.driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(f.driver.window_picture(f.list->window()), "folder_list_focused"));
    // Without an icon strip the lines show as they are.
    Fixture plain(false);
    ASSERT_TRUE(plain.list->SETFOLDERS(Fixture::tree()));
    plain.list->EXPANDFOLDER(0, 2);
    plain.driver.run_until_idle();
    EXPECT_TRUE(koz::test::matches_golden(plain.driver.window_picture(plain.list->window()), "folder_list_plain"));
}

} // namespace
