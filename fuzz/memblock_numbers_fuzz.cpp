// Drives a block with a program of number operations read from the input:
// each step is an opcode byte, a 16-bit offset and a 32-bit value. Besides
// number reads and writes, steps copy bytes in and out, copy and insert
// bytes taken from the block itself, and hand the storage to another block.
#include "kozsys1/core/byte_order.h"

#include <kozsys1.h>

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TMEMBLOCK block(static_cast<long>(size % 64));
    const TMEMNUMBER widths[] = { MEMBYTE, MEMSHORT, MEMLONG };
    for (std::size_t at = 0; at + 7 <= size; at += 7) {
        std::uint8_t op = data[at];
        long offset = koz::le16_signed(data + at + 1);
        std::int32_t value = koz::le32_signed(data + at + 3);
        TMEMNUMBER width = widths[(op >> 4) % 3];
        switch (op & 7) {
        case 0: block.COPYNUMBERTO(offset, value, width); break;
        case 1: block.APPENDNUMBER(value, width); break;
        case 2: block.INSERTNUMBER(offset, value, width); break;
        case 3: (void)block.COPYNUMBERFROM(offset, width); break;
        case 4: block.REMOVE(offset, value % 512); break;
        case 5: block.SETMEMLENGTH(offset & 0xFFF); break;
        case 6: {
            // A number written inside or past the end reads back as written.
            block.COPYNUMBERTO(offset, value, width);
            long expected = width == MEMBYTE ? (value & 0xFF) : width == MEMSHORT ? static_cast<std::int16_t>(value) : value;
            if (offset >= 0 && block.COPYNUMBERFROM(offset, width) != expected)
                __builtin_trap();
            break;
        }
        default:
            switch (static_cast<std::uint32_t>(value) % 4) {
            case 0: {
                TMEMBLOCK copy;
                copy.DUPLICATE(block);
                if (copy.GETMEMLENGTH() != block.GETMEMLENGTH())
                    __builtin_trap();
                break;
            }
            case 1: {
                // Bytes written with COPYTO read back with COPYFROM.
                std::uint8_t bytes[4];
                std::memcpy(bytes, data + at + 3, 4);
                long written = block.COPYTO(offset, bytes, 4);
                std::uint8_t back[4] = {};
                if (written == 4 && (block.COPYFROM(offset, back, 4) != 4 || std::memcmp(back, bytes, 4) != 0))
                    __builtin_trap();
                break;
            }
            case 2: {
                // Storage handed from block to block keeps its bytes.
                long length = block.GETMEMLENGTH();
                TMEMBLOCK other(3);
                _SETMEMBLOCKHANDLE(&other, _GETMEMBLOCKHANDLE(&block));
                if (block.GETMEMLENGTH() != 0 || other.GETMEMLENGTH() != length)
                    __builtin_trap();
                block = std::move(other);
                if (block.GETMEMLENGTH() != length || block.PTR(length) == nullptr || *block.PTR(length) != 0)
                    __builtin_trap();
                break;
            }
            default: {
                // Bytes inserted or copied from inside the block itself land
                // as they were before the block moved.
                long length = block.GETMEMLENGTH();
                long from = length > 0 ? static_cast<long>(data[at + 4]) % length : 0;
                long count = length - from < 8 ? length - from : 8;
                std::string before(block.PTR(0), static_cast<std::size_t>(length));
                std::string piece = before.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
                if (count <= 0) {
                    break;
                } else if ((value & 0x100) != 0) {
                    if (block.INSERT(offset, block.PTR(from), count) == count) {
                        before.insert(static_cast<std::size_t>(offset), piece);
                        if (block.GETMEMLENGTH() != static_cast<long>(before.size())
                            || std::memcmp(block.PTR(0), before.data(), before.size()) != 0)
                            __builtin_trap();
                    }
                } else if (block.COPYTO(offset, block.PTR(from), count) == count) {
                    if (block.COMPARE(offset, piece.data(), count, 1) != 0)
                        __builtin_trap();
                }
            }
            }
        }
        if (block.GETMEMLENGTH() > (1 << 20))
            block.SETMEMLENGTH(0);
    }
    return 0;
}
