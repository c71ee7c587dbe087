// TRESOURCEFILE: opening, the file work, reading and keeping the map, the
// queries and the reading operations. Changes are in resource_change.cpp,
// sharing and binding in resource_share.cpp.
#include "resource/resource_file.h"

#include "resource/resource_check.h"

#include "kozsys1/core/byte_order.h"
#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "system/time.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint64_t copy_piece = 65536;

std::int64_t seconds_of(std::int64_t ns) { return ns >= 0 ? ns / 1000000000 : -((-ns + 999999999) / 1000000000); }
long writes_until_kill = 0;

} // namespace

void koz::kill_at_container_write(long n) { writes_until_kill = n; }

std::int32_t TRESOURCEFILE::now() { return static_cast<std::int32_t>(TTIME().GETTIME()); }

const char *koz::describe(ContainerState state)
{
    switch (state) {
    case ContainerState::open: return "open";
    case ContainerState::damaged: return "damaged (cut short or overwritten): it can be read but not changed";
    case ContainerState::no_file: return "no such file, or it cannot be opened";
    case ContainerState::not_a_container: return "not a resource container";
    case ContainerState::newer_version: return "a container of a later version";
    case ContainerState::needs_password: return "the container's password is needed";
    case ContainerState::lock_failed: return "the container's lock could not be taken";
    }
    return "?";
}

TRESOURCEFILE::TRESOURCEFILE(const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode, long position, const char *password)
{
    open_container(name, path, disk, mode, position, password);
}

TRESOURCEFILE::TRESOURCEFILE(
    const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode, long position, const char *password, koz::ContainerAccess access)
    : m_access(access)
{
    open_container(name, path, disk, mode, position, password);
}

void TRESOURCEFILE::open_container(const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode, long position, const char *password)
{
    const std::int32_t time = now();
    m_header.creation_time = time;
    m_header.modification_time = time;
    if (password != nullptr) {
        std::strncpy(m_password, password, sizeof m_password - 1);
        std::strncpy(m_header.password, password, sizeof m_header.password - 1);
    }
    if (name == nullptr)
        return;
    // Whether the drive and the file are on network file systems is asked
    // below; where the file systems' type numbers do not tell, one read of
    // the mount table serves both questions.
    const koz::MountTableScope mount_lookups;

    const char *file_part = std::strrchr(name, '\\');
    file_part = file_part != nullptr ? file_part + 1 : name;
    SECURE(file_part, path, disk);
    if (m_lock_failed) {
        m_state = koz::ContainerState::lock_failed;
        return;
    }
    // On a local drive the file stays open for the object's life, so that
    // operations need not find and open it again; on a network drive it is
    // opened for each operation, so that every one sees the others' writes.
    m_on_network = m_network_drive || m_network_file_system.value_or(false);
    const bool read_only = m_access == koz::ContainerAccess::read_only;
    m_file = std::make_unique<TFILE>(name, path, disk, read_only ? OPENEXISTING : mode,
        m_on_network ? TFILE::Keep::closed : TFILE::Keep::kept_open, read_only ? FILEREADONLY : FILEREADWRITE);
    UNSECURE();
    if (!m_file->OPENED()) {
        close_container();
        return;
    }
    m_host_path = m_file->opened_host_path();
    m_held_open = !m_on_network;
    m_os_lock = m_held_open ? koz::FileLock::for_open_file(m_file->secured_handle()) : koz::FileLock::for_file(m_host_path.c_str());

    const koz::FileLock *lock_of_held_file = m_held_open ? m_os_lock.get() : nullptr;
    Operation operation(*this);
    if (m_os_lock_failed) {
        close_container();
        m_state = koz::ContainerState::lock_failed;
        return;
    }
    // The signature taken under the lock is of the file held open when the
    // lock is still the one of that file (it moves when another file has
    // taken the name): then it also gives the length, and, while nothing
    // has been written, the signature at the end of the opening.
    const auto seen_is_of_held_file = [&] {
        return m_seen_valid && lock_of_held_file != nullptr && m_os_lock.get() == lock_of_held_file && m_os_lock->is_of(m_seen_at_lock);
    };
    if (seen_is_of_held_file())
        m_known_length = std::min<std::int64_t>(m_seen_at_lock.size, 0x7FFFFFFF);
    // The header is read once: for the checks below and for the map.
    std::uint8_t header[koz::resource_header_size] {};
    if (file_length() == 0 && position == 0 && m_file->GETACCESS() != FILEREADONLY)
        write_header();
    bool header_read = read_at(0, header, sizeof header);
    // Only a file named .exe or beginning as a program can carry a container
    // at its end.
    const koz::DosNameParts parts = koz::split_dos_name(name);
    if (header_read
        && (koz::equal_ignoring_case(parts.extension, ".exe")
            || std::memcmp(header,
                   "\x7F"
                   "ELF",
                   4)
                == 0)) {
        m_base = static_cast<std::int32_t>(m_file->GETPOSINTOEXECUTABLE());
        if (m_base != 0)
            header_read = read_at(0, header, sizeof header);
    }
    if (!header_read || header[0] != 'R' || header[1] != 'S') {
        close_container();
        m_state = koz::ContainerState::not_a_container;
        return;
    }
    const auto version = static_cast<std::int32_t>(koz::le32(header + 2));
    if (version > koz::resource_version) {
        close_container();
        m_state = koz::ContainerState::newer_version;
        return;
    }
    m_state = koz::ContainerState::open;
    m_defer_map = true;
    read_map(false, header);
    m_defer_map = false;
    if (m_signature_due && seen_is_of_held_file()) {
        m_signature = m_seen_at_lock;
        m_map_time = static_cast<std::int32_t>(m_signature.modify_ns / 1000000000);
        m_signature_due = false;
    }
    std::uint8_t a[32];
    std::uint8_t b[32];
    std::memcpy(a, m_header.password, 32);
    std::memcpy(b, m_password, 32);
    a[31] = b[31] = 0;
    const std::size_t la = std::strlen(reinterpret_cast<char *>(a));
    const std::size_t lb = std::strlen(reinterpret_cast<char *>(b));
    if (la != lb || koz::compare_bytes(a, b, la, true) != 0) {
        m_needs_password = 1;
        close_container();
        m_state = koz::ContainerState::needs_password;
    }
}

TRESOURCEFILE::~TRESOURCEFILE()
{
    for (; m_secure_depth > 0; --m_secure_depth)
        m_os_lock->unlock();
    // The file object closes the file it holds.
    m_file.reset();
    if (m_lock_file != nullptr) {
        m_lock_count = 1;
        UNSECURE();
    }
    volatile char *wipe = m_password;
    for (std::size_t i = 0; i < sizeof m_password; ++i)
        wipe[i] = 0;
}

void TRESOURCEFILE::close_container()
{
    if (m_file != nullptr) {
        if (m_io_mine || !m_updating || m_held_open)
            m_file->UNSECURE();
        m_io_mine = false;
        m_held_open = false;
        m_file.reset();
    }
    m_map.clear();
    m_map_deferred = false;
    m_deferred_map = {};
    m_deferred_lookups.clear();
    m_stored_valid = false;
    m_stored_on_disk = false;
    m_merge_all = true;
    drop_quick_map();
    m_preloads.SETMEMLENGTH(0);
    m_state = koz::ContainerState::no_file;
}

TBOOLEAN TRESOURCEFILE::RESOURCEFILEISOPEN() { return m_file != nullptr ? 1 : 0; }

TFILE *TRESOURCEFILE::FILE() { return m_file.get(); }

