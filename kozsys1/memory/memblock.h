// TMEMBLOCK: the growable memory block through which every variable-length
// input and output of the framework passes.
//
// Decisions recorded here because the rest of the framework relies on them:
//
// * Letter case. FINDPATTERN with its first flag 1 and COMPARE with its flag
//   1 match bytes exactly. With 0 they ignore the case of the ASCII letters
//   A to Z and of nothing else, so keyword and story searches ignore case.
// * Search direction. The second flag of FINDPATTERN selects the direction:
//   1 finds the first occurrence at or after start, 0 the last occurrence
//   that begins at or before start. The framework always passes 1.
// * Numbers inside a block are little-endian on every host. A 1-byte number
//   reads as 0..255, a 2-byte number is sign-extended, a 4-byte number is a
//   32-bit signed value.
// * Offsets outside the block never touch memory outside it. Reads outside
//   give nothing (COPYFROM copies 0 bytes, COPYNUMBERFROM reads 0, the string
//   readers give an empty string); COPYTO past the end extends the block,
//   filling any gap with zeros; INSERT past the end and negative offsets or
//   counts write nothing and return 0; REMOVE is clipped to the block.
// * Lengths are limited to 0x7FFFFFFF bytes, the range of a 32-bit offset.
// * A failed allocation leaves the block as it was: its length stays the old
//   one (callers compare GETMEMLENGTH with what they asked for) and the
//   operation reports 0 or FALSE. Nothing ends the program.
// * Storage grows by half again as much as it holds when appends or inserts
//   outgrow it, so building a block piece by piece costs linear time; it is
//   given back when the block shrinks below a quarter of it.
// * The storage always holds one zero byte behind the last byte of the
//   block, so PTR(GETMEMLENGTH()) is valid and a block of text can be read
//   as a zero-terminated string up to its end.
// * FINDPATTERN runs in linear time: a vector scan for the pattern's first
//   and last bytes (folding included) that hands over to a Knuth-Morris-Pratt
//   scan or the C library's two-way search when the input defeats it.
// * _GETMEMBLOCKHANDLE detaches the storage from the block (which becomes
//   empty) and hands it out; _SETMEMBLOCKHANDLE gives it to another block,
//   releasing that block's old storage, and the block then has the length
//   the storage had. A handle that is never set again must be released with
//   _FREEMEMBLOCKHANDLE.
#pragma once

#include "kozsys1/core/ascii.h"
#include "kozsys1/core/types.h"

#include <cstddef>
#include <cstdint>

// Width in bytes of a number stored in a block.
enum TMEMNUMBER : std::uint16_t {
    MEMBYTE = 1,
    MEMSHORT = 2,
    MEMLONG = 4,
};

// Opaque storage of a block, moved between blocks without copying.
using TMEMHANDLE = struct TMEMSTORAGE *;

class TMEMBLOCK : public TKOZLIBCLASS {
public:
    explicit TMEMBLOCK(long length = 0);
    ~TMEMBLOCK() override;
    TMEMBLOCK(const TMEMBLOCK &other);
    TMEMBLOCK &operator=(const TMEMBLOCK &other);
    TMEMBLOCK(TMEMBLOCK &&other) noexcept;
    TMEMBLOCK &operator=(TMEMBLOCK &&other) noexcept;

    long GETMEMLENGTH() const { return static_cast<long>(m_length); }
    TBOOLEAN SETMEMLENGTH(long length);
    char *PTR(long offset = 0);
    const char *PTR(long offset = 0) const;

    long COPYFROM(long offset, void *dest, long count) const;
    long COPYTO(long offset, const void *src, long count);
    long INSERT(long offset, const void *src, long count);
    void APPEND(const void *src, long count);
    void REMOVE(long offset, long count);
    void DUPLICATE(const TMEMBLOCK &other);

    long COPYNUMBERFROM(long offset, TMEMNUMBER width) const;
    void COPYNUMBERTO(long offset, long value, TMEMNUMBER width);
    void APPENDNUMBER(long value, TMEMNUMBER width);
    void INSERTNUMBER(long offset, long value, TMEMNUMBER width);

    void APPENDNSTRING(const char *str, TBOOLEAN with_zero);
    void INSERTNSTRING(long offset, const char *str, TBOOLEAN with_zero);
    void COPYNSTRINGFROM(long offset, char *dest, long max) const;
    void APPENDLSTRING(const char *str);
    long COPYLSTRINGFROM(long offset, char *dest) const;

    long FINDPATTERN(long start, const void *pattern, long length, TBOOLEAN exact, TBOOLEAN forward) const;
    short COMPARE(long offset, const void *data, long length, TBOOLEAN exact) const;

    friend TMEMHANDLE _GETMEMBLOCKHANDLE(TMEMBLOCK *block);
    friend void _SETMEMBLOCKHANDLE(TMEMBLOCK *block, TMEMHANDLE handle);

private:
    bool resize_storage(std::uint32_t length);
    void release();

    std::uint8_t *m_data { nullptr }; // m_capacity + 1 bytes: the block, then zeros or stale bytes
    std::uint32_t m_length { 0 };
    std::uint32_t m_capacity { 0 };
};

TMEMHANDLE _GETMEMBLOCKHANDLE(TMEMBLOCK *block);
void _SETMEMBLOCKHANDLE(TMEMBLOCK *block, TMEMHANDLE handle);
void _FREEMEMBLOCKHANDLE(TMEMHANDLE handle);

namespace koz {

// Byte search used by FINDPATTERN, exposed for the framework's own scanners.
// Returns the offset of the first occurrence of the needle in the haystack,
// or -1. With fold set, ASCII letters match regardless of case.
std::int64_t find_bytes(
    const std::uint8_t *haystack, std::size_t haystack_length, const std::uint8_t *needle, std::size_t needle_length, bool fold);

// Compares two byte ranges of the same length, folding A to Z when asked.
// Returns 0 when equal, else -1 or 1 like memcmp (on the folded bytes).
int compare_bytes(const std::uint8_t *a, const std::uint8_t *b, std::size_t length, bool fold);

} // namespace koz
