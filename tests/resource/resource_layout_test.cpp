// Where resources go: the split rule, best fit, merging, shortening,
// compaction, moves; and the rules by which a stored map is trusted.
#include "tests/resource/resource_fixture.h"

#include "kozsys1/core/byte_order.h"
#include "resource/resource_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Layout = ContainerTest;

// Two slots, the first freed: a free slot of capacity 100 at 256 with a
// used slot behind it.
void free_slot_of_100(TRESOURCEFILE &file)
{
    // The second resource matters: a free slot at the end of the file would be cut off, and
    // nothing would be left to reuse. An ASSERT that fails here leaves this helper only, not the
    // test that called it.
    ASSERT_TRUE(ContainerTest::add(file, "DATA", 1, std::string(100, 'a')));
    ASSERT_TRUE(ContainerTest::add(file, "DATA", 2, "behind"));
    ASSERT_TRUE(file.REMOVERESOURCEBLOCK("DATA", 1));
}

// Reads the slot record straight from the file, used size at 256 and capacity at 260, and compares
// it with the map and with a scan of the slots.
TEST_F(Layout, SplitRuleAndBestFit)
{
    struct Case {
        std::size_t size;
        std::uint32_t capacity; // of the taken slot
        bool split;
    };
    // The freed slot is split only if the rest can hold a 32-byte record and at least one byte.
    // Size 68 leaves 100 - 68 = 32, so the slot keeps its capacity of 100; size 67 leaves 33, so a
    // free slot of capacity 1 is made.
    for (const Case &c : { Case { 90, 100, false }, Case { 68, 100, false }, Case { 67, 67, true }, Case { 10, 10, true } }) {
        SCOPED_TRACE(c.size);
        // Each round needs a new container, since the offsets below count on the freed slot being
        // the first one at 256.
        std::filesystem::remove(host("DATA.RES"));
        auto file = open();
        free_slot_of_100(*file);
        ASSERT_TRUE(add(*file, "NEW", 1, std::string(c.size, 'n')));
        const std::string bytes = read_host("DATA.RES");
        EXPECT_EQ(u32(bytes, 256), c.size);
        EXPECT_EQ(u32(bytes, 260), c.capacity);
        const auto entries = file->map_entries();
        ASSERT_EQ(entries.size(), c.split ? 3u : 2u);
        if (c.split) {
            // The new free slot starts right after the shortened one: for size 67 at 256 + 32 + 67
            // = 355, with capacity 100 - 67 - 32 = 1.
            EXPECT_EQ(entries[1].offset, 256 + 32 + c.size);
            EXPECT_TRUE(entries[1].record.is_free());
            EXPECT_EQ(entries[1].record.capacity, 100 - c.size - 32);
        }
        EXPECT_EQ(get(*file, "DATA", 2), "behind");
        EXPECT_EQ(file->scanned_entries().size(), entries.size()) << "the slots chain up as the map says";
    }

    // Best fit: of free slots of 300, 100 and 200 the one of 100 takes 80.
    std::filesystem::remove(host("DATA.RES"));
    auto file = open();
    // The KEEP resources stand between the three slots and behind the last, so that the freed
    // slots neither merge with each other nor get cut off at the end of the file.
    ASSERT_TRUE(add(*file, "A", 1, std::string(300, 'a')));
    ASSERT_TRUE(add(*file, "KEEP", 1, "k"));
    ASSERT_TRUE(add(*file, "B", 1, std::string(100, 'b')));
    ASSERT_TRUE(add(*file, "KEEP", 2, "k"));
    ASSERT_TRUE(add(*file, "C", 1, std::string(200, 'c')));
    ASSERT_TRUE(add(*file, "KEEP", 3, "k"));
    for (const char *t : { "A", "B", "C" })
        ASSERT_TRUE(file->REMOVERESOURCEBLOCK(t, 1));
    ASSERT_TRUE(add(*file, "NEW", 1, std::string(80, 'n')));
    // A's slot takes 32 + 300 = 332 bytes and the first KEEP 33, so B's record is at 621 and its
    // data at 653. Taking the first slot that fits would give 288 instead.
    EXPECT_EQ(file->GETRESOURCEOFFSETINTOFILE("NEW", 1), 256 + 332 + 33 + 32);
}

