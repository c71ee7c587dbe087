/*
 * Checks TMEMBLOCK, a growable run of bytes, at its edges: offsets outside the data, growth,
 * sources inside the block itself, and storage that changes hands. Tests typically build a block
 * with block_of, change it, and compare bytes_of with a std::string of explicit length, so that
 * zero bytes in the middle count too. Two rules recur: a zero byte stands behind the last byte,
 * and bytes gained by growing read as zero. The last tests follow the storage through moves and
 * handles.
 */
#include <kozsys1.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The length comes from the std::string, so a caller can pass zero bytes by giving the string an
// explicit length; a plain literal would end at its first zero.
TMEMBLOCK block_of(const std::string &bytes)
{
    TMEMBLOCK block;
    block.APPEND(bytes.data(), static_cast<long>(bytes.size()));
    return block;
}

std::string bytes_of(const TMEMBLOCK &block) { return { block.PTR(0), static_cast<std::size_t>(block.GETMEMLENGTH()) }; }

TEST(MemBlock, NewBlockIsZeroedAndTerminated)
{
    TMEMBLOCK block(5);
    ASSERT_EQ(block.GETMEMLENGTH(), 5);
    EXPECT_EQ(bytes_of(block), std::string(5, '\0'));
    // PTR accepts 0 up to and including the length: with 5 bytes, offset 5 is the terminator,
    // while 6 and -1 lie outside and give null.
    EXPECT_EQ(*block.PTR(5), 0) << "a zero byte stands behind the last byte";
    EXPECT_EQ(block.PTR(6), nullptr);
    EXPECT_EQ(block.PTR(-1), nullptr);
    TMEMBLOCK empty;
    ASSERT_NE(empty.PTR(0), nullptr);
    EXPECT_EQ(*empty.PTR(0), 0);
}

TEST(MemBlock, SetLengthKeepsPrefixAndZeroFills)
{
    TMEMBLOCK block = block_of("abcdef");
    ASSERT_TRUE(block.SETMEMLENGTH(3));
    EXPECT_EQ(bytes_of(block), "abc");
    ASSERT_TRUE(block.SETMEMLENGTH(6));
    EXPECT_EQ(bytes_of(block), std::string("abc\0\0\0", 6)) << "bytes that come back after a truncation are zero";
    EXPECT_FALSE(block.SETMEMLENGTH(-1));
    EXPECT_FALSE(block.SETMEMLENGTH(0x80000000L));
    EXPECT_EQ(block.GETMEMLENGTH(), 6) << "a refused length leaves the block as it was";
    // An emptied block grown past its storage gets new storage: zeros, not
    // the bytes it held, small or large.
    for (long length : { 64L, 1L << 20 }) {
        TMEMBLOCK used = block_of("stale bytes");
        ASSERT_TRUE(used.SETMEMLENGTH(0));
        ASSERT_TRUE(used.SETMEMLENGTH(length));
        EXPECT_EQ(bytes_of(used), std::string(static_cast<std::size_t>(length), '\0')) << length;
        EXPECT_EQ(*used.PTR(length), 0) << length;
    }
}

TEST(MemBlock, CopyFromAndToRespectTheEdges)
{
    TMEMBLOCK block = block_of("0123456789");
    char out[16] = {};
    struct Case {
        long offset, count, copied;
        const char *bytes;
    };
    // With 10 bytes in the block, offset 8 leaves two to copy, so a request for 4 gives 89. A
    // negative offset copies nothing instead of starting at 0.
    for (const Case &c : { Case { 0, 4, 4, "0123" }, Case { 8, 4, 2, "89" }, Case { 10, 1, 0, "" }, Case { -1, 3, 0, "" },
             Case { 3, 0, 0, "" }, Case { 3, -2, 0, "" } }) {
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(block.COPYFROM(c.offset, out, c.count), c.copied) << c.offset << "," << c.count;
        EXPECT_STREQ(out, c.bytes);
    }

    // Offsets 8 and 9 are overwritten and one byte is added, so the length goes from 10 to 11. The
    // write at 13 then leaves 11 and 12 as the gap.
    EXPECT_EQ(block.COPYTO(8, "XYZ", 3), 3);
    EXPECT_EQ(bytes_of(block), "01234567XYZ") << "COPYTO extends the block";
    EXPECT_EQ(block.COPYTO(13, "!", 1), 1);
    EXPECT_EQ(bytes_of(block), std::string("01234567XYZ\0\0!", 14)) << "a gap is zero-filled";
    EXPECT_EQ(block.COPYTO(-1, "?", 1), 0);
    EXPECT_EQ(block.GETMEMLENGTH(), 14);
}

