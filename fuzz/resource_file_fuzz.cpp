// Opens arbitrary bytes as a container and queries and changes it: nothing
// may crash, hang, or read or write outside the container file.
#include "fuzz/container_fuzz.h"

#include <kozsys2.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const std::string &folder()
{
    static const std::string path = koz::fuzz::make_drive_z("/tmp/kozsys-fuzz-XXXXXX");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const koz::fuzz::KeepWorkingDirectory keep;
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
    koz::fuzz::for_each_listed_resource(container, [&](const char *type, long index, long id, long length) {
        container.GETRESOURCEBLOCK(block, type, id);
        container.GETRESOURCEDECOMPRESSEDSIZE(type, id);
        container.READFROMRESOURCE(block, type, id, 1, 64);
        if (index == 1) {
            container.PRELOADRESOURCEBLOCK(type, id);
            container.SETRESOURCESIZE(length + 40, type, id);
        }
    });
    char type[9] {};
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
