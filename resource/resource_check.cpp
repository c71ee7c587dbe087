/*
 * Compares two slot lists position by position and finds used slots that share a type and id,
 * reporting both as lines of text. It works on entries already in memory and changes none of them.
 * The flags from superseded_duplicates select the entries that duplicate_slots describes. An empty
 * list of lines means nothing was found.
 */
#include "resource/resource_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace koz {

namespace {

std::string describe(const MapEntry &e)
{
    // The ninth byte stays zero, so a type that fills all 8 bytes still ends as a string.
    char type[9] {};
    std::memcpy(type, e.record.type.bytes, 8);
    char line[160];
    if (e.record.is_free())
        std::snprintf(line, sizeof line, "free slot at %u, capacity %u", e.offset, e.record.capacity);
    else
        std::snprintf(line, sizeof line, "%s %d at %u, %d of %u bytes, compression %u, text flag %u", type, e.record.id, e.offset,
            e.record.used, e.record.capacity, e.record.compression, e.record.text_flag);
    return line;
}

// Types must match byte for byte here, while superseded_duplicates matches them folded. The
// record's reserved bytes are not compared.
bool same(const MapEntry &a, const MapEntry &b)
{
    const ResourceRecord &x = a.record;
    const ResourceRecord &y = b.record;
    return a.offset == b.offset && x.used == y.used && x.capacity == y.capacity && std::memcmp(x.type.bytes, y.type.bytes, 8) == 0
        && x.id == y.id && x.compression == y.compression && x.time == y.time && x.text_flag == y.text_flag && a.text == b.text;
}

} // namespace

std::vector<std::string> compare_maps(const std::vector<MapEntry> &stored, const std::vector<MapEntry> &scanned)
{
    std::vector<std::string> differences;
    const std::size_t n = std::max(stored.size(), scanned.size());
    // Pairing is by index, not offset: stored A, C against scanned A, B, C reports C against B,
    // then C as only in the scan.
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= stored.size()) {
            differences.push_back("only in the scan: " + describe(scanned[i]));
        } else if (i >= scanned.size()) {
            differences.push_back("only in the map: " + describe(stored[i]));
        } else if (!same(stored[i], scanned[i])) {
            differences.push_back("map has " + describe(stored[i]) + "; scan has " + describe(scanned[i]));
        }
    }
    return differences;
}

std::vector<bool> superseded_duplicates(const std::vector<MapEntry> &entries)
{
    std::vector<bool> superseded(entries.size(), false);
    std::unordered_map<std::uint64_t, std::unordered_map<std::int32_t, std::size_t>> keep;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ResourceRecord &r = entries[i].record;
        if (r.is_free())
            continue;
        // For an id already present, try_emplace leaves the kept index as it was.
        auto [place, fresh] = keep[r.type.folded()].try_emplace(r.id, i);
        if (fresh)
            continue;
        const std::size_t kept = place->second;
        // On equal times the later entry wins. Times 5, 9, 7 keep the second and flag the first
        // and third.
        if (r.time >= entries[kept].record.time) {
            superseded[kept] = true;
            place->second = i;
        } else {
            superseded[i] = true;
        }
    }
    return superseded;
}

std::vector<std::string> duplicate_slots(const std::vector<MapEntry> &entries)
{
    std::vector<std::string> lines;
    const std::vector<bool> superseded = superseded_duplicates(entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (superseded[i])
            lines.push_back("duplicate slot (damage; a repair keeps the newer copy): " + describe(entries[i]));
    return lines;
}

} // namespace koz
