// TRESOURCEFILE: the operations that change the container. Each one keeps
// the scan chain of the slots intact at every moment and the old content of
// the resource it changes until the new content is complete (see the
// header's notes on the order of writes).
#include "resource/resource_file.h"

#include <algorithm>
#include <cstring>

namespace {

// A record that no reader accepts (its capacity passes every file's end and
// its text flag is out of range), written where a new slot begins until the
// slot's data is complete: a scan that meets it stops there.
koz::ResourceRecord placeholder_record()
{
    koz::ResourceRecord r;
    r.used = -1;
    r.capacity = 0xFFFFFFFF;
    r.text_flag = 0xFF;
    return r;
}

koz::ResourceRecord free_record(std::uint32_t capacity)
{
    koz::ResourceRecord r;
    r.used = koz::resource_free;
    r.capacity = capacity;
    return r;
}

} // namespace

bool TRESOURCEFILE::type_in_use(std::uint64_t folded_type, std::int64_t except_entry) const
{
    if (m_quick_map_built) {
        const auto found = m_type_use.find(folded_type);
        long uses = found == m_type_use.end() ? 0 : found->second;
        if (except_entry >= 0) {
            const koz::ResourceRecord &r = m_map[static_cast<std::size_t>(except_entry)].record;
            if (!r.is_free() && r.type.folded() == folded_type)
                --uses;
        }
        return uses > 0;
    }
    for (std::size_t i = 0; i < m_map.size(); ++i)
        if (static_cast<std::int64_t>(i) != except_entry && !m_map[i].record.is_free() && m_map[i].record.type.folded() == folded_type)
            return true;
    return false;
}

std::int64_t TRESOURCEFILE::best_free_slot(std::uint64_t need, bool count_text_area) const
{
    if (m_quick_map_built && m_free_slots == 0)
        return -1;
    std::int64_t best = -1;
    std::uint64_t best_room = 0;
    for (std::size_t i = 0; i < m_map.size(); ++i) {
        const koz::ResourceRecord &r = m_map[i].record;
        if (!r.is_free())
            continue;
        const std::uint64_t room = r.capacity + (count_text_area ? koz::resource_text_size * r.text_flag : 0);
        if (room >= need && (best < 0 || room < best_room)) {
            best = static_cast<std::int64_t>(i);
            best_room = room;
        }
    }
    return best;
}

void TRESOURCEFILE::mark_changing()
{
    if (!writable())
        return;
    // The header on disk loses its map offset, so that readers scan, and
    // claims more slots than there can be, so that the scan follows the
    // chain to its end and finds slots that this change appends before the
    // header counts them. The update at the end writes the true header.
    TRESOURCEFILEHEADER changing = m_header;
    changing.map_offset = 0;
    changing.number_of_slots = 0x7FFFFFFF;
    if (m_updating)
        m_header.map_offset = 0;
    std::uint8_t bytes[koz::resource_header_size];
    koz::encode_header(changing, bytes);
    write_at(0, bytes, sizeof bytes);
    m_slots_on_disk = changing.number_of_slots;
    remember_signature();
}

// Writes size bytes into the slot at offset. A slot much too large for them
// (more than twice the room to grow beyond them and a record) is split first:
// the free remainder's record is written and handed back in remainder, and
// the slot keeps the data and the room to grow. The text area is cleared.
bool TRESOURCEFILE::write_into_slot(std::uint32_t offset, koz::ResourceRecord &record, const std::uint8_t *bytes, std::uint32_t size,
    std::optional<koz::MapEntry> &remainder)
{
    const auto room = static_cast<std::uint32_t>(m_room_to_grow);
    if (2ULL * room + size + 32 < record.capacity) {
        koz::MapEntry rest;
        rest.record = free_record(record.capacity - room - size - 32);
        rest.offset = offset + record.data_start() + room + size;
        if (!write_record_at(rest.offset, rest.record))
            return false;
        record.capacity = room + size;
        remainder = rest;
    }
    if (record.text_flag && !write_zeros(offset + koz::resource_record_size, koz::resource_text_size))
        return false;
    return write_at(offset + record.data_start(), bytes, size);
}