TEST(MemBlock, CopyToFromItselfSurvivesGrowth)
{
    TMEMBLOCK block = block_of("abcd");
    // Each round appends the block to itself and so doubles it, from 4 bytes to 16384 in 12
    // rounds. The source pointer is taken before the call, so when growth moves the storage,
    // COPYTO must still copy the right bytes.
    for (int i = 0; i < 12; ++i)
        block.COPYTO(block.GETMEMLENGTH(), block.PTR(0), block.GETMEMLENGTH());
    EXPECT_EQ(block.GETMEMLENGTH(), 4 << 12);
    EXPECT_EQ(bytes_of(block).substr(4092, 8), "abcdabcd");
}

TEST(MemBlock, StorageGrowsGeometrically)
{
    // A block built up byte by byte moves its storage only a logarithmic
    // number of times, whatever the allocator does with each request.
    TMEMBLOCK block;
    const char *storage = nullptr;
    int moves = 0;
    for (int i = 0; i < 100000; ++i) {
        block.APPEND("x", 1);
        if (block.PTR(0) != storage) {
            storage = block.PTR(0);
            ++moves;
        }
    }
    // Doubling from one byte passes 100000 after 17 steps (131072) and growth by half after about
    // 29, so 40 leaves room for either.
    EXPECT_LE(moves, 40);
    EXPECT_EQ(block.GETMEMLENGTH(), 100000);
    EXPECT_EQ(*block.PTR(100000), 0);
    // Shrinking and growing again inside the storage shows zeros, not the old bytes.
    block.SETMEMLENGTH(10);
    block.SETMEMLENGTH(20);
    EXPECT_EQ(bytes_of(block), std::string(10, 'x') + std::string(10, '\0'));
    block.REMOVE(0, 20);
    block.APPEND("ab", 2);
    EXPECT_EQ(bytes_of(block), "ab");
    EXPECT_EQ(*block.PTR(2), 0);
}

TEST(MemBlock, InsertAndRemoveMoveTheRest)
{
    TMEMBLOCK block = block_of("abef");
    EXPECT_EQ(block.INSERT(2, "cd", 2), 2);
    EXPECT_EQ(bytes_of(block), "abcdef");
    EXPECT_EQ(block.INSERT(6, "g", 1), 1) << "inserting at the end appends";
    EXPECT_EQ(block.INSERT(8, "x", 1), 0) << "past the end nothing is written";
    // The source bytes efg lie in the part that the insertion itself shifts by 3, so they have to
    // be taken as they were before the shift.
    EXPECT_EQ(block.INSERT(0, block.PTR(4), 3), 3) << "source inside the block";
    EXPECT_EQ(bytes_of(block), "efgabcdefg");
    block.REMOVE(0, 3);
    EXPECT_EQ(bytes_of(block), "abcdefg");
    block.REMOVE(2, 2);
    EXPECT_EQ(bytes_of(block), "abefg");
    block.REMOVE(3, 100);
    EXPECT_EQ(bytes_of(block), "abe") << "a removal past the end is clipped";
    block.REMOVE(3, 1);
    block.REMOVE(-1, 1);
    EXPECT_EQ(bytes_of(block), "abe");
    EXPECT_EQ(*block.PTR(3), 0);
}

