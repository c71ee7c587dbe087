// Opens arbitrary bytes as a container bound to the end of a program (the
// program's bytes, the container, the "JM" trailer with the program's
// length) and reads everything it lists: nothing may crash or hang, and no
// call may change a byte of the program file.
#include "fuzz/container_fuzz.h"

#include <kozsys2.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string &folder()
{
    static const std::string path = koz::fuzz::make_drive_z("/tmp/kozsys-fuzz-bound-XXXXXX");
    return path;
}

std::string read_all(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const koz::fuzz::KeepWorkingDirectory keep;
    const std::string file = folder() + "/FUZZ.EXE";
    // A small program: the ELF magic and padding, 64 bytes in all.
    std::string program("\x7f"
                        "ELF",
        4);
    program.resize(64, '\0');
    std::string bytes = program;
    bytes.append(reinterpret_cast<const char *>(data), size);
    bytes += "JM";
    const auto length = static_cast<std::uint32_t>(program.size());
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(length >> (8 * i));
    if (FILE *out = std::fopen(file.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    {
        TPATH path("Z:\\");
        TDISK disk("Z:");
        TRESOURCEFILE container("FUZZ.EXE", &path, &disk, OPENEXISTING, 0, nullptr);
        if (container.RESOURCEFILEISOPEN()) {
            TMEMBLOCK block;
            koz::fuzz::for_each_listed_resource(container, [&](const char *type, long, long id, long stored) {
                container.GETRESOURCEBLOCK(block, type, id);
                container.GETRESOURCEDECOMPRESSEDSIZE(type, id);
                container.READFROMRESOURCE(block, type, id, 1, 64);
                container.GETRESOURCEOFFSETINTOFILE(type, id);
                container.PRELOADRESOURCEBLOCK(type, id);
                // A bound container is never changed.
                if (container.WRITETORESOURCE(block, type, id, 0) != 0 || container.REMOVERESOURCEBLOCK(type, id)
                    || container.SETRESOURCESIZE(stored + 8, type, id))
                    __builtin_trap();
            });
            container.UNCOMPACTEDSPACE();
            container.REBUILDRESOURCEMAP();
            TMEMBLOCK small;
            small.APPENDNSTRING("fuzz", 0);
            if (container.ADDRESOURCEBLOCK(small, "FUZZ", 1, COMPRESSIONNONE) || container.COMPACTRESOURCEFILE(0)
                || container.SETPASSWORD("x"))
                __builtin_trap();
        }
    }
    if (read_all(file) != bytes)
        __builtin_trap();
    return 0;
}
