// What the container fuzz targets share: a scratch folder as drive Z:, the
// working directory kept, and a walk over what a container lists.
#pragma once

#include <kozsys2.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace koz::fuzz {

// Makes a folder from a mkdtemp pattern and maps drive Z: to it (to /tmp
// if it cannot be made); gives the folder.
inline std::string make_drive_z(const char *pattern)
{
    std::string name = pattern;
    const char *made = mkdtemp(name.data());
    const std::string folder = made != nullptr ? made : "/tmp";
    setenv("KOZ_DRIVES", ("Z=" + folder).c_str(), 1);
    koz::reload_drive_table();
    return folder;
}

// Opening a container makes its drive and folder current, which moves the
// process's working directory; the fuzzer's own relative paths need it back.
struct KeepWorkingDirectory {
    std::filesystem::path saved = std::filesystem::current_path();
    ~KeepWorkingDirectory()
    {
        std::error_code error;
        std::filesystem::current_path(saved, error);
    }
};

// Calls visit(type, index, id, stored length) for the first 16 resources
// of each of the first 8 types the container lists.
template <class Visit> void for_each_listed_resource(TRESOURCEFILE &container, Visit visit)
{
    const long types = container.NUMBEROFTYPES();
    char type[9] {};
    for (long t = 1; t <= types && t <= 8; ++t) {
        if (!container.GETTYPE(t, type))
            continue;
        const long count = container.NUMBEROFRESOURCES(type);
        for (long i = 1; i <= count && i <= 16; ++i) {
            long id = 0;
            long stored = 0;
            if (container.GETRESOURCEINFO(type, i, &id, &stored))
                visit(static_cast<const char *>(type), i, id, stored);
        }
    }
}

} // namespace koz::fuzz
