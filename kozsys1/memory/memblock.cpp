/*
 * Keeps a growable run of bytes in one heap buffer, with a zero byte behind the contents that the
 * length does not count. Edits that change the length in place go through resize_storage, which
 * alone decides when the buffer grows or shrinks; copies, moves and handles replace pointer,
 * length and capacity together. Numbers and strings are turned into bytes first and then stored by
 * COPYTO or INSERT, so those two hold the range and overlap checks. The buffer must come from
 * calloc or realloc, because it is resized with realloc and released with free.
 */
#include "kozsys1/memory/memblock.h"

#include "kozsys1/core/byte_order.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Contents detached from a block. The holder of the handle owns data until the handle is given to
// a block or freed. As in the block, capacity leaves out the zero byte, so the buffer is capacity
// + 1 bytes long.
struct TMEMSTORAGE {
    std::uint8_t *data;
    std::uint32_t length;
    std::uint32_t capacity;
};

namespace {

constexpr std::uint32_t max_block_length = 0x7FFFFFFF;

// Has to come before the cast to 32 bits, where -1 would turn into 0xFFFFFFFF.
bool valid_length(long length) { return length >= 0 && length <= static_cast<long>(max_block_length); }

// Storage of n bytes plus the zero byte behind them.
std::uint8_t *allocate_zeroed(std::uint32_t length)
{
    return static_cast<std::uint8_t *>(std::calloc(static_cast<std::size_t>(length) + 1, 1));
}

} // namespace

// A length out of range is ignored and a failed allocation raises no error; the block then stays
// as its member defaults left it.
TMEMBLOCK::TMEMBLOCK(long length)
{
    if (valid_length(length))
        resize_storage(static_cast<std::uint32_t>(length));
}

TMEMBLOCK::~TMEMBLOCK() { release(); }

TMEMBLOCK::TMEMBLOCK(const TMEMBLOCK &other)
    : TKOZLIBCLASS(other)
{
    // DUPLICATE frees the m_data it finds, so this relies on the member defaults giving a null
    // pointer.
    DUPLICATE(other);
}

TMEMBLOCK &TMEMBLOCK::operator=(const TMEMBLOCK &other)
{
    if (this != &other)
        DUPLICATE(other);
    return *this;
}

TMEMBLOCK::TMEMBLOCK(TMEMBLOCK &&other) noexcept
    : m_data(other.m_data)
    , m_length(other.m_length)
    , m_capacity(other.m_capacity)
{
    // The source must let go of the buffer, or both destructors would free it.
    other.m_data = nullptr;
    other.m_length = 0;
    other.m_capacity = 0;
}

TMEMBLOCK &TMEMBLOCK::operator=(TMEMBLOCK &&other) noexcept
{
    if (this != &other) {
        // Without the test above, moving a block onto itself would free the very buffer it is
        // about to take.
        release();
        m_data = other.m_data;
        m_length = other.m_length;
        m_capacity = other.m_capacity;
        other.m_data = nullptr;
        other.m_length = 0;
        other.m_capacity = 0;
    }
    return *this;
}

void TMEMBLOCK::release()
{
    std::free(m_data);
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
}

// Sets the length, keeps the old contents up to it and zeroes added bytes. False means that no
// memory was found, and the block is then unchanged. Callers have checked that length does not
// pass max_block_length.
bool TMEMBLOCK::resize_storage(std::uint32_t length)
{
    if (m_data != nullptr && length <= m_capacity) {
        // Storage in reserve may hold bytes from a time when the block was longer, or bytes never
        // set.
        if (length > m_length)
            std::memset(m_data + m_length, 0, length - m_length);
        m_length = length;
        // Written before the storage may shrink: realloc keeps the first length + 1 bytes, this
        // zero among them.
        m_data[length] = 0;
        // A block that shrank to a small part of its storage gives the rest
        // back; if the system cannot move it, the larger storage serves.
        if (m_capacity > 4096 && length < m_capacity / 4) {
            // A capacity of 10000 is cut at length 2499 but kept at 2500. m_data changes only on
            // success, as a failed realloc leaves the old buffer in place.
            if (auto *smaller = static_cast<std::uint8_t *>(std::realloc(m_data, static_cast<std::size_t>(length) + 1))) {
                m_data = smaller;
                m_capacity = length;
            }
        }
        return true;
    }
    // Growing: by half again as much as the storage holds, so that a block
    // built up by appends is copied a bounded number of times per byte; a
    // single large request is served exactly.
    std::uint64_t wanted = std::max<std::uint64_t>(length, std::uint64_t { m_capacity } + m_capacity / 2);
    // Capacity 1000 asked for 1001 bytes grows to 1500, asked for 5000 to 5000. The reserve must
    // not pass the largest length allowed.
    wanted = std::min<std::uint64_t>(wanted, max_block_length);
    // An empty block's new storage comes cleared from the system, which
    // gives a large one as fresh pages that are zero without being written:
    // a block made large and then used only in part touches only that part.
    const bool empty = m_length == 0;
    auto allocate = [&](std::uint64_t size) {
        return static_cast<std::uint8_t *>(
            empty ? std::calloc(static_cast<std::size_t>(size) + 1, 1) : std::realloc(m_data, static_cast<std::size_t>(size) + 1));
    };
    auto *grown = allocate(wanted);
    // The reserve is optional, so try again with just what was asked for. The old buffer is still
    // valid after a failed realloc.
    if (grown == nullptr && wanted > length) {
        wanted = length;
        grown = allocate(wanted);
    }
    if (grown == nullptr)
        return false;
    // calloc gave a second buffer, so the old one is freed here; realloc has already dealt with it
    // and only the new tail needs clearing. Growing from 10 to 15 clears 6 bytes, the last being
    // the zero behind the block.
    if (empty)
        std::free(m_data);
    else
        std::memset(grown + m_length, 0, static_cast<std::size_t>(length - m_length) + 1);
    m_data = grown;
    m_length = length;
    m_capacity = static_cast<std::uint32_t>(wanted);
    return true;
}