// Writes the resource into a new place: the free slot given (split when much
// too large) or a new slot at the end of data. The data goes first and the
// record that makes it visible last.
bool TRESOURCEFILE::store_into_new_slot(const std::uint8_t *bytes, std::uint32_t size, const koz::TypeName &type, std::int32_t id,
    std::uint16_t method, std::int64_t free_entry, std::size_t &entry)
{
    const std::int32_t time = now();
    const auto room = static_cast<std::uint32_t>(m_room_to_grow);
    if (free_entry >= 0) {
        const auto f = static_cast<std::size_t>(free_entry);
        koz::ResourceRecord record = m_map[f].record;
        const std::uint32_t offset = m_map[f].offset;
        std::optional<koz::MapEntry> remainder;
        if (!write_into_slot(offset, record, bytes, size, remainder))
            return false;
        record.type = type;
        record.id = id;
        record.used = static_cast<std::int32_t>(size);
        record.compression = method;
        record.time = time;
        if (!commit_record_at(offset, record))
            return false;
        if (!m_map[f].text.empty())
            note_reshaped(f);
        m_map[f].record = record;
        m_map[f].text.clear();
        entry = f;
        // The free slot taken (and the free remainder, if any) in the quick
        // map; entries are found there by offset, which an insertion leaves.
        if (remainder) {
            m_map.insert(m_map.begin() + static_cast<long>(f) + 1, *remainder);
            ++m_header.number_of_slots;
            note_reshaped(f + 1);
        } else if (m_quick_map_built) {
            --m_free_slots;
        }
        append_to_quick_map(f);
        return true;
    }
    const std::uint64_t offset = end_of_data();
    koz::ResourceRecord record;
    record.capacity = room + size;
    record.type = type;
    record.id = id;
    record.used = static_cast<std::int32_t>(size);
    record.compression = method;
    record.time = time;
    if (offset + record.slot_length() > 0x7FFFFFFF)
        return false;
    // A slot behind those the header in the file counts is read by no one
    // (a scan reads only as many records as the header counts) until the
    // header that counts it is written: the record and the data go in one
    // write. Otherwise the placeholder and the data in one write, then the
    // record in one: cut anywhere, it still ends in the placeholder's
    // invalid text flag.
    const bool counted_later = static_cast<std::int64_t>(m_map.size()) >= m_slots_on_disk;
    m_slot_buffer.resize(koz::resource_record_size + size);
    koz::encode_record(counted_later ? record : placeholder_record(), m_slot_buffer.data());
    if (size > 0)
        std::memcpy(m_slot_buffer.data() + koz::resource_record_size, bytes, size);
    if (!write_at(offset, m_slot_buffer.data(), m_slot_buffer.size()) || !write_zeros(offset + m_slot_buffer.size(), room))
        return false;
    if (counted_later)
        m_touched.push_back(static_cast<std::uint32_t>(offset));
    else if (!write_record_at(offset, record))
        return false;
    m_map.push_back({ record, static_cast<std::uint32_t>(offset), {} });
    ++m_header.number_of_slots;
    entry = m_map.size() - 1;
    note_reshaped(entry);
    append_to_quick_map(entry);
    return true;
}

// Replaces a resource in its own slot. A complete copy of the new content is
// written behind the end of data first, where a scan finds it after the old
// slot (and so in its place) should the program stop half-way; the bytes
// that were there, and the file's length, are put back afterwards.
bool TRESOURCEFILE::replace_in_place(std::size_t e, const std::uint8_t *bytes, std::uint32_t size, std::uint16_t method)
{
    const std::int32_t time = now();
    koz::ResourceRecord record = m_map[e].record;
    const std::uint32_t offset = m_map[e].offset;
    record.used = static_cast<std::int32_t>(size);
    record.compression = method;
    record.time = time;

    const std::uint64_t end = end_of_data();
    const std::uint64_t old_length = file_length();
    koz::ResourceRecord copy = record;
    copy.capacity = size;
    copy.text_flag = 0;
    std::fill(std::begin(copy.reserved), std::end(copy.reserved), 0);
    const std::uint64_t copy_length = copy.slot_length();
    // The copy goes over what lies behind the end of data (the stored map
    // among it), which is put back afterwards.
    const bool map_on_disk = m_stored_on_disk;
    std::vector<std::uint8_t> saved(static_cast<std::size_t>(old_length > end ? std::min(old_length - end, copy_length) : 0));
    if (!read_at(end, saved.data(), saved.size()))
        return false;
    if (!write_record_at(end, placeholder_record()) || !write_at(end + koz::resource_record_size, bytes, size)
        || !write_record_at(end, copy))
        return false;

    std::optional<koz::MapEntry> remainder;
    if (!write_into_slot(offset, record, bytes, size, remainder) || !write_record_at(offset, record))
        return false;
    if (!m_map[e].text.empty())
        note_reshaped(e);
    m_map[e].record = record;
    m_map[e].text.clear();
    if (remainder) {
        m_map.insert(m_map.begin() + static_cast<long>(e) + 1, *remainder);
        ++m_header.number_of_slots;
        note_reshaped(e + 1);
        drop_quick_map();
    }
    if (!write_at(end, saved.data(), saved.size()))
        return false;
    if (file_length() != old_length && !set_file_length(old_length))
        return false;
    m_stored_on_disk = map_on_disk;
    return true;
}