TEST(MemBlock, Numbers)
{
    struct Case {
        const char *bytes;
        TMEMNUMBER width;
        long value;
    };
    // Numbers are stored low byte first. 03 80 is 0x8003 or 32771, which as a signed short is
    // 32771 - 65536 = -32765. Shorts and longs carry a sign, but the single byte ff reads as 255.
    for (const Case &c : { Case { "\x03\x80", MEMSHORT, -32765 }, Case { "\xff\x7f", MEMSHORT, 32767 }, Case { "\xff", MEMBYTE, 255 },
             Case { "\x78\x56\x34\x12", MEMLONG, 0x12345678 }, Case { "\xff\xff\xff\xff", MEMLONG, -1 },
             Case { "\x00\x00\x00\x80", MEMLONG, -2147483647L - 1 } }) {
        TMEMBLOCK block = block_of(std::string(c.bytes, c.width));
        EXPECT_EQ(block.COPYNUMBERFROM(0, c.width), c.value) << c.value;
        TMEMBLOCK written;
        written.APPENDNUMBER(c.value, c.width);
        EXPECT_EQ(bytes_of(written), std::string(c.bytes, c.width)) << c.value;
    }
    TMEMBLOCK block = block_of("abc");
    EXPECT_EQ(block.COPYNUMBERFROM(2, MEMSHORT), 0) << "a number that runs past the end reads as 0";
    EXPECT_EQ(block.COPYNUMBERFROM(-1, MEMBYTE), 0);
    block.INSERTNUMBER(1, 0x0102, MEMSHORT);
    // The literal is split because b and c are hex digits and would otherwise join the \x01
    // escape.
    EXPECT_EQ(bytes_of(block),
        "a\x02\x01"
        "bc");
    block.COPYNUMBERTO(4, 0x41424344, MEMLONG);
    EXPECT_EQ(bytes_of(block),
        "a\x02\x01"
        "bDCBA");
}

TEST(MemBlock, Strings)
{
    TMEMBLOCK block;
    // The last argument says whether a terminating zero is stored. ab takes 3 bytes, cd 2, the
    // empty string with its zero 1 and the one without it none, 6 in all.
    block.APPENDNSTRING("ab", 1);
    block.APPENDNSTRING("cd", 0);
    block.APPENDNSTRING("", 1);
    block.APPENDNSTRING("", 0);
    EXPECT_EQ(bytes_of(block), std::string("ab\0cd\0", 6));
    block.INSERTNSTRING(0, "x", 1);
    EXPECT_EQ(bytes_of(block), std::string("x\0ab\0cd\0", 8));

    char out[32];
    block.COPYNSTRINGFROM(2, out, 32767);
    EXPECT_STREQ(out, "ab");
    block.COPYNSTRINGFROM(2, out, 2);
    EXPECT_STREQ(out, "a") << "at most max bytes, terminator included";
    block.COPYNSTRINGFROM(100, out, 32767);
    EXPECT_STREQ(out, "");

    TMEMBLOCK unterminated = block_of("tail");
    unterminated.COPYNSTRINGFROM(1, out, 32767);
    EXPECT_STREQ(out, "ail") << "a string without its zero ends at the block's end";
}

TEST(MemBlock, LengthPrefixedStrings)
{
    TMEMBLOCK block;
    block.APPENDLSTRING("hello");
    block.APPENDLSTRING("");
    EXPECT_EQ(bytes_of(block), std::string("\x05hello\x00", 7));
    char out[300];
    long at = 0;
    // The return value is the stored size, length byte included, so adding it to the offset steps
    // to the next string.
    at += block.COPYLSTRINGFROM(at, out);
    EXPECT_EQ(at, 6);
    EXPECT_STREQ(out, "hello");
    EXPECT_EQ(block.COPYLSTRINGFROM(at, out), 1);
    EXPECT_STREQ(out, "");

    TMEMBLOCK truncated = block_of("\x09"
                                   "abc");
    EXPECT_EQ(truncated.COPYLSTRINGFROM(0, out), 10) << "callers advance by the recorded length";
    EXPECT_STREQ(out, "abc") << "but only the bytes the block holds are copied";
}

