#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "model/Codes.h"
#include "model/Records.h"
#include "server/world/World.h"

namespace corvel::server {

inline bool IsType(const TileRecord& t, TileAttribute a) {
    return t.Type == static_cast<std::uint8_t>(a);
}

// What the server knows of an NPC slot beyond what clients see.
struct NpcLife {
    std::int32_t hp = 0;
    std::uint64_t foe = 0; // session id of the player it fights; 0 for none
    bool spoke = false;    // said its attack line to the current foe
    std::int64_t nextStepMs = 0;
    std::int64_t nextAttackMs = 0;
    // Rises whenever the slot dies or spawns, so a respawn planned for an
    // earlier life finds out it is stale.
    std::uint32_t life = 0;
};

// Where an item slot's item came from.
struct ItemLife {
    bool fromTile = false; // an item tile's slot: refilled a while after a pickup
    std::uint8_t tileX = 0, tileY = 0;
    std::uint32_t life = 0; // rises whenever the slot empties or fills
    // An item tile's slot emptied by a pick-up: when its item is due again (server clock).
    std::int64_t refillAtMs = 0;
    // A dropped item: when it was dropped, and the character that dropped it (0 for what
    // fell from the dead, players and NPCs alike).
    std::int64_t droppedAtMs = 0;
    std::int64_t droppedBy = 0;
};

// Runtime state of one map: items lying on it, NPCs standing on it, open doors.
struct MapState {
    Table<MapItemRecord, 1, LIMIT_MAP_ITEMS> items;
    Table<ItemLife, 1, LIMIT_MAP_ITEMS> itemLife;
    Table<MapNpcRecord, 1, LIMIT_MAP_NPCS> npcs;
    Table<NpcLife, 1, LIMIT_MAP_NPCS> npcLife;
    DoorGrid doors;
    std::string mapDataMessage; // built once per revision
};

// The item an item tile holds, as it lies on the map; Num 0 when the tile
// names no item the world has.
MapItemRecord TileItem(const World& world, const TileRecord& tile, int x, int y);

// A map as it starts: the items its item tiles hold (each in a slot of its
// own), and its NPCs on plain free tiles (never on warps, doors, items or the
// start point) with full hit points. The same every time for the same map.
MapState PlaceMapObjects(const World& world, int num);
// Every map of the world as it starts.
std::map<int, MapState> PlaceMapObjects(const World& world);

} // namespace corvel::server
