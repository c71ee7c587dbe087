// Opens arbitrary bytes as a container and queries and changes it: nothing
// may crash, hang, or read or write outside the container file.
#include <kozsys2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string &folder()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/kozsys-fuzz-XXXXXX";
        const char *made = mkdtemp(pattern);
        std::string drives = std::string("Z=") + (made != nullptr ? made : "/tmp");
        setenv("KOZ_DRIVES", drives.c_str(), 1);
        koz::reload_drive_table();
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return path;
}

} // namespace

// Opening the container makes its drive and folder current, which moves the
// process's working directory; the fuzzer's own relative paths need it back.
struct KeepWorkingDirectory {
    std::filesystem::path saved = std::filesystem::current_path();
    ~KeepWorkingDirectory()
    {
        std::error_code error;
        std::filesystem::current_path(saved, error);
    }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const KeepWorkingDirectory keep;
    const std::string file = folder() + "/FUZZ.RES";
    if (FILE *out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    TPATH path("Z:\\");
    TDISK disk("Z:");
    TRESOURCEFILE container("FUZZ.RES", &path, &disk, OPENEXISTING, 0, nullptr);
    if (!container.RESOURCEFILEISOPEN())
        return 0;
    const long types = container.NUMBEROFTYPES();
    TMEMBLOCK block;
    char type[9] {};
    for (long t = 1; t <= types && t <= 8; ++t) {
        if (!container.GETTYPE(t, type))
            continue;
        const long count = container.NUMBEROFRESOURCES(type);
        for (long i = 1; i <= count && i <= 16; ++i) {
            long id = 0;
            long length = 0;
            if (!container.GETRESOURCEINFO(type, i, &id, &length))
                continue;
            container.GETRESOURCEBLOCK(block, type, id);
            container.GETRESOURCEDECOMPRESSEDSIZE(type, id);
            container.READFROMRESOURCE(block, type, id, 1, 64);
            if (i == 1) {
                container.PRELOADRESOURCEBLOCK(type, id);
                container.SETRESOURCESIZE(length + 40, type, id);
            }
        }
    }
    container.UNCOMPACTEDSPACE();
    if (types > 0 && container.GETTYPE(1, type))
        container.REMOVERESOURCEBLOCK(type, container.UNIQUEID(type) - 1);
    TMEMBLOCK small;
    small.APPENDNSTRING("fuzz", 0);
    container.ADDRESOURCEBLOCK(small, "FUZZ", 1, COMPRESSIONNONE);
    container.COMPACTRESOURCEFILE(0);
    // A whole container takes the add; a damaged one refuses every change.
    if (container.state() == koz::ContainerState::open && !container.RESOURCEEXISTS("FUZZ", 1))
        __builtin_trap();
    return 0;
}