TRESOURCEFILE::Access::Access(TRESOURCEFILE &file, Need need)
    : m_file(file)
{
    if (need == Need::writable ? !file.writable() : file.m_file == nullptr)
        return;
    m_operation.emplace(file);
    if (file.m_os_lock_failed) {
        m_operation.reset();
        return;
    }
    file.CHECKRESOURCEMAP(need == Need::lookup);
    if (need == Need::writable) {
        file.UNLOADPRELOADS();
        file.m_write_error = 0;
    }
}

std::string TRESOURCEFILE::last_failure() const
{
    if (m_file == nullptr)
        return koz::describe(m_state);
    if (m_base != 0)
        return "a container bound to a program cannot be changed";
    if (m_file->GETACCESS() == FILEREADONLY)
        return "the container is read-only";
    if (m_state == koz::ContainerState::damaged)
        return "the container is damaged: " + m_damage;
    switch (m_write_error) {
    case 0: return "no such resource, or the change is not allowed";
    case ENOSPC: return "no space left on the drive (the container is as it was)";
    case EDQUOT: return "the disk quota is used up (the container is as it was)";
    case EFBIG: return "the container would grow past the largest file allowed here (the container is as it was)";
    case EOVERFLOW: return "the container would grow past the 2 GB a container can hold (the container is as it was)";
    case EROFS: return "the drive is read-only";
    default: return std::string(std::strerror(m_write_error)) + " (the container is as it was)";
    }
}

void TRESOURCEFILE::give_back_space(std::uint64_t length_before)
{
    // The map was written where it belongs; whatever a failed change wrote
    // behind it and behind the old end of the file goes.
    const std::uint64_t keep = std::max(length_before, m_map_end);
    if (file_length() <= keep || !set_file_length(keep))
        return;
    m_header.container_length = static_cast<std::int32_t>(file_length());
    write_header();
    remember_signature();
}

long TRESOURCEFILE::Access::find(const char *type, long id) { return ready() ? m_file.find(type, id) : -1; }

// ---------------------------------------------------------------- the file

bool TRESOURCEFILE::writable() const
{
    return m_file != nullptr && m_base == 0 && m_file->GETACCESS() != FILEREADONLY && m_state == koz::ContainerState::open;
}

void TRESOURCEFILE::take_os_lock()
{
    m_os_lock_failed = false;
    if (!m_os_lock)
        return;
    const auto mode = m_access == koz::ContainerAccess::read_only ? koz::FileLock::Mode::shared : koz::FileLock::Mode::exclusive;
    m_os_locked = lock_named_file(mode);
    m_os_lock_failed = !m_os_locked;
}

// Another program may have put a new file in the container's place since it
// was opened (a copy renamed over it): the lock of the old file would not
// keep out the programs that open the new one. So once the lock is had, the
// name is looked at again, and the lock moves to the file that has it (while
// no other hold of this process is on the old lock); the next look at the
// map then opens that file. After a few moves (a name replaced again and
// again while we wait) the lock last had is kept.
constexpr int lock_moves_at_most = 8;

bool TRESOURCEFILE::lock_named_file(koz::FileLock::Mode mode)
{
    for (int tries = 0;; ++tries) {
        if (!m_os_lock->lock(mode, koz::lock_wait_limit_milliseconds()))
            return false;
        if (tries == lock_moves_at_most || m_os_lock->depth() > 1 || m_host_path.empty())
            return true;
        // The look at the name also gives the signature that the map check
        // of this operation compares.
        m_seen_at_lock = koz::file_signature(m_host_path.c_str());
        m_seen_valid = true;
        if (m_os_lock->is_of(m_seen_at_lock))
            return true;
        std::shared_ptr<koz::FileLock> current = koz::FileLock::for_file(m_host_path.c_str());
        if (!current)
            return true; // no file has the name now: the old one is kept
        m_os_lock->unlock();
        m_os_lock = std::move(current);
    }
}

void TRESOURCEFILE::release_os_lock()
{
    if (m_os_locked)
        m_os_lock->unlock();
    m_os_locked = false;
}

void TRESOURCEFILE::end_operation()
{
    if ((m_signature_due || m_time_due) && m_file != nullptr) {
        // On a local drive the file held open is the one the name gave at
        // the check.
        const koz::FileHandle handle = m_on_network ? koz::no_file : m_file->secured_handle();
        auto signature_now
            = [&] { return handle != koz::no_file ? koz::file_signature_of_open(handle) : koz::file_signature(m_host_path.c_str()); };
        m_signature = signature_now();
        if (m_time_due && (handle == koz::no_file || seconds_of(m_signature.modify_ns) != *m_time_due)) {
            set_file_time(*m_time_due);
            m_signature = signature_now();
        }
        m_map_time = static_cast<std::int32_t>(seconds_of(m_signature.modify_ns));
    }
    m_time_due.reset();
    m_signature_due = false;
    m_seen_valid = false;
    m_known_length = -1;
    end_io();
    release_os_lock();
}

koz::FileHandle TRESOURCEFILE::held_handle()
{
    if (m_file == nullptr)
        return koz::no_file;
    begin_io();
    return m_file->secured_handle();
}

void TRESOURCEFILE::begin_io()
{
    if (m_file != nullptr && m_operation_depth > 0 && !m_io_mine && !m_held_open && m_file->SECURE())
        m_io_mine = true;
}

void TRESOURCEFILE::end_io()
{
    if (m_file != nullptr && m_io_mine) {
        m_file->UNSECURE();
        m_io_mine = false;
    }
}

bool TRESOURCEFILE::seek(std::uint64_t offset)
{
    const std::uint64_t at = offset + static_cast<std::uint32_t>(m_base);
    if (at > 0x7FFFFFFF)
        return false;
    begin_io();
    m_file->SETFILEPOS(static_cast<long>(at), FROMSTART);
    if (static_cast<std::uint64_t>(m_file->GETFILEPOS()) != at) {
        // The length the file object knows may be older than the file.
        m_file->GETFILELENGTH();
        m_file->SETFILEPOS(static_cast<long>(at), FROMSTART);
    }
    return static_cast<std::uint64_t>(m_file->GETFILEPOS()) == at;
}

bool TRESOURCEFILE::read_at(std::uint64_t offset, void *buffer, std::uint64_t count)
{
    if (count == 0)
        return true;
    if (m_file == nullptr || count > 0x7FFFFFFF)
        return false;
    const koz::FileHandle handle = held_handle();
    if (handle == koz::no_file) {
        if (!seek(offset))
            return false;
        return m_file->READ(static_cast<char *>(buffer), static_cast<long>(count)) != 0;
    }
    // As the file object reads: nothing at or past the end of the file;
    // what lies past it reads as zeros.
    const std::uint64_t at = offset + static_cast<std::uint32_t>(m_base);
    if (at + count > 0x7FFFFFFF)
        return false;
    const std::int64_t got = koz::read_at(handle, static_cast<std::int64_t>(at), buffer, static_cast<std::size_t>(count));
    if (got <= 0)
        return false;
    if (static_cast<std::uint64_t>(got) < count)
        std::memset(static_cast<char *>(buffer) + got, 0, static_cast<std::size_t>(count - static_cast<std::uint64_t>(got)));
    return true;
}

