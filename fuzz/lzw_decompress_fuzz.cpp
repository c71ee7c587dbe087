// Decompresses arbitrary bytes as a "CP" block: nothing may read or write
// outside the blocks, and a block that decodes must have its declared length.
// The same bytes, compressed, must then read back unchanged. The coder in
// pieces must agree with the one-shot coder on both: the same result, the
// same bytes, whatever the pieces (their length is taken from the input).
#include <kozsys2.h>

#include "resource/lzw.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Decodes the code stream after the header in pieces of `piece` bytes and
// checks the result against the one-shot decoder's.
void compare_stream_decoder(const std::uint8_t *codes, std::size_t code_bytes, std::size_t declared, std::size_t piece)
{
    std::vector<std::uint8_t> expected(declared + 16);
    auto tables = std::make_unique<koz::Lzw12DecodeTables>();
    const koz::Lzw12Status status = koz::lzw12_decode(codes, code_bytes, expected.data(), declared, *tables);

    koz::Lzw12StreamDecoder decoder(declared);
    std::vector<std::uint8_t> room(koz::lzw12_decode_room);
    std::vector<std::uint8_t> got;
    koz::Lzw12Status streamed = koz::Lzw12Status::ok;
    for (std::size_t at = 0; at < code_bytes && streamed == koz::Lzw12Status::ok && !decoder.ended();) {
        const std::size_t n = std::min(piece, code_bytes - at);
        for (std::size_t used = 0; used < n && streamed == koz::Lzw12Status::ok && !decoder.ended();) {
            const koz::Lzw12Decoded r = decoder.decode(codes + at + used, n - used, room.data(), room.size());
            got.insert(got.end(), room.begin(), room.begin() + static_cast<long>(r.written));
            streamed = r.status;
            used += r.consumed;
            if (got.size() > declared)
                __builtin_trap();
        }
        at += n;
    }
    if (streamed == koz::Lzw12Status::ok)
        streamed = decoder.finish();
    if (streamed != status || !std::equal(got.begin(), got.end(), expected.begin()))
        __builtin_trap();
    if (status == koz::Lzw12Status::ok && got.size() != declared)
        __builtin_trap();
}

// Encodes the bytes in pieces of `piece` bytes and checks the codes against
// the one-shot encoder's.
void compare_stream_encoder(const std::uint8_t *data, std::size_t size, std::size_t piece)
{
    // Zeroed once; every encoder leaves it so.
    static auto *tables = static_cast<koz::Lzw12EncodeTables *>(std::calloc(1, sizeof(koz::Lzw12EncodeTables)));
    std::vector<std::uint8_t> expected(koz::lzw12_encode_capacity(size));
    const koz::Lzw12Encoded whole = koz::lzw12_encode(data, size, expected.data(), expected.size(), *tables);

    koz::Lzw12StreamEncoder encoder(size, *tables);
    std::vector<std::uint8_t> room(koz::lzw12_stream_capacity(piece));
    std::vector<std::uint8_t> got;
    koz::Lzw12EncodeResult result = koz::Lzw12EncodeResult::ok;
    for (std::size_t at = 0; at < size && result == koz::Lzw12EncodeResult::ok;) {
        const std::size_t n = std::min(piece, size - at);
        const koz::Lzw12Encoded r = encoder.feed(data + at, n, room.data(), room.size());
        got.insert(got.end(), room.begin(), room.begin() + static_cast<long>(r.code_bytes));
        result = r.result;
        at += n;
        if (result == koz::Lzw12EncodeResult::ok && encoder.wants_foresight()
            && encoder.foresee(data + at, size - at) == koz::Lzw12Foresight::over_budget)
            result = koz::Lzw12EncodeResult::over_budget;
    }
    if (result == koz::Lzw12EncodeResult::ok) {
        const koz::Lzw12Encoded r = encoder.finish(room.data(), room.size());
        got.insert(got.end(), room.begin(), room.begin() + static_cast<long>(r.code_bytes));
        result = r.result;
    }
    if (result != whole.result)
        __builtin_trap();
    if (result == koz::Lzw12EncodeResult::ok && (got.size() != whole.code_bytes || !std::equal(got.begin(), got.end(), expected.begin())))
        __builtin_trap();
}

} // namespace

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

    // The piece length from the input's length, so that the fuzzer tries
    // every cut of a code (two codes in three bytes) and of a string.
    const std::size_t piece = 1 + size % 37;
    koz::CompressedHeader header;
    if (koz::read_compressed_header(data, size, header) && header.method == koz::compressed_method_lzw12) {
        const std::size_t code_bytes = size - koz::compressed_header_size;
        // Declared lengths beyond what the stream can give are refused
        // before decoding; beyond 16 MB only memory would be tested.
        const std::uint64_t declared = std::min<std::uint64_t>(header.uncompressed_length, koz::lzw12_decode_limit(code_bytes));
        compare_stream_decoder(
            data + koz::compressed_header_size, code_bytes, static_cast<std::size_t>(std::min<std::uint64_t>(declared, 1 << 24)), piece);
    }
    compare_stream_encoder(data, size, piece);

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
