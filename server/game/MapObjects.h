#pragma once

#include <cstdint>

#include "server/game/ServerContext.h"

// Items lying on maps and NPCs coming to life: the change, the message to
// those on the map, and the time-driven follow-up (respawn, vanishing).
namespace corvel::server {

// Lays an item on a cell in a free slot that no item tile owns and tells the
// map ("spawnitem"); it vanishes after the options' dropped-item time unless
// picked up. `droppedBy` is the character that put it down (0 for what falls
// from the dead). Returns the slot, or 0 when the map has no free slot.
long DropItem(ServerContext& ctx, int map, int x, int y, int itemNum, std::int32_t value, std::int16_t dur,
              std::int64_t droppedBy = 0);

// How many of the items lying on a map a character put down.
int DropsBy(ServerContext& ctx, int map, std::int64_t characterId);

// What falls from the dead (a player's currency, an NPC's drop) is never skipped: in a free
// slot if the map has one; else currency joins the nearest pile of the same currency that has
// room; else it takes the slot of the item dropped longest ago, which vanishes before its
// time. Returns the slot; 0 only when every slot belongs to an item tile.
long DropLoot(ServerContext& ctx, int map, int x, int y, int itemNum, std::int32_t value, std::int16_t dur);

// Empties an item slot and tells the map. An item tile's slot fills again with
// the tile's item after the options' item respawn time.
void TakeMapItem(ServerContext& ctx, int map, long slot);

// Brings the map's NPC of a slot to life at full hit points on a random free
// plain cell and tells the map ("spawnnpc"). False when the slot has no NPC or
// no cell is free.
bool SpawnNpc(ServerContext& ctx, int map, long slot);

// The NPC of a slot dies: the map sees it fall ("npcdead"), it may drop its
// item, and it comes back after its definition's spawn time (at least a second).
// `killer`, when a player, gets its experience.
void KillNpc(ServerContext& ctx, int map, long slot, Session* killer);

// Puts a map back as it starts (PlaceMapObjects): the items of its item tiles,
// nothing else on the ground, every NPC at full strength; those on the map see
// every slot anew. Respawns and vanishings planned before are dropped.
void RespawnMap(ServerContext& ctx, int map);

// Whether a cell of a map is free for someone to stand on: no player, no NPC.
bool CellEmpty(ServerContext& ctx, int map, int x, int y);

} // namespace corvel::server
