#include "resource/lzw.h"

#include "kozsys1/core/byte_order.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace koz {

namespace {

constexpr std::uint32_t end_code = 256;
constexpr std::uint32_t first_string_code = 257;
constexpr std::uint32_t last_code = 4095;

// Packs 12-bit codes, most significant bit first, from the top bit of each
// byte down. The codes gather in a 64-bit accumulator whose whole bytes are
// stored eight at a time, so that a code can be written or not by a
// condition rather than a branch (put_if): the parse decides on every input
// byte whether a string ends, and a branch there is mispredicted about once
// a code.
class CodeWriter {
public:
    CodeWriter(std::uint8_t *dst, std::size_t capacity)
        : m_dst(dst)
        , m_capacity(capacity)
    {
    }

    [[gnu::always_inline]] void put_if(std::uint32_t code, bool emit)
    {
        const auto e = static_cast<std::uint64_t>(emit);
        m_acc = (m_acc << (12 * e)) | (code & (0 - e));
        m_bits += static_cast<unsigned>(12 * e);
        if (m_count + 8 <= m_capacity) [[likely]] {
            // The pending bits at the top; bytes beyond the whole ones are
            // written over by the next store.
            std::uint64_t top = __builtin_bswap64((m_acc << (63 - m_bits)) << 1);
            std::memcpy(m_dst + m_count, &top, 8);
            m_count += m_bits >> 3;
            m_bits &= 7;
        } else {
            for (; m_bits >= 8; m_bits -= 8)
                m_dst[m_count++] = static_cast<std::uint8_t>(m_acc >> (m_bits - 8));
        }
    }

    void put(std::uint32_t code) { put_if(code, true); }

    // A half-filled last byte is completed with its own top bits, exactly as
    // a writer that appends the pending byte's value as eight more bits does.
    void close()
    {
        if (m_bits == 4) {
            const auto hold = static_cast<std::uint8_t>((m_acc & 0xF) << 4);
            m_dst[m_count++] = static_cast<std::uint8_t>(hold | (hold >> 4));
            m_bits = 0;
        }
    }

    // Whole bytes stored so far.
    std::size_t count() const { return m_count; }

private:
    std::uint8_t *m_dst;
    std::size_t m_capacity;
    std::size_t m_count { 0 };
    std::uint64_t m_acc { 0 };
    unsigned m_bits { 0 }; // pending bits in the accumulator: 0 or 4 between codes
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

namespace {

// The dictionary's entry for the current string followed by byte: its code,
// or 0 when the dictionary has none (no string code is 0).
[[gnu::always_inline]] inline std::uint32_t child_of(const std::uint16_t *child, std::uint32_t string, std::uint8_t byte)
{
    return child[(static_cast<std::uint32_t>(byte) << 12) | string];
}

enum class Step {
    extended, // the string grew by the byte
    emitted, // the string's code was written and the byte begins the next one
    over_budget, // the codes already reach the budget
};

// The main parse once the dictionary is full: extends the current string by
// the byte at i, or emits it and starts the next string there.
[[gnu::always_inline]] inline Step parse_byte(
    const std::uint16_t *child, std::uint8_t byte, std::uint32_t &string, CodeWriter &out, std::size_t budget)
{
    const std::uint32_t code = child_of(child, string, byte);
    if (code != 0) {
        string = code;
        return Step::extended;
    }
    if (out.count() >= budget)
        return Step::over_budget;
    out.put(string);
    string = byte;
    return Step::emitted;
}

// The same for a piece whose codes cannot reach the budget: no check, and
// the code written or not by a condition.
[[gnu::always_inline]] inline void parse_byte_within_budget(
    const std::uint16_t *child, std::uint8_t byte, std::uint32_t &string, CodeWriter &out)
{
    const std::uint32_t code = child_of(child, string, byte);
    const bool ends = code == 0;
    out.put_if(string, ends);
    string = ends ? byte : code;
}

// Whether `strings` more strings must make the codes reach the budget: all
// but the last are emitted after a check of the budget, and k codes add at
// least 1.5 k whole bytes.
inline bool strings_exceed(std::size_t count, std::size_t strings, std::size_t budget)
{
    if (strings < 2)
        return false;
    return count + 3 * (strings - 2) / 2 >= budget;
}

// Whether the rest of the input must make the codes reach the budget, so
// that the encoder would give up later whatever the bytes: no string is
// longer than `longest`, so the rest bytes need at least rest / longest
// strings. Data that LZW cannot shorten (random bytes, packed files) is thus
// given up well before its end.
inline bool bound_to_exceed(std::size_t count, std::size_t rest, std::size_t longest, std::size_t budget)
{
    return strings_exceed(count, rest / longest, budget);
}

// A second parse of the same piece, begun in its middle: it keeps the codes
// it would emit and the place where each of its strings begins.
class SideParse {
public:
    static constexpr std::size_t piece = 8192;