TEST(MemBlock, FindPattern)
{
    TMEMBLOCK block = block_of("aaaXabcABCxyzaaa");
    struct Case {
        long start;
        const char *pattern;
        TBOOLEAN exact;
        long found;
    };
    // Offsets in the block: X at 3, abc at 4, ABC at 7, xyz at 10, the last aaa from 13 to 15. A
    // search for aaa from 1 misses the match at 0 and finds 13, from 14 only two bytes remain, and
    // a negative start counts as 0.
    for (const Case &c : {
             Case { 0, "abc", 1, 4 },
             Case { 0, "ABC", 1, 7 },
             Case { 0, "ABC", 0, 4 },
             Case { 5, "abc", 0, 7 },
             Case { 0, "aaa", 1, 0 },
             Case { 1, "aaa", 1, 13 },
             Case { 14, "aaa", 1, -1 },
             Case { 0, "zaaa", 1, 12 },
             Case { 0, "AAAX", 0, 0 },
             Case { 0, "q", 0, -1 },
             Case { 16, "a", 1, -1 },
             Case { -5, "aaa", 1, 0 },
             Case { 0, "xa", 0, 3 },
         }) {
        EXPECT_EQ(block.FINDPATTERN(c.start, c.pattern, static_cast<long>(std::strlen(c.pattern)), c.exact, 1), c.found)
            << c.pattern << " from " << c.start << " exact " << int(c.exact);
    }
    EXPECT_EQ(block.FINDPATTERN(0, "aaaXabcABCxyzaaaa", 17, 1, 1), -1) << "longer than the block";
    EXPECT_EQ(block.FINDPATTERN(0, "a", 0, 1, 1), -1);
    EXPECT_EQ(block.FINDPATTERN(15, "aaa", 3, 1, 0), 13) << "backward search";

    // Only A to Z fold: accented letters and punctuation match exactly.
    TMEMBLOCK latin = block_of("\xc9t\xe9 [x] @`");
    // 0xC9 and 0xE9, [ and {, @ and ` each differ only in bit 0x20, the bit that separates A from
    // a. Folding every byte by that bit would find matches at 0, 4 and 8.
    EXPECT_EQ(latin.FINDPATTERN(0, "\xe9t", 2, 0, 1), -1);
    EXPECT_EQ(latin.FINDPATTERN(0, "{X}", 3, 0, 1), -1);
    EXPECT_EQ(latin.FINDPATTERN(0, "`", 1, 0, 1), 9);
}

TEST(MemBlock, FindPatternCountsOverlappingMatches)
{
    TMEMBLOCK block = block_of("aAaAa");
    int count = 0;
    // The next search starts one past the last hit, so the matches at 0, 1, 2 and 3 are all found;
    // stepping by the pattern's length would find only 0 and 2.
    for (long at = block.FINDPATTERN(0, "aa", 2, 0, 1); at >= 0; at = block.FINDPATTERN(at + 1, "aa", 2, 0, 1))
        ++count;
    EXPECT_EQ(count, 4);
}

