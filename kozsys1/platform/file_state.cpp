/*
 * Tells whether files have changed, creates files whole under their final name, and locks files
 * and folders between programs. Signatures and file locks both identify a file by device and
 * inode, so a lock can be checked against a path or a signature after a rename. Creation works
 * through a temporary file named after the process, and the cleanup function recognises leftovers
 * by that same name pattern. Folder and file locks each go through a process-wide table, so that
 * nested holds share one descriptor and count their depth, and the system lock is given up with
 * the last hold.
 */
#include "kozsys1/platform/file_state.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace koz {

namespace {

// Joins seconds and nanoseconds into one number: 3 s and 5 ns become 3000000005. Two writes within
// one second can thus still differ.
FileSignature signature_of(const struct stat &info)
{
    FileSignature signature;
    signature.change_ns = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    signature.modify_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    signature.size = static_cast<std::int64_t>(info.st_size);
    signature.inode = static_cast<std::uint64_t>(info.st_ino);
    signature.device = static_cast<std::uint64_t>(info.st_dev);
    return signature;
}

} // namespace

FileSignature file_signature_of_open(int handle)
{
    struct stat info { };
    // The default signature has size -1, which FileLock::is_of rejects.
    if (handle < 0 || fstat(handle, &info) != 0)
        return {};
    return signature_of(info);
}

FileSignature file_signature(const char *native_path)
{
    FileSignature signature;
    if (native_path == nullptr)
        return signature;
    // Asked of the file system itself: a network file system may answer
    // stat from a cache that another machine's change has made old.
    struct statx fresh { };
    if (statx(AT_FDCWD, native_path, AT_STATX_FORCE_SYNC, STATX_BASIC_STATS, &fresh) == 0) {
        signature.change_ns = static_cast<std::int64_t>(fresh.stx_ctime.tv_sec) * 1000000000 + fresh.stx_ctime.tv_nsec;
        signature.modify_ns = static_cast<std::int64_t>(fresh.stx_mtime.tv_sec) * 1000000000 + fresh.stx_mtime.tv_nsec;
        signature.size = static_cast<std::int64_t>(fresh.stx_size);
        signature.inode = static_cast<std::uint64_t>(fresh.stx_ino);
        // statx gives the device in two halves; makedev joins them into the form of st_dev, so
        // that this signature compares equal with one from signature_of and with a FileLock's
        // device.
        signature.device = static_cast<std::uint64_t>(makedev(fresh.stx_dev_major, fresh.stx_dev_minor));
        return signature;
    }
    struct stat info { };
    if (stat(native_path, &info) != 0)
        return signature;
    return signature_of(info);
}

CreateResult create_file_with_content(const char *native_path, const void *data, std::size_t length)
{
    if (native_path == nullptr)
        return CreateResult::failed;
    std::string temporary = native_path;
    char unique[64];
    // remove_dead_leftovers parses this suffix, so the two must change together. Process 1234 with
    // the value 0xabcd gives ".1234.0000abcd".
    std::snprintf(unique, sizeof unique, ".%ld.%08x", static_cast<long>(getpid()), random_nonzero_u32());
    temporary += unique;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A folder that cannot take the temporary file may still hold a
        // lock file: say so, so that the caller reads it.
        return access(native_path, F_OK) == 0 ? CreateResult::exists : CreateResult::failed;
    }
    // A short write counts as a failure, so incomplete content is never linked to the final name.
    const bool written = write(fd, data, length) == static_cast<ssize_t>(length);
    // The result of close matters because a network file system may report a failed write only
    // then.
    const bool closed = close(fd) == 0;
    CreateResult result = CreateResult::failed;
    if (written && closed) {
        // link fails when the name exists, where rename would replace the other program's file.
        if (link(temporary.c_str(), native_path) == 0) {
            result = CreateResult::created;
        } else if (errno == EEXIST) {
            result = CreateResult::exists;
        } else {
            // Some network file systems report a failed link that did
            // succeed; the link count tells.
            struct stat info { };
            // Two links mean that the temporary name and native_path both lead to this file.
            if (stat(temporary.c_str(), &info) == 0 && info.st_nlink == 2)
                result = CreateResult::created;
        }
    }
    // This removes just the extra name; after a successful link the content lives on under
    // native_path.
    unlink(temporary.c_str());
    return result;
}

