// The resource container on disk: the 256-byte header, the 32-byte resource
// records, the stored map and the rules by which a reader accepts them, as
// plain functions over bytes. TRESOURCEFILE (resource/resource_file.h) does
// the file work around them; docs/formats/resource-container.md describes
// the bytes.
//
// Decisions recorded here:
//
// * A stored map is used only when every entry is sound: the entry count
//   equals the header's number of slots, every entry lies inside the map's
//   length with its text terminated, slot offsets strictly increase and
//   start at 256, each slot (32 + 64 x text flag + capacity bytes) ends at or
//   before the next slot and the map itself, the used size is -1 or between
//   0 and the capacity, and the text flag is 0 or 1. Anything else makes the
//   reader scan the slots, as it does for a map whose offsets do not
//   increase. A map that passes can be trusted not to send a read or a write
//   outside the container or into another slot.
// * The scan refuses, besides what its rules name, a used size below -1 and
//   a slot whose text area and data area together do not fit in the file
//   (the rules speak of the capacity alone), so that no accepted slot
//   reaches past the end of the container. A text area without a zero byte
//   is read as its first 63 bytes.
// * The reserved bytes of a record read from a stored map are kept as read
//   and written back unchanged; records the library makes have them 0.
#pragma once

#include "kozsys1/core/byte_order.h"
#include "kozsys1/core/types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The 256-byte header at the start of a container: the fields at their
// offsets on disk, without padding, so that the struct's bytes on a
// little-endian machine are the header's bytes in the file. The library
// itself still reads and writes the header field by field (encode_header,
// decode_header), which works on any machine. The numbers are unaligned:
// copy them out (std::int32_t slots = header.number_of_slots;) rather than
// binding a reference or a pointer to them.
#pragma pack(push, 1)
struct TRESOURCEFILEHEADER : TKOZLIBSTRUCT {
    char signature[2] { 'R', 'S' };
    std::int32_t version { 512 };
    std::int32_t map_offset { 0 }; // where the stored map begins; 0 = none
    std::int32_t number_of_types { 0 }; // distinct type names in use
    std::int32_t reserved_14 { 0 };
    std::int32_t number_of_slots { 0 }; // used and free
    std::int32_t reserved_22 { 0 };
    char text1[32] {};
    char text2[32] {};
    char text3[32] {};
    std::int32_t creation_time { 0 };
    std::int32_t modification_time { 0 };
    std::int32_t container_length { 0 }; // bytes at the last update, stored map included
    char password[32] {};
    std::uint8_t reserved_166[90] {};
};
#pragma pack(pop)

static_assert(sizeof(TRESOURCEFILEHEADER) == 256, "the header is 256 bytes on disk");
static_assert(offsetof(TRESOURCEFILEHEADER, version) == 2);
static_assert(offsetof(TRESOURCEFILEHEADER, map_offset) == 6);
static_assert(offsetof(TRESOURCEFILEHEADER, number_of_types) == 10);
static_assert(offsetof(TRESOURCEFILEHEADER, reserved_14) == 14);
static_assert(offsetof(TRESOURCEFILEHEADER, number_of_slots) == 18);
static_assert(offsetof(TRESOURCEFILEHEADER, reserved_22) == 22);
static_assert(offsetof(TRESOURCEFILEHEADER, text1) == 26);
static_assert(offsetof(TRESOURCEFILEHEADER, text2) == 58);
static_assert(offsetof(TRESOURCEFILEHEADER, text3) == 90);
static_assert(offsetof(TRESOURCEFILEHEADER, creation_time) == 122);
static_assert(offsetof(TRESOURCEFILEHEADER, modification_time) == 126);
static_assert(offsetof(TRESOURCEFILEHEADER, container_length) == 130);
static_assert(offsetof(TRESOURCEFILEHEADER, password) == 134);
static_assert(offsetof(TRESOURCEFILEHEADER, reserved_166) == 166);

namespace koz {

inline constexpr std::size_t resource_header_size = 256;
inline constexpr std::size_t resource_record_size = 32;
inline constexpr std::size_t resource_text_size = 64;
inline constexpr std::int32_t resource_version = 512;
inline constexpr std::uint32_t resource_first_slot = 256;
inline constexpr std::int32_t resource_free = -1;

void encode_header(const TRESOURCEFILEHEADER &header, std::uint8_t *out);
void decode_header(const std::uint8_t *in, TRESOURCEFILEHEADER &header);

// A type name as stored: up to 8 bytes, zero-padded.
struct TypeName {
    char bytes[8] {};
    static TypeName from(const char *text);
    // The name folded to lower case, for comparisons that ignore case.
    std::uint64_t folded() const;
    bool letters_only() const;
};

struct ResourceRecord {
    std::int32_t used { 0 }; // bytes of data in use; -1 = free slot
    std::uint32_t capacity { 0 }; // bytes of data area
    TypeName type;
    std::int32_t id { 0 };
    std::uint16_t compression { 0 };
    std::int32_t time { 0 };
    std::uint8_t reserved[5] {};
    std::uint8_t text_flag { 0 };