TEST(MemBlock, FindPatternAgreesWithNaiveSearch)
{
    // Small alphabets make long partial matches, which is where skip-based
    // searches go wrong.
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        // The text may be empty or shorter than the pattern of 1 to 12 bytes. Even rounds use only
        // a and A, which are all alike when case is ignored; odd rounds use four letters.
        std::string hay(static_cast<std::size_t>(random() % 300), 'a');
        for (char &c : hay)
            c = "aAbB"[random() % (round % 2 ? 4 : 2)];
        std::string needle(static_cast<std::size_t>(1 + random() % 12), 'a');
        for (char &c : needle)
            c = "aAbB"[random() % 4];
        TMEMBLOCK block = block_of(hay);
        for (int exact = 0; exact < 2; ++exact) {
            long expected = -1;
            // Adding the needle's size on the left avoids an unsigned subtraction, which would
            // wrap around for a text shorter than the needle.
            for (std::size_t i = 0; i + needle.size() <= hay.size() && expected < 0; ++i) {
                bool same = true;
                for (std::size_t j = 0; j < needle.size() && same; ++j)
                    same = exact ? hay[i + j] == needle[j] : (hay[i + j] | 0x20) == (needle[j] | 0x20);
                if (same)
                    expected = static_cast<long>(i);
            }
            ASSERT_EQ(block.FINDPATTERN(0, needle.data(), static_cast<long>(needle.size()), exact, 1), expected)
                << hay << " / " << needle << " exact " << exact;
        }
    }
}

TEST(MemBlock, FindPatternFoldedIsLinearOnRepetitiveInput)
{
    // Horspool alone needs about n * m steps here; the fallback keeps it linear.
    std::string hay(1 << 20, 'a');
    std::string needle = std::string(2000, 'a') + "b";
    TMEMBLOCK block = block_of(hay);
    EXPECT_EQ(block.FINDPATTERN(0, needle.data(), static_cast<long>(needle.size()), 0, 1), -1);
    hay.back() = 'B';
    // The 2000 bytes before the final B become A, so the one match needs case to be ignored and
    // starts at 1048576 - 2001 = 1046575.
    hay.replace(hay.size() - needle.size(), needle.size() - 1, needle.size() - 1, 'A');
    block = block_of(hay);
    EXPECT_EQ(block.FINDPATTERN(0, needle.data(), static_cast<long>(needle.size()), 0, 1), static_cast<long>(hay.size() - needle.size()));
}

TEST(MemBlock, Compare)
{
    TMEMBLOCK block = block_of("Keyword");
    EXPECT_EQ(block.COMPARE(0, "Key", 3, 1), 0);
    EXPECT_NE(block.COMPARE(0, "KEY", 3, 1), 0);
    EXPECT_EQ(block.COMPARE(0, "KEY", 3, 0), 0);
    EXPECT_EQ(block.COMPARE(3, "WORD", 4, 0), 0);
    // 4 + 5 is past the 7 bytes of Keyword, and the compare is not shortened to what is there.
    // Zero bytes at offset 7, the very end, count as equal.
    EXPECT_NE(block.COMPARE(4, "WORDS", 5, 0), 0) << "running past the end is no match";
    EXPECT_NE(block.COMPARE(-1, "K", 1, 0), 0);
    EXPECT_EQ(block.COMPARE(7, "", 0, 1), 0);
}

TEST(MemBlock, DuplicateAndCopies)
{
    TMEMBLOCK source = block_of(std::string("a\0b", 3));
    TMEMBLOCK target = block_of("something longer");
    target.DUPLICATE(source);
    EXPECT_EQ(bytes_of(target), std::string("a\0b", 3));
    target.DUPLICATE(target);
    EXPECT_EQ(target.GETMEMLENGTH(), 3);
    TMEMBLOCK copy(source);
    source.COPYTO(0, "z", 1);
    EXPECT_EQ(bytes_of(copy), std::string("a\0b", 3)) << "copies do not share storage";
}