TBOOLEAN TMEMBLOCK::SETMEMLENGTH(long length)
{
    if (!valid_length(length))
        return 0;
    return resize_storage(static_cast<std::uint32_t>(length)) ? 1 : 0;
}

// An offset equal to the length is allowed and points at the closing zero. A block without storage
// gets its one zero byte here, so offset 0 yields a usable pointer. The pointer goes stale once
// the storage is moved or freed.
char *TMEMBLOCK::PTR(long offset)
{
    if (offset < 0 || offset > static_cast<long>(m_length))
        return nullptr;
    if (m_data == nullptr && !resize_storage(0))
        return nullptr;
    return reinterpret_cast<char *>(m_data + offset);
}

const char *TMEMBLOCK::PTR(long offset) const
{
    static const char empty_block = 0;
    if (offset < 0 || offset > static_cast<long>(m_length))
        return nullptr;
    // A const block cannot allocate, so it lends a shared zero byte. Without storage the length is
    // 0, and offset 0 is the only one to get this far.
    if (m_data == nullptr)
        return &empty_block;
    return reinterpret_cast<const char *>(m_data + offset);
}

long TMEMBLOCK::COPYFROM(long offset, void *dest, long count) const
{
    if (offset < 0 || count <= 0 || offset >= static_cast<long>(m_length) || dest == nullptr)
        return 0;
    // Cut at the end of the block: 10 bytes asked for at offset 8 of a 12-byte block give 4.
    long n = std::min(count, static_cast<long>(m_length) - offset);
    std::memcpy(dest, m_data + offset, static_cast<std::size_t>(n));
    return n;
}

// Overwrites in place and grows the block when the data runs past its end. Writing 4 bytes at
// offset 20 of a 10-byte block makes it 24 long, with bytes 10 to 19 zero. It stores all of count
// or nothing.
long TMEMBLOCK::COPYTO(long offset, const void *src, long count)
{
    if (offset < 0 || count <= 0 || src == nullptr)
        return 0;
    // Written as a subtraction because offset + count could overflow. An offset beyond the limit
    // makes the right side negative, which also refuses it.
    if (count > static_cast<long>(max_block_length) - offset)
        return 0;
    long end = offset + count;
    if (end > static_cast<long>(m_length)) {
        // The source may lie inside this block: keep its offset across the move.
        const auto *bytes = static_cast<const std::uint8_t *>(src);
        bool inside = m_data != nullptr && bytes >= m_data && bytes < m_data + m_length;
        std::size_t source_offset = inside ? static_cast<std::size_t>(bytes - m_data) : 0;
        if (!resize_storage(static_cast<std::uint32_t>(end)))
            return 0;
        if (inside)
            src = m_data + source_offset;
    }
    // memmove, since a source inside this block may overlap the target.
    std::memmove(m_data + offset, src, static_cast<std::size_t>(count));
    return count;
}

long TMEMBLOCK::INSERT(long offset, const void *src, long count)
{
    if (offset < 0 || count <= 0 || offset > static_cast<long>(m_length) || src == nullptr)
        return 0;
    if (count > static_cast<long>(max_block_length - m_length))
        return 0;
    // Copy the source first: it may lie inside the block being moved.
    std::vector<std::uint8_t> copy;
    const auto *bytes = static_cast<const std::uint8_t *>(src);
    // True for a source that touches the block at all, even in part. The + 1 takes in the closing
    // zero, which a string read from PTR and inserted with its zero includes.
    if (m_data != nullptr && bytes + count > m_data && bytes < m_data + m_length + 1) {
        try {
            copy.assign(bytes, bytes + count);
        } catch (const std::bad_alloc &) {
            return 0;
        }
        bytes = copy.data();
    }
    std::uint32_t old_length = m_length;
    if (!resize_storage(old_length + static_cast<std::uint32_t>(count)))
        return 0;
    // The tail moves up before the gap is filled. Inserting 3 bytes at offset 2 of 6 moves 4 bytes
    // from 2 to 5; resize_storage has already set the new closing zero.
    std::memmove(m_data + offset + count, m_data + offset, old_length - static_cast<std::uint32_t>(offset));
    std::memcpy(m_data + offset, bytes, static_cast<std::size_t>(count));
    return count;
}

