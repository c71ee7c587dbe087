// Drives a block with a program of number operations read from the input:
// each step is an opcode byte, a 16-bit offset and a 32-bit value.
#include <kozsys1.h>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TMEMBLOCK block(static_cast<long>(size % 64));
    const TMEMNUMBER widths[] = { MEMBYTE, MEMSHORT, MEMLONG };
    for (std::size_t at = 0; at + 7 <= size; at += 7) {
        std::uint8_t op = data[at];
        long offset = static_cast<std::int16_t>(data[at + 1] | (data[at + 2] << 8));
        std::int32_t value;
        std::memcpy(&value, data + at + 3, 4);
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
        default: {
            TMEMBLOCK copy;
            copy.DUPLICATE(block);
            if (copy.GETMEMLENGTH() != block.GETMEMLENGTH())
                __builtin_trap();
        }
        }
        if (block.GETMEMLENGTH() > (1 << 20))
            block.SETMEMLENGTH(0);
    }
    return 0;
}