    void begin(const std::uint8_t *src, std::size_t at)
    {
        m_count = 0;
        m_starts[0] = static_cast<std::uint32_t>(at);
        m_string = src[at];
    }

    [[gnu::always_inline]] void step(const std::uint16_t *child, const std::uint8_t *src, std::size_t j)
    {
        // Written whether the string ends here or not; kept only when it does.
        const std::uint32_t code = child_of(child, m_string, src[j]);
        const bool ends = code == 0;
        m_codes[m_count] = static_cast<std::uint16_t>(m_string);
        m_starts[m_count + 1] = static_cast<std::uint32_t>(j);
        m_count += ends;
        m_string = ends ? src[j] : code;
    }

    // Whether a string of this parse begins at i; `from` remembers how far
    // the search got, since i only grows.
    bool begins_string_at(std::size_t i, std::size_t &from) const
    {
        while (from < m_count && m_starts[from] < i)
            ++from;
        return from <= m_count && m_starts[from] == i;
    }

    // Writes the codes from the string that begins at starts[from] on.
    bool emit_from(std::size_t from, CodeWriter &out, std::size_t budget) const
    {
        for (std::size_t q = from; q < m_count; ++q) {
            if (out.count() >= budget)
                return false;
            out.put(m_codes[q]);
        }
        return true;
    }

    std::uint32_t string() const { return m_string; }

private:
    std::uint16_t m_codes[piece];
    std::uint32_t m_starts[piece + 1];
    std::size_t m_count { 0 };
    std::uint32_t m_string { 0 };
};

// One call of the encoder: the parse's state and its two phases.
class Encoder {
public:
    Encoder(const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity, Lzw12EncodeTables &tables)
        : m_src(src)
        , m_length(src_length)
        , m_budget(lzw12_budget(src_length))
        , m_out(dst, dst_capacity)
        , m_child(tables.child)
        , m_defined(tables.defined)
    {
    }

    // Only the entries that this call defines are cleared again at its end,
    // so a call costs nothing for the table's size.
    ~Encoder()
    {
        for (std::uint32_t k = 0; k < m_defined_count; ++k)
            m_child[m_defined[k]] = 0;
    }

    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    Lzw12Encoded run()
    {
        if (m_length == 0) {
            m_out.put(end_code);
            m_out.close();
            return { Lzw12EncodeResult::ok, m_out.count() };
        }
        if (!fill_dictionary() || (m_i < m_length && pairs_prove_over_budget()))
            return { Lzw12EncodeResult::over_budget, 0 };
        // Once the dictionary is full it no longer changes, and the parse
        // from any place where a string begins is fixed. Each piece is
        // parsed twice at once: the main parse from where it stands, and a
        // second one that begins a string in the middle of the piece. The
        // two chains of lookups are independent, so their memory loads
        // overlap. When the main parse begins a string where the second one
        // also began one, the rest of the second parse is exactly what the
        // main one would do, and is taken.
        if (m_i < m_length)
            m_side = std::make_unique<SideParse>();
        while (m_i < m_length) {
            if (bound_to_exceed(m_out.count(), m_length - m_i, m_longest, m_budget) || !parse_piece())
                return { Lzw12EncodeResult::over_budget, 0 };
        }
        m_out.put(m_string);
        m_out.put(end_code);
        m_out.close();
        return { Lzw12EncodeResult::ok, m_out.count() };
    }

private:
    // Parses until the last code is defined; false when the budget ran out.
    bool fill_dictionary()
    {
        m_string = m_src[0];
        std::uint32_t next_code = first_string_code;
        std::size_t string_length = 1;
        for (m_i = 1; m_i < m_length && next_code <= last_code; ++m_i) {
            const std::uint8_t byte = m_src[m_i];
            const std::uint32_t code = child_of(m_child, m_string, byte);
            if (code != 0) {
                m_string = code;
                ++string_length;
                continue;
            }
            if (m_out.count() >= m_budget)
                return false;
            const std::uint32_t key = (static_cast<std::uint32_t>(byte) << 12) | m_string;
            m_child[key] = static_cast<std::uint16_t>(next_code++);
            m_defined[m_defined_count++] = key;
            m_longest = std::max(m_longest, string_length + 1);
            m_out.put(m_string);
            m_string = byte;
            string_length = 1;
        }
        return true;
    }