void TMEMBLOCK::APPEND(const void *src, long count) { INSERT(static_cast<long>(m_length), src, count); }

void TMEMBLOCK::REMOVE(long offset, long count)
{
    if (offset < 0 || count <= 0 || offset >= static_cast<long>(m_length))
        return;
    long n = std::min(count, static_cast<long>(m_length) - offset);
    // The tail must move down before the resize, which may cut it off. Removing 3 bytes at offset
    // 2 of 10 moves 5 bytes from 5 to 2 and leaves length 7.
    std::memmove(m_data + offset, m_data + offset + n, static_cast<std::size_t>(static_cast<long>(m_length) - offset - n));
    resize_storage(m_length - static_cast<std::uint32_t>(n));
}

void TMEMBLOCK::DUPLICATE(const TMEMBLOCK &other)
{
    if (this == &other)
        return;
    // The copy is made before the old buffer is freed, so a failed allocation leaves this block as
    // it was. Only the other block's length is allocated, not its reserve.
    std::uint8_t *copy = allocate_zeroed(other.m_length);
    if (copy == nullptr)
        return;
    if (other.m_length != 0)
        std::memcpy(copy, other.m_data, other.m_length);
    std::free(m_data);
    m_data = copy;
    m_length = other.m_length;
    m_capacity = other.m_length;
}

long TMEMBLOCK::COPYNUMBERFROM(long offset, TMEMNUMBER width) const
{
    if (width != MEMBYTE && width != MEMSHORT && width != MEMLONG)
        return 0;
    // The width's value doubles as its byte count, so the whole number must lie in the block. In a
    // block shorter than the width the right side is negative and no offset passes.
    if (offset < 0 || offset > static_cast<long>(m_length) - width)
        return 0;
    const std::uint8_t *p = m_data + offset;
    switch (width) {
    // A byte is read unsigned, the wider numbers signed: FF gives 255, but FF FF as MEMSHORT gives
    // -1.
    case MEMBYTE: return p[0];
    case MEMSHORT: return koz::le16_signed(p);
    default: return koz::le32_signed(p);
    }
}

namespace {

// Writes the low bytes of value, lowest first, and returns how many: -2 as MEMSHORT becomes FE FF.
// An unknown width returns 0, on which the callers store nothing.
int encode_number(long value, TMEMNUMBER width, std::uint8_t out[4])
{
    if (width != MEMBYTE && width != MEMSHORT && width != MEMLONG)
        return 0;
    auto bits = static_cast<std::uint32_t>(value);
    switch (width) {
    case MEMBYTE: out[0] = static_cast<std::uint8_t>(bits); break;
    case MEMSHORT: koz::store_le16(out, bits); break;
    default: koz::store_le32(out, bits); break;
    }
    return width;
}

} // namespace

void TMEMBLOCK::COPYNUMBERTO(long offset, long value, TMEMNUMBER width)
{
    std::uint8_t bytes[4];
    if (int n = encode_number(value, width, bytes))
        COPYTO(offset, bytes, n);
}

void TMEMBLOCK::APPENDNUMBER(long value, TMEMNUMBER width)
{
    std::uint8_t bytes[4];
    if (int n = encode_number(value, width, bytes))
        APPEND(bytes, n);
}

void TMEMBLOCK::INSERTNUMBER(long offset, long value, TMEMNUMBER width)
{
    std::uint8_t bytes[4];
    if (int n = encode_number(value, width, bytes))
        INSERT(offset, bytes, n);
}

void TMEMBLOCK::APPENDNSTRING(const char *str, TBOOLEAN with_zero) { INSERTNSTRING(static_cast<long>(m_length), str, with_zero); }

void TMEMBLOCK::INSERTNSTRING(long offset, const char *str, TBOOLEAN with_zero)
{
    if (str == nullptr)
        str = "";
    // A null string counts as empty: with_zero then inserts a single zero byte, and without it n
    // is 0 and INSERT does nothing.
    long n = static_cast<long>(std::strlen(str)) + (with_zero ? 1 : 0);
    INSERT(offset, str, n);
}