// A moved block keeps its storage's size: resizing it afterwards, in any
// direction, stays inside that storage (AddressSanitizer catches a write
// past it), and the block it was moved from is empty and usable.
TEST(MemBlock, MovedBlocksResizeInsideTheirStorage)
{
    const std::string text(5000, 'x'); // past the size where shrinking gives storage back
    const struct {
        const char *name;
        long length;
    } resizes[]
        = { { "shrink a little", 4000 }, { "shrink to a quarter", 100 }, { "same length", 5000 }, { "grow", 9000 }, { "to nothing", 0 } };
    for (const auto &resize : resizes) {
        for (bool by_assignment : { false, true }) {
            SCOPED_TRACE(std::string(resize.name) + (by_assignment ? ", moved by assignment" : ", moved by construction"));
            TMEMBLOCK source = block_of(text);
            TMEMBLOCK assigned = block_of("old");
            // The optional stays empty until emplace, so the block inside it is built by the move
            // constructor and nothing else.
            std::optional<TMEMBLOCK> constructed;
            if (by_assignment)
                assigned = std::move(source);
            else
                constructed.emplace(std::move(source));
            TMEMBLOCK &target = by_assignment ? assigned : *constructed;
            ASSERT_TRUE(target.SETMEMLENGTH(resize.length));
            // The expected bytes are a prefix of 5000 x and 4000 zeros: shrinking cuts into the x,
            // growing to 9000 uncovers all the zeros.
            EXPECT_EQ(bytes_of(target), (text + std::string(4000, '\0')).substr(0, static_cast<std::size_t>(resize.length)));
            EXPECT_EQ(target.PTR(0)[resize.length], 0) << "the block stays terminated";
            target.REMOVE(0, resize.length / 2);
            target.INSERT(0, "ab", 2);
            target.APPEND("cd", 2);
            EXPECT_EQ(target.GETMEMLENGTH(), resize.length - resize.length / 2 + 4);
            // ... and back: the moved-from block is empty and can grow.
            EXPECT_EQ(source.GETMEMLENGTH(), 0);
            source = std::move(target);
            ASSERT_TRUE(source.SETMEMLENGTH(1));
            EXPECT_EQ(bytes_of(source), "a");
            source.APPEND(text.data(), 10);
            EXPECT_EQ(source.GETMEMLENGTH(), 11);
        }
    }
}

// Blocks kept by value in a vector are moved as the vector grows and as
// elements are removed from its front.
TEST(MemBlock, BlocksInAGrowingVectorSurviveRemovals)
{
    std::vector<TMEMBLOCK> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(block_of(std::string(static_cast<std::size_t>(100 + i * 200), static_cast<char>('a' + i % 26))));
    while (blocks.size() > 1) {
        blocks.erase(blocks.begin());
        TMEMBLOCK &first = blocks.front();
        // A block is cut down when it reaches the front, and the next erase moves its larger
        // neighbour into its place.
        ASSERT_TRUE(first.SETMEMLENGTH(first.GETMEMLENGTH() / 8));
        first.REMOVE(0, 1);
    }
    EXPECT_EQ(blocks.front().GETMEMLENGTH(), (100 + 39 * 200) / 8 - 1);
}

TEST(MemBlock, HandleMovesStorageWithoutCopying)
{
    TMEMBLOCK source = block_of("payload");
    const char *storage = source.PTR(0);
    TMEMBLOCK target = block_of("old");
    // Taking the handle leaves the source empty, so until the handle is set on a block it is all
    // that still refers to the storage.
    TMEMHANDLE handle = _GETMEMBLOCKHANDLE(&source);
    EXPECT_EQ(source.GETMEMLENGTH(), 0);
    _SETMEMBLOCKHANDLE(&target, handle);
    // Resizing the emptied source must not disturb the storage that the target now holds.
    source.SETMEMLENGTH(0);
    ASSERT_TRUE(target.SETMEMLENGTH(7));
    EXPECT_EQ(target.PTR(0), storage);
    EXPECT_EQ(bytes_of(target), "payload");
    source.APPEND("new", 3);
    EXPECT_EQ(bytes_of(source), "new");
    _FREEMEMBLOCKHANDLE(_GETMEMBLOCKHANDLE(&source));
    EXPECT_EQ(source.GETMEMLENGTH(), 0);
}

} // namespace
