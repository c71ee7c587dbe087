/*
 * Reads, writes, creates, renames, copies and deletes a file known by name, path and disk. Work on
 * the contents runs as OPEN, transfer, CLOSE, and the handle lives only that long unless m_secured
 * holds it. The object's disk and path are mounted before its name is turned into a host path, so
 * the current drive and directory change as a side effect. m_position survives closing, while
 * m_length and m_time are the values last seen, refreshed by OPEN and CLOSE.
 */
#include "system/file.h"

#include "kozsys1/memory/primitives.h"
#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "system/disk.h"
#include "system/path.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr long io_piece = 16384;
constexpr long copy_piece = 32767;
constexpr std::int64_t max_offset = 0x7FFFFFFF;

// The plain name and extension that a file keeps of the name it is given.
std::string file_part(const char *name)
{
    koz::DosNameParts parts = koz::split_dos_name(koz::apply_directory_rule(name));
    return parts.name + parts.extension;
}

// Where a file named by name, path and disk lies on the host, "" when the
// drive or directory cannot be mounted. The place becomes current.
std::string host_of(const char *name, TPATH *path, TDISK *disk)
{
    if ((disk != nullptr && !disk->MOUNT()) || (path != nullptr && !path->MOUNT()))
        return {};
    std::string file = file_part(name);
    return file.empty() ? std::string() : koz::host_path(file);
}

// Sizes are kept in 32 bits: a file of 3,221,225,472 bytes is recorded as 2,147,483,647 rather
// than wrapping to a negative length.
std::int32_t clamp_to_32(std::int64_t value) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, max_offset)); }

} // namespace

TFILE::TFILE(const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode)
    : TFILE(name, path, disk, mode, Keep::closed)
{
}

TFILE::TFILE(const char *name, TPATH *path, TDISK *disk, TFILEOPEN mode, Keep keep, TFILEACCESS access)
    : m_access(access)
{
    // Setting m_secured is enough to keep the handle, because CLOSE then refreshes and leaves it
    // open. Otherwise CLOSE releases the handle that OPEN just got, and only the length and time
    // remain.
    const auto opened = [this, keep] {
        if (keep == Keep::kept_open)
            m_secured = 1;
        else
            CLOSE();
    };
    // A name too long to keep whole stays empty rather than naming another
    // file by its first characters.
    if (std::string file = name != nullptr ? file_part(name) : std::string(); file.size() <= max_name)
        koz::copy_bounded(m_name, sizeof m_name, file);
    m_path = path != nullptr ? std::make_unique<TPATH>(*path) : std::make_unique<TPATH>();
    m_disk = disk != nullptr ? std::make_unique<TDISK>(*disk) : std::make_unique<TDISK>();
    switch (mode) {
    case OPENEXISTING:
    case OPENORCREATE:
        if (OPEN()) {
            m_opened = 1;
            opened();
        } else if (mode == OPENORCREATE && CREATE(0)) {
            // Created only if still missing: a file another program made
            // in the meantime is opened, never replaced.
            m_opened = 1;
            m_created = 1;
        } else if (mode == OPENORCREATE && OPEN()) {
            m_opened = 1;
            opened();
        }
        break;
    case CREATEREPLACE:
    case CREATENEW:
        if (CREATE(mode == CREATEREPLACE ? 1 : 0)) {
            m_opened = 1;
            m_created = 1;
        }
        break;
    }
    // CREATE closes the file it makes, so a created file needs its own OPEN here. m_created stays
    // set even if that fails, because the file was made.
    if (m_created && OPEN())
        opened();
}

TFILE::~TFILE()
{
    // What CLOSE would learn of the file no longer matters.
    if (m_secured)
        koz::close_file(m_handle);
}

TBOOLEAN TFILE::mount() const { return m_disk->MOUNT() && m_path->MOUNT(); }

void TFILE::refresh()
{
    std::int64_t size = 0;
    std::int64_t modified = 0;
    if (koz::file_status(m_handle, size, modified)) {
        m_length = clamp_to_32(size);
        m_time = static_cast<std::int32_t>(modified);
    }
}

