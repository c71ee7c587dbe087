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

    // Points the writer at a new buffer; the bits of a half-written byte
    // are kept and come first there.
    void rebind(std::uint8_t *dst, std::size_t capacity)
    {
        m_dst = dst;
        m_capacity = capacity;
        m_count = 0;
    }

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

// The string after a byte: the dictionary's entry when it has one, else the
// byte begins a new string. Either happens about as often, so the choice is
// marked as unpredictable: the compiler then makes it a conditional move,
// not a branch that is mispredicted about once a string.
[[gnu::always_inline]] inline std::uint32_t next_string(std::uint32_t code, std::uint8_t byte)
{
    return __builtin_expect_with_probability(code == 0, 1, 0.5) ? byte : code;
}

// The same for a piece whose codes cannot reach the budget: no check, and
// the code written or not by a condition.
[[gnu::always_inline]] inline void parse_byte_within_budget(
    const std::uint16_t *child, std::uint8_t byte, std::uint32_t &string, CodeWriter &out)
{
    const std::uint32_t code = child_of(child, string, byte);
    const bool ends = code == 0;
    out.put_if(string, ends);
    string = next_string(code, byte);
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
        const std::uint8_t byte = src[j];
        const std::uint32_t code = child_of(child, m_string, byte);
        m_codes[m_count] = static_cast<std::uint16_t>(m_string);
        m_starts[m_count + 1] = static_cast<std::uint32_t>(j);
        m_count += code == 0;
        m_string = next_string(code, byte);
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

// A look at the input ahead of the parse, once the dictionary is full:
// whether the rest is bound to take the codes past the budget, shown from
// the pairs of neighbouring bytes inside the dictionary's strings. The parse
// can only extend a string across such a pair, so at every other pair of the
// rest a new string begins. The rest is counted in chunks until that proves
// the budget will be reached, or until the pairs counted so far show that it
// will not be proved (text: after the first chunk). Random data is then
// given up after a quick count over about half of it instead of a parse of
// more than half.
class Foresight {
public:
    static constexpr std::size_t chunk = 64 * 1024;

    // previous: the byte before the rest; rest: its length.
    Foresight(const std::uint32_t *defined, std::uint32_t defined_count, std::uint8_t previous, std::size_t rest)
        : m_breaks(256 * 256, 1) // 1: a string never extends across the pair
        , m_rest(rest)
        , m_previous(previous)
    {
        // The k-th entry defined is string code 257 + k, and its key holds
        // the string's last byte.
        for (std::uint32_t k = 0; k < defined_count; ++k) {
            const std::uint32_t key = defined[k];
            const std::uint32_t prefix = key & 0xFFF;
            const std::uint32_t last = prefix < first_string_code ? prefix : defined[prefix - first_string_code] >> 12;
            m_breaks[(last << 8) | (key >> 12)] = 0;
        }
    }

    // The next bytes of the rest, with the parse's state: its code bytes and
    // budget, and its longest string. Kept out of line: inlined into the
    // parse, it slowed the parse of text by a sixth.
    [[gnu::noinline]] Lzw12Foresight show(
        const std::uint8_t *ahead, std::size_t length, std::size_t count, std::size_t longest, std::size_t budget)
    {
        length = std::min(length, m_rest - m_counted);
        const std::uint8_t *const breaks = m_breaks.data();
        for (std::size_t p = 0; p < length;) {
            const std::size_t chunk_end = std::min(m_rest, (m_counted / chunk + 1) * chunk);
            const std::size_t take = std::min(length - p, chunk_end - m_counted);
            std::uint32_t previous = m_previous;
            std::size_t starts = m_starts;
            for (std::size_t q = p; q < p + take; ++q) {
                starts += breaks[(previous << 8) | ahead[q]];
                previous = ahead[q];
            }
            m_previous = static_cast<std::uint8_t>(previous);
            m_starts = starts;
            m_counted += take;
            p += take;
            if (m_counted < chunk_end)
                break;
            if (strings_exceed(count, m_starts + (m_rest - m_counted) / longest, budget))
                return Lzw12Foresight::over_budget;
            // The rest at the same rate would not be enough either.
            if (!strings_exceed(count, static_cast<std::size_t>(static_cast<double>(m_starts) * m_rest / m_counted), budget))
                return Lzw12Foresight::within_budget;
        }
        return m_counted == m_rest ? Lzw12Foresight::within_budget : Lzw12Foresight::undecided;
    }

private:
    std::vector<std::uint8_t> m_breaks;
    std::size_t m_rest;
    std::size_t m_counted { 0 };
    std::size_t m_starts { 0 }; // strings that must begin in the bytes counted
    std::uint8_t m_previous;
};

} // namespace