bool TRESOURCEFILE::write_at(std::uint64_t offset, const void *buffer, std::uint64_t count)
{
    if (count == 0)
        return true;
    if (m_file == nullptr)
        return false;
    if (count > 0x7FFFFFFF || offset + count > 0x7FFFFFFF) {
        // Offsets in the format are 32-bit and signed.
        if (m_write_error == 0)
            m_write_error = EOVERFLOW;
        return false;
    }
    const koz::FileHandle handle = held_handle();
    const std::uint64_t at = offset + static_cast<std::uint32_t>(m_base);
    if (handle == koz::no_file) {
        if (!seek(offset))
            return false;
    } else if (m_file->GETACCESS() == FILEREADONLY || at > file_length() + static_cast<std::uint32_t>(m_base)) {
        // Nothing is written past the end of the file.
        return false;
    }
    // Anything but the map's own update written over the stored map means
    // it is no longer what the file holds.
    if (m_stored_on_disk && !m_writing_map && offset < m_stored_at + m_stored.size() && offset + count > m_stored_at)
        m_stored_on_disk = false;
    auto put = [&](std::uint64_t length) {
        if (handle == koz::no_file)
            return m_file->WRITE(static_cast<const char *>(buffer), static_cast<long>(length)) != 0;
        return koz::write_at(handle, static_cast<std::int64_t>(at), buffer, static_cast<std::size_t>(length));
    };
    if (writes_until_kill > 0 && --writes_until_kill == 0) {
        // A killed program's write reaches the file whole or cut at a page
        // boundary: the part before the first boundary it crosses lands.
        const std::uint64_t boundary = (at / 4096 + 1) * 4096;
        if (at + count > boundary)
            put(boundary - at);
        koz::kill_this_process();
    }
    m_seen_valid = false;
    errno = 0;
    if (put(count)) {
        if (m_known_length >= 0)
            m_known_length = std::max<std::int64_t>(m_known_length, static_cast<std::int64_t>(at + count));
        return true;
    }
    m_known_length = -1;
    if (m_write_error == 0)
        m_write_error = errno != 0 ? errno : EIO;
    return false;
}

bool TRESOURCEFILE::write_zeros(std::uint64_t offset, std::uint64_t count)
{
    static const std::uint8_t zeros[copy_piece] = {};
    while (count > 0) {
        const std::uint64_t piece = std::min(count, copy_piece);
        if (!write_at(offset, zeros, piece))
            return false;
        offset += piece;
        count -= piece;
    }
    return true;
}

bool TRESOURCEFILE::copy_within(std::uint64_t from, std::uint64_t to, std::uint64_t count)
{
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(count, copy_piece)));
    while (count > 0) {
        const std::uint64_t piece = std::min(count, copy_piece);
        if (!read_at(from, buffer.data(), piece) || !write_at(to, buffer.data(), piece))
            return false;
        from += piece;
        to += piece;
        count -= piece;
    }
    return true;
}

bool TRESOURCEFILE::write_record_at(std::uint64_t offset, const koz::ResourceRecord &record)
{
    std::uint8_t bytes[koz::resource_record_size];
    koz::encode_record(record, bytes);
    m_touched.push_back(static_cast<std::uint32_t>(offset));
    return write_at(offset, bytes, sizeof bytes);
}

bool TRESOURCEFILE::commit_record_at(std::uint64_t offset, const koz::ResourceRecord &record)
{
    // Everything but the used size first, while the slot still reads as
    // free (every caller has a free record or the placeholder there); the
    // used size, written last, makes the slot what the record says.
    std::uint8_t bytes[koz::resource_record_size];
    koz::encode_record(record, bytes);
    m_touched.push_back(static_cast<std::uint32_t>(offset));
    return write_at(offset + 4, bytes + 4, sizeof bytes - 4) && write_at(offset, bytes, 4);
}

bool TRESOURCEFILE::write_record(std::size_t entry) { return write_record_at(m_map[entry].offset, m_map[entry].record); }

bool TRESOURCEFILE::write_header()
{
    std::uint8_t bytes[koz::resource_header_size];
    koz::encode_header(m_header, bytes);
    const bool ok = write_at(0, bytes, sizeof bytes);
    m_slots_on_disk = ok ? m_header.number_of_slots : 0x7FFFFFFF;
    return ok;
}

std::uint64_t TRESOURCEFILE::file_length()
{
    if (m_file == nullptr)
        return 0;
    std::int64_t length = m_known_length;
    if (length < 0) {
        const koz::FileHandle handle = held_handle();
        std::int64_t size = 0;
        std::int64_t modified = 0;
        if (handle == koz::no_file)
            length = m_file->GETFILELENGTH();
        else
            length = koz::file_status(handle, size, modified) ? std::min<std::int64_t>(size, 0x7FFFFFFF) : 0;
        // Known from now on while the operation holds the lock; on a shared
        // drive another machine may write, so the file is asked each time.
        if (m_operation_depth > 0 && !m_on_network && handle != koz::no_file)
            m_known_length = length;
    }
    return length > m_base ? static_cast<std::uint64_t>(length - m_base) : 0;
}

bool TRESOURCEFILE::set_file_length(std::uint64_t length)
{
    if (length > 0x7FFFFFFF)
        return false;
    const koz::FileHandle handle = held_handle();
    m_known_length = -1;
    m_seen_valid = false;
    if (m_stored_on_disk && length < m_stored_at + m_stored.size())
        m_stored_on_disk = false;
    if (handle == koz::no_file)
        return m_file->SETFILELENGTH(static_cast<long>(length)) != 0;
    if (m_file->GETACCESS() == FILEREADONLY || !koz::set_file_size(handle, static_cast<std::int64_t>(length)))
        return false;
    if (m_operation_depth > 0 && !m_on_network)
        m_known_length = static_cast<std::int64_t>(length);
    return true;
}

void TRESOURCEFILE::set_file_time(std::int32_t time)
{
    m_seen_valid = false;
    const koz::FileHandle handle = held_handle();
    if (handle == koz::no_file)
        m_file->SETFILEDATE(time);
    else
        koz::set_file_modified(handle, time);
}

// The file's time stamp shows the time of the last change in whole seconds.
// The writes of the change have most often left it in that second already:
// on a local drive, where the closing look at the file held open tells, it
// is set only when they have not (a clock set back, or a change finished in
// the next second).
void TRESOURCEFILE::touch_file_time(std::int32_t time)
{
    if (m_operation_depth > 0 && !m_on_network && m_file->secured_handle() != koz::no_file) {
        m_time_due = time;
        return;
    }
    set_file_time(time);
}

void TRESOURCEFILE::remember_signature()
{
    if (m_operation_depth > 0) {
        m_signature_due = true;
        return;
    }
    m_signature = koz::file_signature(m_host_path.c_str());
    m_map_time = static_cast<std::int32_t>(m_signature.modify_ns / 1000000000);
}

std::uint64_t TRESOURCEFILE::end_of_data() const
{
    if (m_quick_map_built && m_end_of_data != 0)
        return m_end_of_data;
    std::uint64_t end = koz::resource_first_slot;
    for (const koz::MapEntry &e : m_map)
        if (e.offset >= end)
            end = e.offset + e.record.slot_length();
    return end;
}

// ---------------------------------------------------------------- the map

std::vector<koz::MapEntry> TRESOURCEFILE::scan_slots(std::uint32_t max_slots)
{
    std::vector<koz::MapEntry> found;
    const std::uint64_t length = file_length();
    // The bounds of a time stamp, found only when there is a slot to check
    // (the earliest takes the local time zone).
    std::int64_t present = 0;
    std::int64_t earliest = 0;
    bool bounds_known = false;
    std::uint64_t offset = koz::resource_first_slot;
    while (found.size() < max_slots && offset + koz::resource_record_size <= length) {
        if (!bounds_known) {
            present = now();
            earliest = TTIME().GETTIME(TDIVTIME(0, 0, 0, 1, 1, 1993));
            bounds_known = true;
        }
        std::uint8_t bytes[koz::resource_record_size];
        if (!read_at(offset, bytes, sizeof bytes))
            break;
        koz::MapEntry entry;
        koz::decode_record(bytes, entry.record);
        if (!koz::record_passes_scan(entry.record, offset, length, present, earliest))
            break;
        entry.offset = static_cast<std::uint32_t>(offset);
        if (entry.record.text_flag) {
            char text[koz::resource_text_size + 1] {};
            if (!read_at(offset + koz::resource_record_size, text, koz::resource_text_size))
                break;
            text[koz::resource_text_size - 1] = 0;
            entry.text = text;
        }
        offset += entry.record.slot_length();
        found.push_back(std::move(entry));
    }
    return found;
}

