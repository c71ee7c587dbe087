/*
 * Turns folder names into drive notation and does the file access behind the dictionary lookup.
 * The folder functions end in with_backslash, directly or through drive_folder_of_host, and pass
 * on an empty string to mean that no usable folder was found. Names go through host_path just
 * before a file or folder is opened, except names opened relative to a Folder. Folder and ReadFile
 * each own one handle, and ReadFile also keeps its own position, so seek only sets a number and
 * the next read uses it.
 */
#include "spell/dict_files.h"

#include "kozsys1/memory/system_status.h"
#include "kozsys1/platform/dos_name.h"
#include "kozsys1/platform/drives.h"
#include "kozsys1/platform/file_io.h"
#include "system/disk.h"
#include "system/path.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace koz::spell_files {

namespace {

std::string with_backslash(std::string folder)
{
    // An empty text must stay empty, since callers take it as no folder. A bare "C:" also stays as
    // it is, because a backslash would turn it into the root of the drive.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != ':')
        folder += '\\';
    return folder;
}

// Whether an absolute path is already in normal form: no empty, "." or
// ".." component.
bool is_plain_absolute(const std::string &host)
{
    if (host.empty() || host.front() != '/')
        return false;
    for (std::size_t start = 1; start <= host.size();) {
        std::size_t end = host.find('/', start);
        if (end == std::string::npos)
            end = host.size();
        const std::string_view part(host.data() + start, end - start);
        // An empty part is allowed only at the very end: "/usr/" passes, with its last part
        // starting at 5, the size, while "/usr//bin" fails because its empty part ends at 5 and
        // the size is 9.
        if ((part.empty() && end != host.size()) || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string drive_folder_of_host(const std::string &host)
{
    // The usual case, an absolute path as given, needs no working folder
    // and no rewriting.
    if (is_plain_absolute(host))
        return with_backslash(drive_notation(host));
    std::error_code error;
    // A relative path is completed from the working folder. The normalising below works on the
    // text alone, so ".." removes the name before it without following symbolic links.
    std::filesystem::path absolute = std::filesystem::absolute(host, error);
    if (error)
        return {};
    return with_backslash(drive_notation(absolute.lexically_normal().string()));
}

} // namespace

std::string application_directory()
{
    char buffer[4096];
    TSYSTEMSTATUS status;
    if (!status.GETAPPLICATION(buffer, sizeof buffer))
        return {};
    DosNameParts parts = split_dos_name(buffer);
    return with_backslash(parts.drive + parts.directory);
}

std::vector<std::string> search_path()
{
    std::vector<std::string> folders;
    const char *value = std::getenv("PATH");
    if (value == nullptr)
        return folders;
    std::string text(value);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        // An empty element, as in "/bin::/opt", is skipped and not taken as the working folder.
        if (end > start)
            if (std::string folder = drive_folder_of_host(text.substr(start, end - start)); !folder.empty())
                folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::string folder_of(const std::string &text)
{
    // A colon in second place marks drive notation, which only gets its closing backslash.
    if (text.size() >= 2 && text[1] == ':')
        return with_backslash(text);
    return drive_folder_of_host(text);
}

bool exists(const std::string &name)
{
    FileHandle handle = open_file(host_path(name), OpenAccess::read_only);
    if (handle == no_file)
        return false;
    close_file(handle);
    return true;
}

std::string job_file_path(const std::string &name, TPATH *path, TDISK *disk)
{
    if (name.empty())
        return {};
    std::string job;
    char buffer[256] {};
    // A part whose call returns false is left out; with neither part the bare name is returned.
    if (disk != nullptr && disk->GETDISK(buffer))
        job += buffer;
    if (path != nullptr && path->GETPATH(buffer))
        job += with_backslash(buffer);
    return job + name;
}

Folder::Folder(const std::string &folder) { m_handle = open_folder(host_path(folder)); }

Folder::~Folder() { close_file(m_handle); }

Folder::Folder(Folder &&other) noexcept
    : m_handle(other.m_handle)
{
    // The source gives up the handle, so its destructor cannot close the one now owned here.
    other.m_handle = -1;
}

Folder &Folder::operator=(Folder &&other) noexcept
{
    // Without this test, assigning a folder to itself would close its handle and then lose it.
    if (this != &other) {
        close_file(m_handle);
        m_handle = other.m_handle;
        other.m_handle = -1;
    }
    return *this;
}

bool Folder::holds(const char *file_name, std::int64_t &length) const
{
    std::int64_t modified = 0;
    FileHandle handle = open_file_in(m_handle, file_name, OpenAccess::read_only, length, modified);
    if (handle == no_file)
        return false;
    close_file(handle);
    return true;
}

ReadFile::ReadFile(const std::string &name)
{
    std::int64_t modified = 0;
    m_handle = open_file(host_path(name), OpenAccess::read_only, m_length, modified);
}

ReadFile::ReadFile(const Folder &folder, const char *file_name, const std::string &name)
{
    std::int64_t modified = 0;
    if (folder.is_open())
        m_handle = open_file_in(folder.handle(), file_name, OpenAccess::read_only, m_length, modified);
    if (m_handle == no_file)
        m_handle = open_file(host_path(name), OpenAccess::read_only, m_length, modified);
}

ReadFile::~ReadFile()
{
    if (m_handle != no_file)
        close_file(m_handle);
}

bool ReadFile::seek(std::int64_t offset)
{
    // An offset equal to the length is accepted, but a read of one or more bytes from there comes
    // up short and fails.
    if (m_handle == no_file || offset < 0 || offset > m_length)
        return false;
    m_position = offset;
    return true;
}

bool ReadFile::read(void *buffer, std::size_t count)
{
    if (m_handle == no_file)
        return false;
    std::int64_t got = read_at(m_handle, m_position, buffer, count);
    if (got < 0 || static_cast<std::size_t>(got) != count)
        return false;
    // The position moves only after a full read, so a failed one can be repeated from the same
    // place.
    m_position += got;
    return true;
}

WriteStatus write_file(const std::string &name, const void *data, std::size_t count)
{
    FileHandle handle = create_file(host_path(name), CreateMode::replace);
    if (handle == no_file)
        return WriteStatus::cannot_create;
    // With a count of 0 nothing is written and data is not used; creating the empty file is
    // already success.
    bool written = count == 0 || write_at(handle, 0, data, count);
    close_file(handle);
    return written ? WriteStatus::ok : WriteStatus::short_write;
}

} // namespace koz::spell_files
