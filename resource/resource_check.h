// Compares the map a container keeps with the map a scan of its slots gives,
// for consistency checks (the rsc tool, tests).
#pragma once

#include "resource/resource_format.h"

#include <string>
#include <vector>

namespace koz {

// One line per difference; empty when the two agree entry for entry.
std::vector<std::string> compare_maps(const std::vector<MapEntry> &stored, const std::vector<MapEntry> &scanned);

// One line per resource that more than one used slot claims (a change cut
// short); empty when every (type, id) has one slot.
std::vector<std::string> duplicate_slots(const std::vector<MapEntry> &entries);

// Of the used slots that claim one resource, the one to keep: the newest by
// its time stamp, and of equally new ones the last in the file, which is the
// copy a change writes last. Returns, for each entry, whether it is such a
// superseded duplicate.
std::vector<bool> superseded_duplicates(const std::vector<MapEntry> &entries);

} // namespace koz