void TRESOURCEFILE::BUILDRESOURCEMAP() { read_map(false); }

void TRESOURCEFILE::read_map(bool force_scan, const std::uint8_t *header)
{
    // What the quick map knows (the end of data among it) is of the map
    // being replaced.
    forget_map();
    const std::uint64_t length = file_length();
    const bool map_stated = read_header_and_check(length, header);
    const auto map_offset = static_cast<std::uint32_t>(m_header.map_offset);
    if (!force_scan && map_stated && m_damage.empty())
        if (!defer_stored_map(map_offset, length))
            read_stored_map(map_offset, length);
    if (m_state == koz::ContainerState::open && !m_damage.empty())
        m_state = koz::ContainerState::damaged;
    else if (m_state == koz::ContainerState::damaged && m_damage.empty())
        m_state = koz::ContainerState::open;
    if (m_map.empty() && !m_map_deferred)
        rebuild_map_by_scan();
    drop_quick_map();
    remember_signature();
}

void TRESOURCEFILE::forget_map()
{
    drop_quick_map();
    m_map.clear();
    m_map_deferred = false;
    m_deferred_map = {};
    m_deferred_lookups.clear();
    m_stored_valid = false;
    m_stored_on_disk = false;
    m_stored_places.clear();
    m_stored_from = SIZE_MAX;
    m_touched.clear();
    m_merge_all = true;
    m_unwritten_frees.clear();
    m_damage.clear();
}

bool TRESOURCEFILE::read_header_and_check(std::uint64_t length, const std::uint8_t *header)
{
    std::uint8_t bytes[koz::resource_header_size] {};
    if (length < koz::resource_header_size || (header == nullptr && !read_at(0, bytes, sizeof bytes)))
        m_damage = "it is shorter than its " + std::to_string(koz::resource_header_size) + "-byte header";
    else
        koz::decode_header(header != nullptr ? header : bytes, m_header);
    m_slots_on_disk = m_damage.empty() ? m_header.number_of_slots : 0x7FFFFFFF;
    const auto map_offset = static_cast<std::uint32_t>(m_header.map_offset);
    const bool map_stated = m_damage.empty() && m_header.version >= koz::resource_version && map_offset != 0;
    // A header that names a stored map describes a whole container; a map
    // that lies or runs past the end of the file says the file was cut
    // short (or overwritten), and such a file is read but never written:
    // a write-back of what a scan finds would make the loss final.
    if (map_stated && (map_offset < koz::resource_first_slot || static_cast<std::uint64_t>(map_offset) + 4 > length))
        m_damage = "its stored map at " + std::to_string(map_offset) + " lies past its end at " + std::to_string(length);
    if (map_stated && m_damage.empty() && m_header.container_length > 0
        && static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_header.container_length)) > length)
        m_damage = "it is " + std::to_string(length) + " bytes long, " + std::to_string(m_header.container_length) + " at its last update";
    return map_stated;
}

bool TRESOURCEFILE::defer_stored_map(std::uint32_t map_offset, std::uint64_t length)
{
    const koz::FileHandle handle = held_handle();
    if (!m_defer_map || m_on_network || handle == koz::no_file || m_header.number_of_slots <= 0)
        return false;
    // The map is mapped to the end of the file (where it normally ends), so
    // that its length comes from the mapping; then the part it fills is kept.
    m_deferred_map
        = koz::MappedRange(handle, m_base + static_cast<std::int64_t>(map_offset), static_cast<std::size_t>(length - map_offset));
    if (m_deferred_map.empty())
        return false;
    if (koz::le32(m_deferred_map.data()) > length - map_offset - 4) {
        m_deferred_map = {};
        return false;
    }
    m_deferred_map.keep_first(4 + std::size_t { koz::le32(m_deferred_map.data()) });
    m_stored_at = map_offset;
    m_map_deferred = true;
    return true;
}

void TRESOURCEFILE::read_stored_map(std::uint32_t map_offset, std::uint64_t length)
{
    std::uint8_t count[4];
    if (!read_at(map_offset, count, 4))
        return;
    const std::uint32_t image_length = koz::le32(count);
    if (image_length > length - map_offset - 4) {
        m_damage = "its stored map runs past its end";
        return;
    }
    std::vector<std::uint8_t> stored(4 + static_cast<std::size_t>(image_length));
    std::memcpy(stored.data(), count, 4);
    if (!read_at(map_offset + 4, stored.data() + 4, image_length)
        || !koz::parse_stored_map(stored.data() + 4, image_length, static_cast<std::uint32_t>(m_header.number_of_slots), map_offset, m_map))
        return;
    // Kept for updating in place when it is just what this program would
    // write for the map.
    const std::vector<std::uint8_t> image = koz::encode_map(m_map);
    if (image.size() == image_length && std::equal(image.begin(), image.end(), stored.begin() + 4)) {
        m_stored = std::move(stored);
        m_stored_at = map_offset;
        m_stored_valid = true;
        m_stored_on_disk = true;
    }
}

void TRESOURCEFILE::rebuild_map_by_scan()
{
    const auto expected = static_cast<std::uint32_t>(std::max<std::int32_t>(std::int32_t { m_header.number_of_slots }, 0));
    m_map = scan_slots(expected);
    m_header.number_of_slots = static_cast<std::int32_t>(m_map.size());
    // A change cut short can leave two used slots for one resource (its new
    // copy complete, the old one not yet freed): the newer whole copy is
    // kept and the other freed, so that each resource has one version and a
    // later removal takes it away for good.
    const std::vector<bool> superseded = koz::superseded_duplicates(m_map);
    const bool may_write = writable() && (!m_on_network || m_lock_count > 0);
    for (std::size_t i = 0; i < m_map.size(); ++i) {
        if (!superseded[i])
            continue;
        m_map[i].record.used = koz::resource_free;
        if (may_write)
            write_record(i);
        else
            m_unwritten_frees.push_back(m_map[i].offset);
    }
    std::vector<std::uint64_t> types;
    for (const koz::MapEntry &e : m_map)
        if (!e.record.is_free() && std::find(types.begin(), types.end(), e.record.type.folded()) == types.end())
            types.push_back(e.record.type.folded());
    m_header.number_of_types = static_cast<std::int32_t>(types.size());
    // A reader writes the rebuilt map back to spare the next reader the
    // scan; on a shared drive only while it holds the lock, since a writer
    // on another machine may be half-way through a change that the header
    // and map of this scan do not know.
    if (may_write)
        UPDATEHEADERANDRESOURCEMAP(0);
}

void TRESOURCEFILE::drop_quick_map()
{
    m_quick_map.clear();
    m_lookup_list.clear();
    m_lookup_index.clear();
    m_quick_map_built = false;
    m_order_built = false;
}

