/*
 * Parses, checks and edits a folder tree and a separate table of entry names. A block goes through
 * parse() into plain records, and load() turns them into live folders only after the whole block
 * has passed. The folders own the subfolder and entry lists, while two maps, id to folder and id
 * to parent, are derived from those lists, so code that changes a list has to keep the maps in
 * step. The tree holds entries as bare numbers and never consults the name table; a caller joins
 * the two.
 */
#include "windows/folder_tree.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/core/byte_order.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace koz {

namespace {

// One record of an exchange block, as read.
struct Parsed {
    std::int32_t id;
    std::string name;
    std::vector<std::int32_t> subs;
    std::vector<std::int32_t> entries;
};

// Reads a count and that many 32-bit values, moving at past them. Needs at <= size on entry, or
// the unsigned size - at would wrap; every success leaves it so.
bool read_list(const std::uint8_t *data, std::size_t size, std::size_t &at, std::vector<std::int32_t> &out)
{
    if (size - at < 4)
        return false;
    std::int32_t count = le32_signed(data + at);
    at += 4;
    // A count must fit in what is left of the block; this also keeps a
    // hostile count from making us reserve gigabytes.
    if (count < 0 || static_cast<std::size_t>(count) > (size - at) / 4)
        return false;
    out.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i, at += 4)
        out[static_cast<std::size_t>(i)] = le32_signed(data + at);
    return true;
}

// Parses and checks a whole block; false for anything that is not a tree.
bool parse(const std::uint8_t *data, std::size_t size, std::vector<Parsed> &out)
{
    out.clear();
    std::unordered_map<std::int32_t, std::size_t> index;
    std::size_t at = 0;
    while (at < size) {
        Parsed r;
        if (size - at < 4)
            return false;
        r.id = le32_signed(data + at);
        at += 4;
        // Ids are not negative (-1 means "none" to the callers), and the
        // largest leaves room for the next id.
        if (r.id < 0 || r.id == INT32_MAX || index.count(r.id))
            return false;
        const auto *name = data + at;
        // The search stops at the end of the block or after 128 bytes, whichever comes first, so a
        // name of 127 characters plus its zero just passes. With no bytes left, room is 0 and the
        // record is refused.
        std::size_t room = std::min<std::size_t>(size - at, FolderTree::max_name + 1);
        const void *zero = std::memchr(name, 0, room);
        if (!zero)
            return false;
        std::size_t n = static_cast<const std::uint8_t *>(zero) - name;
        r.name.assign(reinterpret_cast<const char *>(name), n);
        at += n + 1;
        // Subfolders come before entries, the order in which store() writes them.
        if (!read_list(data, size, at, r.subs) || !read_list(data, size, at, r.entries))
            return false;
        if (out.size() >= static_cast<std::size_t>(FolderTree::max_folders))
            return false;
        index[r.id] = out.size();
        out.push_back(std::move(r));
    }
    // An empty block skips the loop above and is refused here.
    if (!index.count(0))
        return false;
    // Every listed folder exists and is listed once; the root nowhere.
    std::unordered_set<std::int32_t> listed;
    for (const Parsed &r : out)
        for (std::int32_t sub : r.subs)
            if (sub == 0 || !index.count(sub) || !listed.insert(sub).second)
                return false;
    // Listed ids are distinct, existing and never 0, so equal counts mean that each folder but the
    // root is listed.
    if (listed.size() + 1 != out.size())
        return false;
    // And every folder is reached from the root, not too deep: together
    // with the above, the records form one tree.
    std::vector<std::pair<std::int32_t, long>> todo { { 0, 0 } };
    std::size_t reached = 0;
    while (!todo.empty()) {
        auto [id, depth] = todo.back();
        todo.pop_back();
        ++reached;
        if (depth > FolderTree::max_depth)
            return false;
        for (std::int32_t sub : out[index[id]].subs)
            todo.push_back({ sub, depth + 1 });
    }
    // Catches rings cut off from the root. With records 0, 5 and 6, where 5 lists 6 and 6 lists 5,
    // the count above passes (2 + 1 = 3), but the walk reaches only 1 folder.
    return reached == out.size();
}

