/*
 * Tests of the resource container that drive it through its public calls and compare the outcome
 * with values worked out by hand. A test opens a container through the fixture, adds resources
 * under a type name and an id, and then checks answers from the open object, the raw bytes of the
 * host file, or what a second opening sees. Some tests also edit the host file directly, to tell
 * memory from file or to damage the stored map. The byte offsets used throughout rest on one
 * layout: a 256-byte header, then slots of a 32-byte record followed by data, then the map.
 */
#include "tests/resource/resource_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

using ResourceFile = ContainerTest;

TEST_F(ResourceFile, NewContainerHasTheHeaderAndStoredMap)
{
    {
        auto file = open();
        ASSERT_TRUE(file->RESOURCEFILEISOPEN());
        ASSERT_TRUE(add(*file, "DATA", 5, "0123456789"));
        EXPECT_EQ(get(*file, "data", 5), "0123456789") << "type names ignore case";
    }
    const std::string bytes = read_host("DATA.RES");
    // 343 bytes: header 256, record 32, data 10, the map's length and count fields 4 each, and one
    // map entry of 37, which is the 32-byte record, a 4-byte offset and 1 byte of empty text.
    ASSERT_EQ(bytes.size(), 256u + 32 + 10 + 4 + 4 + 37);
    EXPECT_EQ(bytes.substr(0, 2), "RS");
    EXPECT_EQ(u32(bytes, 2), 512u);
    // 256 + 32 + 10 = 298, so the map starts directly after the data of the only slot.
    EXPECT_EQ(u32(bytes, 6), 298u) << "map offset behind the last slot";
    EXPECT_EQ(u32(bytes, 10), 1u) << "types";
    EXPECT_EQ(u32(bytes, 18), 1u) << "slots";
    EXPECT_EQ(u32(bytes, 130), bytes.size()) << "container length";
    // The record.
    EXPECT_EQ(u32(bytes, 256), 10u);
    EXPECT_EQ(u32(bytes, 260), 10u);
    // The name field is 8 bytes filled up with zeros; the explicit length keeps the string from
    // ending at the first zero.
    EXPECT_EQ(bytes.substr(264, 8), std::string("DATA\0\0\0\0", 8));
    EXPECT_EQ(u32(bytes, 272), 5u);
    EXPECT_EQ(bytes[276], 0);
    const auto time = static_cast<std::int32_t>(u32(bytes, 278));
    // The stamp comes from the running clock, so a few seconds between the add and this check are
    // allowed.
    EXPECT_LE(std::abs(time - static_cast<std::int32_t>(TTIME().GETTIME())), 5);
    EXPECT_EQ(bytes.substr(282, 6), std::string(6, '\0'));
    EXPECT_EQ(bytes.substr(288, 10), "0123456789");
    // The stored map: length, count, the record again, its offset, empty text.
    EXPECT_EQ(u32(bytes, 298), 4u + 37);
    EXPECT_EQ(u32(bytes, 302), 1u);
    EXPECT_EQ(bytes.substr(306, 32), bytes.substr(256, 32));
    // The map entry points at the slot's record, not at its data, which begins 32 bytes later.
    EXPECT_EQ(u32(bytes, 338), 256u);
    EXPECT_EQ(bytes[342], 0);

    auto again = open();
    ASSERT_TRUE(again->RESOURCEFILEISOPEN());
    EXPECT_EQ(get(*again, "DATA", 5), "0123456789");
    EXPECT_EQ(again->NUMBEROFTYPES(), 1);
}