long TRESOURCEFILE::index_of(std::uint32_t offset) const
{
    // The map is in file order.
    const auto at
        = std::lower_bound(m_map.begin(), m_map.end(), offset, [](const koz::MapEntry &e, std::uint32_t o) { return e.offset < o; });
    return at != m_map.end() && at->offset == offset ? static_cast<long>(at - m_map.begin()) : -1;
}

// A used slot added to the map (appended, or a free one taken).
void TRESOURCEFILE::append_to_quick_map(std::size_t entry)
{
    if (!m_quick_map_built)
        return;
    const koz::MapEntry &e = m_map[entry];
    ++m_type_use[e.record.type.folded()];
    m_end_of_data = std::max<std::uint64_t>(m_end_of_data, e.offset + e.record.slot_length());
    const Key key { e.record.type.folded(), e.record.id };
    if (m_order_built && entry + 1 == m_map.size())
        m_quick_map.push_back({ key, static_cast<std::int64_t>(entry) });
    else
        m_order_built = false;
    m_lookup_list.push_back({ key, e.offset, static_cast<std::uint32_t>(entry) });
    m_lookup_index[key] = m_lookup_list.size() - 1;
}

// The resource of a used slot that is about to be freed leaves the quick map.
void TRESOURCEFILE::forget_in_quick_map(std::size_t entry)
{
    if (!m_quick_map_built)
        return;
    const koz::ResourceRecord &r = m_map[entry].record;
    const Key key { r.type.folded(), r.id };
    const auto found = m_lookup_index.find(key);
    if (found != m_lookup_index.end()) {
        m_lookup_list[found->second].entry = -1;
        m_lookup_index.erase(found);
    }
    const auto use = m_type_use.find(key.type);
    if (use != m_type_use.end() && --use->second <= 0)
        m_type_use.erase(use);
    ++m_free_slots;
    m_order_built = false;
    close_up_lookup_list();
}

// Entries that moved or went leave holes behind; once they outnumber the
// live ones the list is closed up, keeping its order.
void TRESOURCEFILE::close_up_lookup_list()
{
    if (m_lookup_list.size() <= 2 * m_lookup_index.size() + 64)
        return;
    std::vector<QuickEntry> live;
    live.reserve(m_lookup_index.size());
    for (const QuickEntry &q : m_lookup_list)
        if (q.entry >= 0)
            live.push_back(q);
    m_lookup_list.swap(live);
    for (std::size_t i = 0; i < m_lookup_list.size(); ++i)
        m_lookup_index[m_lookup_list[i].key] = i;
}

const std::vector<TRESOURCEFILE::QuickEntry> &TRESOURCEFILE::map_order()
{
    if (!m_order_built) {
        m_quick_map.clear();
        m_quick_map.reserve(m_lookup_index.size());
        for (std::size_t i = 0; i < m_map.size(); ++i)
            if (!m_map[i].record.is_free())
                m_quick_map.push_back({ { m_map[i].record.type.folded(), m_map[i].record.id }, static_cast<std::int64_t>(i) });
        m_order_built = true;
    }
    return m_quick_map;
}

void TRESOURCEFILE::BUILDQUICKRESOURCEMAP()
{
    drop_quick_map();
    const std::vector<QuickEntry> &order = map_order();
    m_lookup_list.reserve(order.size());
    for (const QuickEntry &q : order)
        m_lookup_list.push_back({ q.key, m_map[static_cast<std::size_t>(q.entry)].offset, static_cast<std::uint32_t>(q.entry) });
    m_type_use.clear();
    m_free_slots = 0;
    for (const koz::MapEntry &e : m_map) {
        if (e.record.is_free())
            ++m_free_slots;
        else
            ++m_type_use[e.record.type.folded()];
    }
    m_end_of_data = 0;
    m_end_of_data = end_of_data();
    m_lookup_index.reserve(m_lookup_list.size());
    for (std::size_t i = 0; i < m_lookup_list.size(); ++i)
        m_lookup_index[m_lookup_list[i].key] = i;
    m_quick_map_built = true;
}

void TRESOURCEFILE::CHECKRESOURCEMAP(bool keep_deferred)
{
    if (m_file == nullptr)
        return;
    // A nested operation trusts the check of the one around it, which holds
    // the lock and whose own writes are not yet in the signature.
    if (m_operation_depth <= 1) {
        const koz::FileSignature now_seen = m_seen_valid ? m_seen_at_lock : koz::file_signature(m_host_path.c_str());
        m_seen_valid = false;
        if (m_operation_depth > 0 && !m_on_network && now_seen.size >= 0 && m_file->secured_handle() != koz::no_file)
            m_known_length = std::min<std::int64_t>(now_seen.size, 0x7FFFFFFF);
        if (now_seen != m_signature) {
            if (m_held_open && now_seen.inode != m_signature.inode) {
                // Another file has taken the name: open that one.
                m_file->UNSECURE();
                m_file->SECURE();
            }
            BUILDRESOURCEMAP();
        }
    }
    if (m_map_deferred && keep_deferred)
        return;
    ensure_map();
    if (!m_quick_map_built)
        BUILDQUICKRESOURCEMAP();
}

// Takes apart the stored map that opening left on disk.
void TRESOURCEFILE::ensure_map()
{
    if (!m_map_deferred)
        return;
    m_map_deferred = false;
    std::vector<Key> lookups;
    lookups.swap(m_deferred_lookups);
    m_stored.assign(m_deferred_map.data(), m_deferred_map.data() + m_deferred_map.size());
    m_deferred_map = {};
    if (koz::parse_stored_map(
            m_stored.data() + 4, m_stored.size() - 4, static_cast<std::uint32_t>(m_header.number_of_slots), m_stored_at, m_map)) {
        // Kept for updating in place when it is just what this program
        // would write for the map.
        const std::vector<std::uint8_t> image = koz::encode_map(m_map);
        m_stored_valid = image.size() + 4 == m_stored.size() && std::equal(image.begin(), image.end(), m_stored.begin() + 4);
        m_stored_on_disk = m_stored_valid;
    } else {
        read_map(false);
    }
    BUILDQUICKRESOURCEMAP();
    for (const Key &key : lookups)
        lookup(key);
}

// A read while the map is on disk: the resource's entry found by walking
// the stored map (the last used one of the type and id, as the lookup
// index would give). 1 or 0 as GETRESOURCEBLOCK gives; -1 when the map is
// to be built after all (then it is): after a few look-ups, since each
// walks the whole map, or when the map is not sound. A walk costs about a
// twentieth of building the map, so the map is built at the ninth look-up.
constexpr std::size_t deferred_lookups_at_most = 8;

int TRESOURCEFILE::deferred_read(TMEMBLOCK &out, const char *type, long id)
{
    if (m_deferred_lookups.size() >= deferred_lookups_at_most) {
        ensure_map();
        return -1;
    }
    const Key key { koz::TypeName::from(type).folded(), static_cast<std::int32_t>(id) };
    m_deferred_lookups.push_back(key);
    const koz::StoredMapFind find = koz::find_in_stored_map(m_deferred_map.data() + 4, m_deferred_map.size() - 4,
        static_cast<std::uint32_t>(m_header.number_of_slots), m_stored_at, key.type, key.id);
    if (!find.sound) {
        ensure_map();
        return -1;
    }
    if (find.record == nullptr)
        return 0;
    const std::uint8_t *found = find.record;
    const std::uint32_t found_offset = find.offset;
    koz::ResourceRecord record;
    koz::decode_record(found, record);
    if (!out.SETMEMLENGTH(record.used))
        return 0;
    if (!read_at(found_offset + record.data_start(), out.PTR(0), static_cast<std::uint64_t>(record.used)))
        return 0;
    if (record.compression != 0 && !m_compression.DECOMPRESSMEMBLOCK(out))
        return 0;
    return 1;
}

