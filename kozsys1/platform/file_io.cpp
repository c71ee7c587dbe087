/*
 * Wraps the POSIX file calls so that callers see plain handles, byte counts and booleans. The
 * opening functions that want a regular file pass their descriptor through one check, which either
 * hands it on with size and time or closes it. Reads and writes by offset do not use the file
 * position, so they need no seek before them. A mapped range owns its mapping and passes it on by
 * moving, while atomic replacement builds on the same offset writes.
 */
#include "kozsys1/platform/file_io.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace koz {

namespace {

// O_CLOEXEC keeps the descriptor from leaking into a program that this process starts with exec.
int open_flags(OpenAccess access) { return (access == OpenAccess::read_write ? O_RDWR : O_RDONLY) | O_CLOEXEC; }

// Keeps fd when it names a regular file, with its size and time; else
// closes it.
FileHandle regular_file(int fd, std::int64_t &size, std::int64_t &modified)
{
    if (fd < 0)
        return no_file;
    // The length and times are asked of the file system itself, not of a
    // cache: a network file system (sshfs, for one) may otherwise keep the
    // length it saw before another machine or mount made the file longer,
    // and a change would then be written over the other's data. On a local
    // file system this costs nothing.
    struct statx fresh { };
    // The empty path with AT_EMPTY_PATH examines fd itself. A file system may leave fields out, so
    // the answer counts only when the mask confirms type, size and time; otherwise fstat below
    // decides.
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_TYPE | STATX_SIZE | STATX_MTIME, &fresh) == 0
        && (fresh.stx_mask & (STATX_TYPE | STATX_SIZE | STATX_MTIME)) == (STATX_TYPE | STATX_SIZE | STATX_MTIME)) {
        // A folder can be opened read-only without error, so the type has to be tested here. On
        // this path size and modified keep the caller's values.
        if (!S_ISREG(fresh.stx_mode)) {
            close(fd);
            return no_file;
        }
        size = static_cast<std::int64_t>(fresh.stx_size);
        modified = static_cast<std::int64_t>(fresh.stx_mtime.tv_sec);
        return fd;
    }
    struct stat info { };
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return no_file;
    }
    size = static_cast<std::int64_t>(info.st_size);
    modified = static_cast<std::int64_t>(info.st_mtime);
    return fd;
}

} // namespace

FileHandle open_file(const std::string &host, OpenAccess access, std::int64_t &size, std::int64_t &modified)
{
    return regular_file(open(host.c_str(), open_flags(access)), size, modified);
}

FileHandle open_file_in(FileHandle folder, const char *name, OpenAccess access, std::int64_t &size, std::int64_t &modified)
{
    if (folder == no_file || name == nullptr || *name == '\0')
        return no_file;
    return regular_file(openat(folder, name, open_flags(access)), size, modified);
}