TEST_F(ResourceFile, QueriesOverTypesAndIds)
{
    auto file = open();
    ASSERT_TRUE(add(*file, "PICT", 3, "three"));
    ASSERT_TRUE(add(*file, "TEXT", 1, "one"));
    // The lower-case name joins the existing type, so there are three resources but two types,
    // numbered in the order they first appeared.
    ASSERT_TRUE(add(*file, "pict", 7, "seven"));
    EXPECT_EQ(file->NUMBEROFTYPES(), 2);
    // Eight characters and a terminator. The filling shows that GETTYPE ends the name itself:
    // without its own terminator the result would read "PICTxxxx".
    char name[9] = "xxxxxxxx";
    EXPECT_TRUE(file->GETTYPE(1, name));
    EXPECT_STREQ(name, "PICT");
    EXPECT_TRUE(file->GETTYPE(2, name));
    EXPECT_STREQ(name, "TEXT");
    EXPECT_FALSE(file->GETTYPE(3, name));
    EXPECT_FALSE(file->GETTYPE(0, name));
    EXPECT_EQ(file->NUMBEROFRESOURCES("PICT"), 2);
    EXPECT_EQ(file->UNIQUEID("PICT"), 8) << "one more than the greatest id";
    EXPECT_EQ(file->UNIQUEID("NONE"), 0);
    long id = 0;
    long size = 0;
    // The second argument is a position within the type, counted from 1, not an id: position 2 is
    // the resource with id 7.
    EXPECT_TRUE(file->GETRESOURCEINFO("PICT", 2, &id, &size));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(size, 5);
    EXPECT_FALSE(file->GETRESOURCEINFO("PICT", 3, &id, &size));
    EXPECT_FALSE(file->GETRESOURCEINFO("PICT", 0, &id, &size));
    EXPECT_TRUE(file->RESOURCEEXISTS("TEXT", 1));
    EXPECT_FALSE(file->RESOURCEEXISTS("TEXT", 2));
    EXPECT_EQ(file->GETRESOURCESIZE("TEXT", 1), 3);
    EXPECT_EQ(file->GETRESOURCESIZE("TEXT", 2), 0);
    EXPECT_FALSE(add(*file, "PICT1", 1, "x")) << "only letters make a type name";
    // TEXT loses its only resource and WORDS gains one, so the number of types is still 2 further
    // down.
    EXPECT_TRUE(file->REIDENTIFYRESOURCE("TEXT", 1, "WORDS", 9));
    EXPECT_EQ(get(*file, "WORDS", 9), "one");
    EXPECT_FALSE(file->RESOURCEEXISTS("TEXT", 1));
    EXPECT_FALSE(file->REIDENTIFYRESOURCE("PICT", 3, "PICT", 7)) << "the new address is taken";
    // Position 1 is the resource with id 3, which becomes id 4; its content must follow it to the
    // new id.
    EXPECT_TRUE(file->SETRESOURCEINFO("PICT", 1, 4));
    EXPECT_EQ(get(*file, "PICT", 4), "three");
    EXPECT_FALSE(file->SETRESOURCEINFO("PICT", 1, 7)) << "PICT 7 exists: two resources of one address are refused";
    EXPECT_EQ(get(*file, "PICT", 7), "seven");
    EXPECT_TRUE(file->SETRESOURCEINFO("PICT", 1, 4)) << "its own id again";
    EXPECT_EQ(file->NUMBEROFTYPES(), 2);
    EXPECT_TRUE(file->REMOVERESOURCEBLOCK("WORDS", 9));
    // A type lasts only as long as it has a resource, so removing WORDS 9 leaves PICT alone.
    EXPECT_EQ(file->NUMBEROFTYPES(), 1);
}