long read_file_start(const char *native_path, void *data, std::size_t length)
{
    const int fd = open(native_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // A single read is made, so the count may be less than length; a read error gives -1.
    const ssize_t n = read(fd, data, length);
    close(fd);
    return static_cast<long>(n);
}

std::uint32_t random_nonzero_u32()
{
    std::uint32_t value = 0;
    while (value == 0) {
        // If getrandom does not fill the whole value, the standard library's random device
        // supplies it. A zero from either source is drawn again.
        if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
            std::random_device device;
            value = device();
        }
    }
    return value;
}

long process_id() { return static_cast<long>(getpid()); }

std::string host_name()
{
    // The zeroed buffer and the length reduced by one keep the name terminated even if it is cut.
    char name[256] {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

bool process_running(long pid)
{
    // For kill, zero and negative ids mean process groups, so they must not reach it.
    if (pid <= 0)
        return true;
    // Signal 0 only tests for the process. A refusal for lack of permission still proves that it
    // exists; ESRCH alone says that it is gone.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

int remove_dead_leftovers(const char *native_path)
{
    if (native_path == nullptr)
        return 0;
    const std::string path = native_path;
    const std::size_t slash = path.rfind('/');
    // "dir/a" gives "dir", "/a" gives "/" and a bare "a" gives the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string stem = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    const auto now = std::chrono::system_clock::now();
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0)
            continue;
        // <name>.<pid>.<8 hex digits>
        const std::string rest = name.substr(stem.size());
        // For native_path "x.lock" and the entry "x.lock.1234.0000abcd", rest is "1234.0000abcd":
        // the dot is at 4, only digits precede it, and 13 - 4 - 1 = 8 hex digits follow. Names of
        // another form are left alone.
        const std::size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos || rest.size() - dot - 1 != 8 || rest.find_first_not_of("0123456789") != dot
            || rest.find_first_not_of("0123456789abcdef", dot + 1) != std::string::npos)
            continue;
        const long pid = std::strtol(rest.substr(0, dot).c_str(), nullptr, 10);
        std::string full = folder;
        full += '/';
        full += name;
        struct stat info { };
        if (process_running(pid) || stat(full.c_str(), &info) != 0)
            continue;
        const auto modified = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (now - modified < std::chrono::seconds(60))
            continue;
        if (unlink(full.c_str()) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

void kill_this_process()
{
    raise(SIGKILL);
    // SIGKILL cannot be caught; the exit keeps the promise not to return should raise come back.
    _exit(137);
}

void sleep_milliseconds(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

namespace {

// One folder's open descriptor and the number of FolderLock objects now relying on it; fd is -1
// while depth is 0.
struct HeldFolder {
    int fd { -1 };
    int depth { 0 };
};

std::map<std::string, HeldFolder> &held_folders()
{
    static std::map<std::string, HeldFolder> folders;
    return folders;
}

std::string folder_of(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

FolderLock::FolderLock(const std::string &native_path)
{
    const std::string folder = folder_of(native_path);
    HeldFolder &held = held_folders()[folder];
    // Only the first hold opens and locks. A second open of the folder would be a separate owner
    // to flock, and the process would wait for itself.
    if (held.depth == 0) {
        held.fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // m_folder stays empty and depth stays 0, so held() is false and the destructor does
        // nothing.
        if (held.fd < 0)
            return;
        while (flock(held.fd, LOCK_EX) != 0 && errno == EINTR) { }
    }
    ++held.depth;
    m_folder = folder;
}

FolderLock::~FolderLock()
{
    if (m_folder.empty())
        return;
    HeldFolder &held = held_folders()[m_folder];
    if (--held.depth == 0) {
        close(held.fd); // which releases the lock
        held.fd = -1;
    }
}

namespace {

// The entries are weak so that the table finds a living lock without keeping it alive.
std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<FileLock>> &file_locks()
{
    static std::map<std::pair<std::uint64_t, std::uint64_t>, std::weak_ptr<FileLock>> locks;
    return locks;
}

} // namespace

// Looks for a living lock under the device and inode first and calls make_handle only when there
// is none. The new FileLock owns the descriptor it gets and closes it at its end.
template <typename MakeHandle>
std::shared_ptr<FileLock> FileLock::shared_or_new(std::uint64_t device, std::uint64_t inode, MakeHandle make_handle)
{
    const auto key = std::make_pair(device, inode);
    if (auto held = file_locks()[key].lock())
        return held;
    const int fd = make_handle();
    if (fd < 0)
        return nullptr;
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<FileLock> made(new FileLock(fd, device, inode));
    file_locks()[key] = made;
    return made;
}

std::shared_ptr<FileLock> FileLock::for_file(const char *native_path)
{
    if (native_path == nullptr || native_path[0] == 0)
        return nullptr;
    int fd = open(native_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    if (fstat(fd, &info) != 0) {
        close(fd);
        return nullptr;
    }
    // The exchange hands the descriptor to the new lock and leaves -1 behind. If an existing lock
    // was found, fd is still ours and is closed below; that does not disturb the existing lock,
    // which belongs to a different opening of the file.
    std::shared_ptr<FileLock> lock = shared_or_new(
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), [&fd] { return std::exchange(fd, -1); });
    if (fd >= 0)
        close(fd);
    return lock;
}

std::shared_ptr<FileLock> FileLock::for_open_file(int handle)
{
    struct stat info { };
    if (handle < 0 || fstat(handle, &info) != 0)
        return nullptr;
    return shared_or_new(static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        [handle] { return fcntl(handle, F_DUPFD_CLOEXEC, 0); });
}

FileLock::FileLock(int fd, std::uint64_t device, std::uint64_t inode)
    : m_fd(fd)
    , m_device(device)
    , m_inode(inode)
{
}

FileLock::~FileLock()
{
    close(m_fd);
    const auto found = file_locks().find({ m_device, m_inode });
    // The entry is erased only if it has expired: by now another FileLock for the same file may
    // have been registered under this key.
    if (found != file_locks().end() && found->second.expired())
        file_locks().erase(found);
}

bool FileLock::lock(Mode mode, std::uint32_t limit_ms)
{
    // An exclusive hold covers both modes and a shared hold covers another shared one, so only the
    // count grows. Asking for exclusive while holding shared goes on to flock.
    if (m_depth > 0 && (m_mode == Mode::exclusive || mode == Mode::shared)) {
        ++m_depth;
        return true;
    }
    const int operation = mode == Mode::exclusive ? LOCK_EX : LOCK_SH;
    // The wait is timed from the first try that finds the lock taken.
    std::chrono::steady_clock::time_point start {};
    bool waiting = false;
    unsigned pause_us = 50;
    // flock has no time limit of its own, so the lock is tried without blocking and the thread
    // sleeps between tries.
    while (flock(m_fd, operation | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const auto now = std::chrono::steady_clock::now();
        if (!waiting) {
            start = now;
            waiting = true;
        }
        if (limit_ms != 0 && now - start >= std::chrono::milliseconds(limit_ms))
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
        // The pauses grow 50, 100, 200, 400, 800, 1600 and then stay at 2000 microseconds, which
        // gives a quick answer to short holds and little load on long ones.
        pause_us = std::min(pause_us * 2, 2000U);
    }
    // After a change from shared to exclusive the lock stays exclusive until the outermost unlock;
    // inner unlocks do not lower the mode.
    m_mode = mode;
    ++m_depth;
    return true;
}

bool FileLock::names(const char *native_path) const
{
    struct stat info { };
    return native_path != nullptr && stat(native_path, &info) == 0 && static_cast<std::uint64_t>(info.st_dev) == m_device
        && static_cast<std::uint64_t>(info.st_ino) == m_inode;
}

void FileLock::unlock()
{
    // An unlock without a hold is ignored, so the depth cannot fall below 0.
    if (m_depth > 0 && --m_depth == 0)
        flock(m_fd, LOCK_UN);
}

} // namespace koz