    // Whether the rest of the input is bound to take the codes past the
    // budget, shown from the pairs of neighbouring bytes inside the
    // dictionary's strings: the parse can only extend a string across such a
    // pair, so at every other pair of the rest a new string begins. The rest
    // is counted in chunks until that proves the budget will be reached, or
    // until the pairs counted so far show that it will not be proved (text:
    // after the first chunk). Random data is then given up after a quick
    // count over about half of it instead of a parse of more than half. Kept
    // out of line: inlined, it slowed the parse of text by a sixth.
    [[gnu::noinline]] bool pairs_prove_over_budget() const
    {
        constexpr std::size_t chunk = 64 * 1024;
        std::vector<std::uint8_t> breaks(256 * 256, 1); // 1: a string never extends across the pair
        // The k-th entry defined is string code 257 + k, and its key holds
        // the string's last byte.
        for (std::uint32_t k = 0; k < m_defined_count; ++k) {
            const std::uint32_t key = m_defined[k];
            const std::uint32_t prefix = key & 0xFFF;
            const std::uint32_t last = prefix < first_string_code ? prefix : m_defined[prefix - first_string_code] >> 12;
            breaks[(last << 8) | (key >> 12)] = 0;
        }
        const std::uint8_t *const src = m_src;
        const std::size_t rest = m_length - m_i;
        std::size_t starts = 0; // strings that must begin in the bytes counted
        for (std::size_t at = m_i; at < m_length;) {
            const std::size_t end = std::min(m_length, at + chunk);
            for (std::size_t q = at; q < end; ++q)
                starts += breaks[(static_cast<std::uint32_t>(src[q - 1]) << 8) | src[q]];
            at = end;
            if (strings_exceed(m_out.count(), starts + (m_length - end) / m_longest, m_budget))
                return true;
            // The rest at the same rate would not be enough either.
            const std::size_t counted = end - m_i;
            if (!strings_exceed(m_out.count(), static_cast<std::size_t>(static_cast<double>(starts) * rest / counted), m_budget))
                return false;
        }
        return false;
    }

    // One piece with the full dictionary; false when the budget ran out.
    bool parse_piece()
    {
        const std::uint16_t *const child = m_child;
        const std::uint8_t *const src = m_src;
        const std::size_t end = std::min(m_length, m_i + SideParse::piece);
        const std::size_t mid = m_i + (end - m_i) / 2;
        SideParse &side = *m_side;
        side.begin(src, mid);
        std::size_t j = mid + 1;
        std::size_t i = m_i;

        /* Both parses, side by side, until the main one reaches the middle */
        // A piece emits at most one code a byte, and the second parse's
        // codes after it: when all of them stay below the budget, the main
        // parse needs no check.
        if (m_out.count() + 2 * SideParse::piece + 16 < m_budget) {
            for (; i < mid; ++i) {
                if (j < end)
                    side.step(child, src, j++);
                parse_byte_within_budget(child, src[i], m_string, m_out);
            }
        }
        for (; i < mid; ++i) {
            if (j < end)
                side.step(child, src, j++);
            if (parse_byte(child, src[i], m_string, m_out, m_budget) == Step::over_budget)
                return false;
        }
        for (; j < end; ++j)
            side.step(child, src, j);

        /* The main parse alone, until it begins a string where the second did */
        std::size_t from = 0;
        for (; i < end; ++i) {
            const Step step = parse_byte(child, src[i], m_string, m_out, m_budget);
            if (step == Step::over_budget)
                return false;
            if (step == Step::emitted && side.begins_string_at(i, from)) {
                /* Take the rest of the second parse */
                if (!side.emit_from(from, m_out, m_budget))
                    return false;
                m_string = side.string();
                i = end;
                break;
            }
        }
        m_i = i;
        return true;
    }