// Four equal slots of 32 + 40 = 72 bytes make the sums easy to follow: the two in the middle are
// freed first, then the last one.
TEST_F(Layout, FreeSlotsMergeAndAFreeEndShortensTheFile)
{
    auto file = open();
    ASSERT_TRUE(add(*file, "DATA", 1, std::string(40, '1')));
    ASSERT_TRUE(add(*file, "DATA", 2, std::string(40, '2')));
    ASSERT_TRUE(add(*file, "DATA", 3, std::string(40, '3')));
    ASSERT_TRUE(add(*file, "DATA", 4, std::string(40, '4')));
    ASSERT_TRUE(file->REMOVERESOURCEBLOCK("DATA", 2));
    ASSERT_TRUE(file->REMOVERESOURCEBLOCK("DATA", 3));
    auto entries = file->map_entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[1].record.is_free());
    // The absorbed slot gives its record as well as its data: 40 + 32 + 40 = 112.
    EXPECT_EQ(entries[1].record.capacity, 40u + 72) << "the second free slot is absorbed";
    TRESOURCEFILEHEADER header;
    ASSERT_TRUE(file->GETRESOURCEFILEHEADER(&header));
    // The slot count in the header has to follow the merge, because a scan goes by that count.
    EXPECT_EQ(std::int32_t { header.number_of_slots }, 3);

    const auto before = std::filesystem::file_size(host("DATA.RES"));
    ASSERT_TRUE(file->REMOVERESOURCEBLOCK("DATA", 4));
    EXPECT_EQ(file->map_entries().size(), 1u) << "a free end is cut off, merged slots with it";
    EXPECT_LT(std::filesystem::file_size(host("DATA.RES")), before);
    // What is left is the header of 256, one slot of 72 and the stored map: two 4-byte fields and
    // one entry of 37 bytes.
    EXPECT_EQ(read_host("DATA.RES").size(), 256u + 72 + 4 + 4 + 37);
    EXPECT_EQ(get(*file, "DATA", 1), std::string(40, '1'));

    // Replacing by a larger resource frees the old slot.
    ASSERT_TRUE(add(*file, "DATA", 5, "five"));
    // DATA 5 now lies behind DATA 1, so the old slot of 40 is not at the end when it is freed and
    // stays in the map as a free one.
    ASSERT_TRUE(add(*file, "DATA", 1, std::string(100, 'L')));
    entries = file->map_entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].record.is_free());
    EXPECT_EQ(get(*file, "DATA", 1), std::string(100, 'L'));
}

// Covers both kinds of waste that compaction removes: spare room inside a used slot and whole free
// slots between used ones.
TEST_F(Layout, CompactionMovesSlotsDownAndCutsTheFile)
{
    auto file = open();
    // Room to grow is added to the capacity of resources stored from now on: "first" gets 5 + 50 =
    // 55 bytes. It is set back to 0 so that the other slots fit their data exactly.
    file->ROOMTOGROW(50);
    ASSERT_TRUE(add(*file, "DATA", 1, "first"));
    file->ROOMTOGROW(0);
    ASSERT_TRUE(add(*file, "DATA", 2, std::string(30, '2')));
    ASSERT_TRUE(add(*file, "DATA", 3, std::string(30, '3')));
    ASSERT_TRUE(add(*file, "DATA", 4, std::string(30, '4')));
    ASSERT_TRUE(file->REMOVERESOURCEBLOCK("DATA", 2));
    // The 50 spare bytes of DATA 1, and the freed slot with its record, 32 + 30 = 62.
    EXPECT_EQ(file->UNCOMPACTEDSPACE(), 50 + 62);
    ASSERT_TRUE(file->COMPACTRESOURCEFILE(0));
    EXPECT_EQ(file->UNCOMPACTEDSPACE(), 0);
    const std::string bytes = read_host("DATA.RES");
    // Used size and capacity are now equal, so the first slot ends at 256 + 32 + 5 = 293 and the
    // offsets below start from there.
    EXPECT_EQ(u32(bytes, 256), 5u);
    EXPECT_EQ(u32(bytes, 260), 5u);
    EXPECT_EQ(bytes.substr(288, 5), "first");
    EXPECT_EQ(u32(bytes, 293 + 16), 3u) << "resource 3 follows directly";
    EXPECT_EQ(bytes.substr(293 + 32, 30), std::string(30, '3'));
    // The header's map offset at byte 6 has to move with the slots: 293 + 62 + 62 = 417. The three
    // map entries then end the file at 417 + 8 + 111 = 536.
    EXPECT_EQ(u32(bytes, 6), 293u + 62 + 62) << "the map follows the last slot";
    EXPECT_EQ(bytes.size(), 293u + 62 + 62 + 4 + 4 + 3 * 37);
    for (long id : { 1L, 3L, 4L })
        EXPECT_NE(get(*file, "DATA", id), "<missing>");
    EXPECT_EQ(file->scanned_entries().size(), 3u);

    // A threshold keeps slots whose spare room is within it.
    file->ROOMTOGROW(0);
    // Shrinking from 30 to 10 bytes in place leaves 20 spare, just the threshold passed next, so
    // that slot is left as it is; a threshold of 0 then takes the 20 bytes away.
    ASSERT_TRUE(file->SETRESOURCESIZE(10, "DATA", 3));
    ASSERT_TRUE(file->COMPACTRESOURCEFILE(20));
    EXPECT_EQ(file->UNCOMPACTEDSPACE(), 20);
    ASSERT_TRUE(file->COMPACTRESOURCEFILE(0));
    EXPECT_EQ(file->UNCOMPACTEDSPACE(), 0);
    EXPECT_EQ(get(*file, "DATA", 3), std::string(10, '3'));
    EXPECT_EQ(get(*file, "DATA", 4), std::string(30, '4'));
}