TBOOLEAN TFILE::OPEN()
{
    // A held handle is used again without mounting, and the length and time are read afresh
    // because the file may have changed since.
    if (m_secured && m_handle != koz::no_file) {
        refresh();
        return 1;
    }
    if (m_name[0] == '\0' || !mount())
        return 0;
    std::string host = koz::host_path(m_name);
    std::int64_t size = 0;
    std::int64_t modified = 0;
    // A file the object may only read is opened for reading only.
    koz::FileHandle handle = m_access == FILEREADONLY ? koz::no_file : koz::open_file(host, koz::OpenAccess::read_write, size, modified);
    // The fallback to reading lasts: m_access becomes FILEREADONLY and later calls no longer try
    // read and write until SETACCESS changes it. This is why WRITE and SETFILELENGTH test m_access
    // again after OPEN.
    if (handle == koz::no_file) {
        handle = koz::open_file(host, koz::OpenAccess::read_only, size, modified);
        if (handle == koz::no_file)
            return 0;
        m_access = FILEREADONLY;
    }
    m_handle = handle;
    m_host = std::move(host);
    m_length = clamp_to_32(size);
    m_time = static_cast<std::int32_t>(modified);
    return 1;
}

TBOOLEAN TFILE::CLOSE()
{
    if (m_handle == koz::no_file)
        return 0;
    // The status has to be read while the handle is still open; this is how m_length learns of
    // bytes just written.
    refresh();
    if (m_secured)
        return 1;
    koz::close_file(m_handle);
    m_handle = koz::no_file;
    return 1;
}

TBOOLEAN TFILE::CREATE(TBOOLEAN replace)
{
    if (m_name[0] == '\0' || !mount())
        return 0;
    koz::FileHandle handle = koz::create_file(koz::host_path(m_name), replace ? koz::CreateMode::replace : koz::CreateMode::exclusive);
    if (handle == koz::no_file)
        return 0;
    koz::close_file(handle);
    return 1;
}

TFILEACCESS TFILE::SETACCESS(TFILEACCESS access)
{
    TFILEACCESS previous = m_access;
    m_access = access;
    return previous;
}

TBOOLEAN TFILE::SECURE()
{
    if (m_secured)
        return 0;
    // The flag is set whether or not OPEN gets a handle. If it gets none, the next OPEN tries
    // again and that handle is then kept, so COPY checks m_handle itself.
    OPEN();
    m_secured = 1;
    return 1;
}

TBOOLEAN TFILE::UNSECURE()
{
    if (!m_secured)
        return 0;
    // The flag is cleared first, as CLOSE keeps the handle of a secured file.
    m_secured = 0;
    CLOSE();
    return 1;
}

TBOOLEAN TFILE::GETFILEIDENTIFIERS(char *name, TPATH *path, TDISK *disk) const
{
    if (m_name[0] == '\0')
        return 0;
    if (name != nullptr)
        koz::copy_bounded(name, sizeof m_name, m_name);
    if (path != nullptr)
        *path = *m_path;
    if (disk != nullptr)
        *disk = *m_disk;
    return 1;
}

TBOOLEAN TFILE::FILEEXISTS(const char *name, TPATH *path, TDISK *disk)
{
    if (name == nullptr || (disk != nullptr && !disk->MOUNT()) || (path != nullptr && !path->MOUNT()))
        return 0;
    koz::DosNameParts parts = koz::split_dos_name(name);
    std::string file = parts.name + parts.extension;
    return !file.empty() && koz::path_exists(koz::host_path(file)) ? 1 : 0;
}

TBOOLEAN TFILE::READ(char *buffer, long count)
{
    if (buffer == nullptr || count < 0 || count > max_offset)
        return 0;
    // Clearing first means that bytes past the end of the file read as zero. With 10 bytes left, a
    // READ of 16 succeeds, fills 10 and leaves 6 zero.
    std::memset(buffer, 0, static_cast<std::size_t>(count));
    if (m_access == FILENOREAD || !OPEN())
        return 0;
    // OPEN has just refreshed m_length, so a position at or past the present end fails here. The
    // sum is made in 64 bits so that it cannot wrap: 2,147,483,000 plus 1,000 is over the limit
    // and is refused.
    bool ok = m_position < m_length && m_position + static_cast<std::int64_t>(count) <= max_offset && READBYTES(buffer, count);
    CLOSE();
    return ok ? 1 : 0;
}

