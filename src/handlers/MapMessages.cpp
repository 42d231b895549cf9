#include "game/GameWindow.h"
#include "game/Walking.h"
#include "handlers/FieldReading.h"
#include "handlers/MessageGroups.h"
#include "net/GameSenders.h"
#include "net/wire/MapFields.h"
#include "shell/Client.h"
#include "sound/Music.h"

// Map transfer and the objects on the map. "mapdata", "mapitemdata" and
// "mapnpcdata" fill the staging copies; "mapdone" makes them current at one
// moment, so the old map stays on screen until the new one is complete. A
// message naming a map, slot, coordinate or direction outside its range,
// holding a value too wide for its field, or lacking a field is ignored whole.
namespace corvel {

namespace {

using F = const MessageFields&;
using fields::Column;
using fields::Row;
using fields::Value;

std::optional<long> MapNumber(F f, std::size_t i) {
    return fields::InRange<long>(f, i, 1, LIMIT_MAPS);
}
std::optional<long> MapItemSlot(F f, std::size_t i) {
    return fields::InRange<long>(f, i, MapItemTable::first(), MapItemTable::last());
}
std::optional<long> MapNpcSlot(F f, std::size_t i) {
    return fields::InRange<long>(f, i, MapNpcTable::first(), MapNpcTable::last());
}

void OnCheckForMap(Client& client, F f) {
    auto n = MapNumber(f, 1);
    auto revision = Value<std::int32_t>(f, 2);
    if (!n || !revision) return;
    ClientState& s = client.state();
    // Everyone else vanishes until the server announces them on the new map.
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i)
        if (i != s.OwnSlot) s.Players[i].Map = 0;
    s.CloseAllDoors();

