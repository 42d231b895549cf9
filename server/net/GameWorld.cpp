// The shared world operations of the server: players entering, leaving and
// changing maps, who stands where, and doors.
#include "model/Codes.h"
#include "model/FixedText.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/PlayerData.h"
#include "server/net/GameServer.h"
#include "server/rules/Names.h"
#include "server/rules/Steps.h"

namespace corvel::server {

Session* GameServer::findPlayer(std::string_view name) {
    // Requests carry the name as typed after a command, blank included; names never begin or
    // end with one.
    name = TrimBlanks(name);
    if (name.empty()) return nullptr;
    for (Session* p : players_)
        if (p && SameName(p->character->name, name)) return p;
    return nullptr;
}

bool GameServer::cellTaken(const Session* except, int map, int x, int y) const {
    for (const Session* p : players_)
        if (p && p != except && p->character->map == map && p->character->x == x && p->character->y == y)
            return true;
    const auto it = maps_.find(map);
    if (it != maps_.end())
        for (const MapNpcRecord& n : it->second.npcs)
            if (n.Num != 0 && n.X == x && n.Y == y) return true;
    return false;
}

int GameServer::freePlayerSlot() const {
    for (int i = 1; i <= LIMIT_PLAYERS; ++i)
        if (!players_[static_cast<std::size_t>(i)]) return i;
    return 0;
}

void GameServer::joinGame(Session& s, int slot) {
    players_[static_cast<std::size_t>(slot)] = &s;
    s.slot = slot;
    s.entered = false;
}

void GameServer::leaveGame(Session& s) {
    if (!s.inGame()) return;
    for (const auto& f : features_) f->playerLeaving(s);
    saveCharacter(*s.character);
    players_[static_cast<std::size_t>(s.slot)] = nullptr;
    s.slot = 0;
    s.character.reset();
    s.mapPending = false;
    s.mapCheckSent = false;
    s.entered = false;
}

void GameServer::changeMap(Session& s, int map, int x, int y) {
    CharacterRow& c = *s.character;
    const int old = c.map;
    c.map = map;
    c.x = x;
    c.y = y;
    s.mapPending = true;
    s.mapPendingSinceMs = now();
    const std::string data = PlayerDataMessage(s);
    // Those left behind see the player go, those arrived at see it come.
    for (Session* p : players_)
        if (p && p != &s && (p->character->map == old || p->character->map == map)) send(*p, data);
    send(s, data);
    recheckMap(s);
}

void GameServer::recheckMap(Session& s) {
    const int map = s.character->map;
    // The player stays where it is, on its map: a refused map change must never put it out of
    // reach of blows, nor stop it from acting.
    s.mapCheckSent = true;
    send(s, MessageBuilder("checkformap").number(map).number(world_.map(map)->Revision).build());
}

Cell GameServer::openCellNear(const Session* except, int map, int x, int y) const {
    const MapRecord* m = world_.map(map);
    const auto state = maps_.find(map);
    if (!m || state == maps_.end()) return {x, y};
    const auto open = [&](int cx, int cy) {
        return TileEnterable(*m, cx, cy, state->second.doors.get(cx, cy) != 0) &&
               !cellTaken(except, map, cx, cy);
    };
    return NearestOpenCell({x, y}, open).value_or(Cell{x, y});
}

void GameServer::playerEntered(Session& s) {
    for (const auto& f : features_) {
        if (!s.inGame()) return;
        f->playerEntered(s);
    }
}

void GameServer::openDoor(int map, int x, int y) {
    const MapRecord* m = world_.map(map);
    if (!m || !TileGrid::contains(x, y) ||
        m->Tile.at(x, y).Type != static_cast<std::uint8_t>(TileAttribute::Key))
        return;
    MapState& st = mapState(map);
    if (st.doors.get(x, y) != 0) return;
    st.doors.set(x, y, 1);
    sendToMap(map, MessageBuilder("mapkey").number(x).number(y).number(1).build(), nullptr);
    openDoors_.push_back({map, x, y, now() + options_.doorOpenMs});
}

void GameServer::closeDueDoors() {
    const std::int64_t t = now();
    std::erase_if(openDoors_, [this, t](const OpenDoor& d) {
        if (t < d.closeAtMs) return false;
        mapState(d.map).doors.set(d.x, d.y, 0);
        sendToMap(d.map, MessageBuilder("mapkey").number(d.x).number(d.y).number(0).build(), nullptr);
        return true;
    });
}

} // namespace corvel::server