namespace detail {

// The encoder's state from one piece of input to the next: the parse, the
// dictionary it has defined, and the code writer with the bits of a
// half-written byte. lzw12_encode gives it the whole input as one piece.
//
// The parse has two phases. Until the last code is defined it goes byte by
// byte, defining a string at every code. Once the dictionary is full it no
// longer changes, and the parse from any place where a string begins is
// fixed. Each piece of 8 KB is then parsed twice at once: the main parse
// from where it stands, and a second one that begins a string in the middle
// of the piece. The two chains of lookups are independent, so their memory
// loads overlap. When the main parse begins a string where the second one
// also began one, the rest of the second parse is exactly what the main one
// would do, and is taken.
//
// The code bytes are counted from the start of the buffer the writer points
// at; the budget is kept in the same terms (what is left of it when the
// buffer begins), so the parse's checks are the same whatever the pieces.
class Lzw12Encoder {
public:
    Lzw12Encoder(std::size_t total_length, Lzw12EncodeTables &tables)
        : m_total(total_length)
        , m_budget(lzw12_budget(total_length))
        , m_budget_left(m_budget)
        , m_child(tables.child)
        , m_defined(tables.defined)
    {
    }

    // Only the entries that this encoder defined are cleared again at its
    // end, so it costs nothing for the table's size.
    void clear_dictionary()
    {
        for (std::uint32_t k = 0; k < m_defined_count; ++k)
            m_child[m_defined[k]] = 0;
        m_defined_count = 0;
    }

    // Inlined, as every step of the parse, so that the encoder's address
    // never leaves the function that holds it (see Lzw12StreamEncoder::feed).
    [[gnu::always_inline]] ~Lzw12Encoder() { }
    Lzw12Encoder(Lzw12Encoder &&) = default;
    Lzw12Encoder &operator=(Lzw12Encoder &&) = default;

    // Points the writer at dst for the codes that follow.
    void write_to(std::uint8_t *dst, std::size_t capacity)
    {
        m_flushed += m_out.count();
        m_out.rebind(dst, capacity);
        m_budget_left = m_budget > m_flushed ? m_budget - m_flushed : 0;
    }

    // Code bytes written since write_to.
    std::size_t written() const { return m_out.count(); }
    std::size_t unfed() const { return m_total - m_fed; }

    // All of the input at once; false when the budget ran out.
    [[gnu::always_inline]] bool encode_whole(const std::uint8_t *src, std::size_t length)
    {
        if (length == 0)
            return true;
        begin_piece(src, length);
        if (!fill_dictionary())
            return false;
        if (m_i < m_end) {
            Foresight look(m_defined, m_defined_count, src[m_i - 1], length - m_i);
            if (look.show(src + m_i, length - m_i, m_out.count(), m_longest, m_budget_left) == Lzw12Foresight::over_budget)
                return false;
        }
        if (!parse_full())
            return false;
        m_fed = length;
        return true;
    }

    // The next piece of the input; false when the budget ran out.
    [[gnu::always_inline]] bool feed(const std::uint8_t *src, std::size_t length)
    {
        m_foresight.reset();
        if (length == 0)
            return true;
        begin_piece(src, length);
        const bool within = fill_dictionary() && parse_full();
        m_fed += length;
        if (within && !m_foresight_given && m_next_code > last_code && m_fed < m_total) {
            m_foresight = std::make_unique<Foresight>(m_defined, m_defined_count, src[length - 1], m_total - m_fed);
            m_foresight_given = true;
        }
        return within;
    }

