// Resolves arbitrary names in drive notation on two drives whose roots lie
// in a temporary folder, checking that no name leads out of its drive's
// root, that "." and ".." never survive into a host path, and that a host
// path written back in drive notation resolves to the same host path. The
// same names set as a TPATH must come back as a directory text that ends
// with a backslash and fits the path's 128 bytes.
#include <kozsys2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Drives {
    std::string root;
    std::string data;

    Drives()
    {
        char folder[] = "/tmp/koz-fuzz-drives-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            std::abort();
        root = folder;
        data = root + "/DATA";
        for (const char *sub : { "/Work", "/work2", "/DATA", "/DATA/Sub", "/DATA/SUB2", "/DATA/sub2" })
            mkdir((root + sub).c_str(), 0700);
        if (std::FILE *file = std::fopen((root + "/Letter.txt").c_str(), "w"))
            std::fclose(file);
        setenv("KOZ_DRIVES", ("D=" + root + ",E=" + data + "/").c_str(), 1);
        koz::reload_drive_table();
    }
    ~Drives()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    Drives(const Drives &) = delete;
    Drives &operator=(const Drives &) = delete;
};

bool inside(const std::string &host, const std::string &root)
{
    return host == root || (host.compare(0, root.size(), root) == 0 && host.size() > root.size() && host[root.size()] == '/');
}

bool has_dot_component(const std::string &host, std::size_t from)
{
    for (std::size_t at = from; at < host.size();) {
        std::size_t end = host.find('/', at);
        if (end == std::string::npos)
            end = host.size();
        std::string part = host.substr(at, end - at);
        if (part == "." || part == "..")
            return true;
        at = end + 1;
    }
    return false;
}

void check(const std::string &name, const std::string &root)
{
    std::string host = koz::host_path(name);
    if (!inside(host, root) || has_dot_component(host, root.size()))
        __builtin_trap();
    std::string notation = koz::drive_notation(host);
    if (notation.size() < 3 || notation[1] != ':' || notation[2] != '\\')
        __builtin_trap();
    if (koz::host_path(notation) != host)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const Drives drives;
    std::string name(reinterpret_cast<const char *>(data), size);
    // A zero byte would end the name for the host before the framework sees
    // it end; names come from texts.
    name = name.substr(0, name.find('\0'));
    if (name.size() >= 2 && name[1] == ':')
        name.erase(0, 2);
    check("D:" + name, drives.root);
    check("e:" + name, drives.data);
    if (!koz::host_path("Q:" + name).empty())
        __builtin_trap();
    for (const std::string &text : { name, "D:" + name }) {
        TPATH path(text.c_str());
        char out[TPATH::max_text + 1];
        if (!path.GETPATH(out))
            __builtin_trap();
        std::size_t length = std::strlen(out);
        if (length > static_cast<std::size_t>(TPATH::max_text) || (length > 0 && out[length - 1] != '\\'))
            __builtin_trap();
    }
    return 0;
}