TEST_F(ResourceFile, CompressedResources)
{
    auto file = open();
    const std::string small(500, 'a');
    ASSERT_TRUE(add(*file, "DATA", 1, small, COMPRESSIONLZW12));
    EXPECT_EQ(file->GETRESOURCECOMPRESSION("DATA", 1), COMPRESSIONLZW12);
    // 500 + 12 = 512: this content is no shorter in the file although it repeats one letter, yet
    // it is still marked as LZW12. Code that needs the content's length must therefore ask for the
    // decompressed size.
    EXPECT_EQ(file->GETRESOURCESIZE("DATA", 1), 512) << "stored behind a 12-byte header";
    EXPECT_EQ(file->GETRESOURCEDECOMPRESSEDSIZE("DATA", 1), 500);
    EXPECT_EQ(get(*file, "DATA", 1), small);

    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "the container keeps its resources ";
    ASSERT_TRUE(add(*file, "DATA", 2, text, COMPRESSIONLZW12));
    // The text is 34 characters 400 times, 13,600 bytes, so the stored form must stay below 3,400.
    EXPECT_LT(file->GETRESOURCESIZE("DATA", 2), static_cast<long>(text.size()) / 4);
    EXPECT_EQ(get(*file, "DATA", 2), text);
    // Switching the method rewrites the stored form only; the content read back must be the same
    // in both directions.
    EXPECT_TRUE(file->RESOURCECOMPRESSION("DATA", 2, COMPRESSIONNONE));
    EXPECT_EQ(file->GETRESOURCESIZE("DATA", 2), static_cast<long>(text.size()));
    EXPECT_EQ(get(*file, "DATA", 2), text);
    EXPECT_TRUE(file->RESOURCECOMPRESSION("DATA", 2, COMPRESSIONLZW12));
    EXPECT_EQ(get(*file, "DATA", 2), text);

    std::string noise(4096, '\0');
    std::uint32_t x = 1;
    for (char &c : noise) {
        // A linear congruential generator with a fixed start, so the noise is the same in each
        // run. The unsigned product wraps at 32 bits by definition. The byte is taken from the
        // high bits because the low bits of such a generator repeat after short periods.
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 23);
    }
    ASSERT_TRUE(add(*file, "NOISE", 1, noise, COMPRESSIONLZW12));
    EXPECT_EQ(file->GETRESOURCECOMPRESSION("NOISE", 1), COMPRESSIONNONE) << "kept as it is when LZW cannot shorten it";
    // Unlike the add, which succeeds and falls back to no compression, an explicit request to
    // compress reports that it could not be met.
    EXPECT_FALSE(file->RESOURCECOMPRESSION("NOISE", 1, COMPRESSIONLZW12));
    EXPECT_EQ(get(*file, "NOISE", 1), noise);
}

} // namespace