long TRESOURCEFILE::OFFSETINTOMAP(long id, const char *type)
{
    return lookup({ koz::TypeName::from(type).folded(), static_cast<std::int32_t>(id) });
}

long TRESOURCEFILE::lookup(const Key &key)
{
    ensure_map();
    if (!m_quick_map_built)
        BUILDQUICKRESOURCEMAP();
    if (m_lookup_index.empty())
        return -1;
    auto found = m_lookup_index.find(key);
    if (found == m_lookup_index.end())
        return -1;
    std::size_t place = found->second;
    const std::int64_t offset = m_lookup_list[place].entry;
    std::uint32_t hint = m_lookup_list[place].hint;
    long index = 0;
    if (hint < m_map.size() && m_map[hint].offset == offset) {
        index = static_cast<long>(hint);
    } else {
        index = index_of(static_cast<std::uint32_t>(offset));
        hint = index >= 0 ? static_cast<std::uint32_t>(index) : UINT32_MAX;
        m_lookup_list[place].hint = hint;
    }
    if (place + 20 < m_lookup_list.size()) {
        m_lookup_list[place].entry = -1;
        m_lookup_list.push_back({ key, offset, hint });
        found->second = m_lookup_list.size() - 1;
        close_up_lookup_list();
    }
    return index;
}

long TRESOURCEFILE::find(const char *type, long id) { return OFFSETINTOMAP(id, type); }

void TRESOURCEFILE::UNMARKPREBUILTRESOURCEMAP()
{
    if (!writable() || !m_updating)
        return;
    CHECKRESOURCEMAP();
    m_header.map_offset = 0;
    write_header();
    remember_signature();
}

void TRESOURCEFILE::note_reshaped(std::size_t from)
{
    m_stored_from = std::min(m_stored_from, from);
    m_order_built = false;
}

// Free slots next to each other become one, and a free slot at the end is
// cut off with the file. After a full pass no two free slots are neighbours
// and none is last, so that later only the slots written since can have
// become so: the runs of free slots around them are merged alike.
void TRESOURCEFILE::merge_free_slots()
{
    std::vector<std::size_t> starts;
    if (m_merge_all) {
        for (std::size_t f = 0; f < m_map.size(); ++f)
            if (m_map[f].record.is_free())
                starts.push_back(f);
    } else {
        std::sort(m_touched.begin(), m_touched.end());
        m_touched.erase(std::unique(m_touched.begin(), m_touched.end()), m_touched.end());
        for (const std::uint32_t offset : m_touched) {
            const long i = index_of(offset);
            if (i < 0 || !m_map[static_cast<std::size_t>(i)].record.is_free())
                continue;
            auto f = static_cast<std::size_t>(i);
            while (f > 0 && m_map[f - 1].record.is_free())
                --f;
            if (starts.empty() || starts.back() != f)
                starts.push_back(f);
        }
    }
    // Run by run, each found again by its offset, since merging removes
    // entries in front of the runs still to do.
    std::vector<std::uint32_t> start_offsets;
    start_offsets.reserve(starts.size());
    for (const std::size_t f : starts)
        start_offsets.push_back(m_map[f].offset);
    for (const std::uint32_t offset : start_offsets) {
        const long found = index_of(offset);
        if (found < 0 || !m_map[static_cast<std::size_t>(found)].record.is_free())
            continue;
        const auto f = static_cast<std::size_t>(found);
        bool absorbed = false;
        std::size_t last = f;
        while (last + 1 < m_map.size() && m_map[last + 1].record.is_free()) {
            m_map[f].record.capacity += static_cast<std::uint32_t>(m_map[last + 1].record.slot_length());
            ++last;
            absorbed = true;
        }
        if (absorbed) {
            m_map.erase(m_map.begin() + static_cast<long>(f) + 1, m_map.begin() + static_cast<long>(last) + 1);
            m_header.number_of_slots -= static_cast<std::int32_t>(last - f);
            m_free_slots -= static_cast<long>(last - f);
            note_reshaped(f + 1);
        }
        if (f + 1 == m_map.size()) {
            const std::uint32_t cut = m_map[f].offset;
            m_map.pop_back();
            --m_header.number_of_slots;
            --m_free_slots;
            note_reshaped(f);
            m_end_of_data = cut;
            set_file_length(cut);
            break;
        }
        if (absorbed)
            write_record(f);
    }
    m_merge_all = false;
}

// Writes the stored map behind the end of data: where it stays in place,
// only the bytes that differ from what is stored there.
void TRESOURCEFILE::store_map()
{
    const std::uint64_t end = end_of_data();
    const bool in_place = m_stored_valid && m_stored_on_disk && m_stored_at == end;
    StoredRanges changed; // ranges of m_stored to write, when in place
    if (!m_stored_valid) {
        encode_stored_map();
    } else {
        const std::uint32_t stored_count = koz::le32(m_stored.data() + 4);
        if (m_stored_places.size() != stored_count)
            find_stored_places(stored_count);
        const std::size_t keep = std::min({ m_stored_from, static_cast<std::size_t>(stored_count), m_map.size() });
        update_touched_records(keep, changed);
        if (keep < stored_count || keep < m_map.size())
            rewrite_stored_entries(keep, stored_count, changed);
    }
    check_stored_map();
    m_writing_map = true;
    bool ok = true;
    if (in_place) {
        for (const auto &[at, length] : changed)
            ok = write_at(end + at, m_stored.data() + at, length) && ok;
    } else {
        ok = write_at(end, m_stored.data(), m_stored.size());
    }
    m_writing_map = false;
    m_stored_at = end;
    m_stored_valid = true;
    m_stored_on_disk = ok;
    m_stored_from = SIZE_MAX;
    m_touched.clear();
    m_header.map_offset = static_cast<std::int32_t>(end);
    m_map_end = end + m_stored.size();
}

void TRESOURCEFILE::encode_stored_map()
{
    const std::vector<std::uint8_t> image = koz::encode_map(m_map);
    m_stored.resize(4 + image.size());
    koz::store_le32(m_stored.data(), static_cast<std::uint32_t>(image.size()));
    std::memcpy(m_stored.data() + 4, image.data(), image.size());
    m_stored_places.clear();
}

void TRESOURCEFILE::find_stored_places(std::uint32_t stored_count)
{
    m_stored_places.clear();
    m_stored_places.reserve(stored_count);
    std::size_t at = 8;
    for (std::uint32_t i = 0; i < stored_count; ++i) {
        m_stored_places.push_back(static_cast<std::uint32_t>(at));
        at += koz::resource_record_size + 4;
        while (m_stored[at] != 0)
            ++at;
        ++at;
    }
}

void TRESOURCEFILE::update_touched_records(std::size_t keep, StoredRanges &changed)
{
    // The records written since, in the part that keeps its place.
    std::sort(m_touched.begin(), m_touched.end());
    m_touched.erase(std::unique(m_touched.begin(), m_touched.end()), m_touched.end());
    for (const std::uint32_t offset : m_touched) {
        const long i = index_of(offset);
        if (i < 0 || static_cast<std::size_t>(i) >= keep)
            continue;
        std::uint8_t bytes[koz::resource_record_size];
        koz::encode_record(m_map[static_cast<std::size_t>(i)].record, bytes);
        std::uint8_t *at = m_stored.data() + m_stored_places[static_cast<std::size_t>(i)];
        if (std::memcmp(at, bytes, sizeof bytes) != 0) {
            std::memcpy(at, bytes, sizeof bytes);
            changed.emplace_back(at - m_stored.data(), sizeof bytes);
        }
    }
}