void append_le32(TMEMBLOCK &out, std::int32_t value)
{
    std::uint8_t bytes[4];
    store_le32(bytes, static_cast<std::uint32_t>(value));
    out.APPEND(bytes, 4);
}

// A null name does not fit, so create(), rename() and add() refuse it; an empty name fits.
bool name_fits(const char *text, long max) { return text && std::strlen(text) <= static_cast<std::size_t>(max); }

} // namespace

bool FolderTree::check(const std::uint8_t *data, std::size_t size)
{
    std::vector<Parsed> records;
    return parse(data, size, records);
}

bool FolderTree::load(const TMEMBLOCK &block)
{
    std::vector<Parsed> records;
    const auto *data = reinterpret_cast<const std::uint8_t *>(block.PTR(0));
    // Parsing goes into a local list, so a refused block leaves the present tree as it was.
    if (!parse(data, static_cast<std::size_t>(block.GETMEMLENGTH()), records))
        return false;
    m_records.clear();
    for (Parsed &r : records)
        m_records.push_back(std::make_unique<Folder>(Folder { r.id, std::move(r.name), std::move(r.subs), std::move(r.entries) }));
    // The maps still point at the folders just destroyed, so they must be rebuilt before any
    // lookup.
    reindex();
    return true;
}

void FolderTree::store(TMEMBLOCK &out) const
{
    out.SETMEMLENGTH(0);
    for (const auto &f : m_records) {
        append_le32(out, f->id);
        // The + 1 writes the closing zero that parse() looks for. A folder named Letters with both
        // lists empty takes 4 + 8 + 4 + 4 = 20 bytes.
        out.APPEND(f->name.c_str(), static_cast<long>(f->name.size()) + 1);
        append_le32(out, static_cast<std::int32_t>(f->subs.size()));
        for (std::int32_t sub : f->subs)
            append_le32(out, sub);
        append_le32(out, static_cast<std::int32_t>(f->entries.size()));
        for (std::int32_t e : f->entries)
            append_le32(out, e);
    }
}

void FolderTree::reindex()
{
    m_by_id.clear();
    m_parent.clear();
    // The map keeps plain pointers. They stay good when m_records grows or shifts, because each
    // folder is its own heap object and only the owning pointers move.
    for (const auto &f : m_records)
        m_by_id.emplace(f->id, f.get());
    for (const auto &f : m_records)
        for (std::int32_t sub : f->subs)
            m_parent.emplace(sub, f->id);
}

FolderTree::Folder *FolderTree::find(long id) const
{
    // Where long has 64 bits, the cast below would cut a large id down to some other folder's;
    // 2^32 would become 0, the root.
    if (id < INT32_MIN || id > INT32_MAX)
        return nullptr;
    auto it = m_by_id.find(static_cast<std::int32_t>(id));
    return it == m_by_id.end() ? nullptr : it->second;
}

long FolderTree::parent(long id) const
{
    // The root is in no subfolder list, so it has no entry in m_parent and gives -1, as an unknown
    // id does.
    if (id < INT32_MIN || id > INT32_MAX)
        return -1;
    auto it = m_parent.find(static_cast<std::int32_t>(id));
    return it == m_parent.end() ? -1 : it->second;
}

long FolderTree::subfolder_count(long id) const
{
    const Folder *f = find(id);
    return f ? static_cast<long>(f->subs.size()) : 0;
}

long FolderTree::entry_count(long id) const
{
    const Folder *f = find(id);
    return f ? static_cast<long>(f->entries.size()) : 0;
}

bool FolderTree::subfolder(long id, long index, long &sub) const
{
    const Folder *f = find(id);
    if (!f || index < 0 || index >= static_cast<long>(f->subs.size()))
        return false;
    sub = f->subs[static_cast<std::size_t>(index)];
    return true;
}

bool FolderTree::entry(long id, long index, long &entry_id) const
{
    const Folder *f = find(id);
    if (!f || index < 0 || index >= static_cast<long>(f->entries.size()))
        return false;
    entry_id = f->entries[static_cast<std::size_t>(index)];
    return true;
}