    const std::uint8_t *m_src;
    std::size_t m_length;
    std::size_t m_budget;
    CodeWriter m_out;
    std::uint16_t *m_child;
    std::uint32_t *m_defined;
    std::uint32_t m_defined_count { 0 };
    std::uint32_t m_string { 0 };
    std::size_t m_i { 0 }; // the next input byte
    std::size_t m_longest { 1 }; // the longest string in the dictionary
    std::unique_ptr<SideParse> m_side;
};

} // namespace

Lzw12Encoded lzw12_encode(
    const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity, Lzw12EncodeTables &tables)
{
    if (dst_capacity < lzw12_encode_capacity(src_length))
        return { Lzw12EncodeResult::no_room, 0 };
    return Encoder(src, src_length, dst, dst_capacity, tables).run();
}

namespace {

// The code at index in a stream of 12-bit codes, two in three bytes, high
// bits first; false when the bytes end before it does.
inline bool read_code(const std::uint8_t *src, std::size_t src_length, std::size_t index, std::uint32_t &code)
{
    const std::size_t at = index + (index >> 1);
    if (at + 1 >= src_length)
        return false;
    if ((index & 1) == 0)
        code = (static_cast<std::uint32_t>(src[at]) << 4) | (src[at + 1] >> 4);
    else
        code = ((static_cast<std::uint32_t>(src[at]) & 0xF) << 8) | src[at + 1];
    return true;
}

// Copies length bytes the output holds further back to its end, room being
// what is left of it (at least length).
inline void copy_earlier(const std::uint8_t *from, std::uint8_t *to, std::size_t length, std::size_t room)
{
    if (length <= 16 && room >= 16) {
        // The source ends before the destination begins, and both loads
        // happen before the stores, so the wide copy is exact for the first
        // length bytes; the rest is written over later.
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + 8, &b, 8);
    } else {
        std::memcpy(to, from, length);
    }
}

// The string being defined: the previous string and its own first byte. The
// previous string ends where this one begins.
inline void copy_previous_and_first(std::uint8_t *to, const std::uint8_t *previous, std::size_t previous_length)
{
    std::memcpy(to, previous, previous_length);
    to[previous_length] = previous[0];
}

// The first code: a single byte, or the end code of an empty stream.
Lzw12Status decode_first(const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_length)
{
    std::uint32_t code = 0;
    if (!read_code(src, src_length, 0, code))
        return Lzw12Status::truncated;
    if (code == end_code)
        return dst_length == 0 ? Lzw12Status::ok : Lzw12Status::short_output;
    if (code > 255)
        return Lzw12Status::undefined_code;
    if (dst_length == 0)
        return Lzw12Status::output_overflow;
    dst[0] = static_cast<std::uint8_t>(code);
    return Lzw12Status::ok;
}

} // namespace

Lzw12Status lzw12_decode(
    const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_length, Lzw12DecodeTables &tables)
{
    // Each string code is remembered as the place of its first occurrence in
    // the output and its length: a string is always the previous string and
    // the first byte of the one after it, which the output already holds.
    std::uint32_t *const where = tables.where;
    std::uint16_t *const length_of = tables.length;
    const Lzw12Status first = decode_first(src, src_length, dst, dst_length);
    if (first != Lzw12Status::ok || dst_length == 0)
        return first;

    std::size_t previous_at = 0;
    std::size_t previous_length = 1;
    std::size_t written = 1;
    std::uint32_t next_code = first_string_code;
    for (std::size_t index = 1;; ++index) {
        std::uint32_t code = 0;
        if (!read_code(src, src_length, index, code))
            return Lzw12Status::truncated;
        if (code == end_code)
            break;
        std::size_t length;
        if (code < 256) {
            length = 1;
            if (written >= dst_length)
                return Lzw12Status::output_overflow;
            dst[written] = static_cast<std::uint8_t>(code);
        } else if (code < next_code) {
            length = length_of[code];
            if (length > dst_length - written)
                return Lzw12Status::output_overflow;
            copy_earlier(dst + where[code], dst + written, length, dst_length - written);
        } else if (code == next_code && next_code <= last_code) {
            length = previous_length + 1;
            if (length > dst_length - written)
                return Lzw12Status::output_overflow;
            copy_previous_and_first(dst + written, dst + previous_at, previous_length);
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
