// Files on the host, by host path and by handle. The framework's file
// classes name files in drive notation and come here through host_path
// (drives.h); nothing else of theirs touches the host's file calls.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace koz {

using FileHandle = int;
constexpr FileHandle no_file = -1;

enum class OpenAccess : std::uint8_t { read_write, read_only };
enum class CreateMode : std::uint8_t { replace, exclusive };

// Opens an existing regular file; no_file when it cannot be opened so.
FileHandle open_file(const std::string &host, OpenAccess access);
// The same, giving the file's size and modification time (seconds since
// 1970) as the file system tells them at the opening.
FileHandle open_file(const std::string &host, OpenAccess access, std::int64_t &size, std::int64_t &modified);
// The same for a file named relative to a folder opened by open_folder.
FileHandle open_file_in(FileHandle folder, const char *name, OpenAccess access, std::int64_t &size, std::int64_t &modified);
// A folder held open only to name files relative to it (close_file lets it
// go); no_file when the path names no folder.
FileHandle open_folder(const std::string &host);
// Creates a file with read and write permission (as the umask allows) and
// returns it open for reading and writing. With replace an existing file of
// the name is removed first; with exclusive the creation fails when one
// exists.
FileHandle create_file(const std::string &host, CreateMode mode);
void close_file(FileHandle handle);

// Reads up to count bytes at offset, retrying short reads; the number read
// (less at the end of the file), or -1 on an error.
std::int64_t read_at(FileHandle handle, std::int64_t offset, void *buffer, std::size_t count);
// Writes all count bytes at offset; false on an error.
bool write_at(FileHandle handle, std::int64_t offset, const void *buffer, std::size_t count);

// A part of an open file mapped into memory to be read (nothing while
// empty). The file must not be cut shorter than the part while it is used:
// reading a page that has gone ends the program.
class MappedRange {
public:
    MappedRange() = default;
    MappedRange(FileHandle handle, std::int64_t offset, std::size_t length);
    ~MappedRange();
    MappedRange(const MappedRange &) = delete;
    MappedRange &operator=(const MappedRange &) = delete;
    MappedRange(MappedRange &&other) noexcept;
    MappedRange &operator=(MappedRange &&other) noexcept;

    const std::uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_data == nullptr; }
    // Makes the part seen shorter (the mapping stays as it is).
    void keep_first(std::size_t length) { m_size = std::min(m_size, length); }

private:
    void release();
    void *m_base { nullptr };
    std::size_t m_mapped { 0 };
    const std::uint8_t *m_data { nullptr };
    std::size_t m_size { 0 };
};

// Size and modification time (seconds since 1970) of an open file.
bool file_status(FileHandle handle, std::int64_t &size, std::int64_t &modified);
bool set_file_size(FileHandle handle, std::int64_t size);
bool set_file_modified(FileHandle handle, std::int64_t seconds);

// By host path.
bool path_exists(const std::string &host);
bool remove_file(const std::string &host);
bool rename_file(const std::string &from, const std::string &to);
bool make_directory(const std::string &host);
// True when both paths name the same existing file.
bool same_file(const std::string &a, const std::string &b);
// Gives to the permission bits of target those of source.
bool copy_permissions(const std::string &source, const std::string &target);

// Reads a whole file into text; false when it cannot be read.
bool read_whole_file(const std::string &host, std::string &text);
// Replaces the file's content so that a reader or a crash sees either the
// old content or the new, never a mixture: the new content is written and
// flushed into a temporary file beside it, which then takes its name. The
// old file's permission bits are kept.
bool replace_file_atomically(const std::string &host, const std::string &text);

// The host path of the running program.
std::string executable_path();

} // namespace koz
