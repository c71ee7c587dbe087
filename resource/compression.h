// TCOMPRESSION: turns the contents of a memory block into a self-describing
// compressed block ("CP" header, stored or 12-bit LZW) and back. The format
// and the coder are in resource/lzw.h.
//
// Decisions recorded here:
//
// * A damaged LZW block is reported: DECOMPRESSMEMBLOCK returns 0 and leaves
//   the block as it was when the code stream would write past the declared
//   length, names a code that is not yet defined, runs past the end of the
//   block without the end code, or ends before the declared length is
//   reached. A declared length that no stream of that size can produce is
//   refused before any memory is set aside for it.
// * The input of the decoder is the block's own bytes after the header; the
//   payload length field is written correctly but not relied on when
//   reading, so a block whose field disagrees still reads back.
// * Stored blocks are taken as they are: the header is removed and the
//   length fields are not compared with what follows (a reader of the
//   format never did).
// * The two work blocks hold the coder's tables (resource/lzw.h): the code
//   table the encoder's directly indexed dictionary, set aside at the first
//   LZW compression and kept (zeroed) for the object's life; the decode
//   stack the decoder's string table. A call otherwise allocates only its
//   output.
#pragma once

#include "kozsys1/memory/memblock.h"
#include "resource/lzw.h"

#include <cstdint>

// How a block is stored: 0 as it is (no header), 1 stored behind a header,
// 2 with 12-bit LZW codes.
enum TCOMPRESSIONTYPE : std::uint16_t {
    COMPRESSIONNONE = 0,
    COMPRESSIONSTORED = 1,
    COMPRESSIONLZW12 = 2,
};

class TCOMPRESSION : public TKOZLIBCLASS {
public:
    TCOMPRESSION();
    ~TCOMPRESSION() override;
    TCOMPRESSION(const TCOMPRESSION &) = delete;
    TCOMPRESSION &operator=(const TCOMPRESSION &) = delete;

    TBOOLEAN COMPRESSMEMBLOCK(TMEMBLOCK &block, TCOMPRESSIONTYPE type);
    TBOOLEAN DECOMPRESSMEMBLOCK(TMEMBLOCK &block);

private:
    koz::Lzw12EncodeTables *encode_tables();
    koz::Lzw12DecodeTables *decode_tables();

    TBOOLEAN COMPRESSSTOREDBLOCK(TMEMBLOCK &block);
    TBOOLEAN DECOMPRESSSTOREDBLOCK(TMEMBLOCK &block);
    TBOOLEAN COMPRESSLZW12BLOCK(TMEMBLOCK &block);
    TBOOLEAN DECOMPRESSLZW12BLOCK(TMEMBLOCK &block);

    TMEMBLOCK m_code_table;
    TMEMBLOCK m_decode_stack;
};