// Goes through the three outcomes of a size change: it fits the capacity, it needs another slot,
// or it is refused.
TEST_F(Layout, SetResourceSizeInPlaceAndByMoving)
{
    auto file = open();
    ASSERT_TRUE(add(*file, "DATA", 1, "0123456789"));
    ASSERT_TRUE(add(*file, "DATA", 2, "behind"));
    // Only the used size shrinks; the capacity stays 10. That is why growing to 8 afterwards needs
    // no move and brings back the bytes 4 to 7.
    ASSERT_TRUE(file->SETRESOURCESIZE(4, "DATA", 1));
    EXPECT_EQ(get(*file, "DATA", 1), "0123");
    ASSERT_TRUE(file->SETRESOURCESIZE(8, "DATA", 1));
    EXPECT_EQ(get(*file, "DATA", 1), "01234567") << "bytes inside the capacity keep what they held";
    ASSERT_TRUE(file->SETRESOURCESIZE(20, "DATA", 1));
    // A move copies the used bytes, not the whole capacity: the old "89" is not carried over, and
    // the 12 new bytes are zero.
    EXPECT_EQ(get(*file, "DATA", 1), std::string("01234567") + std::string(12, '\0'));
    // Slot 1 takes 32 + 10 = 42 bytes and slot 2 takes 32 + 6 = 38, so the new record is at 336
    // and its data at 368.
    EXPECT_EQ(file->GETRESOURCEOFFSETINTOFILE("DATA", 1), 256 + 42 + 38 + 32) << "moved behind the last slot";
    EXPECT_TRUE(file->map_entries()[0].record.is_free());
    ASSERT_TRUE(add(*file, "DATA", 3, std::string(2000, 'z'), COMPRESSIONLZW12));
    EXPECT_FALSE(file->SETRESOURCESIZE(5, "DATA", 3)) << "a compressed resource keeps its size";
}

// A container made by hand: a resource with a text area, a free slot
// without one, and a resource behind them; no stored map.
std::string container_with_text_area()
{
    // The map offset at byte 6 stays zero, so opening this container has to scan the slots. The
    // count at 18 must match the three records appended below.
    std::string bytes(256, '\0');
    bytes[0] = 'R';
    bytes[1] = 'S';
    ContainerTest::put32(bytes, 2, 512);
    ContainerTest::put32(bytes, 10, 2);
    ContainerTest::put32(bytes, 18, 3);
    // Builds one 32-byte slot record: used size at 0 (-1 marks a free slot), capacity at 4, type
    // at 8, id at 16 and the text flag in the last byte. The type field has 8 bytes, so a longer
    // name would run into the id.
    auto record = [&](std::int32_t used, std::uint32_t capacity, const char *type, std::int32_t id, bool text) {
        std::string r(32, '\0');
        ContainerTest::put32(r, 0, static_cast<std::uint32_t>(used));
        ContainerTest::put32(r, 4, capacity);
        for (int i = 0; type[i] != 0; ++i)
            r[8 + static_cast<std::size_t>(i)] = type[i];
        ContainerTest::put32(r, 16, static_cast<std::uint32_t>(id));
        r[31] = text ? 1 : 0;
        return r;
    };
    bytes += record(10, 10, "NOTE", 1, true);
    // The text area is 64 bytes between the record and the data, and the capacity does not count
    // it. The first slot is therefore 32 + 64 + 10 = 106 bytes long although its capacity says 10.
    std::string text(64, '\0');
    text.replace(0, 5, "hello");
    bytes += text + "0123456789";
    bytes += record(-1, 200, "", 0, false) + std::string(200, '\0');
    bytes += record(6, 6, "TAIL", 1, false) + "behind";
    return bytes;
}