void TMEMBLOCK::COPYNSTRINGFROM(long offset, char *dest, long max) const
{
    if (dest == nullptr || max <= 0)
        return;
    long n = 0;
    if (offset >= 0 && offset < static_cast<long>(m_length)) {
        // The zero behind the block ends a string that has none of its own.
        const auto *start = reinterpret_cast<const char *>(m_data + offset);
        long available = static_cast<long>(m_length) - offset;
        // max includes the closing zero: with max 4 at most 3 characters are copied, fewer if a
        // zero or the end of the block comes first.
        n = static_cast<long>(strnlen(start, static_cast<std::size_t>(std::min(available, max - 1))));
        std::memcpy(dest, start, static_cast<std::size_t>(n));
    }
    dest[n] = 0;
}

void TMEMBLOCK::APPENDLSTRING(const char *str)
{
    if (str == nullptr)
        str = "";
    std::size_t n = std::min<std::size_t>(std::strlen(str), 255); // the length byte caps it
    std::uint8_t record[256];
    record[0] = static_cast<std::uint8_t>(n);
    std::memcpy(record + 1, str, n); // NOLINT(bugprone-not-null-terminated-result): a length-prefixed string has no zero
    APPEND(record, static_cast<long>(n + 1));
}

// Returns the step to the next record, length byte included. dest needs room for 256 bytes, the
// longest string and its zero.
long TMEMBLOCK::COPYLSTRINGFROM(long offset, char *dest) const
{
    if (dest == nullptr)
        return 0;
    if (offset < 0 || offset >= static_cast<long>(m_length)) {
        dest[0] = 0;
        return 0;
    }
    long n = m_data[offset];
    // A length byte that runs past the end copies only what the block holds,
    // but the caller still advances by the recorded length.
    long available = std::min(n, static_cast<long>(m_length) - offset - 1);
    // A length byte of 10 at offset 6 of a 10-byte block copies 3 characters and returns 11.
    std::memcpy(dest, m_data + offset + 1, static_cast<std::size_t>(available));
    dest[available] = 0;
    return n + 1;
}

long TMEMBLOCK::FINDPATTERN(long start, const void *pattern, long length, TBOOLEAN exact, TBOOLEAN forward) const
{
    if (pattern == nullptr || length <= 0 || length > static_cast<long>(m_length))
        return -1;
    const auto *needle = static_cast<const std::uint8_t *>(pattern);
    bool fold = !exact;
    long last_start = static_cast<long>(m_length) - length;
    if (forward) {
        if (start < 0)
            start = 0;
        if (start > last_start)
            return -1;
        std::int64_t found
            = koz::find_bytes(m_data + start, m_length - static_cast<std::size_t>(start), needle, static_cast<std::size_t>(length), fold);
        // The search counted from start, so start is added back to give an offset in the block.
        return found < 0 ? -1 : start + static_cast<long>(found);
    }
    if (start < 0)
        return -1;
    // Backwards, start is the highest offset at which a match may begin; one too near the end is
    // lowered to the last place where the pattern fits.
    for (long at = std::min(start, last_start); at >= 0; --at)
        if (koz::compare_bytes(m_data + at, needle, static_cast<std::size_t>(length), fold) == 0)
            return at;
    return -1;
}

short TMEMBLOCK::COMPARE(long offset, const void *data, long length, TBOOLEAN exact) const
{
    // Bad arguments give 1, the same as a block that compares greater, so only 0 proves a match.
    if (data == nullptr || length < 0)
        return 1;
    if (offset < 0 || offset > static_cast<long>(m_length) - length)
        return 1;
    return static_cast<short>(
        koz::compare_bytes(m_data + offset, static_cast<const std::uint8_t *>(data), static_cast<std::size_t>(length), !exact));
}

TMEMHANDLE _GETMEMBLOCKHANDLE(TMEMBLOCK *block)
{
    if (block == nullptr)
        return nullptr;
    // Allocated before the block is emptied, so that a failure leaves the contents with the block.
    auto *storage = new (std::nothrow) TMEMSTORAGE { block->m_data, block->m_length, block->m_capacity };
    if (storage == nullptr)
        return nullptr;
    block->m_data = nullptr;
    block->m_length = 0;
    block->m_capacity = 0;
    return storage;
}

void _SETMEMBLOCKHANDLE(TMEMBLOCK *block, TMEMHANDLE handle)
{
    if (block == nullptr || handle == nullptr)
        return;
    block->release();
    block->m_data = handle->data;
    block->m_length = handle->length;
    block->m_capacity = handle->capacity;
    // The handle is used up: its buffer now belongs to the block, so only the wrapper is deleted
    // and the caller must not use it again.
    delete handle;
}

// For a handle that is not given to a block: frees the buffer as well as the wrapper.
void _FREEMEMBLOCKHANDLE(TMEMHANDLE handle)
{
    if (handle == nullptr)
        return;
    std::free(handle->data);
    delete handle;
}
