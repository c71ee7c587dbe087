#include "spell/dict_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace koz::spell_files {

namespace {

bool is_regular_file(const std::string &path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool same_ignoring_case(const std::string &a, const char *b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

} // namespace

std::string application_directory()
{
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string path(buffer, static_cast<std::size_t>(length));
    std::string folder;
    std::string name;
    split_path(path, folder, name);
    return folder;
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
        std::string folder = text.substr(start, end - start);
        if (!folder.empty()) {
            if (folder.back() != '/')
                folder += '/';
            folders.push_back(folder);
        }
        start = end + 1;
    }
    return folders;
}

std::string resolve(const std::string &folder, const std::string &name)
{
    std::string exact = folder + name;
    if (is_regular_file(exact))
        return exact;
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return exact;
    std::vector<std::string> matches;
    while (const dirent *entry = ::readdir(dir))
        if (same_ignoring_case(name, entry->d_name))
            matches.emplace_back(entry->d_name);
    ::closedir(dir);
    std::sort(matches.begin(), matches.end());
    for (const std::string &match : matches)
        if (is_regular_file(folder + match))
            return folder + match;
    return exact;
}

bool exists(const std::string &folder, const std::string &name) { return is_regular_file(resolve(folder, name)); }

void split_path(const std::string &path, std::string &folder, std::string &name)
{
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = path;
    } else {
        folder = path.substr(0, slash + 1);
        name = path.substr(slash + 1);
    }
}

std::string job_file_path(const std::string &name, TPATH *path, TDISK *disk)
{
    // Folders and drives are not taken into account yet: the name is used
    // as given, relative to the current folder.
    (void)path;
    (void)disk;
    return name;
}

ReadFile::ReadFile(const std::string &path)
{
    if (!is_regular_file(path))
        return;
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    struct stat info { };
    if (::fstat(m_fd, &info) == 0)
        m_length = info.st_size;
}

ReadFile::~ReadFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ReadFile::seek(std::int64_t offset) { return m_fd >= 0 && offset >= 0 && ::lseek(m_fd, offset, SEEK_SET) == offset; }

bool ReadFile::read(void *buffer, std::size_t count)
{
    auto *at = static_cast<char *>(buffer);
    while (count > 0) {
        ssize_t got = ::read(m_fd, at, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

WriteStatus write_file(const std::string &path, const void *data, std::size_t count)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return WriteStatus::cannot_create;
    const auto *at = static_cast<const char *>(data);
    bool ok = true;
    while (count > 0) {
        ssize_t put = ::write(fd, at, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            ok = false;
            break;
        }
        at += put;
        count -= static_cast<std::size_t>(put);
    }
    if (::close(fd) != 0)
        ok = false;
    return ok ? WriteStatus::ok : WriteStatus::short_write;
}

} // namespace koz::spell_files