    // Only an equal revision counts: a higher cached one is just as stale.
    const MapCache& cache = client.mapCache();
    if (cache.Revision(*n) == *revision) {
        if (auto map = cache.Read(*n)) {
            s.StagedMap = *map;
            SendNeedMap(client, false);
            return;
        }
    }
    SendNeedMap(client, true);
}

void OnMapData(Client& client, F f) {
    auto n = MapNumber(f, 1);
    auto map = ReadMapFields(f, 2);
    if (!n || !map) return;

    ClientState& s = client.state();
    s.StagedMap = *map;
    // A cache that cannot be written only means the map is transferred again next time.
    client.mapCache().Write(*n, s.StagedMap);

    // An edited map from a staff member replaces what the editor was showing.
    if (s.MapEditing) {
        s.MapEditing = false;
        client.gameWindow().CloseMapEditor();
    }
}

void OnMapItemData(Client& client, F f) {
    MapItemTable items;
    for (long slot = 1; slot <= LIMIT_MAP_ITEMS; ++slot) {
        const std::size_t k = static_cast<std::size_t>(5 * slot);
        auto num = Value<std::uint8_t>(f, k - 4);
        auto value = Value<std::int32_t>(f, k - 3);
        auto dur = Value<std::int16_t>(f, k - 2);
        auto x = Column(f, k - 1);
        auto y = Row(f, k);
        if (!num || !value || !dur || !x || !y) return;
        items[slot] = MapItemRecord{*num, *value, *dur, *x, *y};
    }
    client.state().StagedMapItems = items;
}

void OnMapNpcData(Client& client, F f) {
    struct Entry {
        std::uint8_t num, x, y, dir;
    };
    Entry entries[LIMIT_MAP_NPCS];
    for (long slot = 1; slot <= LIMIT_MAP_NPCS; ++slot) {
        const std::size_t k = static_cast<std::size_t>(4 * slot);
        auto num = Value<std::uint8_t>(f, k - 3);
        auto x = Column(f, k - 2);
        auto y = Row(f, k - 1);
        auto dir = fields::Direction(f, k);
        if (!num || !x || !y || !dir) return;
        entries[slot - 1] = Entry{*num, *x, *y, *dir};
    }
    // Only these four fields: offsets, pose and tick stay as they were.
    for (long slot = 1; slot <= LIMIT_MAP_NPCS; ++slot) {
        MapNpcRecord& n = client.state().StagedMapNpcs[slot];
        const Entry& e = entries[slot - 1];
        n.Num = e.num;
        n.X = e.x;
        n.Y = e.y;
        n.Dir = e.dir;
    }
}

void OnMapDone(Client& client) {
    ClientState& s = client.state();
    s.CurrentMap = s.StagedMap;
    s.MapItems = s.StagedMapItems;
    s.MapNpcs = s.StagedMapNpcs;
    s.AwaitingMap = false;
    Music& music = client.gameWindow().music();
    music.StopMusic();
    if (s.CurrentMap.Music != 0) music.PlayMusic(Music::FileNameFor(s.CurrentMap.Music));
}

void OnSpawnItem(Client& client, F f) {
    auto slot = MapItemSlot(f, 1);
    auto num = Value<std::uint8_t>(f, 2);
    auto value = Value<std::int32_t>(f, 3);
    auto dur = Value<std::int16_t>(f, 4);
    auto x = Column(f, 5);
    auto y = Row(f, 6);
    if (!slot || !num || !value || !dur || !x || !y) return;
    client.state().MapItems[*slot] = MapItemRecord{*num, *value, *dur, *x, *y};
}

void OnSpawnNpc(Client& client, F f) {
    auto slot = MapNpcSlot(f, 1);
    auto num = Value<std::uint8_t>(f, 2);
    auto x = Column(f, 3);
    auto y = Row(f, 4);
    auto dir = fields::Direction(f, 5);
    if (!slot || !num || !x || !y || !dir) return;
    MapNpcRecord& n = client.state().MapNpcs[*slot];
    n.Num = *num;
    n.X = *x;
    n.Y = *y;
    n.Dir = *dir;
    n.XOffset = 0;
    n.YOffset = 0;
    n.Moving = 0;
}

void OnNpcMove(Client& client, F f) {
    auto slot = MapNpcSlot(f, 1);
    auto x = Column(f, 2);
    auto y = Row(f, 3);
    auto dir = fields::Direction(f, 4);
    // NPCs have no running pace: the walk of a running NPC would never end.
    auto moving = fields::InRange<std::uint8_t>(f, 5, 0, static_cast<long>(MovingState::Walking));
    if (!slot || !x || !y || !dir || !moving) return;
    ApplyStep(client.state().MapNpcs[*slot], *x, *y, *dir, *moving);
}

void OnNpcDir(Client& client, F f) {
    auto slot = MapNpcSlot(f, 1);
    auto dir = fields::Direction(f, 2);
    if (!slot || !dir) return;
    ApplyTurn(client.state().MapNpcs[*slot], *dir);
}

void OnNpcAttack(Client& client, F f) {
    auto slot = MapNpcSlot(f, 1);
    if (!slot) return;
    MapNpcRecord& n = client.state().MapNpcs[*slot];
    n.AttackPose = 1;
    n.AttackTick = client.clock().NowMs();
}

void OnNpcDead(Client& client, F f) {
    auto slot = MapNpcSlot(f, 1);
    if (!slot) return;
    // The attack pose stays: drawing ends it when its time is up.
    MapNpcRecord& n = client.state().MapNpcs[*slot];
    n.Num = 0;
    n.X = 0;
    n.Y = 0;
    n.Dir = 0;
    n.XOffset = 0;
    n.YOffset = 0;
    n.Moving = 0;
}

void OnMapKey(Client& client, F f) {
    auto x = Column(f, 1);
    auto y = Row(f, 2);
    auto open = Value<std::uint8_t>(f, 3);
    if (!x || !y || !open) return;
    client.state().DoorState.set(*x, *y, *open);
}

} // namespace

void RegisterMapMessages(Client& client) {
    Dispatcher& d = client.dispatcher();
    Client* c = &client;
    d.on("checkformap", [c](F f) { OnCheckForMap(*c, f); });
    d.on("mapdata", [c](F f) { OnMapData(*c, f); });
    d.on("mapitemdata", [c](F f) { OnMapItemData(*c, f); });
    d.on("mapnpcdata", [c](F f) { OnMapNpcData(*c, f); });
    d.on("mapdone", [c](F) { OnMapDone(*c); });
    d.on("spawnitem", [c](F f) { OnSpawnItem(*c, f); });
    d.on("spawnnpc", [c](F f) { OnSpawnNpc(*c, f); });
    d.on("npcmove", [c](F f) { OnNpcMove(*c, f); });
    d.on("npcdir", [c](F f) { OnNpcDir(*c, f); });
    d.on("npcattack", [c](F f) { OnNpcAttack(*c, f); });
    d.on("npcdead", [c](F f) { OnNpcDead(*c, f); });
    d.on("mapkey", [c](F f) { OnMapKey(*c, f); });
}

} // namespace corvel