const std::string *FolderTree::name(long id) const
{
    const Folder *f = find(id);
    return f ? &f->name : nullptr;
}

// Climbs from id through parent(). A folder counts as within itself, and the -1 above the root
// ends the loop.
bool FolderTree::is_within(long id, long ancestor) const
{
    // The tree has no cycles, so the walk ends at the root; the step count
    // bounds it all the same.
    for (std::size_t steps = 0; id >= 0 && steps <= m_records.size(); ++steps) {
        if (id == ancestor)
            return true;
        id = parent(id);
    }
    return false;
}

// Depth is not measured here, so keeping to max_depth is up to the caller; parse() refuses a
// stored tree that goes deeper.
long FolderTree::create(long parent_id, const char *folder_name)
{
    Folder *p = find(parent_id);
    if (!p || !name_fits(folder_name, max_name) || m_records.size() >= static_cast<std::size_t>(max_folders))
        return -1;
    // One above the highest id in use, and at least 1 since 0 is the root: ids 0, 5 and 17 give
    // 18. The 64-bit type keeps the sum from overflowing.
    std::int64_t next = 1;
    for (const auto &f : m_records)
        next = std::max<std::int64_t>(next, std::int64_t { f->id } + 1);
    if (next >= INT32_MAX)
        return -1;
    auto id = static_cast<std::int32_t>(next);
    p->subs.push_back(id);
    // p stays valid across this insertion, since only the owning pointers shift.
    m_records.insert(m_records.begin(), std::make_unique<Folder>(Folder { id, folder_name, {}, {} }));
    m_by_id[id] = m_records.front().get();
    m_parent[id] = p->id;
    return id;
}

bool FolderTree::rename(long id, const char *folder_name)
{
    Folder *f = find(id);
    if (!f || !name_fits(folder_name, max_name))
        return false;
    f->name = folder_name;
    return true;
}

// Only the link goes: the record and its own subfolders stay, and parent(id) is -1 from then on.
// The root has no parent, so it gives false.
bool FolderTree::unlink(long id)
{
    Folder *p = find(parent(id));
    if (!p)
        return false;
    auto it = std::find(p->subs.begin(), p->subs.end(), static_cast<std::int32_t>(id));
    if (it != p->subs.end())
        p->subs.erase(it);
    m_parent.erase(static_cast<std::int32_t>(id));
    return true;
}

std::vector<std::int32_t> FolderTree::erase_record(long id)
{
    std::vector<std::int32_t> subs;
    Folder *f = find(id);
    if (!f || id == 0)
        return subs;
    // Copied first, because the next line destroys the folder that owns the list.
    subs = f->subs;
    std::erase_if(m_records, [&](const std::unique_ptr<Folder> &r) { return r.get() == f; });
    m_by_id.erase(static_cast<std::int32_t>(id));
    m_parent.erase(static_cast<std::int32_t>(id));
    for (std::int32_t sub : subs)
        m_parent.erase(sub);
    return subs;
}

bool FolderTree::remove(long id)
{
    if (id == 0 || !find(id))
        return false;
    // Has to come before erase_record(), which drops the m_parent entry that unlink() needs to
    // find the list holding id.
    unlink(id);
    // A work list instead of recursion. Removing 5 with subfolders 6 and 7 erases 5, then 7 with
    // all below it, then 6.
    std::vector<std::int32_t> todo { static_cast<std::int32_t>(id) };
    while (!todo.empty()) {
        std::int32_t at = todo.back();
        todo.pop_back();
        std::vector<std::int32_t> subs = erase_record(at);
        todo.insert(todo.end(), subs.begin(), subs.end());
    }
    return true;
}

bool FolderTree::move(long id, long target)
{
    Folder *f = find(id);
    Folder *t = find(target);
    // A target inside the moved folder would close a ring cut off from the root. A folder already
    // directly under the target is refused too, so its place in the list does not change.
    if (!f || !t || id == 0 || id == target || parent(id) == target || is_within(target, id))
        return false;
    Folder *old = find(parent(id));
    if (old) {
        auto it = std::find(old->subs.begin(), old->subs.end(), static_cast<std::int32_t>(id));
        if (it != old->subs.end())
            old->subs.erase(it);
    }
    t->subs.insert(t->subs.begin(), static_cast<std::int32_t>(id));
    // One parent link is enough: everything below the folder hangs on its own lists and moves
    // along.
    m_parent[static_cast<std::int32_t>(id)] = t->id;
    return true;
}