FileHandle open_folder(const std::string &host)
{
    if (host.empty())
        return no_file;
    // O_PATH needs no read permission on the folder, but the handle serves only as a base for
    // calls such as openat, not for reading.
    int fd = open(host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? no_file : fd;
}

FileHandle open_file(const std::string &host, OpenAccess access)
{
    std::int64_t size = 0;
    std::int64_t modified = 0;
    return open_file(host, access, size, modified);
}

FileHandle create_file(const std::string &host, CreateMode mode)
{
    int flags = O_RDWR | O_CREAT | O_CLOEXEC;
    if (mode == CreateMode::replace) {
        // A missing file is fine here. Removing the name instead of truncating the file leaves the
        // old content to programs that still have it open.
        if (unlink(host.c_str()) != 0 && errno != ENOENT)
            return no_file;
        flags |= O_TRUNC;
    } else {
        // O_EXCL makes the test for an existing file and the creation one step, so of two programs
        // creating the same name only one succeeds.
        flags |= O_EXCL;
    }
    int fd = open(host.c_str(), flags, 0666);
    return fd < 0 ? no_file : fd;
}

void close_file(FileHandle handle)
{
    if (handle != no_file)
        close(handle);
}

std::int64_t read_at(FileHandle handle, std::int64_t offset, void *buffer, std::size_t count)
{
    auto *bytes = static_cast<char *>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // Each round asks for what is still missing: with count 10 and 4 bytes got, the next call
        // reads 6 bytes at offset + 4.
        ssize_t got = pread(handle, bytes + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // An error discards the count of bytes already read, though they are in the buffer.
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool write_at(FileHandle handle, std::int64_t offset, const void *buffer, std::size_t count)
{
    const auto *bytes = static_cast<const char *>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t put = pwrite(handle, bytes + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that makes no progress counts as a failure, since retrying it could loop for
        // ever.
        if (put == 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

MappedRange::MappedRange(FileHandle handle, std::int64_t offset, std::size_t length)
{
    const long page = sysconf(_SC_PAGESIZE);
    if (length == 0 || offset < 0 || page <= 0)
        return;
    // mmap accepts only offsets that are multiples of the page size. With 4096-byte pages, offset
    // 5000 and length 100 give start 4096, lead 904 and a mapping of 1004 bytes, with m_data 904
    // bytes into it.
    const std::int64_t start = offset - offset % page;
    const std::size_t lead = static_cast<std::size_t>(offset - start);
    // The mapping does not depend on the handle afterwards, which may be closed while the range is
    // in use.
    void *base = mmap(nullptr, lead + length, PROT_READ, MAP_SHARED, handle, static_cast<off_t>(start));
    if (base == MAP_FAILED)
        return;
    m_base = base;
    m_mapped = lead + length;
    m_data = static_cast<const std::uint8_t *>(base) + lead;
    m_size = length;
}

MappedRange::~MappedRange() { release(); }

// The member initialisers have already made this range empty, so the release in the assignment
// finds nothing to unmap.
MappedRange::MappedRange(MappedRange &&other) noexcept { *this = std::move(other); }

MappedRange &MappedRange::operator=(MappedRange &&other) noexcept
{
    if (this != &other) {
        release();
        m_base = other.m_base;
        m_mapped = other.m_mapped;
        m_data = other.m_data;
        m_size = other.m_size;
        // The source must forget the mapping, or both destructors would unmap it.
        other.m_base = nullptr;
        other.m_mapped = 0;
        other.m_data = nullptr;
        other.m_size = 0;
    }
    return *this;
}

void MappedRange::release()
{
    // Unmapping uses m_base and m_mapped because m_data may lie inside the first page and
    // keep_first may have reduced m_size.
    if (m_base != nullptr)
        munmap(m_base, m_mapped);
    m_base = nullptr;
    m_data = nullptr;
    m_mapped = 0;
    m_size = 0;
}

bool file_status(FileHandle handle, std::int64_t &size, std::int64_t &modified)
{
    struct stat info { };
    if (handle == no_file || fstat(handle, &info) != 0)
        return false;
    size = static_cast<std::int64_t>(info.st_size);
    modified = static_cast<std::int64_t>(info.st_mtime);
    return true;
}

// A file made longer reads as zero bytes in the added part.
bool set_file_size(FileHandle handle, std::int64_t size) { return size >= 0 && ftruncate(handle, static_cast<off_t>(size)) == 0; }

bool set_file_modified(FileHandle handle, std::int64_t seconds)
{
    std::array<timespec, 2> times {};
    // The first entry is the access time, which stays as it is; the second sets the modification
    // time to a whole second.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    return futimens(handle, times.data()) == 0;
}

bool path_exists(const std::string &host)
{
    struct stat info { };
    return !host.empty() && stat(host.c_str(), &info) == 0;
}

bool remove_file(const std::string &host) { return unlink(host.c_str()) == 0; }

bool rename_file(const std::string &from, const std::string &to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool make_directory(const std::string &host) { return mkdir(host.c_str(), 0777) == 0; }

bool same_file(const std::string &a, const std::string &b)
{
    struct stat first { };
    struct stat second { };
    // Inode numbers are unique only within one device, so both must agree. stat follows symbolic
    // links, so a link and its target count as the same file.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool copy_permissions(const std::string &source, const std::string &target)
{
    struct stat info { };
    return stat(source.c_str(), &info) == 0 && chmod(target.c_str(), info.st_mode & 07777) == 0;
}

bool read_whole_file(const std::string &host, std::string &text)
{
    // The text is emptied even when the open fails; after a read error it holds the part read
    // until then.
    text.clear();
    FileHandle fd = open_file(host, OpenAccess::read_only);
    if (fd == no_file)
        return false;
    std::array<char, 16384> buffer {};
    bool ok = true;
    for (;;) {
        ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    close(fd);
    return ok;
}

bool replace_file_atomically(const std::string &host, const std::string &text)
{
    // The temporary file lies in the same folder because rename cannot cross file systems. mkstemp
    // writes the unique letters over the X's in place.
    std::string temporary = host + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // The flush has to come before the rename, or a crash could leave the new name on content that
    // never reached the disk.
    bool ok = write_at(fd, 0, text.data(), text.size()) && fsync(fd) == 0;
    struct stat info { };
    if (ok && stat(host.c_str(), &info) == 0)
        ok = fchmod(fd, info.st_mode & 07777) == 0;
    else if (ok) {
        // A new file gets the permissions that the umask gives new files.
        mode_t mask = umask(0);
        // The umask can be read only by setting it, so the old value is put back at once.
        umask(mask);
        // mkstemp creates the file for its owner alone, hence the explicit mode: a umask of 022
        // gives 0644.
        ok = fchmod(fd, 0666 & ~mask) == 0;
    }
    // close stands first so that it runs even after an earlier failure.
    ok = close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), host.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

std::string executable_path()
{
    std::array<char, 4096> buffer {};
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    // readlink adds no terminating zero, so the string is built from the returned length.
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace koz
