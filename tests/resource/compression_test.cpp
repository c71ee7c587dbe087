#include <kozsys2.h>

#include "resource/lzw.h"
#include "tests/resource/sample_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TMEMBLOCK block_of(const Bytes &bytes)
{
    TMEMBLOCK block;
    block.APPEND(bytes.data(), static_cast<long>(bytes.size()));
    return block;
}

Bytes bytes_of(const TMEMBLOCK &block)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(block.PTR(0));
    return { p, p + block.GETMEMLENGTH() };
}

// A second coder written step by step from the format's description: a
// hashed table of 5021 entries, bit-at-a-time writing and reading, and a
// decode stack. The fast coder must agree with it byte for byte.
namespace reference {

constexpr int table_size = 5021;

struct Entry {
    int code { -1 };
    int prefix { 0 };
    int byte { 0 };
};

struct BitWriter {
    Bytes out;
    std::uint8_t mask { 0x80 };
    int pending { 0 };
    void put(unsigned long value, int count)
    {
        for (unsigned long bit = 1UL << (count - 1); bit != 0; bit >>= 1) {
            if (value & bit)
                pending |= mask;
            mask >>= 1;
            if (mask == 0) {
                out.push_back(static_cast<std::uint8_t>(pending));
                pending = 0;
                mask = 0x80;
            }
        }
    }
    void close()
    {
        if (mask != 0x80)
            put(static_cast<unsigned long>(pending), 8);
    }
};

int find_child(std::vector<Entry> &table, int prefix, int byte)
{
    int index = (byte << 4) ^ prefix;
    int step = index == 0 ? 1 : table_size - index;
    for (;;) {
        if (table[index].code == -1 || (table[index].prefix == prefix && table[index].byte == byte))
            return index;
        index -= step;
        if (index < 0)
            index += table_size;
    }
}

// Returns the code bytes, or false when the buffer rule gives up.
bool compress(const Bytes &in, Bytes &codes)
{
    std::vector<Entry> table(table_size);
    BitWriter bits;
    const std::size_t buffer_length = in.size() + 76;
    int next_code = 257;
    int string = in[0];
    for (std::size_t i = 1; i < in.size(); ++i) {
        int c = in[i];
        int index = find_child(table, string, c);
        if (table[index].code != -1) {
            string = table[index].code;
            continue;
        }
        if (bits.out.size() + 64 >= buffer_length)
            return false;
        if (next_code <= 4095) {
            table[index] = { next_code++, string, c };
        }
        bits.put(static_cast<unsigned long>(string), 12);
        string = c;
    }
    bits.put(static_cast<unsigned long>(string), 12);
    bits.put(256, 12);
    bits.close();
    codes = bits.out;
    return true;
}

} // namespace reference

// The compression tests' text uses the first 12 words of the sample list.
Bytes text_like(std::size_t n, unsigned seed) { return sample::text_like(n, seed, 12); }
using sample::random_bytes;

std::uint32_t u32_at(const TMEMBLOCK &block, long at) { return static_cast<std::uint32_t>(block.COPYNUMBERFROM(at, MEMLONG)); }

TEST(Compression, StoredHeaderLayoutAndTheLzwThreshold)
{
    struct Case {
        std::size_t length;
        TCOMPRESSIONTYPE type;
        int method;
    };
    for (const Case &c : { Case { 0, COMPRESSIONSTORED, 1 }, Case { 0, COMPRESSIONLZW12, 1 }, Case { 1023, COMPRESSIONLZW12, 1 },
             Case { 1024, COMPRESSIONLZW12, 2 }, Case { 5000, COMPRESSIONSTORED, 1 } }) {
        SCOPED_TRACE(c.length);
        const Bytes data(c.length, 'a');
        TMEMBLOCK block = block_of(data);
        TCOMPRESSION compression;
        ASSERT_TRUE(compression.COMPRESSMEMBLOCK(block, c.type));
        ASSERT_GE(block.GETMEMLENGTH(), 12);
        EXPECT_EQ(block.PTR(0)[0], 'C');
        EXPECT_EQ(block.PTR(0)[1], 'P');
        EXPECT_EQ(block.COPYNUMBERFROM(2, MEMSHORT), c.method);
        EXPECT_EQ(u32_at(block, 4), c.length);
        if (c.method == 1) {
            EXPECT_EQ(u32_at(block, 8), 0u) << "a stored block has payload length 0";
            EXPECT_EQ(block.GETMEMLENGTH(), static_cast<long>(c.length + 12));
        } else {
            EXPECT_EQ(u32_at(block, 8), static_cast<std::uint32_t>(block.GETMEMLENGTH() - 12));
        }
        ASSERT_TRUE(compression.DECOMPRESSMEMBLOCK(block));
        EXPECT_EQ(bytes_of(block), data);
    }
}