    bool wants_foresight() const { return m_foresight != nullptr; }

    Lzw12Foresight foresee(const std::uint8_t *ahead, std::size_t length)
    {
        if (m_foresight == nullptr)
            return Lzw12Foresight::within_budget;
        const Lzw12Foresight answer = m_foresight->show(ahead, length, m_out.count(), m_longest, m_budget_left);
        if (answer != Lzw12Foresight::undecided)
            m_foresight.reset();
        return answer;
    }

    // The last string and the end code, once all the input is parsed.
    void finish()
    {
        if (m_total != 0)
            m_out.put(m_string);
        m_out.put(end_code);
        m_out.close();
    }

private:
    [[gnu::always_inline]] void begin_piece(const std::uint8_t *src, std::size_t length)
    {
        m_src = src;
        m_end = length;
        m_i = 0;
        if (m_fed == 0) {
            // The first byte of all begins the first string.
            m_string = src[0];
            m_i = 1;
        }
    }

    // Parses until the last code is defined or the piece ends; false when
    // the budget ran out.
    [[gnu::always_inline]] bool fill_dictionary()
    {
        for (; m_i < m_end && m_next_code <= last_code; ++m_i) {
            const std::uint8_t byte = m_src[m_i];
            const std::uint32_t code = child_of(m_child, m_string, byte);
            if (code != 0) {
                m_string = code;
                ++m_string_length;
                continue;
            }
            if (m_out.count() >= m_budget_left)
                return false;
            const std::uint32_t key = (static_cast<std::uint32_t>(byte) << 12) | m_string;
            m_child[key] = static_cast<std::uint16_t>(m_next_code++);
            m_defined[m_defined_count++] = key;
            m_longest = std::max(m_longest, m_string_length + 1);
            m_out.put(m_string);
            m_string = byte;
            m_string_length = 1;
        }
        return true;
    }

    // The rest of the piece with the full dictionary; false when the budget
    // ran out.
    [[gnu::always_inline]] bool parse_full()
    {
        if (m_i < m_end && m_side == nullptr)
            m_side = std::make_unique<SideParse>();
        while (m_i < m_end) {
            if (bound_to_exceed(m_out.count(), m_total - m_fed - m_i, m_longest, m_budget_left) || !parse_piece())
                return false;
        }
        return true;
    }

    // One piece of up to 8 KB with the full dictionary; false when the
    // budget ran out.
    [[gnu::always_inline]] bool parse_piece()
    {
        const std::uint16_t *const child = m_child;
        const std::uint8_t *const src = m_src;
        const std::size_t budget = m_budget_left;
        const std::size_t end = std::min(m_end, m_i + SideParse::piece);
        const std::size_t mid = m_i + (end - m_i) / 2;
        SideParse &side = *m_side;
        side.begin(src, mid);
        std::size_t j = mid + 1;
        std::size_t i = m_i;

        /* Both parses, side by side, until the main one reaches the middle */
        // A piece emits at most one code a byte, and the second parse's
        // codes after it: when all of them stay below the budget, the main
        // parse needs no check.
        if (m_out.count() + 2 * SideParse::piece + 16 < budget) {
            for (; i < mid; ++i) {
                if (j < end)
                    side.step(child, src, j++);
                parse_byte_within_budget(child, src[i], m_string, m_out);
            }
        }
        for (; i < mid; ++i) {
            if (j < end)
                side.step(child, src, j++);
            if (parse_byte(child, src[i], m_string, m_out, budget) == Step::over_budget)
                return false;
        }
        for (; j < end; ++j)
            side.step(child, src, j);

        /* The main parse alone, until it begins a string where the second did */
        std::size_t from = 0;
        for (; i < end; ++i) {
            const Step step = parse_byte(child, src[i], m_string, m_out, budget);
            if (step == Step::over_budget)
                return false;
            if (step == Step::emitted && side.begins_string_at(i, from)) {
                /* Take the rest of the second parse */
                if (!side.emit_from(from, m_out, budget))
                    return false;
                m_string = side.string();
                i = end;
                break;
            }
        }
        m_i = i;
        return true;
    }

