/*
 * Checks koz::FolderTree and koz::EntryTable through their public calls. Block writes folder
 * records byte by byte, so a test can build broken input as easily as valid input, and stored
 * turns a tree back into bytes. Comparing the two covers the order of records and lists as well as
 * their content, which is how a refused call is shown to have left the tree alone. EntryTable
 * takes no block and is driven by its own calls.
 */
#include "windows/folder_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using koz::EntryTable;
using koz::FolderTree;

// An exchange block, record by record.
struct Block {
    std::vector<std::uint8_t> bytes;
    // Appends the low 32 bits, lowest byte first: 258 becomes 02 01 00 00 and -1 becomes four FF
    // bytes. The wide parameter lets sizes and ids of either sign pass without a cast at the call.
    Block &number(std::int64_t v)
    {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    // Writes one record: id, name with a closing zero, the count and ids of the subfolders, then
    // the count and ids of the entries. Nothing is checked, so duplicate ids, missing folders and
    // overlong names can be written on purpose.
    Block &folder(std::int32_t id, const std::string &name, std::vector<std::int32_t> subs, std::vector<std::int32_t> entries = {})
    {
        number(id);
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        number(static_cast<std::int64_t>(subs.size()));
        for (auto s : subs)
            number(s);
        number(static_cast<std::int64_t>(entries.size()));
        for (auto e : entries)
            number(e);
        return *this;
    }
    TMEMBLOCK block() const
    {
        TMEMBLOCK b;
        b.APPEND(bytes.data(), static_cast<long>(bytes.size()));
        return b;
    }
};

std::vector<std::uint8_t> stored(const FolderTree &tree)
{
    TMEMBLOCK out;
    tree.store(out);
    const auto *p = reinterpret_cast<const std::uint8_t *>(out.PTR(0));
    return { p, p + out.GETMEMLENGTH() };
}

Block sample()
{
    // All (0) holds Letters (3) and Bills (1); Letters holds Old (2).
    Block b;
    // The records are neither in id order nor root first, so the round trip fails if storing sorts
    // them.
    b.folder(3, "Letters", { 2 }, { 7, 8 }).folder(0, "All", { 3, 1 }).folder(1, "Bills", {}).folder(2, "Old", {}, { 9 });
    return b;
}

TEST(FolderTree, ExchangeBlocksRoundTripRecordForRecord)
{
    FolderTree tree;
    Block b = sample();
    ASSERT_TRUE(tree.load(b.block()));
    EXPECT_EQ(stored(tree), b.bytes);
    EXPECT_EQ(tree.parent(2), 3);
    EXPECT_EQ(tree.parent(0), -1);
    EXPECT_EQ(tree.parent(42), -1);
    EXPECT_EQ(tree.subfolder_count(0), 2);
    EXPECT_EQ(tree.entry_count(3), 2);
    EXPECT_EQ(tree.subfolder_count(42), 0);
    long sub = -1;
    EXPECT_TRUE(tree.subfolder(0, 1, sub));
    EXPECT_EQ(sub, 1);
    EXPECT_FALSE(tree.subfolder(0, 2, sub));
    EXPECT_FALSE(tree.subfolder(0, -1, sub));
    EXPECT_EQ(*tree.name(3), "Letters");
    EXPECT_EQ(tree.name(42), nullptr);
}

TEST(FolderTree, DamagedOrHostileBlocksAreRefusedWithNothingChanged)
{
    std::string long_name(128, 'x');
    struct Case {
        const char *what;
        Block block;
    };
    auto raw = [](std::vector<std::uint8_t> bytes) {
        Block b;
        b.bytes = std::move(bytes);
        return b;
    };
    // The last record ends with entry 9, so dropping one byte leaves that number with three of its
    // four bytes.
    Block cut = sample();
    cut.bytes.pop_back();
    Block trailing = sample();
    trailing.bytes.push_back(0);
    Block deep;
    // Ids 0 to 32 form a single chain of 33 folders, the last one 32 steps below the root. The
    // accepted chain at the end of this test stops at id 31, one step less.
    for (int i = 0; i <= 32; ++i)
        deep.folder(i, "d", i < 32 ? std::vector<std::int32_t> { i + 1 } : std::vector<std::int32_t> {});
    std::vector<Case> cases = {
        { "empty", raw({}) },
        { "cut short", cut },
        { "a byte too many", trailing },
        { "no root", Block().folder(1, "A", {}) },
        { "a folder twice", Block().folder(0, "All", { 1 }).folder(1, "A", {}).folder(1, "B", {}) },
        { "negative id", Block().folder(0, "All", { -1 }).folder(-1, "A", {}) },
        { "largest id", Block().folder(0, "All", { INT32_MAX }).folder(INT32_MAX, "A", {}) },
        { "missing subfolder", Block().folder(0, "All", { 5 }) },
        { "listed twice", Block().folder(0, "All", { 1, 1 }).folder(1, "A", {}) },
        { "in two lists", Block().folder(0, "All", { 1, 2 }).folder(1, "A", { 2 }).folder(2, "B", {}) },
        { "the root listed", Block().folder(0, "All", { 1 }).folder(1, "A", { 0 }) },
        { "not listed", Block().folder(0, "All", {}).folder(1, "A", {}) },
        { "a cycle apart", Block().folder(0, "All", {}).folder(1, "A", { 2 }).folder(2, "B", { 1 }) },
        { "33 levels deep", deep },
        { "name without its zero", raw({ 0, 0, 0, 0, 'A', 'l', 'l' }) },
        { "name of 128 characters", Block().folder(0, long_name, {}) },
        { "negative count", Block().number(0).number(0).number(-1).number(0) },
        { "count past the end", Block().number(0).number(0).number(0x10000000).number(0) },
        { "entry count past the end", Block().number(0).number(0).number(0).number(2).number(5) },
    };
    // Each case starts from a loaded sample, not an empty tree, so a load that clears or half
    // replaces the old content before refusing shows up in the byte comparison. check and load
    // must give the same verdict.
    for (const Case &c : cases) {
        FolderTree tree;
        ASSERT_TRUE(tree.load(sample().block()));
        TMEMBLOCK in = c.block.block();
        EXPECT_FALSE(FolderTree::check(reinterpret_cast<const std::uint8_t *>(in.PTR(0)), c.block.bytes.size())) << c.what;
        EXPECT_FALSE(tree.load(in)) << c.what;
        EXPECT_EQ(stored(tree), sample().bytes) << c.what << ": the tree changed";
    }
    // The limits themselves are taken: 31 levels and a name of 127.
    Block ok;
    // Both limits are met at once: 32 folders reach 31 steps below the root, and each name takes
    // 128 bytes with its closing zero.
    for (int i = 0; i <= 31; ++i)
        ok.folder(i, std::string(127, 'n'), i < 31 ? std::vector<std::int32_t> { i + 1 } : std::vector<std::int32_t> {});
    FolderTree tree;
    EXPECT_TRUE(tree.load(ok.block()));
}

TEST(FolderTree, NewFoldersComeFirstWithTheNextId)
{
    FolderTree tree;
    ASSERT_TRUE(tree.load(Block().folder(0, "All", {}).block()));
    EXPECT_EQ(tree.create(0, "B"), 1);
    EXPECT_EQ(tree.create(0, "a"), 2);
    EXPECT_EQ(tree.create(7, "nowhere"), -1);
    EXPECT_EQ(tree.create(0, std::string(128, 'x').c_str()), -1);
    // The two orders differ. New records go to the front of the block, giving 2, 1, 0, while the
    // parent lists its subfolders as 1, 2. The refused calls leave no record.
    EXPECT_EQ(stored(tree), Block().folder(2, "a", {}).folder(1, "B", {}).folder(0, "All", { 1, 2 }).bytes);
}

TEST(FolderTree, MovesAndRemovalsHappenWholeOrNotAtAll)
{
    struct Case {
        long id, target;
        bool ok;
    };
    const Case cases[] = {
        { 1, 1, false }, // onto itself
        { 0, 3, false }, // the root
        { 2, 3, false }, // to its own parent
        { 3, 2, false }, // into its own subtree
        { 3, 42, false }, // to a folder that has no record
        { 42, 1, false }, // a folder that has no record
        { 2, 1, true },
        { 2, 0, true },
    };
    // The tree is rebuilt for each case, as the expected results hold only for the sample's
    // layout.
    for (const Case &c : cases) {
        FolderTree tree;
        ASSERT_TRUE(tree.load(sample().block()));
        EXPECT_EQ(tree.move(c.id, c.target), c.ok) << c.id << " to " << c.target;
        if (!c.ok) {
            EXPECT_EQ(stored(tree), sample().bytes) << c.id << " to " << c.target;
        } else {
            EXPECT_EQ(tree.parent(c.id), c.target);
            long first = -1;
            // Moving 2 to the root turns its list from 3, 1 into 2, 3, 1. This is unlike create,
            // which lists a new folder after the earlier ones.
            EXPECT_TRUE(tree.subfolder(c.target, 0, first));
            EXPECT_EQ(first, c.id) << "a moved folder comes first";
            EXPECT_TRUE(FolderTree::check(stored(tree).data(), stored(tree).size()));
        }
    }
    FolderTree tree;
    ASSERT_TRUE(tree.load(sample().block()));
    EXPECT_FALSE(tree.remove(0));
    EXPECT_FALSE(tree.remove(42));
    EXPECT_EQ(stored(tree), sample().bytes);
    // Removing 3 takes its subfolder 2 along and also drops 3 from the root's list, which goes
    // from 3, 1 to just 1.
    EXPECT_TRUE(tree.remove(3));
    EXPECT_FALSE(tree.has(2)) << "the whole subtree goes";
    EXPECT_EQ(stored(tree), Block().folder(0, "All", { 1 }).folder(1, "Bills", {}).bytes);
}

TEST(FolderTree, EntriesAreFiledByPosition)
{
    FolderTree tree;
    ASSERT_TRUE(tree.load(sample().block()));
    // Folder 1 starts with no entries. Entry 20 is filed first, 21 at position 0 goes before it,
    // and 22 at position 99 lands last, giving 21, 20, 22.
    EXPECT_TRUE(tree.file(1, 20, -1));
    EXPECT_TRUE(tree.file(1, 21, 0));
    EXPECT_TRUE(tree.file(1, 22, 99)); // beyond the end: appended
    EXPECT_FALSE(tree.file(42, 23, 0));
    long e = -1;
    std::vector<long> order;
    // entry returns false past the last position, which ends the loop.
    for (long i = 0; tree.entry(1, i, e); ++i)
        order.push_back(e);
    EXPECT_EQ(order, (std::vector<long> { 21, 20, 22 }));
    EXPECT_TRUE(tree.holds(1, 20));
    EXPECT_TRUE(tree.unfile(1, 20));
    EXPECT_FALSE(tree.unfile(1, 20));
    // Entry 9 is filed in folder 2 alone, so the count there falls from 1 to 0.
    tree.unfile_everywhere(9);
    EXPECT_EQ(tree.entry_count(2), 0);
}

TEST(EntryTable, NamesAreUniqueIgnoringCaseAndIdsFollowTheHighest)
{
    EntryTable t;
    EXPECT_EQ(t.add("First Entry"), 0);
    EXPECT_EQ(t.add("Second"), 1);
    EXPECT_EQ(t.find("FIRST entry"), 0);
    EXPECT_EQ(t.find("Third"), -1);
    // A refused name uses up no id: the next accepted one still gets 2.
    EXPECT_EQ(t.add(std::string(256, 'x').c_str()), -1);
    EXPECT_EQ(t.add(std::string(255, 'x').c_str()), 2);
    EXPECT_TRUE(t.remove(2));
    EXPECT_EQ(t.add("Third"), 2) << "the highest id left is 1";
    EXPECT_TRUE(t.remove(0));
    // The new id is one above the highest in use, so the gap left by 0 is not filled: with 1 and 2
    // present the next is 3.
    EXPECT_EQ(t.add("Fourth"), 3);
    EXPECT_FALSE(t.remove(0));
    EXPECT_EQ(*t.name(1), "Second");
    EXPECT_EQ(t.name(0), nullptr);
}

} // namespace
