// The look-up that reads make in a stored map before it is taken apart
// (find_in_stored_map) against a walk of the map by its rules: for any
// bytes, both must call the map sound or not alike and find the same entry.
// The input: the slot count expected (4 bytes), the map's offset (4), the id
// (4) and the type (8) looked for, then the map image.
#include "kozsys1/core/byte_order.h"
#include "resource/resource_format.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 20)
        return 0;
    const std::uint32_t slots = koz::le32(data);
    const std::uint32_t map_offset = koz::le32(data + 4);
    const auto id = static_cast<std::int32_t>(koz::le32(data + 8));
    koz::TypeName name;
    std::memcpy(name.bytes, data + 12, 8);
    const std::uint64_t type = name.folded();
    // A copy of its own size, so that a read past the image is caught.
    const std::vector<std::uint8_t> image(data + 20, data + size);
    koz::StoredMapFind walked;
    walked.sound = koz::walk_stored_map(
        image.data(), image.size(), slots, map_offset, [&](const std::uint8_t *record, std::uint32_t offset, std::size_t) {
            koz::TypeName found;
            std::memcpy(found.bytes, record + 8, 8);
            if (static_cast<std::int32_t>(koz::le32(record + 16)) == id && koz::le32(record) != 0xFFFFFFFF && found.folded() == type) {
                walked.record = record;
                walked.offset = offset;
            }
        });
    const koz::StoredMapFind found = koz::find_in_stored_map(image.data(), image.size(), slots, map_offset, type, id);
    if (found.sound != walked.sound || (walked.sound && (found.record != walked.record || found.offset != walked.offset)))
        __builtin_trap();
    return 0;
}