TBOOLEAN TFILE::READBYTES(char *buffer, long count)
{
    // A count of 40,000 goes as 16,384, 16,384 and 7,232. An error leaves m_position after the
    // pieces already read.
    for (long done = 0; done < count;) {
        long piece = std::min(io_piece, count - done);
        if (koz::read_at(m_handle, m_position, buffer + done, static_cast<std::size_t>(piece)) < 0)
            return 0;
        // The position moves by the whole piece even where the file ended
        // early; the rest of the buffer stays zero.
        m_position += static_cast<std::int32_t>(piece);
        done += piece;
    }
    return 1;
}

TBOOLEAN TFILE::WRITE(const char *buffer, long count)
{
    if (buffer == nullptr || count < 0 || m_access == FILEREADONLY)
        return 0;
    if (m_position + static_cast<std::int64_t>(count) > max_offset || !OPEN())
        return 0;
    if (m_access == FILEREADONLY) {
        CLOSE();
        return 0;
    }
    TBOOLEAN ok = WRITEBYTES(buffer, count);
    CLOSE();
    return ok;
}

TBOOLEAN TFILE::WRITEBYTES(const char *buffer, long count)
{
    for (long done = 0; done < count;) {
        long piece = std::min(io_piece, count - done);
        if (!koz::write_at(m_handle, m_position, buffer + done, static_cast<std::size_t>(piece)))
            return 0;
        m_position += static_cast<std::int32_t>(piece);
        done += piece;
    }
    return 1;
}

TBOOLEAN TFILE::READ(TMEMBLOCK &block)
{
    if (!OPEN())
        return 0;
    CLOSE();
    long length = m_length;
    if (!block.SETMEMLENGTH(length) || block.GETMEMLENGTH() != length)
        return 0;
    // Reading starts at m_position, not at the start of the file: at position 10 of 100 bytes the
    // block gets 90 bytes and 10 zeros, and the position ends at 110. A caller who wants the whole
    // file sets the position to 0 first.
    return READ(block.PTR(0), length);
}

TBOOLEAN TFILE::READSHORT(short *value)
{
    std::int16_t number = 0;
    if (value == nullptr || !READ(reinterpret_cast<char *>(&number), 2))
        return 0;
    // WRITESHORT makes the same call before writing, so the two must change together.
    _SFLOP(&number);
    *value = number;
    return 1;
}

TBOOLEAN TFILE::READLONG(long *value)
{
    std::int32_t number = 0;
    if (value == nullptr || !READ(reinterpret_cast<char *>(&number), 4))
        return 0;
    _LFLOP(&number);
    *value = number;
    return 1;
}

TBOOLEAN TFILE::WRITESHORT(short value)
{
    std::int16_t number = value;
    _SFLOP(&number);
    return WRITE(reinterpret_cast<const char *>(&number), 2);
}

TBOOLEAN TFILE::WRITELONG(long value)
{
    auto number = static_cast<std::int32_t>(value);
    _LFLOP(&number);
    return WRITE(reinterpret_cast<const char *>(&number), 4);
}

TBOOLEAN TFILE::SETFILEPOS(long offset, TFROMWHERE from)
{
    if (m_name[0] == '\0')
        return 0;
    std::int64_t length = m_length;
    switch (from) {
    case FROMSTART: m_position = static_cast<std::int32_t>(std::clamp<std::int64_t>(offset, 0, length)); break;
    case FROMCURRENT:
        m_position = static_cast<std::int32_t>(std::clamp<std::int64_t>(m_position + std::int64_t { offset }, 0, length));
        break;
    // From the end the offset counts backwards: in a file of 100 bytes, 10 gives position 90 and a
    // negative offset gives 100.
    case FROMEND: m_position = static_cast<std::int32_t>(length - std::clamp<std::int64_t>(offset, 0, length)); break;
    }
    return 1;
}

