// Compares the map a container keeps with the map a scan of its slots gives,
// for consistency checks (the rsc tool, tests).
#pragma once

#include "resource/resource_format.h"

#include <string>
#include <vector>

namespace koz {

// One line per difference; empty when the two agree entry for entry.
std::vector<std::string> compare_maps(const std::vector<MapEntry> &stored, const std::vector<MapEntry> &scanned);

} // namespace koz
