#pragma once

#include <map>
#include <string>

#include "model/Records.h"
#include "server/world/World.h"

namespace corvel::server {

// Runtime state of one map: items lying on it, NPCs standing on it, open doors.
struct MapState {
    Table<MapItemRecord, 1, LIMIT_MAP_ITEMS> items;
    Table<MapNpcRecord, 1, LIMIT_MAP_NPCS> npcs;
    DoorGrid doors;
    std::string mapDataMessage; // built once per revision
};

// Every map as it starts: the items its item tiles hold, and its NPCs on
// plain free tiles (never on warps, doors, items or the start point).
std::map<int, MapState> PlaceMapObjects(const World& world);

} // namespace corvel::server