TBOOLEAN TRESOURCEFILE::ADDRESOURCEBLOCK(TMEMBLOCK &data, const char *type, long id, TCOMPRESSIONTYPE method)
{
    const koz::TypeName name = koz::TypeName::from(type);
    if (!name.letters_only())
        return 0;
    Access access(*this, Need::writable);
    if (!access.ready())
        return 0;
    const long existing = access.find(type, id);
    const std::uint64_t length_before = file_length();

    TMEMBLOCK copy;
    const TMEMBLOCK *stored = &data;
    std::uint16_t how = method;
    if (m_pending_compression != 0) {
        how = m_pending_compression;
        m_pending_compression = 0;
    } else if (how != 0) {
        copy.DUPLICATE(data);
        if (copy.GETMEMLENGTH() == data.GETMEMLENGTH() && m_compression.COMPRESSMEMBLOCK(copy, method))
            stored = &copy;
        else
            how = 0;
    }
    const auto size = static_cast<std::uint32_t>(stored->GETMEMLENGTH());
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(stored->PTR(0));
    const bool new_type = !type_in_use(name.folded(), -1);
    const bool in_place = existing >= 0 && m_map[static_cast<std::size_t>(existing)].record.capacity >= size;
    const std::int64_t free_entry = in_place ? -1 : best_free_slot(size, false);
    // With updating off the header on disk already tells readers to scan;
    // it needs the changing form only when a change may leave a slot behind
    // the header's count that holds the one copy of a resource: a
    // replacement (its copy behind the end of data, or the old slot freed
    // after the new one is written), or a free slot taken, whose split puts
    // one more slot into the chain in front of the last ones.
    if (m_updating || existing >= 0 || free_entry >= 0)
        mark_changing();

    bool ok = false;
    if (in_place) {
        ok = replace_in_place(static_cast<std::size_t>(existing), bytes, size, how);
    } else {
        std::size_t entry = 0;
        // The old slot is freed only once the new one is complete; a split
        // in front of it moves it one place on in the map.
        const std::uint32_t old_offset = existing >= 0 ? m_map[static_cast<std::size_t>(existing)].offset : 0;
        ok = store_into_new_slot(bytes, size, name, static_cast<std::int32_t>(id), how, free_entry, entry);
        if (ok && existing >= 0) {
            for (std::size_t i = 0; i < m_map.size(); ++i) {
                if (m_map[i].offset == old_offset && i != entry) {
                    m_map[i].record.used = koz::resource_free;
                    ok = write_record(i);
                    break;
                }
            }
            drop_quick_map();
        }
    }
    if (ok && new_type)
        ++m_header.number_of_types;
    UPDATEHEADERANDRESOURCEMAP(1);
    if (!ok)
        give_back_space(length_before);
    return ok ? 1 : 0;
}

TBOOLEAN TRESOURCEFILE::SETRESOURCEBLOCK(TMEMBLOCK &data, const char *type, long id)
{
    return ADDRESOURCEBLOCK(data, type, id, GETRESOURCECOMPRESSION(type, id));
}