// Changes only the order within one list, so neither map needs an update. An index out of range
// does nothing.
void FolderTree::swap_subfolders(long id, long i, long j)
{
    Folder *f = find(id);
    if (!f || i < 0 || j < 0 || i >= static_cast<long>(f->subs.size()) || j >= static_cast<long>(f->subs.size()))
        return;
    std::swap(f->subs[static_cast<std::size_t>(i)], f->subs[static_cast<std::size_t>(j)]);
}

void FolderTree::unfile_everywhere(long entry_id)
{
    for (const auto &f : m_records) {
        auto it = std::find(f->entries.begin(), f->entries.end(), static_cast<std::int32_t>(entry_id));
        if (it != f->entries.end())
            f->entries.erase(it);
    }
}

// Adds without looking at other folders; a move needs unfile_everywhere() or unfile() as well.
bool FolderTree::file(long folder, long entry_id, long position)
{
    Folder *f = find(folder);
    if (!f)
        return false;
    // With three entries, position 1 puts the new one between the first and second; -1, 3 or more
    // puts it at the end.
    auto at = position >= 0 && position < static_cast<long>(f->entries.size()) ? f->entries.begin() + position : f->entries.end();
    f->entries.insert(at, static_cast<std::int32_t>(entry_id));
    return true;
}

bool FolderTree::unfile(long folder, long entry_id)
{
    Folder *f = find(folder);
    if (!f)
        return false;
    auto it = std::find(f->entries.begin(), f->entries.end(), static_cast<std::int32_t>(entry_id));
    if (it == f->entries.end())
        return false;
    f->entries.erase(it);
    return true;
}

bool FolderTree::holds(long folder, long entry_id) const
{
    const Folder *f = find(folder);
    return f && std::find(f->entries.begin(), f->entries.end(), static_cast<std::int32_t>(entry_id)) != f->entries.end();
}

// Entries.

std::string EntryTable::folded(const char *text)
{
    // Null is treated as the empty name.
    std::string out(text ? text : "");
    for (char &c : out)
        c = ascii_to_lower(c);
    return out;
}

long EntryTable::find(const char *entry_name) const
{
    auto it = m_ids.find(folded(entry_name));
    return it == m_ids.end() ? -1 : it->second;
}

// Does not look for the name first. The caller does that with find(), as a second add would point
// the folded name at the new id.
long EntryTable::add(const char *entry_name)
{
    if (!name_fits(entry_name, max_name) || m_highest + 1 >= INT32_MAX)
        return -1;
    auto id = static_cast<std::int32_t>(m_highest + 1);
    m_highest = id;
    m_names[id] = entry_name;
    m_ids[folded(entry_name)] = id;
    return id;
}

// Folders may still list the id, and a later add() can hand it out again, so the entry should be
// unfiled as well.
bool EntryTable::remove(long id)
{
    auto it = m_names.find(static_cast<std::int32_t>(id));
    if (it == m_names.end())
        return false;
    // Must come before the next line, which destroys the name read here.
    m_ids.erase(folded(it->second.c_str()));
    m_names.erase(it);
    // The scan is needed only when the top id goes. Removing 5 from 0, 2 and 5 leaves 2 as the
    // highest, so the next entry gets 3; an emptied table starts at 0 again.
    if (id == m_highest) {
        m_highest = -1;
        for (const auto &[other, text] : m_names)
            m_highest = std::max<std::int64_t>(m_highest, other);
    }
    return true;
}

const std::string *EntryTable::name(long id) const
{
    if (id < INT32_MIN || id > INT32_MAX)
        return nullptr;
    auto it = m_names.find(static_cast<std::int32_t>(id));
    return it == m_names.end() ? nullptr : &it->second;
}

void EntryTable::clear()
{
    m_names.clear();
    m_ids.clear();
    m_highest = -1;
}

} // namespace koz
