// The compressed block: a 12-byte "CP" header and its payload, and the
// 12-bit LZW coder, as pure functions over byte spans.
//
// The code stream: codes 0-255 stand for single bytes, 256 ends the stream,
// 257 to 4095 name strings in the order they are defined, and every code is
// written with exactly 12 bits, most significant bit first, packed from the
// top bit of each byte down. There is no reset code; once 4095 is assigned
// the coder goes on with the table it has. When the number of codes is odd
// the last byte holds the four bits of the last code followed by the same
// four bits again (the writer completes a partial byte by writing that
// byte's own value once more, and the bits that spill over are dropped).
//
// Decoding never trusts the stream. It stops with a failure, having written
// nothing beyond the output span, when the stream would produce more bytes
// than the declared length, refers to a code that is not yet defined, runs
// out of input before the end code, or ends before the declared length is
// reached. A well-formed block from any writer of the format meets none of
// these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace koz {

inline constexpr std::size_t compressed_header_size = 12;
inline constexpr std::uint16_t compressed_method_stored = 1;
inline constexpr std::uint16_t compressed_method_lzw12 = 2;

// Blocks shorter than this are always stored, whatever method was asked for.
inline constexpr std::size_t lzw12_minimum_input = 1024;

struct CompressedHeader {
    std::uint16_t method { 0 };
    std::uint32_t uncompressed_length { 0 };
    std::uint32_t payload_length { 0 };
};

// Writes the 12 header bytes at dst.
void write_compressed_header(std::uint8_t *dst, const CompressedHeader &header);

// Reads the header of a block; false when the block is shorter than the
// header or does not begin with "CP". The method is not checked here.
bool read_compressed_header(const std::uint8_t *src, std::size_t src_length, CompressedHeader &header);

// The code-byte budget of the encoder. It gives up (see lzw12_encode) as soon
// as the code bytes already written reach this many when a new string is
// about to be emitted: the input length plus 12, so that a block that LZW
// cannot shorten is kept as it is.
constexpr std::size_t lzw12_budget(std::size_t src_length) { return src_length + 12; }

// Room that dst must offer for lzw12_encode of src_length bytes: the budget
// and the few codes that may follow the last check.
constexpr std::size_t lzw12_encode_capacity(std::size_t src_length) { return lzw12_budget(src_length) + 8; }

// Work tables of the coder, set aside once by the caller and reused. The
// encoder's dictionary, (prefix code, byte) -> code, is indexed directly by
// byte * 4096 + prefix code, so that the entries searched in a text (few
// distinct bytes, any prefix) lie in a few rows that stay in the near caches;
// it must be all zero before the first call (zeroed memory) and every call
// leaves it so. The decoder's tables need no preparation.
struct Lzw12EncodeTables {
    std::uint16_t child[4096 * 256];
    std::uint32_t defined[4096];
};
struct Lzw12DecodeTables {
    std::uint32_t where[4096];
    std::uint16_t length[4096];
};

enum class Lzw12EncodeResult {
    ok,
    over_budget, // the codes would not be shorter than the data (see lzw12_budget)
    no_room, // dst_capacity is below lzw12_encode_capacity(src_length)
    wrong_length, // the pieces fed to a stream encoder do not add up to its total length
};
struct Lzw12Encoded {
    Lzw12EncodeResult result { Lzw12EncodeResult::ok };
    std::size_t code_bytes { 0 }; // written to dst, when the result is ok
};

// Encodes src into dst, which has room for lzw12_encode_capacity(src_length)
// bytes.
Lzw12Encoded lzw12_encode(
    const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity, Lzw12EncodeTables &tables);

enum class Lzw12Status {
    ok,
    undefined_code, // a code above the next one to be defined, or a string code first
    output_overflow, // the stream decodes to more bytes than dst_length
    truncated, // the input ended before the end code
    short_output, // the end code came before dst_length bytes were written
};

// Decodes a code stream into exactly dst_length bytes at dst.
Lzw12Status lzw12_decode(
    const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_length, Lzw12DecodeTables &tables);

// The most bytes that src_length bytes of code stream can decode to; larger
// declared lengths are refused before any memory is set aside for them.
constexpr std::uint64_t lzw12_decode_limit(std::size_t src_length) { return (static_cast<std::uint64_t>(src_length) * 8 / 12) * 4096; }

// The same coder in pieces, for data too large to hold in memory at once: fed
// the input (or the code stream) in pieces of any sizes, it writes exactly the
// bytes that the one-shot functions above write, and comes to the same
// result. Its memory does not depend on the length of the data.

