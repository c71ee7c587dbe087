// The data behind a folder list: the tree of folders (kept as records in
// the order of the folder exchange block, docs/formats/folder-exchange.md)
// and the table of named entries filed in them.
//
// The tree always keeps its invariants: the root folder 0 exists; every
// other folder stands in exactly one subfolder list and is reached from
// the root; ids are unique. Every change here either happens whole or
// does not happen at all.
//
// Choices made here, for blocks that come from outside:
// * A block is refused, and nothing changes, unless it parses record by
//   record to its very end (a name ends with its zero within 128 bytes;
//   counts are not negative and their lists lie inside the block), holds
//   the root, has unique folder ids from 0 to 2^31 - 2, lists every other
//   folder exactly once, reaches every folder from the root, nests at most
//   31 levels below it and holds at most 32,767 folders (one list line
//   each). Entry ids in the entry lists may be any number.
// * Folder names longer than 127 characters and entry names longer than
//   255 are refused.
#pragma once

#include <kozsys1.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace koz {

class FolderTree {
public:
    static constexpr long max_name = 127;
    static constexpr long max_depth = 31;
    static constexpr long max_folders = 32767;

    FolderTree() = default;
    FolderTree(const FolderTree &) = delete;
    FolderTree &operator=(const FolderTree &) = delete;

    // Whether a block is a folder table that load() takes.
    static bool check(const std::uint8_t *data, std::size_t size);
    // Replaces the tree with the block's; false, with nothing changed, for
    // a block that check() refuses.
    bool load(const TMEMBLOCK &block);
    // The tree as an exchange block, record for record.
    void store(TMEMBLOCK &out) const;

    bool has(long id) const { return find(id) != nullptr; }
    std::size_t size() const { return m_records.size(); }
    // The folder whose subfolder list holds id; -1 when there is none.
    long parent(long id) const;
    long subfolder_count(long id) const;
    long entry_count(long id) const;
    bool subfolder(long id, long index, long &sub) const;
    bool entry(long id, long index, long &entry_id) const;
    const std::string *name(long id) const;
    // Whether ancestor is id or lies on the way from id up to the root.
    bool is_within(long id, long ancestor) const;

    // Makes a folder (first among the records, last in its parent's list);
    // its id, or -1 when the parent has no record or the name is too long.
    long create(long parent_id, const char *folder_name);
    bool rename(long id, const char *folder_name);
    // Removes a folder and everything below it (not the root).
    bool remove(long id);
    // The two halves of a removal, for callers that remove the subfolders
    // one by one: takes a folder out of its parent's list, and drops a
    // folder's own record (not the root), giving back its subfolders,
    // which are then in no list until they are removed in turn.
    bool unlink(long id);
    std::vector<std::int32_t> erase_record(long id);
    // Moves a folder to the front of another's subfolder list; false, with
    // nothing changed, when either has no record, for the root, or when the
    // target lies within the folder.
    bool move(long id, long target);
    void swap_subfolders(long id, long i, long j);

    // Entries filed in folders, by entry id.
    void unfile_everywhere(long entry_id);
    bool file(long folder, long entry_id, long position);
    bool unfile(long folder, long entry_id);
    bool holds(long folder, long entry_id) const;

private:
    struct Folder {
        std::int32_t id;
        std::string name;
        std::vector<std::int32_t> subs;
        std::vector<std::int32_t> entries;
    };
    Folder *find(long id) const;
    void reindex();

    std::vector<std::unique_ptr<Folder>> m_records; // in the block's order
    std::unordered_map<std::int32_t, Folder *> m_by_id;
    std::unordered_map<std::int32_t, std::int32_t> m_parent;
};

// The named entries: unique names (ASCII letter case ignored), ids from 0.
class EntryTable {
public:
    static constexpr long max_name = 255;

    // The id of the entry of that name; -1 when there is none.
    long find(const char *entry_name) const;
    // Adds an entry with the highest id + 1 (0 in an empty table); -1 for a
    // name that is too long.
    long add(const char *entry_name);
    bool remove(long id);
    const std::string *name(long id) const;
    void clear();
    std::size_t size() const { return m_names.size(); }

private:
    static std::string folded(const char *text);
    std::unordered_map<std::int32_t, std::string> m_names;
    std::unordered_map<std::string, std::int32_t> m_ids; // by folded name
    std::int64_t m_highest { -1 };
};

} // namespace koz
