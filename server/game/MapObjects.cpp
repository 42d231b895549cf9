/*
 * Keeps each map's item and NPC slots in MapState and tells those on the map of every change. Each
 * slot carries a life number that is raised whenever the slot changes. Each delayed callback
 * planned with ctx.after captures the life number it was planned for and does nothing once that
 * number no longer matches, so a pickup, a new drop or a map respawn cancels earlier vanishings,
 * refills and NPC respawns without holding on to timers. Slots reserved by item tiles (fromTile)
 * never take dropped items; they refill from their tile after the item respawn time.
 */
#include "server/game/MapObjects.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/PartyState.h"
#include "server/game/PlayerState.h"
#include "server/rules/Combat.h"
#include "server/rules/Drops.h"
#include "server/rules/Experience.h"

namespace corvel::server {

namespace {

// The one per-slot update message; TakeMapItem and RespawnMap also send it for an emptied slot,
// carrying the value-initialized record.
std::string SpawnItemMessage(long slot, const MapItemRecord& r) {
    return MessageBuilder("spawnitem")
        .number(slot)
        .number(r.Num)
        .number(r.Value)
        .number(r.Dur)
        .number(r.X)
        .number(r.Y)
        .build();
}

// Runs when an item tile's refill timer fires. It goes ahead only if the slot still has the life
// number TakeMapItem planned with and is still empty. E.g. taken at life 4, then the map respawned
// to life 5: the timer sees 5 and stops. The item comes from the tile the slot remembers, and
// raising the life number voids any callbacks planned for the earlier life.
void RefillTileSlot(ServerContext& ctx, int map, long slot, std::uint32_t life) {
    MapState& st = ctx.mapState(map);
    const ItemLife& origin = st.itemLife[slot];
    if (origin.life != life || st.items[slot].Num != 0) return;
    const MapRecord* m = ctx.world().map(map);
    if (!m) return;
    const MapItemRecord r =
        TileItem(ctx.world(), m->Tile.at(origin.tileX, origin.tileY), origin.tileX, origin.tileY);
    if (r.Num == 0) return;
    st.items[slot] = r;
    ++st.itemLife[slot].life;
    ctx.sendToMap(map, SpawnItemMessage(slot, r));
}

// Brings the NPC back once the wait is over, if nothing else has happened to
// the slot meanwhile; a map too crowded for it is tried again a little later.
void PlanRespawn(ServerContext& ctx, int map, long slot, std::uint32_t lifeNumber, std::int64_t waitMs) {
    // The lambda holds ctx by reference, so the context must outlive every planned callback. A
    // failed spawn retries every 5000 ms with the same life number, so any change to the slot
    // meanwhile ends the retries.
    ctx.after(waitMs, [&ctx, map, slot, lifeNumber] {
        if (ctx.mapState(map).npcLife[slot].life != lifeNumber) return;
        if (!SpawnNpc(ctx, map, slot)) PlanRespawn(ctx, map, slot, lifeNumber, 5000);
    });
}

} // namespace

namespace {

// Fills an item slot with a dropped item, tells the map, and lets it vanish in time.
void LayDown(ServerContext& ctx, int map, long slot, const MapItemRecord& r, std::int64_t droppedBy) {
    MapState& st = ctx.mapState(map);
    st.items[slot] = r;
    ItemLife& life = st.itemLife[slot];
    // Raising the life number before capturing it voids any vanish timer planned for the slot's
    // previous item. This timer fires only if nothing touches the slot within droppedItemSeconds.
    const std::uint32_t lifeNumber = ++life.life;
    // DropLoot compares droppedAtMs to find the item dropped longest ago.
    life.droppedAtMs = ctx.now();
    life.droppedBy = droppedBy;
    ctx.sendToMap(map, SpawnItemMessage(slot, r));
    // The seconds are widened to 64 bits before multiplying by 1000, so a large option does not
    // overflow int.
    ctx.after(std::int64_t{ctx.options().droppedItemSeconds} * 1000, [&ctx, map, slot, lifeNumber] {
        if (ctx.mapState(map).itemLife[slot].life == lifeNumber) TakeMapItem(ctx, map, slot);
    });
}

// Narrows the item number and coordinates to the byte-wide fields of MapItemRecord, in the
// record's field order.
MapItemRecord Record(int itemNum, std::int32_t value, std::int16_t dur, int x, int y) {
    return {static_cast<std::uint8_t>(itemNum), value, dur, static_cast<std::uint8_t>(x),
            static_cast<std::uint8_t>(y)};
}

} // namespace

long DropItem(ServerContext& ctx, int map, int x, int y, int itemNum, std::int32_t value, std::int16_t dur,
              std::int64_t droppedBy) {
    // Returns 0 for an unknown map, a cell outside the grid, an unknown item, or item 0.
    if (!ctx.world().map(map) || !TileGrid::contains(x, y) || !ctx.world().items.find(itemNum) ||
        itemNum == 0)
        return 0;
    MapState& st = ctx.mapState(map);
    long slot = 0;
    // Takes the lowest free slot. A slot reserved by an item tile is skipped even when empty, so
    // the tile's refill always finds it free.
    for (long i = 1; i <= LIMIT_MAP_ITEMS && slot == 0; ++i)
        if (st.items[i].Num == 0 && !st.itemLife[i].fromTile) slot = i;
    if (slot == 0) return 0;
    LayDown(ctx, map, slot, Record(itemNum, value, dur, x, y), droppedBy);
    return slot;
}

// Counts occupied non-tile slots with a matching droppedBy. Loot is laid with 0, so asking for 0
// counts loot as well.
int DropsBy(ServerContext& ctx, int map, std::int64_t characterId) {
    const MapState& st = ctx.mapState(map);
    int n = 0;
    for (long i = 1; i <= LIMIT_MAP_ITEMS; ++i)
        if (st.items[i].Num != 0 && !st.itemLife[i].fromTile && st.itemLife[i].droppedBy == characterId) ++n;
    return n;
}

long DropLoot(ServerContext& ctx, int map, int x, int y, int itemNum, std::int32_t value, std::int16_t dur) {
    if (const long slot = DropItem(ctx, map, x, y, itemNum, value, dur, 0)) return slot;
    // These checks repeat DropItem's, so past them a 0 from DropItem means the map had no free
    // slot rather than bad input.
    if (!ctx.world().map(map) || !TileGrid::contains(x, y) || !ctx.world().items.find(itemNum) ||
        itemNum == 0)
        return 0;
    MapState& st = ctx.mapState(map);
    // No free slot. Currency joins the nearest pile of the same currency that has room for it.
    long pile = 0, oldest = 0;
    int pileDistance = 0;
    // A single pass finds two things. One is the oldest non-tile item: the smallest droppedAtMs,
    // with the lower slot winning a tie. The other is the nearest matching currency pile by
    // Manhattan distance; e.g. a pile at (3,4) and a drop at (5,1) are 2+3=5 apart. A pile whose
    // sum would pass the int32 maximum is skipped, and that sum is checked in 64 bits.
    for (long i = 1; i <= LIMIT_MAP_ITEMS; ++i) {
        const MapItemRecord& r = st.items[i];
        if (r.Num == 0 || st.itemLife[i].fromTile) continue;
        if (oldest == 0 || st.itemLife[i].droppedAtMs < st.itemLife[oldest].droppedAtMs) oldest = i;
        if (r.Num != itemNum || !IsCurrency(ctx, itemNum) ||
            std::int64_t{r.Value} + value > std::numeric_limits<std::int32_t>::max())
            continue;
        const int distance = std::abs(r.X - x) + std::abs(r.Y - y);
        if (pile == 0 || distance < pileDistance) pile = i, pileDistance = distance;
    }
    if (pile != 0) {
        const MapItemRecord& r = st.items[pile];
        // Laying the pile down again restarts its vanish timer and droppedAtMs. It keeps the
        // pile's cell, durability and dropper, and adds the new amount to it.
        LayDown(ctx, map, pile, Record(itemNum, r.Value + value, r.Dur, r.X, r.Y),
                st.itemLife[pile].droppedBy);
        return pile;
    }
    // Else the item dropped longest ago goes before its time to make room.
    if (oldest == 0) return 0;
    // The oldest record is replaced in place. Its vanish timer is voided by LayDown's life number,
    // and the single spawnitem sent carries the new item for that slot.
    LayDown(ctx, map, oldest, Record(itemNum, value, dur, x, y), 0);
    return oldest;
}

void TakeMapItem(ServerContext& ctx, int map, long slot) {
    MapState& st = ctx.mapState(map);
    // The slot must exist in the table (find) and be occupied; an empty slot sends nothing.
    if (!st.items.find(slot) || st.items[slot].Num == 0) return;
    st.items[slot] = MapItemRecord{};
    // Raising the life number voids the vanish timer of the item just removed. The refill timer
    // below captures the new number.
    const std::uint32_t life = ++st.itemLife[slot].life;
    ctx.sendToMap(map, SpawnItemMessage(slot, st.items[slot]));
    if (st.itemLife[slot].fromTile)
        st.itemLife[slot].refillAtMs = ctx.now() + std::int64_t{ctx.options().itemRespawnSeconds} * 1000;
    if (st.itemLife[slot].fromTile)
        ctx.after(std::int64_t{ctx.options().itemRespawnSeconds} * 1000,
                  [&ctx, map, slot, life] { RefillTileSlot(ctx, map, slot, life); });
}

// Builds the start state with PlaceMapObjects and copies it slot by slot. Each copied slot's life
// number is raised, so every callback planned for the old state is void. The only exceptions are
// item slots skipped below, which keep their life number and planned refill.
void RespawnMap(ServerContext& ctx, int map) {
    if (!ctx.world().map(map)) return;
    const MapState fresh = PlaceMapObjects(ctx.world(), map);
    MapState& st = ctx.mapState(map);
    for (long i = 1; i <= LIMIT_MAP_ITEMS; ++i) {
        const ItemLife& was = st.itemLife[i];
        const ItemLife& will = fresh.itemLife[i];
        // An item tile's item picked up a moment ago is not due yet: a respawn never hands
        // it out again before its time. Its planned refill stays.
        if (was.fromTile && will.fromTile && was.tileX == will.tileX && was.tileY == will.tileY &&
            st.items[i].Num == 0 && was.refillAtMs > ctx.now())
            continue;
        st.items[i] = fresh.items[i];
        // The fields not listed take their defaults rather than carrying over the previous drop's
        // time, dropper or refill time.
        st.itemLife[i] = {will.fromTile, will.tileX, will.tileY, was.life + 1};
        ctx.sendToMap(map, SpawnItemMessage(i, st.items[i]));
    }
    for (long i = 1; i <= LIMIT_MAP_NPCS; ++i) {
        const MapNpcRecord& r = st.npcs[i] = fresh.npcs[i];
        // Every NPC slot restarts, even an empty one, at the fresh hit points with no foe. Both
        // timers are set to now, so the NPC may act at once. The life number rises, which voids
        // any respawn still pending.
        st.npcLife[i] = NpcLife{fresh.npcLife[i].hp, 0, false, ctx.now(), ctx.now(), st.npcLife[i].life + 1};
        // An empty slot is sent npcdead rather than spawnnpc.
        ctx.sendToMap(map, r.Num != 0 ? MessageBuilder("spawnnpc")
                                            .number(i)
                                            .number(r.Num)
                                            .number(r.X)
                                            .number(r.Y)
                                            .number(r.Dir)
                                            .build()
                                      : MessageBuilder("npcdead").number(i).build());
    }
}

bool CellEmpty(ServerContext& ctx, int map, int x, int y) {
    // cellTaken is given no session to leave out, so any player or NPC on the cell counts.
    return !ctx.cellTaken(nullptr, map, x, y);
}

bool SpawnNpc(ServerContext& ctx, int map, long slot) {
    const MapRecord* m = ctx.world().map(map);
    // The map's NPC table must hold the slot, and the slot must name a known NPC other than 0.
    if (!m || !m->Npc.find(slot)) return false;
    const NpcRecord* def = ctx.world().npcs.find(m->Npc[slot]);
    if (m->Npc[slot] == 0 || !def) return false;
    MapState& st = ctx.mapState(map);
    // A random start, then the first plain free cell from there on.
    const int start = ctx.random().between(0, MAP_TILE_COUNT - 1);
    for (int k = 0; k < MAP_TILE_COUNT; ++k) {
        const int i = (start + k) % MAP_TILE_COUNT;
        const int x = i % MAP_COLUMNS, y = i / MAP_COLUMNS;
        if (m->Tile.at(x, y).Type != static_cast<std::uint8_t>(TileAttribute::None) ||
            !CellEmpty(ctx, map, x, y))
            continue;
        MapNpcRecord& r = st.npcs[slot];
        r = MapNpcRecord{};
        r.Num = m->Npc[slot];
        r.X = static_cast<std::uint8_t>(x);
        r.Y = static_cast<std::uint8_t>(y);
        r.Dir = static_cast<std::uint8_t>(Direction::Down);
        NpcLife& life = st.npcLife[slot];
        // The life number is raised here too, so a retry still pending for an older life stops.
        life = NpcLife{NpcMaxHp(*def), 0, false, ctx.now(), ctx.now(), life.life + 1};
        ctx.sendToMap(
            map,
            MessageBuilder("spawnnpc").number(slot).number(r.Num).number(x).number(y).number(r.Dir).build());
        return true;
    }
    return false;
}

void KillNpc(ServerContext& ctx, int map, long slot, Session* killer) {
    MapState& st = ctx.mapState(map);
    if (!st.npcs.find(slot) || st.npcs[slot].Num == 0) return;
    // The NPC is copied before its slot is cleared, because the drop cell and definition come from
    // it. Clearing and raising the life number come first, so a second call finds the slot empty
    // and returns.
    const MapNpcRecord dead = st.npcs[slot];
    const NpcRecord* def = ctx.world().npcs.find(dead.Num);
    st.npcs[slot] = MapNpcRecord{};
    NpcLife& life = st.npcLife[slot];
    life.hp = 0;
    life.foe = 0;
    const std::uint32_t lifeNumber = ++life.life;
    ctx.sendToMap(map, MessageBuilder("npcdead").number(slot).build());
    // With an unknown definition nothing more happens: no experience, no drop and no respawn.
    if (!def) return;
    if (killer && killer->inGame()) {
        ctx.sendChat(*killer, "playermsg", "You have killed the " + def->Name.trimmed() + ".", kBlowColor);
        GrantKillExperience(ctx, *killer, NpcExperience(*def));
    }
    const ItemRecord* drop = ctx.world().items.find(def->DropNum);
    // A drop needs a known item with a non-blank name and a successful NpcDrops roll. Its value is
    // at least 1, and equipment takes the item's Data1 as durability. DropLoot makes sure it lands
    // even on a full map.
    if (def->DropNum != 0 && drop && !drop->Name.blank() && NpcDrops(def->DropChance, ctx.random()))
        DropLoot(ctx, map, dead.X, dead.Y, def->DropNum, std::max<std::int32_t>(1, def->DropValue),
                 IsEquipmentType(drop->Type) ? drop->Data1 : 0);
    // The respawn uses this death's life number. A SpawnSecs below 1 counts as 1, e.g. 0 gives
    // 1000 ms.
    PlanRespawn(ctx, map, slot, lifeNumber, std::max<std::int64_t>(1, def->SpawnSecs) * 1000);
}

} // namespace corvel::server