TEST(Compression, MethodZeroAndUnknownMethods)
{
    TCOMPRESSION compression;
    const Bytes data = text_like(2000, 1);
    TMEMBLOCK block = block_of(data);
    EXPECT_TRUE(compression.COMPRESSMEMBLOCK(block, COMPRESSIONNONE));
    EXPECT_EQ(bytes_of(block), data) << "method 0 adds no header";
    EXPECT_FALSE(compression.DECOMPRESSMEMBLOCK(block)) << "a block without the signature is refused";
    EXPECT_FALSE(compression.COMPRESSMEMBLOCK(block, static_cast<TCOMPRESSIONTYPE>(3)));
    EXPECT_EQ(bytes_of(block), data) << "a long block with an unknown method is refused and kept";

    // A short block is stored whatever the method, an unknown one too.
    const Bytes short_data(1023, 'q');
    TMEMBLOCK small = block_of(short_data);
    ASSERT_TRUE(compression.COMPRESSMEMBLOCK(small, static_cast<TCOMPRESSIONTYPE>(7)));
    ASSERT_EQ(small.GETMEMLENGTH(), 1023 + 12);
    EXPECT_EQ(bytes_of(small)[2], 1) << "stored";
    ASSERT_TRUE(compression.DECOMPRESSMEMBLOCK(small));
    EXPECT_EQ(bytes_of(small), short_data);

    TMEMBLOCK unknown = block_of({ 'C', 'P', 3, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    EXPECT_FALSE(compression.DECOMPRESSMEMBLOCK(unknown));
    TMEMBLOCK short_block = block_of({ 'C', 'P', 1, 0 });
    EXPECT_FALSE(compression.DECOMPRESSMEMBLOCK(short_block)) << "shorter than a header";
    EXPECT_EQ(short_block.GETMEMLENGTH(), 4);
}

TEST(Compression, IncompressibleDataFailsAndLeavesTheBlock)
{
    TCOMPRESSION compression;
    const Bytes data = random_bytes(1024, 7);
    TMEMBLOCK block = block_of(data);
    EXPECT_FALSE(compression.COMPRESSMEMBLOCK(block, COMPRESSIONLZW12));
    EXPECT_EQ(bytes_of(block), data);
    Bytes codes;
    EXPECT_FALSE(reference::compress(data, codes)) << "the step-by-step coder gives up too";
}

// The fast coder writes exactly what the step-by-step one writes, and both
// read back: text, repetitive data that fills the table, a mix, odd and even
// code counts (the final half byte), and the longest input that still fits.
TEST(Compression, CodeStreamMatchesTheStepByStepCoder)
{
    std::vector<Bytes> inputs = { text_like(1024, 2), text_like(70000, 3), Bytes(200000, 'x'), Bytes(1025, 0) };
    Bytes cycle;
    for (int i = 0; i < 300000; ++i)
        cycle.push_back(static_cast<std::uint8_t>((i * 7) % 251));
    inputs.push_back(cycle);
    Bytes mixed = text_like(30000, 4);
    Bytes noise = random_bytes(3000, 5);
    mixed.insert(mixed.begin() + 10000, noise.begin(), noise.end());
    inputs.push_back(mixed);
    for (std::size_t n = 1024; n < 1030; ++n)
        inputs.push_back(text_like(n, static_cast<unsigned>(n)));

    bool saw_odd = false;
    bool saw_even = false;
    for (const Bytes &data : inputs) {
        SCOPED_TRACE(data.size());
        Bytes expected;
        ASSERT_TRUE(reference::compress(data, expected));
        TCOMPRESSION compression;
        TMEMBLOCK block = block_of(data);
        ASSERT_TRUE(compression.COMPRESSMEMBLOCK(block, COMPRESSIONLZW12));
        Bytes got = bytes_of(block);
        ASSERT_EQ(Bytes(got.begin() + 12, got.end()), expected);
        (((expected.size() * 8) % 12) == 0 ? saw_even : saw_odd) = true;
        ASSERT_TRUE(compression.DECOMPRESSMEMBLOCK(block));
        ASSERT_EQ(bytes_of(block), data);
    }
    EXPECT_TRUE(saw_odd && saw_even) << "both endings of the code stream are covered";
}

// Once the table is full the coder parses each piece of the input twice at
// once and joins the two parses where they meet, and gives up early when the
// pairs of bytes inside the table's strings show that the rest cannot fit.
// Text that fills the table and goes on, text broken by noise (parses that
// meet at once), text that ends inside a piece, inputs that run out of
// budget only after the table is full, and noise repeated (a table of noise
// whose strings the rest then uses, so that it fits or only just does not)
// must all come out as the step-by-step coder's.
TEST(Compression, FullTableParsesMatchTheStepByStepCoder)
{
    struct Case {
        std::size_t text;
        std::size_t noise;
        std::size_t tail;
        std::size_t repeats;
    };
    for (const Case &c : { Case { 120000, 0, 0, 1 }, Case { 40000, 5000, 61234, 1 }, Case { 25000, 1, 8193, 1 },
             Case { 30000, 300000, 0, 1 }, Case { 30000, 40000, 0, 1 }, Case { 20000, 4097, 3, 1 }, Case { 0, 6000, 0, 40 },
             Case { 0, 9000, 0, 30 }, Case { 0, 12000, 0, 25 }, Case { 0, 4600, 70000, 20 } }) {
        Bytes data = text_like(c.text, 11);
        const Bytes noise = random_bytes(c.noise, 12);
        for (std::size_t r = 0; r < c.repeats; ++r)
            data.insert(data.end(), noise.begin(), noise.end());
        const Bytes tail = text_like(c.tail, 13);
        data.insert(data.end(), tail.begin(), tail.end());
        SCOPED_TRACE(data.size());
        Bytes expected;
        const bool fits = reference::compress(data, expected);
        TCOMPRESSION compression;
        TMEMBLOCK block = block_of(data);
        ASSERT_EQ(compression.COMPRESSMEMBLOCK(block, COMPRESSIONLZW12) != 0, fits);
        if (!fits) {
            EXPECT_EQ(bytes_of(block), data);
            continue;
        }
        Bytes got = bytes_of(block);
        ASSERT_EQ(Bytes(got.begin() + 12, got.end()), expected);
        ASSERT_TRUE(compression.DECOMPRESSMEMBLOCK(block));
        ASSERT_EQ(bytes_of(block), data);
    }
}

// A hand-made stream: "ab" then the code being defined (257 = "ab" is
// defined only after the next code) -- the classic cScSc: "aaa" encodes as
// 'a', 257 where 257 is not yet in the decoder's table.
TEST(Compression, StringOfTheCodeBeingDefined)
{
    Bytes data(1024, 'a');
    TMEMBLOCK block = block_of(data);
    TCOMPRESSION compression;
    ASSERT_TRUE(compression.COMPRESSMEMBLOCK(block, COMPRESSIONLZW12));
    // 'a' = 97, then 257 ("aa"), 258 ("aaa"), ...: each new code is the one
    // just being defined when the decoder meets it.
    EXPECT_EQ(static_cast<std::uint8_t>(block.PTR(12)[0]), 97 >> 4);
    ASSERT_TRUE(compression.DECOMPRESSMEMBLOCK(block));
    EXPECT_EQ(bytes_of(block), data);

    // "aaa" is 'a', 257, end: 257 ("aa") reaches the decoder before it
    // has defined it.
    std::uint8_t room[64];
    auto encode_tables = std::make_unique<koz::Lzw12EncodeTables>();
    auto decode_tables = std::make_unique<koz::Lzw12DecodeTables>();
    const auto encoded = koz::lzw12_encode(reinterpret_cast<const std::uint8_t *>("aaa"), 3, room, sizeof room, *encode_tables);
    ASSERT_EQ(encoded.result, koz::Lzw12EncodeResult::ok);
    ASSERT_EQ(encoded.code_bytes, 5u);
    EXPECT_EQ(Bytes(room, room + 5), (Bytes { 0x06, 0x11, 0x01, 0x10, 0x00 }));
    std::uint8_t out[3];
    EXPECT_EQ(koz::lzw12_decode(room, 5, out, 3, *decode_tables), koz::Lzw12Status::ok);
    EXPECT_EQ(std::memcmp(out, "aaa", 3), 0);
}

// Puts 12-bit codes into a "CP" block of method 2.
TMEMBLOCK lzw_block(const std::vector<unsigned> &codes, std::uint32_t length, bool close = true)
{
    reference::BitWriter bits;
    for (unsigned c : codes)
        bits.put(c, 12);
    if (close)
        bits.close();
    Bytes b(12);
    koz::write_compressed_header(b.data(), { 2, length, static_cast<std::uint32_t>(bits.out.size()) });
    b.insert(b.end(), bits.out.begin(), bits.out.end());
    return block_of(b);
}

TEST(Compression, DamagedStreamsAreRefusedAndLeaveTheBlock)
{
    struct Case {
        const char *what;
        std::vector<unsigned> codes;
        std::uint32_t length;
        bool close;
        bool ok;
    };
    const Case cases[] = {
        { "well formed", { 'a', 'b', 257, 256 }, 4, true, true },
        { "a string code first", { 300, 256 }, 4, true, false },
        { "a code beyond the next one", { 'a', 'b', 259, 256 }, 4, true, false },
        { "more bytes than declared", { 'a', 'b', 257, 256 }, 3, true, false },
        { "fewer bytes than declared", { 'a', 'b', 256 }, 4, true, false },
        { "no end code", { 'a', 'b', 257 }, 4, true, false },
        { "end code cut in half", { 'a', 'b', 257, 'c', 256 }, 5, false, false },
        { "empty output", { 256 }, 0, true, true },
        { "declared length no stream can reach", { 'a', 256 }, 0x10000000, true, false },
    };
    TCOMPRESSION compression;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TMEMBLOCK block = lzw_block(c.codes, c.length, c.close);
        const Bytes before = bytes_of(block);
        EXPECT_EQ(static_cast<bool>(compression.DECOMPRESSMEMBLOCK(block)), c.ok);
        if (!c.ok)
            EXPECT_EQ(bytes_of(block), before);
        else
            EXPECT_EQ(block.GETMEMLENGTH(), static_cast<long>(c.length));
    }
    TMEMBLOCK good = lzw_block({ 'a', 'b', 257, 256 }, 4);
    ASSERT_TRUE(compression.DECOMPRESSMEMBLOCK(good));
    EXPECT_EQ(bytes_of(good), (Bytes { 'a', 'b', 'a', 'b' }));
}

TEST(Compression, TruncatedRealStreamsNeverSucceed)
{
    const Bytes data = text_like(20000, 9);
    TCOMPRESSION compression;
    TMEMBLOCK full = block_of(data);
    ASSERT_TRUE(compression.COMPRESSMEMBLOCK(full, COMPRESSIONLZW12));
    const Bytes stream = bytes_of(full);
    for (std::size_t cut = 12; cut < stream.size(); cut += 97) {
        TMEMBLOCK part = block_of(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)));
        EXPECT_FALSE(compression.DECOMPRESSMEMBLOCK(part)) << cut;
    }
}

} // namespace