TEST_F(Layout, AMoveIntoASlotWithoutTextAreaKeepsTheSlotLength)
{
    write_host("DATA.RES", container_with_text_area());
    auto file = open();
    ASSERT_TRUE(file->RESOURCEFILEISOPEN());
    ASSERT_EQ(file->map_entries().size(), 3u);
    EXPECT_EQ(file->map_entries()[0].text, "hello");
    // 100 bytes and the text area need 164 of the free slot's 200. The slot is taken whole: 36
    // bytes are left over, yet there are still three entries afterwards.
    ASSERT_TRUE(file->SETRESOURCESIZE(100, "NOTE", 1));
    const auto entries = file->map_entries();
    ASSERT_EQ(entries.size(), 3u);
    const koz::MapEntry &moved = entries[1];
    // The free slot keeps its place right behind the first one: 256 + 106 = 362.
    EXPECT_EQ(moved.offset, 256u + 32 + 64 + 10);
    EXPECT_EQ(moved.record.text_flag, 1);
    EXPECT_EQ(moved.record.capacity, 200u - 64) << "the slot's true extent is kept";
    // 32 + 64 + 136 gives the same 232 bytes as before the move. A scan finds the next slot by
    // adding this length, so a capacity left at 200 would send it 64 bytes past the start of TAIL.
    EXPECT_EQ(moved.record.slot_length(), 32u + 200);
    EXPECT_EQ(moved.text, "hello");
    EXPECT_EQ(get(*file, "NOTE", 1), std::string("0123456789") + std::string(90, '\0'));
    EXPECT_EQ(get(*file, "TAIL", 1), "behind");
    // The scan reads the records in the file rather than the map in memory, so it shows that both
    // agree after the move.
    const auto scanned = file->scanned_entries();
    ASSERT_EQ(scanned.size(), 3u);
    EXPECT_EQ(scanned[1].text, "hello") << "the text area moved with it";
    EXPECT_EQ(scanned[2].offset, entries[2].offset);
}

