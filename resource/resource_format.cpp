/*
 * Converts resource container structures between memory and their little-endian byte layout: the
 * file header, the record before each slot, and the stored map that lists the slots. Encoders and
 * decoders work at fixed offsets, so each pair has to stay in step. Two routines read a stored
 * map: one builds the full entry list, the other looks up a single type and id in the raw bytes
 * without allocating. A separate plausibility test judges records met while scanning a container,
 * and a small helper derives the lock file's name.
 */
#include "resource/resource_format.h"

#include "kozsys1/core/ascii.h"
#include "kozsys1/core/byte_order.h"
#include "kozsys1/memory/memblock.h"

#include <cstring>

namespace koz {

namespace {

void put_text(std::uint8_t *at, const char *text, std::size_t field)
{
    // Clearing the whole field first means bytes behind a short text are written as zeros. The
    // loop stops one short of the field, so a text of 32 or more characters is cut to 31 and still
    // ends in zero.
    std::memset(at, 0, field);
    for (std::size_t i = 0; i + 1 < field && text[i] != 0; ++i)
        at[i] = static_cast<std::uint8_t>(text[i]);
}

void get_text(const std::uint8_t *at, char *text, std::size_t field)
{
    std::memcpy(text, at, field);
    // Stored bytes may fill the field without a terminator, so the last one is overwritten. The
    // destination must hold the full field length.
    text[field - 1] = 0;
}

} // namespace

// Fields are placed by explicit offset because the 32-bit values start at offset 2, directly
// behind the two signature bytes, where a plain struct copy would normally bring in padding. The
// output must have room for resource_header_size bytes.
void encode_header(const TRESOURCEFILEHEADER &header, std::uint8_t *out)
{
    std::memset(out, 0, resource_header_size);
    out[0] = static_cast<std::uint8_t>(header.signature[0]);
    out[1] = static_cast<std::uint8_t>(header.signature[1]);
    store_le32(out + 2, static_cast<std::uint32_t>(header.version));
    store_le32(out + 6, static_cast<std::uint32_t>(header.map_offset));
    store_le32(out + 10, static_cast<std::uint32_t>(header.number_of_types));
    store_le32(out + 14, static_cast<std::uint32_t>(header.reserved_14));
    store_le32(out + 18, static_cast<std::uint32_t>(header.number_of_slots));
    store_le32(out + 22, static_cast<std::uint32_t>(header.reserved_22));
    put_text(out + 26, header.text1, 32);
    put_text(out + 58, header.text2, 32);
    put_text(out + 90, header.text3, 32);
    store_le32(out + 122, static_cast<std::uint32_t>(header.creation_time));
    store_le32(out + 126, static_cast<std::uint32_t>(header.modification_time));
    store_le32(out + 130, static_cast<std::uint32_t>(header.container_length));
    put_text(out + 134, header.password, 32);
    std::memcpy(out + 166, header.reserved_166, sizeof header.reserved_166);
}

// Mirrors encode_header offset by offset. Nothing is validated here: signature, counts and offsets
// arrive exactly as stored, so callers have to check them before relying on them.
void decode_header(const std::uint8_t *in, TRESOURCEFILEHEADER &header)
{
    header.signature[0] = static_cast<char>(in[0]);
    header.signature[1] = static_cast<char>(in[1]);
    header.version = static_cast<std::int32_t>(le32(in + 2));
    header.map_offset = static_cast<std::int32_t>(le32(in + 6));
    header.number_of_types = static_cast<std::int32_t>(le32(in + 10));
    header.reserved_14 = static_cast<std::int32_t>(le32(in + 14));
    header.number_of_slots = static_cast<std::int32_t>(le32(in + 18));
    header.reserved_22 = static_cast<std::int32_t>(le32(in + 22));
    get_text(in + 26, header.text1, 32);
    get_text(in + 58, header.text2, 32);
    get_text(in + 90, header.text3, 32);
    header.creation_time = static_cast<std::int32_t>(le32(in + 122));
    header.modification_time = static_cast<std::int32_t>(le32(in + 126));
    header.container_length = static_cast<std::int32_t>(le32(in + 130));
    get_text(in + 134, header.password, 32);
    std::memcpy(header.reserved_166, in + 166, sizeof header.reserved_166);
}

TypeName TypeName::from(const char *text)
{
    TypeName name;
    // A null text skips the loop. Eight characters fill the array completely, so the bytes are not
    // necessarily zero-terminated, and longer text is cut.
    for (std::size_t i = 0; text != nullptr && i < 8 && text[i] != 0; ++i)
        name.bytes[i] = text[i];
    return name;
}

std::uint64_t TypeName::folded() const
{
    std::uint64_t v = 0;
    // The first character lands in the lowest byte and the eighth in the highest, so a whole name
    // compares as one integer. The cast to 64 bits must come before the shift, which reaches 56.
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(fold_ascii(static_cast<std::uint8_t>(bytes[i]))) << (8 * i);
    return v;
}

bool TypeName::letters_only() const
{
    // Zero bytes pass wherever they stand, so an empty name is accepted too.
    for (char c : bytes)
        if (c != 0 && !is_ascii_letter(static_cast<std::uint8_t>(c)))
            return false;
    return true;
}

std::uint64_t ResourceRecord::slot_length() const
{
    // The sum is formed in 64 bits because capacity alone can take up the full 32-bit range.
    return resource_record_size + resource_text_size * static_cast<std::uint64_t>(text_flag) + capacity;
}

void encode_record(const ResourceRecord &record, std::uint8_t *out)
{
    store_le32(out, static_cast<std::uint32_t>(record.used));
    store_le32(out + 4, record.capacity);
    std::memcpy(out + 8, record.type.bytes, 8);
    store_le32(out + 16, static_cast<std::uint32_t>(record.id));
    store_le16(out + 20, record.compression);
    store_le32(out + 22, static_cast<std::uint32_t>(record.time));
    std::memcpy(out + 26, record.reserved, 5);
    out[31] = record.text_flag;
}

void decode_record(const std::uint8_t *in, ResourceRecord &record)
{
    record.used = static_cast<std::int32_t>(le32(in));
    record.capacity = le32(in + 4);
    std::memcpy(record.type.bytes, in + 8, 8);
    record.id = static_cast<std::int32_t>(le32(in + 16));
    record.compression = le16(in + 20);
    record.time = static_cast<std::int32_t>(le32(in + 22));
    std::memcpy(record.reserved, in + 26, 5);
    record.text_flag = in[31];
}

bool record_passes_scan(
    const ResourceRecord &record, std::uint64_t offset, std::uint64_t container_length, std::int64_t now, std::int64_t earliest)
{
    // Capacity is widened to a signed type before comparing. Against an unsigned 32-bit capacity,
    // a used value of -1 would turn into 4294967295 and fail.
    if (record.used < resource_free || static_cast<std::int64_t>(record.capacity) < record.used)
        return false;
    if (record.text_flag > 1)
        return false;
    // A slot may end exactly at the container's end.
    if (offset + record.slot_length() > container_length)
        return false;
    if (!record.type.letters_only())
        return false;
    if (record.compression > 10)
        return false;
    // A time of zero is accepted as it is; other times must lie between earliest and now, both
    // included.
    if (record.time != 0 && (record.time < earliest || record.time > now))
        return false;
    for (std::uint8_t b : record.reserved)
        if (b != 0)
            return false;
    return true;
}

// Each entry is a record, a 4-byte offset and a zero-terminated text. Texts must not contain a
// zero byte, since find_in_stored_map ends a text at the first one, and it refuses a text whose
// terminator is not within resource_text_size bytes.
std::vector<std::uint8_t> encode_map(const std::vector<MapEntry> &entries)
{
    std::size_t total = 4;
    // This sum must match what the second loop writes. Two entries with the texts "" and "abc"
    // need 4 + 37 + 40 = 81 bytes.
    for (const MapEntry &e : entries)
        total += resource_record_size + 4 + e.text.size() + 1;
    std::vector<std::uint8_t> image(total);
    store_le32(image.data(), static_cast<std::uint32_t>(entries.size()));
    std::uint8_t *at = image.data() + 4;
    for (const MapEntry &e : entries) {
        encode_record(e.record, at);
        store_le32(at + resource_record_size, e.offset);
        at += resource_record_size + 4;
        std::memcpy(at, e.text.data(), e.text.size());
        at += e.text.size();
        *at++ = 0;
    }
    return image;
}

bool parse_stored_map(
    const std::uint8_t *image, std::size_t length, std::uint32_t expected_slots, std::uint64_t map_offset, std::vector<MapEntry> &entries)
{
    entries.clear();
    // Each entry takes at least 37 bytes, which bounds the count before
    // anything is set aside for it.
    if (length >= 4 && le32(image) == expected_slots && expected_slots <= (length - 4) / (resource_record_size + 5))
        entries.reserve(expected_slots);
    const bool sound = walk_stored_map(
        image, length, expected_slots, map_offset, [&](const std::uint8_t *record, std::uint32_t offset, std::size_t text_length) {
            MapEntry entry;
            decode_record(record, entry.record);
            entry.offset = offset;
            entry.text.assign(reinterpret_cast<const char *>(record + resource_record_size + 4), text_length);
            entries.push_back(std::move(entry));
        });
    // Entries may already have been appended when the walk meets a fault, so they are dropped and
    // a failed parse leaves an empty list.
    if (!sound)
        entries.clear();
    return sound;
}

// The type must be given in the form TypeName::folded returns. A found record points into the
// image, so it is usable only as long as the image is. With duplicates the last match wins, as the
// loop runs on after a hit.
StoredMapFind find_in_stored_map(const std::uint8_t *image, std::size_t length, std::uint32_t expected_slots, std::uint64_t map_offset,
    std::uint64_t type, std::int32_t id)
{
    // The rules of walk_stored_map, arranged so that an entry without text
    // (the usual one) costs a few loads and no early exit:
    // * every entry takes at least 37 bytes, and the count check leaves room
    //   for that many; a text's bytes come out of what is left over (slack),
    //   so the length is checked only where there is a text;
    // * the other faults are gathered and looked at once at the end: the
    //   differences used + 1, capacity - used and offset - (end of the slot
    //   before) are negative for a fault, so their sign bits are collected,
    //   and the text flags are collected by their bits (above 1 for a
    //   fault); since each slot must begin behind the end of the one before,
    //   the last one's end is the furthest.
    constexpr std::size_t least = resource_record_size + 5;
    StoredMapFind result;
    if (length < 4)
        return result;
    const std::uint32_t count = le32(image);
    if (count != expected_slots || count > (length - 4) / least)
        return result;
    // Two entries in 80 bytes leave 80 - 4 - 74 = 2 bytes for all texts together. Bytes still left
    // over at the end are not a fault.
    std::size_t slack = length - 4 - std::size_t { count } * least;
    const std::uint8_t *at = image + 4;
    std::int64_t end_of_previous = resource_first_slot;
    std::int64_t signs = 0;
    unsigned flags = 0;
    for (std::uint32_t left = count; left > 0; --left) {
        const std::int64_t used = static_cast<std::int32_t>(le32(at));
        const std::int64_t capacity = le32(at + 4);
        const unsigned text_flag = at[31];
        const std::int64_t offset = le32(at + resource_record_size);
        flags |= text_flag;
        // One negative term sets the sign bit of the collected value for good: used 10 with
        // capacity 8 gives -2.
        signs |= (used + 1) | (capacity - used) | (offset - end_of_previous);
        // With 32-byte records, a slot at 100 with capacity 50 and no text ends at 182. The next
        // may start at 182 or later; 181 would give -1.
        end_of_previous = offset + resource_record_size + resource_text_size * std::int64_t { text_flag } + capacity;
        if (static_cast<std::int32_t>(le32(at + 16)) == id) [[unlikely]] {
            TypeName name;
            std::memcpy(name.bytes, at + 8, 8);
            // Free slots are passed over even when their old id and type match.
            if (used != resource_free && name.folded() == type) {
                result.record = at;
                result.offset = static_cast<std::uint32_t>(offset);
            }
        }
        const std::uint8_t *text = at + resource_record_size + 4;
        at = text + 1;
        if (*text != 0) [[unlikely]] {
            // Texts are short: the terminating zero is looked for in the
            // text area's length only.
            const auto window = std::min<std::size_t>(static_cast<std::size_t>(image + length - text), resource_text_size);
            const void *zero = std::memchr(text, 0, window);
            if (zero == nullptr)
                return {};
            const auto text_length = static_cast<std::size_t>(static_cast<const std::uint8_t *>(zero) - text);
            // The search window can reach into following entries, so a zero found there is refused
            // here once the text exceeds the spare bytes. This keeps the reads of the remaining
            // entries inside the image.
            if (text_length > slack)
                return {};
            slack -= text_length;
            at += text_length;
        }
    }
    // An empty map skips the end check, since no slot has set an end. Any fault discards a match
    // already found.
    if (signs < 0 || flags > 1 || (count > 0 && end_of_previous > static_cast<std::int64_t>(map_offset)))
        return {};
    result.sound = true;
    return result;
}

// Examples: "data.res" becomes "data.re$", "data.db" becomes "data.db$" and "data" becomes
// "data.$". With a longer extension only its third character is replaced, and a null name is
// treated as empty.
std::string lock_file_name(const char *container_name)
{
    std::string name = container_name != nullptr ? container_name : "";
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return name + ".$";
    if (name.size() - dot - 1 >= 3) {
        name[dot + 3] = '$';
        return name;
    }
    return name + "$";
}

} // namespace koz
