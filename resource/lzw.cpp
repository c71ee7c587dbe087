#include "resource/lzw.h"

#include "kozsys1/core/byte_order.h"

#include <algorithm>
#include <cstring>

namespace koz {

namespace {

constexpr std::uint32_t end_code = 256;
constexpr std::uint32_t first_string_code = 257;
constexpr std::uint32_t last_code = 4095;

// Packs 12-bit codes two to three bytes. A code in an even place fills one
// byte and the top half of the next; the code after it fills the rest.
class CodeWriter {
public:
    explicit CodeWriter(std::uint8_t *dst)
        : m_dst(dst)
    {
    }

    void put(std::uint32_t code)
    {
        if (!m_half) {
            m_dst[m_count++] = static_cast<std::uint8_t>(code >> 4);
            m_hold = static_cast<std::uint8_t>((code & 0xF) << 4);
            m_half = true;
        } else {
            m_dst[m_count++] = static_cast<std::uint8_t>(m_hold | (code >> 8));
            m_dst[m_count++] = static_cast<std::uint8_t>(code);
            m_half = false;
        }
    }

    // A half-filled last byte is completed with its own top bits, exactly as
    // a writer that appends the pending byte's value as eight more bits does.
    void close()
    {
        if (m_half) {
            m_dst[m_count++] = static_cast<std::uint8_t>(m_hold | (m_hold >> 4));
            m_half = false;
        }
    }

