#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/World.h"

// Checks of the generated world: where players arrive, and what would make
// the world unsound or unsafe for a newcomer.
namespace corvel::worldgen {

// The cells of map `num` where players arrive: over the edges of the maps
// that join it and at the ends of the warps that lead to it.
std::vector<std::pair<int, int>> Arrivals(const std::vector<GeneratedMap>& maps, int num);

// Faults of the world's wiring: edges into missing maps or onto blocked tiles,
// warps to nowhere, items and doors that do not exist. Empty when sound.
std::vector<std::string> CheckWorld(const std::vector<GeneratedMap>& maps);

} // namespace corvel::worldgen