namespace detail {
class Lzw12Encoder;
}

// Whether a look at the input ahead of the pieces fed so far settles that
// the encoder must give up (see Lzw12StreamEncoder::foresee).
enum class Lzw12Foresight {
    undecided, // show more of the input
    over_budget, // the codes are bound to reach the budget: the encoder gives up
    within_budget, // the look cannot settle it: go on feeding
};

// Room that dst must offer for the codes of a piece of src_length bytes (at
// most one code a byte), and for the last codes that finish writes.
constexpr std::size_t lzw12_stream_capacity(std::size_t src_length) { return src_length + src_length / 2 + 8; }
inline constexpr std::size_t lzw12_stream_finish_capacity = 8;

class Lzw12StreamEncoder {
public:
    // total_length is the number of bytes that will be fed in all: the budget,
    // and with it the result, depend on it. The tables are the caller's, as
    // for lzw12_encode, and are left all zero again by the destructor.
    Lzw12StreamEncoder(std::size_t total_length, Lzw12EncodeTables &tables);
    ~Lzw12StreamEncoder();
    Lzw12StreamEncoder(const Lzw12StreamEncoder &) = delete;
    Lzw12StreamEncoder &operator=(const Lzw12StreamEncoder &) = delete;

    // Encodes the next piece of the input into dst, which has room for
    // lzw12_stream_capacity(src_length) bytes; code_bytes is how many it
    // wrote. The codes of all the calls and of finish, one after the other,
    // are the code stream. over_budget: the encoder gave up, as lzw12_encode
    // would, and every later call says so again; wrong_length: the pieces add
    // up to more than the total length.
    Lzw12Encoded feed(const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity);

    // The last codes, once all of the input has been fed (wrong_length if it
    // has not); dst has room for lzw12_stream_finish_capacity bytes.
    Lzw12Encoded finish(std::uint8_t *dst, std::size_t dst_capacity);

    // Data that LZW cannot shorten is usually given up long before its end by
    // a quick look at the input ahead, as lzw12_encode does. A caller that can
    // read its input twice (a file) may show the encoder the input that
    // follows the pieces fed so far, in order, piece by piece, while this is
    // true (once the dictionary is full, until the next feed), and stop when
    // foresee gives an answer other than undecided. A caller that cannot
    // skips this: the result is the same, only found later.
    bool wants_foresight() const;
    Lzw12Foresight foresee(const std::uint8_t *ahead, std::size_t length);

private:
    enum class State { feeding, gave_up, finished };
    std::unique_ptr<detail::Lzw12Encoder> m_encoder;
    State m_state { State::feeding };
};

// The room that the decoder needs in dst on every call: the longest string
// that a code can stand for, and the wide copy of a string's bytes.
inline constexpr std::size_t lzw12_decode_room = 4096 + 16;

struct Lzw12Decoded {
    Lzw12Status status { Lzw12Status::ok };
    std::size_t consumed { 0 }; // bytes of src taken
    std::size_t written { 0 }; // bytes written to dst
};

// The decoder keeps the bytes of the dictionary's strings, which are the
// output while the dictionary fills: a few kilobytes for text, at most
// 3840 * 3841 / 2 bytes (about 7 MB: a stream of one byte repeated, whose
// k-th string is k bytes long), never more than dst_length.
class Lzw12StreamDecoder {
public:
    // dst_length is the declared uncompressed length.
    explicit Lzw12StreamDecoder(std::size_t dst_length);
    ~Lzw12StreamDecoder();
    Lzw12StreamDecoder(const Lzw12StreamDecoder &) = delete;
    Lzw12StreamDecoder &operator=(const Lzw12StreamDecoder &) = delete;

    // Decodes the next piece of the code stream into dst, which has at least
    // lzw12_decode_room bytes; a code cut by the end of the piece is kept for
    // the next. The call returns when the piece is used up, when the end code
    // is read (ended() is then true and the rest of the piece is not taken),
    // or when less than lzw12_decode_room bytes are left in dst: offer the
    // rest of the piece again. A status other than ok is the failure that
    // lzw12_decode would report; every later call says so again.
    Lzw12Decoded decode(const std::uint8_t *src, std::size_t src_length, std::uint8_t *dst, std::size_t dst_capacity);

    bool ended() const;

    // The result once the input has ended: what lzw12_decode gives for the
    // whole stream (truncated when no end code came).
    Lzw12Status finish() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace koz
