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

} // namespace koz
