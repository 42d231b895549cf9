/*
 * Builds the starting runtime state of maps. Item tiles are read in tile order into item slots.
 * Each NPC slot the map names is put on a free plain tile, drawn from a generator seeded by the
 * map number, and given full hit points.
 */
#include "server/world/MapState.h"

#include <algorithm>
#include <random>

#include "model/Codes.h"
#include "server/rules/Combat.h"

namespace corvel::server {

MapItemRecord TileItem(const World& world, const TileRecord& tile, int x, int y) {
    const ItemRecord* item = world.items.find(tile.Data1);
    // A tile that is not an item tile, that names an item the world lacks, or that names an item
    // with a blank name yields a record with Num 0.
    if (!IsType(tile, TileAttribute::Item) || !item || item->Name.blank()) return {};
    MapItemRecord r;
    r.Num = static_cast<std::uint8_t>(tile.Data1);
    // A tile amount of 0 or below becomes 1.
    r.Value = std::max<std::int32_t>(1, tile.Data2);
    r.Dur = IsEquipmentType(item->Type) ? item->Data1 : 0;
    r.X = static_cast<std::uint8_t>(x);
    r.Y = static_cast<std::uint8_t>(y);
    return r;
}

MapState PlaceMapObjects(const World& world, int num) {
    MapState st;
    const MapRecord* found = world.map(num);
    if (!found) return st;
    const MapRecord& map = *found;
    long slot = 1;
    // Tiles are read row by row; once every item slot is filled, later item tiles get no slot.
    for (int i = 0; i < MAP_TILE_COUNT && slot <= LIMIT_MAP_ITEMS; ++i) {
        const MapItemRecord r = TileItem(world, map.Tile.byIndex(i), i % MAP_COLUMNS, i / MAP_COLUMNS);
        if (r.Num == 0) continue;
        st.itemLife[slot] = {true, r.X, r.Y, 0};
        st.items[slot++] = r;
    }
    // Seeded by the map number, so a map looks the same at every start.
    std::mt19937 random(static_cast<std::uint32_t>(num));
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) {
        const NpcRecord* npc = world.npcs.find(map.Npc[n]);
        if (map.Npc[n] == 0 || !npc) continue;
        // After 500 draws without a free tile, the slot stays empty, with Num 0.
        for (int attempt = 0; attempt < 500; ++attempt) {
            const int x = static_cast<int>(random() % MAP_COLUMNS);
            const int y = static_cast<int>(random() % MAP_ROWS);
            const TileRecord& t = map.Tile.at(x, y);
            if (!IsType(t, TileAttribute::None)) continue;
            if (num == world.start.map && x == world.start.x && y == world.start.y) continue;
            bool taken = false;
            for (const MapNpcRecord& other : st.npcs)
                taken = taken || (other.Num != 0 && other.X == x && other.Y == y);
            if (taken) continue;
            // The NPC keeps the slot number it has in the map, so st.npcs[n] matches map.Npc[n].
            MapNpcRecord& r = st.npcs[n];
            r.Num = map.Npc[n];
            r.X = static_cast<std::uint8_t>(x);
            r.Y = static_cast<std::uint8_t>(y);
            r.Dir = static_cast<std::uint8_t>(Direction::Down);
            st.npcLife[n].hp = NpcMaxHp(*npc);
            break;
        }
    }
    return st;
}

std::map<int, MapState> PlaceMapObjects(const World& world) {
    std::map<int, MapState> maps;
    for (const auto& [num, map] : world.maps) maps[num] = PlaceMapObjects(world, num);
    return maps;
}

} // namespace corvel::server