TBOOLEAN TRESOURCEFILE::REMOVERESOURCEBLOCK(const char *type, long id)
{
    Access access(*this, Need::writable);
    const long e = access.find(type, id);
    if (e < 0)
        return 0;
    mark_changing();
    const auto entry = static_cast<std::size_t>(e);
    forget_in_quick_map(entry);
    m_map[entry].record.used = koz::resource_free;
    write_record(entry);
    if (!type_in_use(koz::TypeName::from(type).folded(), -1))
        --m_header.number_of_types;
    UPDATEHEADERANDRESOURCEMAP(1);
    return 1;
}

TBOOLEAN TRESOURCEFILE::REIDENTIFYRESOURCE(const char *type, long id, const char *new_type, long new_id)
{
    const koz::TypeName name = koz::TypeName::from(new_type);
    if (!name.letters_only())
        return 0;
    Access access(*this, Need::writable);
    if (!access.ready() || access.find(new_type, new_id) >= 0)
        return 0;
    const long e = access.find(type, id);
    if (e < 0)
        return 0;
    const auto entry = static_cast<std::size_t>(e);
    const std::uint64_t old_folded = koz::TypeName::from(type).folded();
    const bool differ = old_folded != name.folded();
    const bool old_left_empty = differ && !type_in_use(old_folded, static_cast<std::int64_t>(entry));
    const bool new_is_new = differ && !type_in_use(name.folded(), -1);
    mark_changing();
    m_map[entry].record.type = name;
    m_map[entry].record.id = static_cast<std::int32_t>(new_id);
    m_map[entry].record.time = now();
    write_record(entry);
    if (old_left_empty)
        --m_header.number_of_types;
    if (new_is_new)
        ++m_header.number_of_types;
    drop_quick_map();
    UPDATEHEADERANDRESOURCEMAP(1);
    return 1;
}

TBOOLEAN TRESOURCEFILE::SETRESOURCEINFO(const char *type, long index, long new_id)
{
    Access access(*this, Need::writable);
    if (!access.ready() || index < 1)
        return 0;
    const std::uint64_t folded = koz::TypeName::from(type).folded();
    long seen = 0;
    for (std::size_t i = 0; i < m_map.size(); ++i) {
        koz::ResourceRecord &r = m_map[i].record;
        if (r.is_free() || r.type.folded() != folded || ++seen != index)
            continue;
        // Two resources under one type and id could not be told apart (a
        // removal would bring the other back): an id in use by another
        // resource of the type is refused.
        if (r.id != new_id && access.find(type, new_id) >= 0)
            return 0;
        mark_changing();
        r.id = static_cast<std::int32_t>(new_id);
        write_record(i);
        drop_quick_map();
        UPDATEHEADERANDRESOURCEMAP(1);
        return 1;
    }
    return 0;
}

long TRESOURCEFILE::WRITETORESOURCE(TMEMBLOCK &in, const char *type, long id, long offset)
{
    Access access(*this, Need::writable);
    const long e = access.find(type, id);
    if (e < 0)
        return 0;
    const auto entry = static_cast<std::size_t>(e);
    const koz::ResourceRecord &r = m_map[entry].record;
    if (r.compression != 0)
        return 0;
    if (offset < 0)
        offset = 0;
    if (offset >= r.used)
        return 0;
    const long n = std::min<long>(in.GETMEMLENGTH(), r.used - offset);
    if (n == 0)
        return 0;
    mark_changing();
    const bool ok
        = write_at(m_map[entry].offset + r.data_start() + static_cast<std::uint64_t>(offset), in.PTR(0), static_cast<std::uint64_t>(n));
    UPDATEHEADERANDRESOURCEMAP(1);
    return ok ? n : 0;
}

