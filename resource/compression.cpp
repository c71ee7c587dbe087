/*
 * Compresses and restores a memory block in place, choosing the way in by the caller's type and
 * the block's length, and the way back by the method stored in the block's header. The stored path
 * edits the block itself, while the LZW paths build their result in a second block and move it in
 * as the last step. The LZW tables stay in the object between calls, so two threads must not run
 * the same LZW direction on one object at once.
 */
#include "resource/compression.h"

#include "resource/lzw.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

TCOMPRESSION::TCOMPRESSION() = default;

TCOMPRESSION::~TCOMPRESSION() = default;

koz::Lzw12EncodeTables *TCOMPRESSION::encode_tables()
{
    constexpr long size = sizeof(koz::Lzw12EncodeTables);
    // The encoder reads a 0 entry as "string not in the dictionary", so it must find the table all
    // zero. lzw12_encode clears the entries it defined even when it gives up, so a table of the
    // right size is reused without wiping.
    if (m_code_table.GETMEMLENGTH() != size && !m_code_table.SETMEMLENGTH(size))
        return nullptr;
    return reinterpret_cast<koz::Lzw12EncodeTables *>(m_code_table.PTR(0));
}

koz::Lzw12DecodeTables *TCOMPRESSION::decode_tables()
{
    constexpr long size = sizeof(koz::Lzw12DecodeTables);
    // Old contents do no harm here: the decoder accepts a string code only after writing its entry
    // in the same run.
    if (m_decode_stack.GETMEMLENGTH() != size && !m_decode_stack.SETMEMLENGTH(size))
        return nullptr;
    return reinterpret_cast<koz::Lzw12DecodeTables *>(m_decode_stack.PTR(0));
}

TBOOLEAN TCOMPRESSION::COMPRESSMEMBLOCK(TMEMBLOCK &block, TCOMPRESSIONTYPE type)
{
    // The block gets no header in this case, so the caller has to remember not to pass it to
    // DECOMPRESSMEMBLOCK.
    if (type == COMPRESSIONNONE)
        return 1;
    // A short block is stored whatever method is asked for, an unknown one
    // included; only a long block with an unknown method is refused.
    if (type == COMPRESSIONSTORED || block.GETMEMLENGTH() < static_cast<long>(koz::lzw12_minimum_input))
        return COMPRESSSTOREDBLOCK(block);
    if (type == COMPRESSIONLZW12)
        return COMPRESSLZW12BLOCK(block);
    return 0;
}

TBOOLEAN TCOMPRESSION::DECOMPRESSMEMBLOCK(TMEMBLOCK &block)
{
    koz::CompressedHeader header;
    if (!koz::read_compressed_header(
            reinterpret_cast<const std::uint8_t *>(block.PTR(0)), static_cast<std::size_t>(block.GETMEMLENGTH()), header))
        return 0;
    if (header.method == koz::compressed_method_stored)
        return DECOMPRESSSTOREDBLOCK(block);
    if (header.method == koz::compressed_method_lzw12)
        return DECOMPRESSLZW12BLOCK(block);
    return 0;
}

TBOOLEAN TCOMPRESSION::COMPRESSSTOREDBLOCK(TMEMBLOCK &block)
{
    std::uint8_t header[koz::compressed_header_size];
    // Built before the insertion, while the length is still that of the plain data: a 5-byte block
    // records 5, with 0 as payload length.
    koz::write_compressed_header(header, { koz::compressed_method_stored, static_cast<std::uint32_t>(block.GETMEMLENGTH()), 0 });
    const long before = block.GETMEMLENGTH();
    if (block.INSERT(0, header, sizeof header) != static_cast<long>(sizeof header)) {
        block.SETMEMLENGTH(before);
        return 0;
    }
    return 1;
}

TBOOLEAN TCOMPRESSION::DECOMPRESSSTOREDBLOCK(TMEMBLOCK &block)
{
    block.REMOVE(0, static_cast<long>(koz::compressed_header_size));
    return 1;
}

TBOOLEAN TCOMPRESSION::COMPRESSLZW12BLOCK(TMEMBLOCK &block)
{
    const auto length = static_cast<std::size_t>(block.GETMEMLENGTH());
    const std::size_t capacity = koz::lzw12_encode_capacity(length);
    koz::Lzw12EncodeTables *tables = encode_tables();
    // Checking the worst case here keeps the later casts to long and 32 bits in range, as the
    // codes written never exceed capacity.
    if (tables == nullptr || capacity + koz::compressed_header_size > 0x7FFFFFFF)
        return 0;
    // The codes go to scratch memory that is never cleared (most of the room
    // set aside for the worst case is never touched), and only the bytes
    // written are copied into the block.
    std::unique_ptr<std::uint8_t[]> codes(new (std::nothrow) std::uint8_t[capacity]);
    if (!codes)
        return 0;
    const koz::Lzw12Encoded encoded
        = koz::lzw12_encode(reinterpret_cast<const std::uint8_t *>(block.PTR(0)), length, codes.get(), capacity, *tables);
    const std::size_t count = encoded.code_bytes;
    TMEMBLOCK out;
    // An encoder that went over its budget also ends here, with the block still holding its plain
    // data.
    if (encoded.result != koz::Lzw12EncodeResult::ok || !out.SETMEMLENGTH(static_cast<long>(koz::compressed_header_size + count)))
        return 0;
    auto *dst = reinterpret_cast<std::uint8_t *>(out.PTR(0));
    koz::write_compressed_header(
        dst, { koz::compressed_method_lzw12, static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(count) });
    std::memcpy(dst + koz::compressed_header_size, codes.get(), count);
    block = std::move(out);
    return 1;
}

TBOOLEAN TCOMPRESSION::DECOMPRESSLZW12BLOCK(TMEMBLOCK &block)
{
    const auto *src = reinterpret_cast<const std::uint8_t *>(block.PTR(0));
    const auto length = static_cast<std::size_t>(block.GETMEMLENGTH());
    koz::CompressedHeader header;
    // Success also proves that the block is at least a header long, without which the subtraction
    // below would wrap round.
    if (!koz::read_compressed_header(src, length, header))
        return 0;
    const std::size_t codes = length - koz::compressed_header_size;
    if (header.uncompressed_length > 0x7FFFFFFF || header.uncompressed_length > koz::lzw12_decode_limit(codes))
        return 0;
    koz::Lzw12DecodeTables *tables = decode_tables();
    TMEMBLOCK out;
    if (tables == nullptr || !out.SETMEMLENGTH(static_cast<long>(header.uncompressed_length)))
        return 0;
    if (koz::lzw12_decode(
            src + koz::compressed_header_size, codes, reinterpret_cast<std::uint8_t *>(out.PTR(0)), header.uncompressed_length, *tables)
        != koz::Lzw12Status::ok)
        return 0;
    // src points into the old contents of block, so this must come after decoding.
    block = std::move(out);
    return 1;
}
