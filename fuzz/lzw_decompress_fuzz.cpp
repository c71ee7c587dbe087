// Decompresses arbitrary bytes as a "CP" block: nothing may read or write
// outside the blocks, and a block that decodes must have its declared length.
// The same bytes, compressed, must then read back unchanged.
#include <kozsys2.h>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TCOMPRESSION compression;
    TMEMBLOCK block;
    block.APPEND(data, static_cast<long>(size));
    if (compression.DECOMPRESSMEMBLOCK(block)) {
        const long declared
            = size >= 8 ? static_cast<long>(data[4] | (data[5] << 8) | (data[6] << 16) | (static_cast<std::uint32_t>(data[7]) << 24)) : -1;
        if (size >= 4 && data[2] == 2 && data[3] == 0 && block.GETMEMLENGTH() != declared)
            __builtin_trap();
    }

    TMEMBLOCK original;
    original.APPEND(data, static_cast<long>(size));
    TMEMBLOCK packed;
    packed.DUPLICATE(original);
    if (!compression.COMPRESSMEMBLOCK(packed, COMPRESSIONLZW12))
        return 0;
    if (!compression.DECOMPRESSMEMBLOCK(packed) || packed.GETMEMLENGTH() != original.GETMEMLENGTH()
        || std::memcmp(packed.PTR(0), original.PTR(0), size) != 0)
        __builtin_trap();
    return 0;
}