TBOOLEAN TRESOURCEFILE::SETRESOURCESIZE(long size, const char *type, long id)
{
    if (size < 0)
        size = 0;
    Access access(*this, Need::writable);
    const long e = access.find(type, id);
    if (e < 0 || m_map[static_cast<std::size_t>(e)].record.compression != 0 || size > 0x7FFFFFFF - 4096)
        return 0;
    mark_changing();
    const std::uint64_t length_before = file_length();
    auto entry = static_cast<std::size_t>(e);
    const auto new_size = static_cast<std::uint32_t>(size);
    koz::MapEntry old = m_map[entry];
    bool ok = true;
    if (new_size <= old.record.capacity) {
        m_map[entry].record.used = static_cast<std::int32_t>(new_size);
        ok = write_record(entry);
    } else {
        // The resource moves. Its new slot is complete (text area, data and
        // the zeros behind them, then the record) before the old one is
        // freed.
        const std::uint64_t need = new_size + koz::resource_text_size * old.record.text_flag;
        const std::int64_t f = best_free_slot(need, true);
        koz::ResourceRecord record;
        std::uint32_t offset = 0;
        if (f >= 0) {
            const koz::ResourceRecord &slot = m_map[static_cast<std::size_t>(f)].record;
            record = slot;
            // The slot keeps its true extent when the text flags differ.
            record.capacity = static_cast<std::uint32_t>(
                slot.capacity + koz::resource_text_size * slot.text_flag - koz::resource_text_size * old.record.text_flag);
            offset = m_map[static_cast<std::size_t>(f)].offset;
        } else {
            record.capacity = new_size;
            offset = static_cast<std::uint32_t>(end_of_data());
            ok = write_record_at(offset, placeholder_record());
        }
        record.type = old.record.type;
        record.id = old.record.id;
        record.used = static_cast<std::int32_t>(new_size);
        record.compression = 0;
        record.time = now();
        record.text_flag = old.record.text_flag;
        const std::uint64_t carried = koz::resource_text_size * old.record.text_flag + static_cast<std::uint32_t>(old.record.used);
        ok = ok && copy_within(old.offset + koz::resource_record_size, offset + koz::resource_record_size, carried)
            && write_zeros(offset + koz::resource_record_size + carried, new_size - static_cast<std::uint32_t>(old.record.used))
            && commit_record_at(offset, record);
        if (ok) {
            if (f >= 0) {
                if (m_map[static_cast<std::size_t>(f)].text != old.text)
                    note_reshaped(static_cast<std::size_t>(f));
                m_map[static_cast<std::size_t>(f)].record = record;
                m_map[static_cast<std::size_t>(f)].text = old.text;
            } else {
                m_map.push_back({ record, offset, old.text });
                ++m_header.number_of_slots;
                note_reshaped(m_map.size() - 1);
            }
            m_map[entry].record.used = koz::resource_free;
            ok = write_record(entry);
        }
        drop_quick_map();
    }
    UPDATEHEADERANDRESOURCEMAP(1);
    if (!ok)
        give_back_space(length_before);
    return ok ? 1 : 0;
}

TBOOLEAN TRESOURCEFILE::RESOURCECOMPRESSION(const char *type, long id, TCOMPRESSIONTYPE method)
{
    Access access(*this, Need::writable);
    const long e = access.find(type, id);
    if (e < 0)
        return 0;
    const koz::MapEntry &entry = m_map[static_cast<std::size_t>(e)];
    if (entry.record.compression == method)
        return 1;
    TMEMBLOCK block;
    if (!block.SETMEMLENGTH(entry.record.used)
        || !read_at(entry.offset + entry.record.data_start(), block.PTR(0), static_cast<std::uint64_t>(entry.record.used)))
        return 0;
    if (entry.record.compression != 0 && !m_compression.DECOMPRESSMEMBLOCK(block))
        return 0;
    if (!m_compression.COMPRESSMEMBLOCK(block, method))
        return 0;
    m_pending_compression = method;
    return ADDRESOURCEBLOCK(block, type, id, method);
}

// Compaction. Every slot that moves or shrinks is first copied behind the end
// of data; then one free slot covers the whole area to be rewritten, so that
// a scan goes straight from the slots in front of it to the copies. The new
// slots are written inside that area from the last to the first, the free
// slot behind them is written, and the first new record, written last, makes
// them visible. Then the copies are cut off.
// A slot that compaction moves or shrinks.
struct TRESOURCEFILE::SlotMove {
    koz::ResourceRecord record; // as it will be
    std::uint32_t from;
    std::uint32_t to;
    std::uint64_t copy_at { 0 };
};