    std::size_t m_total;
    std::size_t m_budget;
    std::size_t m_budget_left; // of the budget, when the writer's buffer began
    std::size_t m_flushed { 0 }; // code bytes written to earlier buffers
    CodeWriter m_out { nullptr, 0 };
    std::uint16_t *m_child;
    std::uint32_t *m_defined;
    std::uint32_t m_defined_count { 0 };
    std::uint32_t m_next_code { first_string_code };
    std::uint32_t m_string { 0 };
    std::size_t m_string_length { 1 }; // of the current string, while the dictionary fills
    std::size_t m_longest { 1 }; // the longest string in the dictionary
    std::size_t m_fed { 0 }; // input bytes before the current piece
    const std::uint8_t *m_src { nullptr }; // the current piece
    std::size_t m_end { 0 };
    std::size_t m_i { 0 }; // its next byte
    std::unique_ptr<SideParse> m_side;
    std::unique_ptr<Foresight> m_foresight;
    bool m_foresight_given { false };
};

} // namespace detail

Lzw12Encoded lzw12_encode(
    const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity, Lzw12EncodeTables &tables)
{
    if (dst_capacity < lzw12_encode_capacity(src_length))
        return { Lzw12EncodeResult::no_room, 0 };
    // A local encoder whose every step is inlined here: its state stays in
    // registers (see Lzw12StreamEncoder::feed).
    detail::Lzw12Encoder encoder(src_length, tables);
    encoder.write_to(dst, dst_capacity);
    const bool within = encoder.encode_whole(src, src_length);
    if (within)
        encoder.finish();
    encoder.clear_dictionary();
    if (!within)
        return { Lzw12EncodeResult::over_budget, 0 };
    return { Lzw12EncodeResult::ok, encoder.written() };
}

Lzw12StreamEncoder::Lzw12StreamEncoder(std::size_t total_length, Lzw12EncodeTables &tables)
    : m_encoder(std::make_unique<detail::Lzw12Encoder>(total_length, tables))
{
}

Lzw12StreamEncoder::~Lzw12StreamEncoder() { m_encoder->clear_dictionary(); }

Lzw12Encoded Lzw12StreamEncoder::feed(const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity)
{
    if (m_state != State::feeding)
        return { m_state == State::gave_up ? Lzw12EncodeResult::over_budget : Lzw12EncodeResult::wrong_length, 0 };
    if (src_length > m_encoder->unfed())
        return { Lzw12EncodeResult::wrong_length, 0 };
    if (dst_capacity < lzw12_stream_capacity(src_length))
        return { Lzw12EncodeResult::no_room, 0 };
    // The parse works on a local copy of the state, moved back at the end:
    // the codes are stored through a byte pointer, which as far as the
    // compiler knows could point into the encoder, so an encoder in memory
    // would have its state read again after every store (a fifth slower).
    detail::Lzw12Encoder encoder(std::move(*m_encoder));
    encoder.write_to(dst, dst_capacity);
    const bool within = encoder.feed(src, src_length);
    const std::size_t written = encoder.written();
    *m_encoder = std::move(encoder);
    if (!within) {
        m_state = State::gave_up;
        return { Lzw12EncodeResult::over_budget, 0 };
    }
    return { Lzw12EncodeResult::ok, written };
}

Lzw12Encoded Lzw12StreamEncoder::finish(std::uint8_t *dst, std::size_t dst_capacity)
{
    if (m_state != State::feeding)
        return { m_state == State::gave_up ? Lzw12EncodeResult::over_budget : Lzw12EncodeResult::wrong_length, 0 };
    if (m_encoder->unfed() != 0)
        return { Lzw12EncodeResult::wrong_length, 0 };
    if (dst_capacity < lzw12_stream_finish_capacity)
        return { Lzw12EncodeResult::no_room, 0 };
    m_encoder->write_to(dst, dst_capacity);
    m_encoder->finish();
    m_state = State::finished;
    return { Lzw12EncodeResult::ok, m_encoder->written() };
}