void TRESOURCEFILE::rewrite_stored_entries(std::size_t keep, std::uint32_t stored_count, StoredRanges &changed)
{
    // The entries from the first one inserted or removed on.
    const std::size_t from = keep < stored_count ? m_stored_places[keep] : m_stored.size();
    m_stored.resize(from);
    m_stored_places.resize(keep);
    for (std::size_t i = keep; i < m_map.size(); ++i) {
        const koz::MapEntry &e = m_map[i];
        m_stored_places.push_back(static_cast<std::uint32_t>(m_stored.size()));
        const std::size_t at = m_stored.size();
        m_stored.resize(at + koz::resource_record_size + 4 + e.text.size() + 1);
        koz::encode_record(e.record, m_stored.data() + at);
        koz::store_le32(m_stored.data() + at + koz::resource_record_size, e.offset);
        std::memcpy(m_stored.data() + at + koz::resource_record_size + 4, e.text.data(), e.text.size());
        m_stored[m_stored.size() - 1] = 0;
    }
    koz::store_le32(m_stored.data(), static_cast<std::uint32_t>(m_stored.size() - 4));
    koz::store_le32(m_stored.data() + 4, static_cast<std::uint32_t>(m_map.size()));
    changed.emplace_back(0, 8);
    changed.emplace_back(from, m_stored.size() - from);
}

void TRESOURCEFILE::check_stored_map() const
{
#ifndef NDEBUG
    const std::vector<std::uint8_t> image = koz::encode_map(m_map);
    if (m_stored.size() != image.size() + 4 || !std::equal(image.begin(), image.end(), m_stored.begin() + 4)) {
        std::fprintf(stderr, "container: the stored map kept in memory differs from the map\n");
        std::abort();
    }
#endif
}

void TRESOURCEFILE::UPDATEHEADERANDRESOURCEMAP(TBOOLEAN touch)
{
    if (!writable())
        return;
    ensure_map();
    // Duplicates freed in the map while the file could not be written are
    // freed on disk too, before a map that says so is stored.
    for (const std::uint32_t offset : m_unwritten_frees)
        for (std::size_t i = 0; i < m_map.size(); ++i)
            if (m_map[i].offset == offset && m_map[i].record.is_free())
                write_record(i);
    m_unwritten_frees.clear();
    if (m_updating) {
        merge_free_slots();
        store_map();
    } else {
        // The map in memory is no longer followed entry by entry, and free
        // slots are not merged.
        m_stored_valid = false;
        m_merge_all = true;
        m_touched.clear();
    }
    m_header.version = koz::resource_version;
    const std::int32_t time = now();
    if (touch)
        m_header.modification_time = time;
    m_header.container_length = static_cast<std::int32_t>(file_length());
    write_header();
    if (touch)
        touch_file_time(time);
    remember_signature();
}

// ---------------------------------------------------------------- header

TBOOLEAN TRESOURCEFILE::GETRESOURCEFILEHEADER(TRESOURCEFILEHEADER *header)
{
    Access access(*this, Need::open);
    if (!access.ready() || header == nullptr)
        return 0;
    *header = m_header;
    return 1;
}

TBOOLEAN TRESOURCEFILE::SETRESOURCEFILEHEADER(TRESOURCEFILEHEADER *header)
{
    if (header == nullptr)
        return 0;
    Access access(*this, Need::writable);
    if (!access.ready())
        return 0;
    header->map_offset = m_header.map_offset;
    header->number_of_types = m_header.number_of_types;
    header->number_of_slots = m_header.number_of_slots;
    const std::int32_t time = now();
    header->modification_time = time;
    m_header = *header;
    write_header();
    touch_file_time(time);
    remember_signature();
    return 1;
}

void TRESOURCEFILE::ROOMTOGROW(long room) { m_room_to_grow = room < 0 ? 0 : static_cast<std::int32_t>(room); }

// ---------------------------------------------------------------- queries

long TRESOURCEFILE::NUMBEROFTYPES()
{
    Access access(*this, Need::open);
    if (!access.ready())
        return 0;
    return m_header.number_of_types;
}

TBOOLEAN TRESOURCEFILE::GETTYPE(long index, char *out)
{
    Access access(*this, Need::open);
    if (!access.ready())
        return 0;
    if (index < 1 || index > m_header.number_of_types)
        return 0;
    std::vector<std::uint64_t> seen;
    for (const QuickEntry &q : map_order()) {
        if (std::find(seen.begin(), seen.end(), q.key.type) != seen.end())
            continue;
        seen.push_back(q.key.type);
        if (static_cast<long>(seen.size()) == index) {
            if (out != nullptr) {
                std::memcpy(out, m_map[static_cast<std::size_t>(q.entry)].record.type.bytes, 8);
                out[8] = 0;
            }
            return 1;
        }
    }
    return 1;
}

long TRESOURCEFILE::NUMBEROFRESOURCES(const char *type)
{
    Access access(*this, Need::open);
    if (!access.ready())
        return 0;
    const std::uint64_t folded = koz::TypeName::from(type).folded();
    long count = 0;
    for (const QuickEntry &q : map_order())
        if (q.key.type == folded)
            ++count;
    return count;
}

long TRESOURCEFILE::UNIQUEID(const char *type)
{
    Access access(*this, Need::open);
    if (!access.ready())
        return 0;
    const std::uint64_t folded = koz::TypeName::from(type).folded();
    long best = -1;
    for (const QuickEntry &q : map_order())
        if (q.key.type == folded && q.key.id >= 0 && q.key.id > best)
            best = q.key.id;
    return best < 0 ? 0 : best + 1;
}

TBOOLEAN TRESOURCEFILE::GETRESOURCEINFO(const char *type, long index, long *id, long *size)
{
    Access access(*this, Need::open);
    if (!access.ready() || index <= 0)
        return 0;
    const std::uint64_t folded = koz::TypeName::from(type).folded();
    long seen = 0;
    for (const QuickEntry &q : map_order()) {
        if (q.key.type != folded || ++seen != index)
            continue;
        const koz::ResourceRecord &r = m_map[static_cast<std::size_t>(q.entry)].record;
        if (id != nullptr)
            *id = r.id;
        if (size != nullptr)
            *size = r.used;
        return 1;
    }
    return 0;
}

TBOOLEAN TRESOURCEFILE::RESOURCEEXISTS(const char *type, long id)
{
    Access access(*this, Need::open);
    if (!access.ready())
        return 0;
    return find(type, id) >= 0 ? 1 : 0;
}

long TRESOURCEFILE::GETRESOURCESIZE(const char *type, long id)
{
    Access access(*this, Need::open);
    const long e = access.find(type, id);
    return e < 0 ? 0 : m_map[static_cast<std::size_t>(e)].record.used;
}

long TRESOURCEFILE::GETRESOURCEDECOMPRESSEDSIZE(const char *type, long id)
{
    Access access(*this, Need::open);
    const long e = access.find(type, id);
    if (e < 0)
        return 0;
    const koz::MapEntry &entry = m_map[static_cast<std::size_t>(e)];
    if (entry.record.compression == 0)
        return entry.record.used;
    std::uint8_t head[koz::compressed_header_size] {};
    koz::CompressedHeader header;
    if (entry.record.used < static_cast<std::int32_t>(sizeof head) || !read_at(entry.offset + entry.record.data_start(), head, sizeof head)
        || !koz::read_compressed_header(head, sizeof head, header))
        return 0;
    return static_cast<long>(static_cast<std::int32_t>(header.uncompressed_length));
}

