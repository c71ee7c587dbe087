// What the resource containers need of the file system beyond reading and
// writing: a change signature of a file, a file created atomically with its
// content (for lock files), a random value and a short sleep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace koz {

// Changes whenever the file is written, truncated, renamed over or touched,
// even twice within one second: the inode change time at full precision,
// the modification time and the size. Equal signatures mean no change seen.
struct FileSignature {
    std::int64_t change_ns { 0 };
    std::int64_t modify_ns { 0 };
    std::int64_t size { -1 }; // -1: the file could not be examined
    std::uint64_t inode { 0 };
    std::uint64_t device { 0 };
    bool operator==(const FileSignature &) const = default;
};

FileSignature file_signature(const char *native_path);
// The same of a file held open, by its handle (without finding it by name),
// from the local file system's own view.
FileSignature file_signature_of_open(int handle);

enum class CreateResult { created, exists, failed };

// Creates native_path holding exactly the given bytes, or reports that it
// exists already. The bytes go into a uniquely named file beside it first,
// which is then linked to the name: no other program ever sees the file
// empty or half written, on local and network file systems alike.
CreateResult create_file_with_content(const char *native_path, const void *data, std::size_t length);

// Reads up to length bytes from the start of the file; the count read, or -1.
long read_file_start(const char *native_path, void *data, std::size_t length);

// 32 bits from the system's random source (never 0).
std::uint32_t random_nonzero_u32();

void sleep_milliseconds(unsigned milliseconds);

// The running process's id, which changes in a child made by fork.
long process_id();

// This machine's name, as other programs sharing a folder see it.
std::string host_name();

// Whether a process of this machine with that id runs (true when it cannot
// be told, so that a lock of a live owner is never broken).
bool process_running(long pid);

// Removes the temporary files that create_file_with_content leaves beside
// native_path when its program is killed: those of processes that no longer
// run, untouched for a minute (a program on another machine sharing the
// folder may have the same process id, and is done with its file well
// within that time). Returns how many were removed.
int remove_dead_leftovers(const char *native_path);

// Ends the process at once, as a crash or a power cut would (SIGKILL).
[[noreturn]] void kill_this_process();

// An operating-system lock (flock) on the folder that holds native_path,
// held while the object lives, for read-change-replace steps of programs
// on this machine (files replaced by renaming cannot carry the lock
// themselves). Within one process the lock is taken once and nests.
// A folder that cannot be opened gives no lock (held() is false).
class FolderLock {
public:
    explicit FolderLock(const std::string &native_path);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return !m_folder.empty(); }

private:
    std::string m_folder;
};

// An operating-system lock (flock) on one file, shared by every object of
// this process that names the same file (as record locks are, but without
// their loss when any descriptor of the file is closed), so that two
// objects of one program never wait for each other. Programs on this
// machine exclude each other through it on every kind of drive; it nests.
class FileLock {
public:
    enum class Mode { shared, exclusive };
    // The lock of the file at native_path (by its device and inode); null
    // when the file cannot be opened.
    static std::shared_ptr<FileLock> for_file(const char *native_path);
    // The same for a file held open: the lock keeps a duplicate of the
    // handle (the same open file, so the lock stays when the handle is
    // closed); null when the handle cannot be examined.
    static std::shared_ptr<FileLock> for_open_file(int handle);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Waits up to limit_ms (0: without end) for the lock; false if it could
    // not be had in that time. A shared lock held is made exclusive when
    // asked for.
    bool lock(Mode mode, std::uint32_t limit_ms);
    void unlock();
    // How many holds of this process are on the lock now.
    int depth() const { return m_depth; }
    // True when native_path names the file this lock is of; false when
    // another file has taken that name (or none has it).
    bool names(const char *native_path) const;
    // The same for a file whose signature was just taken.
    bool is_of(const FileSignature &signature) const
    {
        return signature.size >= 0 && signature.device == m_device && signature.inode == m_inode;
    }

private:
    FileLock(int fd, std::uint64_t device, std::uint64_t inode);
    // The lock of the file with that device and inode if this process has
    // one, else one made with the handle that make_handle gives (null when
    // it gives none).
    template <typename MakeHandle>
    static std::shared_ptr<FileLock> shared_or_new(std::uint64_t device, std::uint64_t inode, MakeHandle make_handle);
    int m_fd;
    std::uint64_t m_device;
    std::uint64_t m_inode;
    int m_depth { 0 };
    Mode m_mode { Mode::shared };
};

} // namespace koz