bool Lzw12StreamEncoder::wants_foresight() const { return m_state == State::feeding && m_encoder->wants_foresight(); }

Lzw12Foresight Lzw12StreamEncoder::foresee(const std::uint8_t *ahead, std::size_t length)
{
    if (m_state != State::feeding)
        return m_state == State::gave_up ? Lzw12Foresight::over_budget : Lzw12Foresight::within_budget;
    const Lzw12Foresight answer = m_encoder->foresee(ahead, length);
    if (answer == Lzw12Foresight::over_budget)
        m_state = State::gave_up;
    return answer;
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

// The stream decoder keeps what lzw12_decode finds in its output: the
// strings' bytes, as the place of each string's first occurrence and its
// length. Every string is defined while the dictionary fills, so only the
// output of that phase is kept (the dictionary's own bytes); from then on
// each code is copied from there, or is a single byte.
struct Lzw12StreamDecoder::State {
    // Where the next code stands in the stream: at a byte boundary, after
    // the first of the two bytes of a code (the byte is held), or in the
    // middle of a byte (the low four bits of that byte are held).
    enum class Reader { aligned, first_byte, half_byte };

    explicit State(std::size_t length)
        : dst_length(length)
        , dictionary_capacity(std::min<std::size_t>(length, filling_output_limit) + 16)
        , dictionary(new std::uint8_t[dictionary_capacity])
    {
    }

    // The output of the first 3840 codes, the ones read while the
    // dictionary fills: the k-th code's string is at most k bytes long.
    static constexpr std::size_t filling_output_limit = 3840 * 3841 / 2;

    // The next code of src, from src[at] on; false when src ends before the
    // code does (its first part is then held).
    [[gnu::always_inline]] bool read_code(const std::uint8_t *src, std::size_t src_length, std::size_t &at, std::uint32_t &code)
    {
        switch (reader) {
        case Reader::aligned:
            if (at + 2 <= src_length) {
                code = (static_cast<std::uint32_t>(src[at]) << 4) | (src[at + 1] >> 4);
                held = src[at + 1] & 0xF;
                at += 2;
                reader = Reader::half_byte;
                return true;
            }
            if (at < src_length) {
                held = src[at++];
                reader = Reader::first_byte;
            }
            return false;
        case Reader::first_byte:
            if (at >= src_length)
                return false;
            code = (held << 4) | (src[at] >> 4);
            held = src[at] & 0xF;
            ++at;
            reader = Reader::half_byte;
            return true;
        case Reader::half_byte:
            if (at >= src_length)
                return false;
            code = (held << 8) | src[at++];
            reader = Reader::aligned;
            return true;
        }
        return false;
    }

    // The end code: the output must have its declared length by now.
    void end()
    {
        ended = true;
        status = written == dst_length ? Lzw12Status::ok : Lzw12Status::short_output;
    }

    // One code while the dictionary fills, its string put at the end of the
    // dictionary's bytes; false on a failure (status says which).
    bool fill(std::uint32_t code)
    {
        std::uint8_t *const bytes = dictionary.get();
        const std::size_t at = written; // the dictionary holds the whole output so far
        std::size_t length;
        if (written == 0) {
            // The first code: a single byte (the end code is taken before).
            if (code > 255)
                return fail(Lzw12Status::undefined_code);
            if (dst_length == 0)
                return fail(Lzw12Status::output_overflow);
            bytes[0] = static_cast<std::uint8_t>(code);
            previous_at = 0;
            previous_length = 1;
            written = 1;
            return true;
        }
        if (code < 256) {
            length = 1;
            if (written >= dst_length)
                return fail(Lzw12Status::output_overflow);
        } else if (code < next_code) {
            length = length_of[code];
        } else if (code == next_code) {
            length = previous_length + 1;
        } else {
            return fail(Lzw12Status::undefined_code);
        }
        if (length > dst_length - written)
            return fail(Lzw12Status::output_overflow);
        // Cannot fail by the bound on the strings' lengths; kept so that a
        // mistake there cannot write outside the dictionary's bytes.
        if (length + 16 > dictionary_capacity - at)
            return fail(Lzw12Status::output_overflow);
        if (code < 256)
            bytes[at] = static_cast<std::uint8_t>(code);
        else if (code < next_code)
            copy_earlier(bytes + where[code], bytes + at, length, dictionary_capacity - at);
        else
            copy_previous_and_first(bytes + at, bytes + previous_at, previous_length);
        where[next_code] = static_cast<std::uint32_t>(previous_at);
        length_of[next_code] = static_cast<std::uint16_t>(previous_length + 1);
        ++next_code;
        previous_at = at;
        previous_length = length;
        written += length;
        return true;
    }

    bool fail(Lzw12Status why)
    {
        status = why;
        return false;
    }

    std::size_t dst_length;
    std::size_t written { 0 };
    std::uint32_t next_code { first_string_code };
    std::size_t previous_at { 0 };
    std::size_t previous_length { 0 };
    Reader reader { Reader::aligned };
    std::uint32_t held { 0 };
    bool ended { false };
    Lzw12Status status { Lzw12Status::ok };
    std::size_t dictionary_capacity;
    std::unique_ptr<std::uint8_t[]> dictionary;
    std::uint32_t where[4096] {};
    std::uint16_t length_of[4096] {};
};

Lzw12StreamDecoder::Lzw12StreamDecoder(std::size_t dst_length)
    : m_state(std::make_unique<State>(dst_length))
{
}

Lzw12StreamDecoder::~Lzw12StreamDecoder() = default;

bool Lzw12StreamDecoder::ended() const { return m_state->ended; }

Lzw12Status Lzw12StreamDecoder::finish() const
{
    if (m_state->status != Lzw12Status::ok || m_state->ended)
        return m_state->status;
    return Lzw12Status::truncated;
}

Lzw12Decoded Lzw12StreamDecoder::decode(const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity)
{
    State &state = *m_state;
    if (state.status != Lzw12Status::ok || state.ended)
        return { state.status, 0, 0 };
    std::size_t at = 0;
    std::size_t out = 0;
    std::uint32_t code = 0;

    /* While the dictionary fills: each string also goes to the dictionary's bytes */
    while (state.next_code <= last_code) {
        if (dst_capacity - out < lzw12_decode_room || !state.read_code(src, src_length, at, code))
            return { Lzw12Status::ok, at, out };
        if (code == end_code) {
            state.end();
            return { state.status, at, out };
        }
        const std::size_t before = state.written;
        if (!state.fill(code))
            return { state.status, at, out };
        std::memcpy(dst + out, state.dictionary.get() + before, state.written - before);
        out += state.written - before;
    }

    /* The dictionary is full: each code is a byte or a copy of its bytes */
    const std::uint8_t *const bytes = state.dictionary.get();
    const std::uint32_t *const where = state.where;
    const std::uint16_t *const length_of = state.length_of;
    std::size_t left = state.dst_length - state.written;
    const std::size_t start_left = left;
    Lzw12Status status = Lzw12Status::ok;
    while (dst_capacity - out >= lzw12_decode_room && state.read_code(src, src_length, at, code)) {
        if (code == end_code) {
            state.ended = true;
            break;
        }
        if (code < 256) {
            if (left == 0) {
                status = Lzw12Status::output_overflow;
                break;
            }
            dst[out++] = static_cast<std::uint8_t>(code);
            --left;
            continue;
        }
        const std::size_t length = length_of[code];
        if (length > left) {
            status = Lzw12Status::output_overflow;
            break;
        }
        copy_earlier(bytes + where[code], dst + out, length, dst_capacity - out);
        out += length;
        left -= length;
    }
    state.written += start_left - left;
    if (status != Lzw12Status::ok)
        state.status = status;
    else if (state.ended)
        state.end();
    return { state.status, at, out };
}

} // namespace koz