long TRESOURCEFILE::GETRESOURCETIME(const char *type, long id)
{
    Access access(*this, Need::open);
    const long e = access.find(type, id);
    return e < 0 ? 0 : m_map[static_cast<std::size_t>(e)].record.time;
}

TCOMPRESSIONTYPE TRESOURCEFILE::GETRESOURCECOMPRESSION(const char *type, long id)
{
    Access access(*this, Need::open);
    const long e = access.find(type, id);
    return e < 0 ? COMPRESSIONNONE : static_cast<TCOMPRESSIONTYPE>(m_map[static_cast<std::size_t>(e)].record.compression);
}

long TRESOURCEFILE::UNCOMPACTEDSPACE()
{
    Access access(*this, Need::open);
    if (!access.ready())
        return 0;
    return uncompacted_space();
}

long TRESOURCEFILE::uncompacted_space() const
{
    std::uint64_t space = 0;
    for (const koz::MapEntry &e : m_map) {
        if (e.record.is_free())
            space += e.record.slot_length();
        else if (static_cast<std::int64_t>(e.record.capacity) > e.record.used)
            space += e.record.capacity - static_cast<std::uint32_t>(e.record.used);
    }
    return static_cast<long>(std::min<std::uint64_t>(space, 0x7FFFFFFF));
}

// ---------------------------------------------------------------- reading

bool TRESOURCEFILE::preload_find(const koz::TypeName &type, std::int32_t id, long &at, long &length) const
{
    const std::uint64_t folded = type.folded();
    long offset = 0;
    const long total = m_preloads.GETMEMLENGTH();
    while (offset + 17 <= total) {
        koz::TypeName name;
        std::memcpy(name.bytes, m_preloads.PTR(offset), 8);
        const auto entry_id = static_cast<std::int32_t>(m_preloads.COPYNUMBERFROM(offset + 9, MEMLONG));
        const long data_length = m_preloads.COPYNUMBERFROM(offset + 13, MEMLONG);
        if (name.folded() == folded && entry_id == id) {
            at = offset;
            length = data_length;
            return true;
        }
        offset += 17 + data_length;
    }
    return false;
}

TBOOLEAN TRESOURCEFILE::GETRESOURCEBLOCK(TMEMBLOCK &out, const char *type, long id)
{
    Access access(*this, Need::lookup);
    if (access.ready() && m_map_deferred) {
        const int done = deferred_read(out, type, id);
        if (done >= 0)
            return done != 0 ? 1 : 0;
    }
    const long e = access.find(type, id);
    if (e < 0)
        return 0;
    long at = 0;
    long length = 0;
    if (preload_find(koz::TypeName::from(type), static_cast<std::int32_t>(id), at, length)) {
        if (out.SETMEMLENGTH(length)) {
            m_preloads.COPYFROM(at + 17, out.PTR(0), length);
            m_preloads.REMOVE(at, 17 + length);
        } else {
            // Short of memory: the preload block gives its own storage.
            m_preloads.REMOVE(at + 17 + length, m_preloads.GETMEMLENGTH());
            m_preloads.REMOVE(0, at + 17);
            _SETMEMBLOCKHANDLE(&out, _GETMEMBLOCKHANDLE(&m_preloads));
        }
        return 1;
    }
    const koz::MapEntry &entry = m_map[static_cast<std::size_t>(e)];
    if (!out.SETMEMLENGTH(entry.record.used)) {
        UNLOADPRELOADS();
        if (!out.SETMEMLENGTH(entry.record.used))
            return 0;
    }
    if (!read_at(entry.offset + entry.record.data_start(), out.PTR(0), static_cast<std::uint64_t>(entry.record.used)))
        return 0;
    // A stored block that does not decompress is damaged: reported, rather
    // than handed out as if it were the resource.
    if (entry.record.compression != 0 && !m_compression.DECOMPRESSMEMBLOCK(out))
        return 0;
    return 1;
}

TBOOLEAN TRESOURCEFILE::PRELOADRESOURCEBLOCK(const char *type, long id)
{
    Access access(*this, Need::open);
    if (access.find(type, id) < 0)
        return 0;
    long at = 0;
    long length = 0;
    const koz::TypeName name = koz::TypeName::from(type);
    if (preload_find(name, static_cast<std::int32_t>(id), at, length))
        return 1;
    TMEMBLOCK block;
    if (!GETRESOURCEBLOCK(block, type, id))
        return 0;
    char padded[9] {};
    std::memcpy(padded, name.bytes, 8);
    m_preloads.APPEND(padded, 9);
    m_preloads.APPENDNUMBER(id, MEMLONG);
    m_preloads.APPENDNUMBER(block.GETMEMLENGTH(), MEMLONG);
    m_preloads.APPEND(block.PTR(0), block.GETMEMLENGTH());
    return 1;
}

void TRESOURCEFILE::UNLOADPRELOADS() { m_preloads.SETMEMLENGTH(0); }

long TRESOURCEFILE::READFROMRESOURCE(TMEMBLOCK &out, const char *type, long id, long offset, long count)
{
    Access access(*this, Need::open);
    const long e = access.find(type, id);
    if (e < 0)
        return 0;
    const koz::MapEntry &entry = m_map[static_cast<std::size_t>(e)];
    if (entry.record.compression != 0)
        return 0;
    if (offset < 0)
        offset = 0;
    if (offset >= entry.record.used)
        return 0;
    if (count > entry.record.used - offset)
        count = entry.record.used - offset;
    if (count == 0 || !out.SETMEMLENGTH(count))
        return 0;
    if (!read_at(
            entry.offset + entry.record.data_start() + static_cast<std::uint64_t>(offset), out.PTR(0), static_cast<std::uint64_t>(count)))
        return 0;
    return count;
}

// ---------------------------------------------------------------- views for tools

bool TRESOURCEFILE::repair()
{
    if (m_file == nullptr || m_base != 0 || m_file->GETACCESS() == FILEREADONLY)
        return false;
    Operation operation(*this);
    m_state = koz::ContainerState::open;
    // The header loses its map offset, so that the map is rebuilt from the
    // slots and written back whole.
    m_header.map_offset = 0;
    m_header.version = koz::resource_version;
    if (!write_header())
        return false;
    read_map(true);
    BUILDQUICKRESOURCEMAP();
    return m_state == koz::ContainerState::open;
}

std::vector<koz::MapEntry> TRESOURCEFILE::map_entries()
{
    Access access(*this, Need::open);
    if (!access.ready())
        return {};
    return m_map;
}

TRESOURCEFILE::Listing TRESOURCEFILE::listing()
{
    Access access(*this, Need::open);
    if (!access.ready())
        return {};
    return { m_map, m_header.number_of_types, uncompacted_space() };
}

std::vector<koz::MapEntry> TRESOURCEFILE::scanned_entries()
{
    if (m_file == nullptr)
        return {};
    Operation operation(*this);
    std::uint8_t bytes[koz::resource_header_size] {};
    TRESOURCEFILEHEADER header;
    if (read_at(0, bytes, sizeof bytes))
        koz::decode_header(bytes, header);
    return scan_slots(static_cast<std::uint32_t>(std::max<std::int32_t>(std::int32_t { header.number_of_slots }, 0)));
}

long TRESOURCEFILE::lookup_list_distance(const char *type, long id)
{
    if (m_file == nullptr || !m_quick_map_built)
        return -1;
    const Key key { koz::TypeName::from(type).folded(), static_cast<std::int32_t>(id) };
    auto found = m_lookup_index.find(key);
    if (found == m_lookup_index.end())
        return -1;
    return static_cast<long>(m_lookup_list.size() - 1 - found->second);
}