namespace {

TEST_F(ResourceFile, PreloadsAreTakenOnce)
{
    auto file = open();
    ASSERT_TRUE(add(*file, "DATA", 1, "original"));
    ASSERT_TRUE(file->PRELOADRESOURCEBLOCK("DATA", 1));
    ASSERT_TRUE(file->PRELOADRESOURCEBLOCK("DATA", 1)) << "already there";
    EXPECT_FALSE(file->PRELOADRESOURCEBLOCK("DATA", 2));
    // Change the data bytes behind the container's back.
    std::string bytes = read_host("DATA.RES");
    // Offset 288 is the header's 256 bytes plus the record's 32. The new text has the same 8 bytes
    // as the old, so the sizes in the record and the map still hold.
    bytes.replace(288, 8, "replaced");
    write_host("DATA.RES", bytes);
    EXPECT_EQ(get(*file, "DATA", 1), "original") << "from the preloads";
    // Two preload calls left a single copy, and the first read used it up.
    EXPECT_EQ(get(*file, "DATA", 1), "replaced") << "the second call reads the file";
    ASSERT_TRUE(file->PRELOADRESOURCEBLOCK("DATA", 1));
    ASSERT_TRUE(add(*file, "DATA", 2, "x"));
    // The file is read afresh because the add has changed it; writing back the earlier bytes would
    // wipe out DATA 2 and its map entry.
    bytes = read_host("DATA.RES");
    bytes.replace(288, 8, "changed!");
    write_host("DATA.RES", bytes);
    EXPECT_EQ(get(*file, "DATA", 1), "changed!") << "a change drops the preloads";
}

TEST_F(ResourceFile, ReadingAndWritingInsideAResource)
{
    auto file = open();
    ASSERT_TRUE(add(*file, "DATA", 1, "0123456789"));
    struct Read {
        long offset, count, result;
        const char *bytes;
    };
    // A count past the end is cut, so 10 bytes from offset 8 of 10 give 2. A negative offset
    // starts at 0 without shortening the count: -3 with 2 gives "01", not nothing. An offset at
    // the end, or a count of zero, gives 0.
    for (const Read &r :
        { Read { 0, 4, 4, "0123" }, Read { 8, 10, 2, "89" }, Read { -3, 2, 2, "01" }, Read { 10, 1, 0, "" }, Read { 3, 0, 0, "" } }) {
        TMEMBLOCK out;
        EXPECT_EQ(file->READFROMRESOURCE(out, "DATA", 1, r.offset, r.count), r.result) << r.offset;
        if (r.result > 0) {
            EXPECT_EQ(text_of(out), r.bytes);
        }
    }
    TMEMBLOCK in = block_of("ABCDEFGHIJKLMNO");
    // 15 bytes are offered at offset 5 of a 10-byte resource, so 10 - 5 = 5 are written and the
    // rest is dropped.
    EXPECT_EQ(file->WRITETORESOURCE(in, "DATA", 1, 5), 5) << "only up to the used size";
    EXPECT_EQ(get(*file, "DATA", 1), "01234ABCDE");
    EXPECT_EQ(file->GETRESOURCESIZE("DATA", 1), 10) << "a resource never grows this way";
    EXPECT_EQ(file->WRITETORESOURCE(in, "DATA", 1, 10), 0);
    EXPECT_EQ(file->WRITETORESOURCE(in, "DATA", 2, 0), 0);
    ASSERT_TRUE(add(*file, "DATA", 3, std::string(2000, 'c'), COMPRESSIONLZW12));
    EXPECT_EQ(file->WRITETORESOURCE(in, "DATA", 3, 0), 0) << "compressed resources are written whole";
    TMEMBLOCK out;
    // Partial reads are refused for a compressed resource just as partial writes are; the result
    // is 0, the same as at the end of a resource.
    EXPECT_EQ(file->READFROMRESOURCE(out, "DATA", 3, 0, 5), 0);
}

// Reads just after opening find their entries in the stored map before it is
// taken apart; they still count in the lookup order, see other programs'
// changes, and a stored map that is not sound is still not trusted.
TEST_F(ResourceFile, ReadsBeforeTheMapIsBuiltBehaveAsAfter)
{
    {
        auto file = open();
        for (long id = 1; id <= 30; ++id)
            ASSERT_TRUE(add(*file, "DATA", id, std::to_string(id)));
    }
    std::vector<long> by_reads;
    std::vector<long> by_queries;
    {
        auto file = open();
        // 21 reads are one more than the 20 latest entries that keep their place, so the order of
        // the list depends on each read having been counted. The next block repeats the run with
        // RESOURCEEXISTS, and the two orders must agree.
        for (long id = 1; id <= 21; ++id)
            ASSERT_EQ(get(*file, "DATA", id), std::to_string(id));
        EXPECT_EQ(get(*file, "DATA", 99), "<missing>");
        for (long id = 1; id <= 30; ++id)
            by_reads.push_back(file->lookup_list_distance("DATA", id));
    }
    {
        auto file = open();
        for (long id = 1; id <= 21; ++id)
            ASSERT_TRUE(file->RESOURCEEXISTS("DATA", id));
        EXPECT_FALSE(file->RESOURCEEXISTS("DATA", 99));
        for (long id = 1; id <= 30; ++id)
            by_queries.push_back(file->lookup_list_distance("DATA", id));
    }
    EXPECT_EQ(by_reads, by_queries);

    // Both objects hold the same file open, so the first must notice a change it did not make
    // itself.
    auto first = open();
    auto second = open();
    ASSERT_TRUE(add(*second, "DATA", 1, "changed by another"));
    EXPECT_EQ(get(*first, "DATA", 1), "changed by another");
    first.reset();
    second.reset();

    // The stored map claims more bytes in use than the first slot holds:
    // the map is not trusted, and the slots are read instead.
    std::string bytes = read_host("DATA.RES");
    const std::uint32_t map = u32(bytes, 6);
    // The map's length and count take 8 bytes, so this is the first field of the first entry's
    // record copy: the bytes in use.
    put32(bytes, map + 8, 1000);
    write_host("DATA.RES", bytes);
    auto file = open();
    EXPECT_EQ(get(*file, "DATA", 1), "changed by another");
    EXPECT_EQ(get(*file, "DATA", 2), "2");
    EXPECT_EQ(file->map_entries().size(), file->scanned_entries().size());
    // The map's offset is read again from the file, since the rewritten map need not lie where the
    // old one did.
    EXPECT_EQ(u32(read_host("DATA.RES"), u32(read_host("DATA.RES"), 6) + 8), u32(read_host("DATA.RES"), 256)) << "the map is written again";
}

TEST_F(ResourceFile, RecentlyUsedResourcesMoveToTheEndOfTheLookupList)
{
    {
        auto file = open();
        for (long id = 1; id <= 30; ++id)
            ASSERT_TRUE(add(*file, "DATA", id, std::to_string(id)));
    }
    auto file = open();
    for (long id = 1; id <= 21; ++id)
        ASSERT_TRUE(file->RESOURCEEXISTS("DATA", id));
    EXPECT_EQ(file->lookup_list_distance("DATA", 21), 0);
    // Each lookup from 1 to 21 moved its entry to the end, giving 22 to 30 and then 1 to 21.
    // Twenty entries follow id 1, and distances 0 to 19 make up the last 20, so it is just
    // outside.
    EXPECT_EQ(file->lookup_list_distance("DATA", 1), 20) << "no longer among the last 20";
    ASSERT_TRUE(file->RESOURCEEXISTS("DATA", 1));
    EXPECT_EQ(file->lookup_list_distance("DATA", 1), 0) << "moved to the end";
    ASSERT_TRUE(file->RESOURCEEXISTS("DATA", 21));
    EXPECT_EQ(file->lookup_list_distance("DATA", 21), 1) << "among the last 20: stays where it is";
    // Going round 30 ids outruns the 20 that stay in place, so the list keeps being reordered
    // while each id must still lead to its own content.
    for (int round = 0; round < 50; ++round)
        for (long id = 1; id <= 30; ++id)
            ASSERT_EQ(get(*file, "DATA", id), std::to_string(id));
}

TEST_F(ResourceFile, CallerTextsInTheHeader)
{
    auto file = open();
    TRESOURCEFILEHEADER header;
    ASSERT_TRUE(file->GETRESOURCEFILEHEADER(&header));
    std::strcpy(header.text1, "Caller one");
    std::strcpy(header.text3, "three");
    // A wrong value on purpose: the call may take only the texts from the caller, and it writes
    // the true count, 0 for an empty container, back into the struct.
    header.number_of_slots = 77;
    ASSERT_TRUE(file->SETRESOURCEFILEHEADER(&header));
    // The braces make a copy, because the header's fields are packed and the macro would otherwise
    // bind a reference to one.
    EXPECT_EQ(std::int32_t { header.number_of_slots }, 0) << "the container's own fields are given back";
    const std::string bytes = read_host("DATA.RES");
    EXPECT_EQ(bytes.substr(26, 11), std::string("Caller one\0", 11));
    EXPECT_EQ(bytes.substr(90, 6), std::string("three\0", 6));
    auto again = open();
    TRESOURCEFILEHEADER read;
    ASSERT_TRUE(again->GETRESOURCEFILEHEADER(&read));
    EXPECT_STREQ(read.text1, "Caller one");

    // The header struct is the header's bytes: a copy of it equals the file's
    // first 256 bytes.
    const std::string now = read_host("DATA.RES");
    std::string copied(sizeof read, '\0');
    std::memcpy(copied.data(), &read, sizeof read);
    // This also fixes the struct's size at 256 bytes, since strings of different lengths are never
    // equal.
    EXPECT_EQ(copied, now.substr(0, 256));
}

} // namespace