    bool is_free() const { return used == resource_free; }
    // 32 + 64 x text flag + capacity.
    std::uint64_t slot_length() const;
    // Bytes between the record and the data area.
    std::uint32_t data_start() const { return static_cast<std::uint32_t>(resource_record_size + resource_text_size * text_flag); }
};

void encode_record(const ResourceRecord &record, std::uint8_t *out);
void decode_record(const std::uint8_t *in, ResourceRecord &record);

// The scan rules for one record found at offset in a container of
// container_length bytes; now and earliest bound its time stamp.
bool record_passes_scan(
    const ResourceRecord &record, std::uint64_t offset, std::uint64_t container_length, std::int64_t now, std::int64_t earliest);

// One entry of the map: a slot's record, its offset and its text.
struct MapEntry {
    ResourceRecord record;
    std::uint32_t offset { 0 };
    std::string text;
};

// The map image: a 4-byte count, then per slot its record, its offset and
// its text with the terminating zero.
std::vector<std::uint8_t> encode_map(const std::vector<MapEntry> &entries);

// Parses a stored map image of the given length read from map_offset.
// Returns false (and leaves entries empty) unless it is sound by the rules
// in this header's comment.
bool parse_stored_map(
    const std::uint8_t *image, std::size_t length, std::uint32_t expected_slots, std::uint64_t map_offset, std::vector<MapEntry> &entries);

// Walks a stored map image by the same rules without keeping it: visit is
// called with each entry's 32 record bytes, its offset and its text length,
// in order. False when the image is not sound (visit may have been called
// for the entries before the fault).
template <typename Visit>
bool walk_stored_map(const std::uint8_t *image, std::size_t length, std::uint32_t expected_slots, std::uint64_t map_offset, Visit &&visit)
{
    if (length < 4)
        return false;
    const std::uint32_t count = le32(image);
    if (count != expected_slots || count > (length - 4) / (resource_record_size + 5))
        return false;
    std::size_t at = 4;
    std::uint64_t end_of_previous = resource_first_slot;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (length - at < resource_record_size + 5)
            return false;
        const std::uint8_t *record = image + at;
        const auto used = static_cast<std::int32_t>(le32(record));
        const std::uint32_t capacity = le32(record + 4);
        const std::uint8_t text_flag = record[31];
        const std::uint32_t offset = le32(record + resource_record_size);
        at += resource_record_size + 4;
        // Texts are short: the terminating zero is looked for in the text
        // area's length only.
        std::size_t text_length = 0;
        if (image[at] != 0) {
            const std::size_t window = std::min<std::size_t>(length - at, resource_text_size);
            const void *zero = std::memchr(image + at, 0, window);
            if (zero == nullptr)
                return false;
            text_length = static_cast<std::size_t>(static_cast<const std::uint8_t *>(zero) - (image + at));
        }
        at += text_length + 1;
        if (text_flag > 1 || used < resource_free || static_cast<std::int64_t>(capacity) < used)
            return false;
        if (offset < end_of_previous)
            return false;
        end_of_previous = offset + resource_record_size + resource_text_size * std::uint64_t { text_flag } + capacity;
        if (end_of_previous > map_offset)
            return false;
        visit(record, offset, text_length);
    }
    return true;
}

// What walk_stored_map would find, in one tighter pass: whether the image
// is sound, and the last used entry of the type (folded, see TypeName) and
// id in it (record its 32 record bytes, offset its slot's offset; record
// null when there is none).
struct StoredMapFind {
    bool sound { false };
    const std::uint8_t *record { nullptr };
    std::uint32_t offset { 0 };
};
StoredMapFind find_in_stored_map(const std::uint8_t *image, std::size_t length, std::uint32_t expected_slots, std::uint64_t map_offset,
    std::uint64_t type, std::int32_t id);

// The lock file's name for a container's file name: the third character of
// an extension of at least three is replaced by '$', a shorter extension
// gets '$' appended, and a name without '.' gets ".$".
std::string lock_file_name(const char *container_name);

} // namespace koz