TBOOLEAN TRESOURCEFILE::COMPACTRESOURCEFILE(long threshold)
{
    Access access(*this, Need::writable);
    if (!access.ready())
        return 0;
    mark_changing();
    const std::uint64_t length_before = file_length();
    std::vector<koz::MapEntry> result;
    std::vector<SlotMove> moves;
    bool changed = false;
    const std::uint64_t final_end = plan_compaction(threshold, result, moves, changed);
    bool ok = moves.empty() || move_slots(moves, final_end);
    if (ok) {
        m_map = std::move(result);
        m_header.number_of_slots = static_cast<std::int32_t>(m_map.size());
        m_stored_valid = false;
        m_merge_all = true;
        drop_quick_map();
        ok = set_file_length(final_end);
    }
    UPDATEHEADERANDRESOURCEMAP(changed ? 1 : 0);
    if (!ok)
        give_back_space(length_before);
    return ok ? 1 : 0;
}

std::uint64_t TRESOURCEFILE::plan_compaction(
    long threshold, std::vector<koz::MapEntry> &result, std::vector<SlotMove> &moves, bool &changed) const
{
    // The slots close up in their order, free ones dropped; a slot with more
    // spare room than the room to grow and the threshold keeps only that.
    const auto room = static_cast<std::uint64_t>(m_room_to_grow);
    const std::int64_t limit = threshold;
    std::uint64_t destination = koz::resource_first_slot;
    for (const koz::MapEntry &e : m_map) {
        if (e.record.is_free()) {
            changed = true;
            continue;
        }
        koz::ResourceRecord record = e.record;
        if (static_cast<std::int64_t>(record.capacity) - record.used > static_cast<std::int64_t>(room) + limit)
            record.capacity = static_cast<std::uint32_t>(room + static_cast<std::uint32_t>(record.used));
        if (destination != e.offset || record.capacity != e.record.capacity) {
            moves.push_back({ record, e.offset, static_cast<std::uint32_t>(destination) });
            changed = true;
        }
        result.push_back({ record, static_cast<std::uint32_t>(destination), e.text });
        destination += record.slot_length();
    }
    return destination;
}

bool TRESOURCEFILE::move_slots(std::vector<SlotMove> &moves, std::uint64_t final_end)
{
    const std::uint64_t end = end_of_data();
    const std::uint64_t start = moves.front().to;
    std::uint64_t copies = end;
    bool ok = true;
    if (end - final_end < 32) {
        // Too little is freed for a free record behind the new slots: the
        // copies begin one empty free slot further on.
        ok = write_record_at(end, free_record(0));
        copies = end + 32;
    }
    // Every moved slot is copied twice: behind the end, then into place.
    std::uint64_t total = 0;
    std::uint64_t moved = 0;
    for (const SlotMove &m : moves)
        total += 2 * m.record.slot_length();
    auto report = [&](const SlotMove &m) {
        moved += m.record.slot_length();
        if (m_progress)
            m_progress(moved, total);
    };
    ok = ok && copy_behind_end(moves, copies, report);
    ok = ok && write_record_at(start, free_record(static_cast<std::uint32_t>(copies - start - 32)));
    ok = ok && copy_into_place(moves, report);
    if (ok && copies > final_end)
        ok = write_record_at(final_end, free_record(static_cast<std::uint32_t>(copies - final_end - 32)));
    return ok && commit_record_at(moves.front().to, moves.front().record);
}

bool TRESOURCEFILE::copy_behind_end(std::vector<SlotMove> &moves, std::uint64_t at, const std::function<void(const SlotMove &)> &report)
{
    for (SlotMove &m : moves) {
        report(m);
        m.copy_at = at;
        if (!write_record_at(at, placeholder_record())
            || !copy_within(m.from + koz::resource_record_size, at + koz::resource_record_size, m.record.slot_length() - 32)
            || !commit_record_at(at, m.record))
            return false;
        at += m.record.slot_length();
    }
    return true;
}

bool TRESOURCEFILE::copy_into_place(const std::vector<SlotMove> &moves, const std::function<void(const SlotMove &)> &report)
{
    // The free slot written at the start hides the places until the first
    // slot's record is committed, last of all: that one is not written here.
    for (std::size_t i = moves.size(); i-- > 0;) {
        const SlotMove &m = moves[i];
        report(m);
        if (!copy_within(m.copy_at + koz::resource_record_size, m.to + koz::resource_record_size, m.record.slot_length() - 32)
            || !(i == 0 || write_record_at(m.to, m.record)))
            return false;
    }
    return true;
}