// Stored maps are used only when sound; the slots are scanned otherwise.
TEST_F(Layout, MapRules)
{
    // The stored map of a fresh container with DATA 1 and DATA 2, with the
    // first entry's id changed to 99 in the map only: a map that is used
    // says 99, a scan says 1.
    auto make = [&](auto change) {
        std::filesystem::remove(host("DATA.RES"));
        {
            // The inner block closes the container before its bytes are read and patched from
            // outside.
            auto file = open();
            ASSERT_TRUE(add(*file, "DATA", 1, "one"));
            ASSERT_TRUE(add(*file, "DATA", 2, "two"));
            ASSERT_TRUE(add(*file, "DATA", 3, "three"));
        }
        std::string bytes = read_host("DATA.RES");
        const std::uint32_t map = u32(bytes, 6);
        // The entries begin 8 bytes into the map, and the id is 16 bytes into the record that
        // opens each entry. The slot itself keeps id 1.
        put32(bytes, map + 8 + 16, 99);
        change(bytes, map);
        write_host("DATA.RES", bytes);
    };
    struct Case {
        const char *what;
        std::function<void(std::string &, std::uint32_t)> change;
        // Tells which id must be found: 99 if the stored map was taken, 1 if the slots were
        // scanned.
        bool map_used;
        int found;
    };
    // Length of a map entry without text: a 32-byte record, a 4-byte slot offset and the zero that
    // ends the empty text.
    const std::uint32_t entry = 37;
    // Each change spoils one thing a sound map must have. The result is still three resources
    // where the slots are intact, but a header count of 2 makes the scan stop after two slots.
    const Case cases[] = {
        { "sound map", [](std::string &, std::uint32_t) {}, true, 3 },
        { "equal offsets", [&](std::string &b, std::uint32_t m) { put32(b, m + 8 + entry + 32, 256); }, false, 3 },
        { "version 511", [](std::string &b, std::uint32_t) { put32(b, 2, 511); }, false, 3 },
        { "map beyond the file", [](std::string &b, std::uint32_t) { put32(b, 6, 100000); }, false, 3 },
        { "map length too long", [](std::string &b, std::uint32_t m) { put32(b, m, 5000); }, false, 3 },
        { "slot count differs", [](std::string &b, std::uint32_t) { put32(b, 18, 2); }, false, 2 },
        { "text without its zero",
            [&](std::string &b, std::uint32_t m) {
                // Takes away the zero that ends the last text. The length field is made shorter by
                // one as well, 4 + 111 - 1 = 114, so that it still agrees with the file and only
                // the missing zero is wrong.
                b.resize(b.size() - 1);
                put32(b, m, 4 + 3 * entry - 1);
            },
            false, 3 },
        { "slot running into the map", [&](std::string &b, std::uint32_t m) { put32(b, m + 8 + 2 * entry + 4, 5000); }, false, 3 },
        { "a 1992 time stamp",
            [&](std::string &b, std::uint32_t) {
                // The map offset is cleared to force a scan; the damage is in a slot record, and
                // the stored map would not show it.
                put32(b, 6, 0);
                // The second slot starts at 256 + 32 + 3 = 291, with its time stamp 22 bytes in.
                // The scan stops at this record, so the sound slot of DATA 3 behind it is not
                // found either.
                put32(b, 256 + 35 + 22, 700000000);
            },
            false, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        make(c.change);
        auto file = open();
        ASSERT_TRUE(file->RESOURCEFILEISOPEN());
        EXPECT_EQ(file->RESOURCEEXISTS("DATA", 99), c.map_used);
        EXPECT_EQ(file->RESOURCEEXISTS("DATA", 1), !c.map_used);
        EXPECT_EQ(file->NUMBEROFRESOURCES("DATA"), c.found);
        if (!c.map_used) {
            // The scan has been written back as a sound stored map.
            auto again = open();
            EXPECT_EQ(again->NUMBEROFRESOURCES("DATA"), c.found);
            EXPECT_NE(u32(read_host("DATA.RES"), 6), 0u);
        }
    }

    // An older version number only costs the stored map, as the case with 511 shows; a newer one
    // keeps the container from opening at all.
    make([](std::string &b, std::uint32_t) { put32(b, 2, 513); });
    EXPECT_FALSE(open()->RESOURCEFILEISOPEN()) << "a later version is refused";
    write_host("DATA.RES", "not a container at all");
    EXPECT_FALSE(open()->RESOURCEFILEISOPEN());
}

// The look-up a read makes in a stored map before it is taken apart gives
// what a walk of the map gives: for a sound map and for the map with any one
// byte changed, cut short, with another slot count or an earlier end.
TEST(StoredMap, TheLookUpGivesWhatTheWalkGives)
{
    // The text flag follows from the text, because a flagged slot is 64 bytes longer and the
    // offsets in the list below count on that.
    const auto entry
        = [](const char *type, std::int32_t id, std::int32_t used, std::uint32_t capacity, std::uint32_t offset, const char *text) {
              koz::MapEntry e;
              e.record.type = koz::TypeName::from(type);
              e.record.id = id;
              e.record.used = used;
              e.record.capacity = capacity;
              e.record.text_flag = text[0] != 0 ? 1 : 0;
              e.offset = offset;
              e.text = text;
              return e;
          };
    // Used and free slots, texts, a type in other letter cases, and one key
    // twice (the later one is found).
    const std::vector<koz::MapEntry> entries { entry("DATA", 1, 10, 10, 256, ""), entry("DATA", 2, -1, 20, 298, "free"),
        entry("data", 3, 5, 8, 414, "a text"), entry("DATA", 1, 4, 4, 518, ""), entry("OTHER", 1, 0, 0, 554, ""),
        entry("DATA", 7, 1, 1, 586, "") };
    // The end of the last slot: 586 + 32 + 1. The offsets in the list chain up to it, for example
    // 298 + 32 + 64 + 20 = 414 for the free slot with a text.
    const std::uint64_t map_offset = 619;
    const std::vector<std::uint8_t> sound = koz::encode_map(entries);
    // The plain way to the answer: visit every entry and let a later match replace an earlier one,
    // so the last of two equal keys wins. A used size of 0xFFFFFFFF is -1, a free slot, which must
    // not be found.
    const auto walked = [](const std::vector<std::uint8_t> &image, std::uint32_t slots, std::uint64_t end, std::uint64_t type,
                            std::int32_t id) {
        koz::StoredMapFind found;
        found.sound = koz::walk_stored_map(
            image.data(), image.size(), slots, end, [&](const std::uint8_t *record, std::uint32_t offset, std::size_t) {
                koz::TypeName name;
                std::memcpy(name.bytes, record + 8, 8);
                if (static_cast<std::int32_t>(koz::le32(record + 16)) == id && koz::le32(record) != 0xFFFFFFFF && name.folded() == type) {
                    found.record = record;
                    found.offset = offset;
                }
            });
        // A walk may match an entry before it meets the damage. Such a find is dropped, since
        // nothing from an unsound map may be used.
        return found.sound ? found : koz::StoredMapFind {};
    };
    // Covers a key stored twice, another letter case, a free slot, a resource of no bytes, the
    // last entry and a key that is not there.
    const std::pair<const char *, std::int32_t> keys[]
        = { { "DATA", 1 }, { "Data", 3 }, { "DATA", 2 }, { "OTHER", 1 }, { "DATA", 7 }, { "DATA", 9 } };
    int sound_found = 0;
    const auto compare = [&](const std::vector<std::uint8_t> &image, std::uint32_t slots, std::uint64_t end, const std::string &what) {
        for (const auto &[type, id] : keys) {
            const std::uint64_t folded = koz::TypeName::from(type).folded();
            const koz::StoredMapFind want = walked(image, slots, end, folded, id);
            const koz::StoredMapFind got = koz::find_in_stored_map(image.data(), image.size(), slots, end, folded, id);
            ASSERT_EQ(got.sound, want.sound) << what << ", " << type << " " << id;
            // These are pointers into the same image, so both ways must agree on the very entry,
            // not just on equal contents.
            ASSERT_EQ(got.record, want.record) << what << ", " << type << " " << id;
            ASSERT_EQ(got.offset, want.offset) << what << ", " << type << " " << id;
            sound_found += got.sound && got.record != nullptr ? 1 : 0;
        }
    };
    compare(sound, 6, map_offset, "the sound map");
    // Checked right after the first comparison, because the later ones add to the same counter.
    // DATA 2 is free and DATA 9 is absent, which leaves four of the six keys.
    EXPECT_EQ(sound_found, 4) << "DATA 1 (the later), data 3, OTHER 1 and DATA 7";
    EXPECT_EQ(koz::find_in_stored_map(sound.data(), sound.size(), 6, map_offset, koz::TypeName::from("DATA").folded(), 1).offset, 518u);
    compare(sound, 5, map_offset, "another slot count");
    // The last slot ends at 619, so a map said to begin at 618 would overlap it by one byte.
    compare(sound, 6, map_offset - 1, "a map that begins inside the last slot");
    // Starts at length 0, so an empty image and one cut inside the leading fields are tried too.
    for (std::size_t length = 0; length < sound.size(); ++length)
        compare(std::vector<std::uint8_t>(sound.begin(), sound.begin() + static_cast<long>(length)), 6, map_offset,
            "cut to " + std::to_string(length));
    // Puts eight values in turn into each byte of the map. Whether a change leaves the map sound
    // is not stated here; the walk decides, and the look-up has to agree with it.
    for (std::size_t at = 0; at < sound.size(); ++at)
        for (const std::uint8_t value : { 0x00, 0x01, 0x02, 0x20, 0x40, 0x7F, 0x80, 0xFF }) {
            std::vector<std::uint8_t> changed = sound;
            changed[at] = value;
            compare(changed, 6, map_offset, "byte " + std::to_string(at) + " = " + std::to_string(value));
        }
}

} // namespace