long TFILE::GETFILELENGTH()
{
    if (OPEN())
        CLOSE();
    return m_length;
}

long TFILE::GETFILEDATE()
{
    if (OPEN())
        CLOSE();
    return m_time;
}

TBOOLEAN TFILE::SETFILEDATE(long seconds)
{
    if (!OPEN())
        return 0;
    bool ok = koz::set_file_modified(m_handle, static_cast<std::int32_t>(seconds));
    m_time = static_cast<std::int32_t>(seconds);
    // CLOSE reads the status back, so where that succeeds m_time ends as the time the file
    // carries, even if setting it failed.
    CLOSE();
    return ok ? 1 : 0;
}

TBOOLEAN TFILE::SETFILELENGTH(long length)
{
    if (m_access == FILEREADONLY || length < 0 || length > max_offset || !OPEN())
        return 0;
    if (m_access == FILEREADONLY || !koz::set_file_size(m_handle, length)) {
        CLOSE();
        return 0;
    }
    m_length = static_cast<std::int32_t>(length);
    // Cutting 100 bytes to 40 moves a position of 70 back to 40; lengthening the file leaves the
    // position alone.
    m_position = std::min(m_position, m_length);
    CLOSE();
    return 1;
}

TBOOLEAN TFILE::RENAME(const char *name)
{
    if (m_access == FILEREADONLY || name == nullptr || name[0] == '\0' || std::strlen(name) > max_name || m_name[0] == '\0' || !mount())
        return 0;
    if (!koz::rename_file(koz::host_path(m_name), koz::host_path(name)))
        return 0;
    koz::copy_bounded(m_name, sizeof m_name, name);
    return 1;
}

TBOOLEAN TFILE::DELETE()
{
    if (m_access == FILEREADONLY || m_name[0] == '\0' || !mount())
        return 0;
    if (!koz::remove_file(koz::host_path(m_name)))
        return 0;
    m_name[0] = '\0';
    m_position = 0;
    return 1;
}

TBOOLEAN TFILE::COPY(const char *name, TPATH &path, TDISK &disk)
{
    if (m_access == FILENOREAD || name == nullptr || name[0] == '\0')
        return 0;
    // The target's place is mounted first to work out its host path, then mount() returns to the
    // source's, since host_path works from what is current.
    std::string target_host = host_of(name, &path, &disk);
    if (target_host.empty() || !mount())
        return 0;
    // This test has to come before the target is constructed: CREATEREPLACE would replace the
    // source before it was read if both names led to one file.
    if (koz::same_file(target_host, koz::host_path(m_name)))
        return 0;
    TFILE target(name, &path, &disk, CREATEREPLACE);
    if (!target.CREATED())
        return 0;
    if (!OPEN()) {
        target.DELETE();
        return 0;
    }
    target.SECURE();
    TMEMBLOCK buffer(copy_piece);
    bool ok = buffer.GETMEMLENGTH() == copy_piece && target.m_handle != koz::no_file;
    for (std::int64_t at = 0; ok && at < m_length; at += copy_piece) {
        auto piece = static_cast<std::size_t>(std::min<std::int64_t>(copy_piece, m_length - at));
        // Offsets are passed directly, so neither object's m_position moves. 100,000 bytes take
        // three pieces of 32,767 and one of 1,699. A short read is a failure here, while READBYTES
        // accepts it.
        ok = koz::read_at(m_handle, at, buffer.PTR(0), piece) == static_cast<std::int64_t>(piece)
            && koz::write_at(target.m_handle, at, buffer.PTR(0), piece);
    }
    CLOSE();
    // The date is set after the last write, which would otherwise give the target a new one, and
    // after CLOSE, which refreshes m_time.
    if (ok)
        ok = target.SETFILEDATE(m_time);
    target.UNSECURE();
    if (!ok) {
        // An incomplete copy is removed rather than left under the target's name, once UNSECURE
        // has let go of its handle.
        target.DELETE();
        return 0;
    }
    return 1;
}