    // Whole bytes stored so far.
    std::size_t count() const { return m_count; }

private:
    std::uint8_t *m_dst;
    std::size_t m_count { 0 };
    std::uint8_t m_hold { 0 };
    bool m_half { false };
};

} // namespace

void write_compressed_header(std::uint8_t *dst, const CompressedHeader &header)
{
    dst[0] = 'C';
    dst[1] = 'P';
    store_le16(dst + 2, header.method);
    store_le32(dst + 4, header.uncompressed_length);
    store_le32(dst + 8, header.payload_length);
}

bool read_compressed_header(const std::uint8_t *src, std::size_t src_length, CompressedHeader &header)
{
    if (src_length < compressed_header_size || src[0] != 'C' || src[1] != 'P')
        return false;
    header.method = le16(src + 2);
    header.uncompressed_length = le32(src + 4);
    header.payload_length = le32(src + 8);
    return true;
}

std::int64_t lzw12_encode(
    const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity, Lzw12EncodeTables &tables)
{
    if (dst_capacity < lzw12_encode_capacity(src_length))
        return -1;
    CodeWriter out(dst);
    if (src_length == 0) {
        out.put(end_code);
        out.close();
        return static_cast<std::int64_t>(out.count());
    }
    const std::size_t budget = lzw12_budget(src_length);
    // Only the entries that this call defines are cleared again at its end,
    // so a call costs nothing for the table's size.
    std::uint16_t *const child = tables.child;
    std::uint32_t *const defined = tables.defined;
    std::uint32_t defined_count = 0;

    std::uint32_t string = src[0];
    std::uint32_t next_code = first_string_code;
    std::int64_t result = 0;
    std::size_t i = 1;
    for (; i < src_length && next_code <= last_code; ++i) {
        const std::uint32_t key = (static_cast<std::uint32_t>(src[i]) << 12) | string;
        const std::uint32_t code = child[key];
        if (code != 0) {
            string = code;
            continue;
        }
        if (out.count() >= budget) {
            result = -1;
            break;
        }
        child[key] = static_cast<std::uint16_t>(next_code++);
        defined[defined_count++] = key;
        out.put(string);
        string = src[i];
    }
    // Once the dictionary is full it no longer changes, and the parse from
    // any place where a string begins is fixed. Each piece is parsed twice
    // at once: the main parse from where it stands, and a second one that
    // begins a string in the middle of the piece. The two chains of lookups
    // are independent, so their memory loads overlap. When the main parse
    // begins a string where the second one also began one, the rest of the
    // second parse is exactly what the main one would do, and is taken.
    constexpr std::size_t piece = 8192;
    std::uint16_t side_codes[piece];
    std::uint32_t side_at[piece + 1];
    while (result == 0 && i < src_length) {
        const std::size_t end = std::min(src_length, i + piece);
        const std::size_t mid = i + (end - i) / 2;
        std::size_t side_count = 0;
        side_at[0] = static_cast<std::uint32_t>(mid);
        std::uint32_t side = src[mid];
        std::size_t j = mid + 1;
        for (; i < mid; ++i) {
            const std::uint32_t code = child[(static_cast<std::uint32_t>(src[i]) << 12) | string];
            if (j < end) {
                const std::uint32_t side_code = child[(static_cast<std::uint32_t>(src[j]) << 12) | side];
                if (side_code != 0) {
                    side = side_code;
                } else {
                    side_codes[side_count++] = static_cast<std::uint16_t>(side);
                    side_at[side_count] = static_cast<std::uint32_t>(j);
                    side = src[j];
                }
                ++j;
            }
            if (code != 0) {
                string = code;
                continue;
            }
            if (out.count() >= budget) {
                result = -1;
                break;
            }
            out.put(string);
            string = src[i];
        }
        if (result != 0)
            break;
        for (; j < end; ++j) {
            const std::uint32_t side_code = child[(static_cast<std::uint32_t>(src[j]) << 12) | side];
            if (side_code != 0) {
                side = side_code;
            } else {
                side_codes[side_count++] = static_cast<std::uint16_t>(side);
                side_at[side_count] = static_cast<std::uint32_t>(j);
                side = src[j];
            }
        }
        // The main parse goes on alone until it begins a string where the
        // second parse began one (or reaches the end of the piece).
        std::size_t p = 0;
        bool joined = false;
        for (; i < end; ++i) {
            const std::uint32_t code = child[(static_cast<std::uint32_t>(src[i]) << 12) | string];
            if (code != 0) {
                string = code;
                continue;
            }
            if (out.count() >= budget) {
                result = -1;
                break;
            }
            out.put(string);
            string = src[i];
            while (p < side_count && side_at[p] < i)
                ++p;
            if (p <= side_count && side_at[p] == i) {
                joined = true;
                break;
            }
        }
        if (result != 0)
            break;
        if (joined) {
            for (std::size_t q = p; q < side_count; ++q) {
                if (out.count() >= budget) {
                    result = -1;
                    break;
                }
                out.put(side_codes[q]);
            }
            string = side;
            i = end;
        }
    }
    for (std::uint32_t i = 0; i < defined_count; ++i)
        child[defined[i]] = 0;
    if (result < 0)
        return result;
    out.put(string);
    out.put(end_code);
    out.close();
    return static_cast<std::int64_t>(out.count());
}

Lzw12Status lzw12_decode(
    const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_length, Lzw12DecodeTables &tables)
{
    // Each string code is remembered as the place of its first occurrence in
    // the output and its length: a string is always the previous string and
    // the first byte of the one after it, which the output already holds.
    std::uint32_t *const where = tables.where;
    std::uint16_t *const length_of = tables.length;

    std::size_t index = 0; // of the next code in the stream
    auto next = [&](std::uint32_t &code) -> bool {
        const std::size_t at = index + (index >> 1);
        if (at + 1 >= src_length)
            return false;
        if ((index & 1) == 0)
            code = (static_cast<std::uint32_t>(src[at]) << 4) | (src[at + 1] >> 4);
        else
            code = ((static_cast<std::uint32_t>(src[at]) & 0xF) << 8) | src[at + 1];
        ++index;
        return true;
    };

    std::uint32_t code = 0;
    if (!next(code))
        return Lzw12Status::truncated;
    if (code == end_code)
        return dst_length == 0 ? Lzw12Status::ok : Lzw12Status::short_output;
    if (code > 255)
        return Lzw12Status::undefined_code;
    if (dst_length == 0)
        return Lzw12Status::output_overflow;
    dst[0] = static_cast<std::uint8_t>(code);
    std::size_t previous_at = 0;
    std::size_t previous_length = 1;
    std::size_t written = 1;
    std::uint32_t next_code = first_string_code;

    for (;;) {
        if (!next(code))
            return Lzw12Status::truncated;
        if (code == end_code)
            break;
        std::size_t length;
        if (code < 256) {
            if (written >= dst_length)
                return Lzw12Status::output_overflow;
            dst[written] = static_cast<std::uint8_t>(code);
            length = 1;
        } else if (code < next_code) {
            length = length_of[code];
            if (length > dst_length - written)
                return Lzw12Status::output_overflow;
            const std::uint8_t *from = dst + where[code];
            std::uint8_t *to = dst + written;
            if (length <= 16 && dst_length - written >= 16) {
                // The source ends before the destination begins, and both
                // loads happen before the stores, so the wide copy is exact
                // for the first length bytes; the rest is written over later.
                std::uint64_t a;
                std::uint64_t b;
                std::memcpy(&a, from, 8);
                std::memcpy(&b, from + 8, 8);
                std::memcpy(to, &a, 8);
                std::memcpy(to + 8, &b, 8);
            } else {
                std::memcpy(to, from, length);
            }
        } else if (code == next_code && next_code <= last_code) {
            // The string being defined: the previous string and its own
            // first byte. The previous string ends where this one begins.
            length = previous_length + 1;
            if (length > dst_length - written)
                return Lzw12Status::output_overflow;
            std::memcpy(dst + written, dst + previous_at, previous_length);
            dst[written + previous_length] = dst[previous_at];
        } else {
            return Lzw12Status::undefined_code;
        }
        if (next_code <= last_code) {
            where[next_code] = static_cast<std::uint32_t>(previous_at);
            length_of[next_code] = static_cast<std::uint16_t>(previous_length + 1);
            ++next_code;
        }
        previous_at = written;
        previous_length = length;
        written += length;
    }
    return written == dst_length ? Lzw12Status::ok : Lzw12Status::short_output;
}

} // namespace koz
