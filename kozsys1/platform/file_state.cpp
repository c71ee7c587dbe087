#include "kozsys1/platform/file_state.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace koz {

FileSignature file_signature(const char *native_path)
{
    FileSignature signature;
    struct stat info { };
    if (native_path == nullptr || stat(native_path, &info) != 0)
        return signature;
    signature.change_ns = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    signature.modify_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    signature.size = static_cast<std::int64_t>(info.st_size);
    signature.inode = static_cast<std::uint64_t>(info.st_ino);
    return signature;
}

CreateResult create_file_with_content(const char *native_path, const void *data, std::size_t length)
{
    if (native_path == nullptr)
        return CreateResult::failed;
    std::string temporary = native_path;
    char unique[64];
    std::snprintf(unique, sizeof unique, ".%ld.%08x", static_cast<long>(getpid()), random_nonzero_u32());
    temporary += unique;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A folder that cannot take the temporary file may still hold a
        // lock file: say so, so that the caller reads it.
        return access(native_path, F_OK) == 0 ? CreateResult::exists : CreateResult::failed;
    }
    const bool written = write(fd, data, length) == static_cast<ssize_t>(length);
    const bool closed = close(fd) == 0;
    CreateResult result = CreateResult::failed;
    if (written && closed) {
        if (link(temporary.c_str(), native_path) == 0) {
            result = CreateResult::created;
        } else if (errno == EEXIST) {
            result = CreateResult::exists;
        } else {
            // Some network file systems report a failed link that did
            // succeed; the link count tells.
            struct stat info { };
            if (stat(temporary.c_str(), &info) == 0 && info.st_nlink == 2)
                result = CreateResult::created;
        }
    }
    unlink(temporary.c_str());
    return result;
}

long read_file_start(const char *native_path, void *data, std::size_t length)
{
    const int fd = open(native_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const ssize_t n = read(fd, data, length);
    close(fd);
    return static_cast<long>(n);
}

std::uint32_t random_nonzero_u32()
{
    std::uint32_t value = 0;
    while (value == 0) {
        if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
            std::random_device device;
            value = device();
        }
    }
    return value;
}

long process_id() { return static_cast<long>(getpid()); }

void kill_this_process()
{
    raise(SIGKILL);
    _exit(137);
}

void sleep_milliseconds(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

} // namespace koz
