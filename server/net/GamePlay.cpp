// The in-game half of the server: entering, map changes, movement and chat.
#include <QLoggingCategory>

#include <QTimer>

#include <algorithm>
#include <limits>
#include <random>

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"
#include "server/net/GameServer.h"

namespace corvel::server {

namespace {

// Category for this file's entering, leaving and save-failure logs.
Q_LOGGING_CATEGORY(lcGame, "corvel.server.game")

// Colours of the chat kinds.
constexpr int kSayColor = static_cast<int>(ColorCode::White);
constexpr int kBroadcastColor = static_cast<int>(ColorCode::LightMagenta);
constexpr int kEmoteColor = static_cast<int>(ColorCode::LightCyan);
constexpr int kPrivateColor = static_cast<int>(ColorCode::LightGreen);
constexpr int kInfoColor = static_cast<int>(ColorCode::Yellow);
constexpr int kRefusalColor = static_cast<int>(ColorCode::LightRed);
// Used for the join and leave notices.
constexpr int kNoticeColor = static_cast<int>(ColorCode::LightGrey);

// Folds only ASCII A to Z and leaves every other byte as it is. Names therefore compare
// case-insensitively for ASCII letters only.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Used for finding players, so "Bob" and "bob" name the same player.
bool SameName(std::string_view a, std::string_view b) {
    return Lower(a) == Lower(b);
}

// The maximum or current hit, mana and stamina points of a character.
struct Vitals {
    std::int32_t hp, mp, sp;
};

// Maximum vitals grow with the level from the class's starting values.
Vitals MaxVitals(const World& world, const CharacterRow& c) {
    // 10, 10 and 10 are the base when the class index lies outside the class list.
    Vitals v{10, 10, 10};
    if (c.classIndex >= 0 && static_cast<std::size_t>(c.classIndex) < world.classes.size()) {
        const ClassRecord& r = world.classes[static_cast<std::size_t>(c.classIndex)].record;
        v = {r.HP, r.MP, r.SP};
    }
    // Level 1 or below adds nothing. Example: class HP 20, MP 15, SP 15 at level 4 gives extra 3,
    // so the maximums are 50, 30 and 30.
    const std::int32_t extra = std::max(0, c.level - 1);
    return {v.hp + extra * 10, v.mp + extra * 5, v.sp + extra * 5};
}

bool IsType(const TileRecord& t, TileAttribute a) {
    return t.Type == static_cast<std::uint8_t>(a);
}

} // namespace

MapState& GameServer::mapState(int map) {
    return maps_[map];
}

// Rebuilds all live map state from the world, dropping any earlier state and cached map messages.
// Each map's item tiles become item slots from 1 in tile order. Each NPC slot of the map gets a
// random free tile.
void GameServer::placeMapObjects() {
    maps_.clear();
    for (const auto& [num, map] : world_.maps) {
        MapState& st = maps_[num];
        long slot = 1;
        // Tiles are scanned row by row, with index i at x = i % MAP_COLUMNS and y = i /
        // MAP_COLUMNS. Once LIMIT_MAP_ITEMS slots are filled, further item tiles are ignored.
        for (int i = 0; i < MAP_TILE_COUNT && slot <= LIMIT_MAP_ITEMS; ++i) {
            const TileRecord& t = map.Tile.byIndex(i);
            const ItemRecord* item = world_.items.find(t.Data1);
            // Skipped unless the tile has the Item type and its Data1 names a defined item with a
            // non-blank name.
            if (!IsType(t, TileAttribute::Item) || !item || item->Name.blank()) continue;
            MapItemRecord& r = st.items[slot++];
            r.Num = static_cast<std::uint8_t>(t.Data1);
            // A value of 0 or less becomes 1. Only equipment carries a durability, taken from the
            // item's Data1.
            r.Value = std::max<std::int32_t>(1, t.Data2);
            r.Dur = IsEquipmentType(item->Type) ? item->Data1 : 0;
            r.X = static_cast<std::uint8_t>(i % MAP_COLUMNS);
            r.Y = static_cast<std::uint8_t>(i / MAP_COLUMNS);
        }
        // NPCs stand on plain free tiles, never on warps, doors, items or the start point.
        std::mt19937 random(static_cast<std::uint32_t>(num));
        for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) {
            const NpcRecord* npc = world_.npcs.find(map.Npc[n]);
            if (map.Npc[n] == 0 || !npc) continue;
            // After 500 failed random tries the NPC is left unplaced and its slot stays empty.
            for (int attempt = 0; attempt < 500; ++attempt) {
                const int x = static_cast<int>(random() % MAP_COLUMNS);
                const int y = static_cast<int>(random() % MAP_ROWS);
                const TileRecord& t = map.Tile.at(x, y);
                if (!IsType(t, TileAttribute::None)) continue;
                if (num == world_.start.map && x == world_.start.x && y == world_.start.y) continue;
                bool taken = false;
                // Only NPCs already placed on this map count as taken; players are not considered
                // here.
                for (const MapNpcRecord& other : st.npcs)
                    taken = taken || (other.Num != 0 && other.X == x && other.Y == y);
                if (taken) continue;
                MapNpcRecord& r = st.npcs[n];
                r.Num = map.Npc[n];
                r.X = static_cast<std::uint8_t>(x);
                r.Y = static_cast<std::uint8_t>(y);
                r.Dir = static_cast<std::uint8_t>(Direction::Down);
                break;
            }
        }
    }
}

// Field order: slot, name, sprite, map, x, y, direction, access, then a constant 0. The blank
// message in leaveGame keeps the same length.
std::string GameServer::playerDataMessage(const Session& s) const {
    const CharacterRow& c = *s.character;
    return MessageBuilder("playerdata")
        .number(s.slot)
        .text(c.name)
        .number(c.sprite)
        .number(c.map)
        .number(c.x)
        .number(c.y)
        .number(c.dir)
        .number(c.access)
        .number(0)
        .build();
}

// Returns the map only when it exists and (x, y) lies inside the grid. Otherwise it sets x and y
// to the world's start point and returns nullptr, and the caller must switch the map itself. This
// also happens for an existing map with an outside cell.
const MapRecord* GameServer::safeArrivalMap(int map, int& x, int& y) const {
    const MapRecord* m = world_.map(map);
    if (!m || !TileGrid::contains(x, y)) {
        x = world_.start.x;
        y = world_.start.y;
        return nullptr;
    }
    return m;
}

// Scans the slots in order and returns the first online player whose name matches without regard
// to ASCII case.
Session* GameServer::findPlayer(std::string_view name) {
    for (Session* p : players_)
        if (p && SameName(p->character->name, name)) return p;
    return nullptr;
}

// The asking player itself never counts. Map items never block a cell; only other players on the
// same map and placed NPCs do.
bool GameServer::cellTakenByOther(const Session& s, int map, int x, int y) const {
    for (const Session* p : players_)
        if (p && p != &s && p->character->map == map && p->character->x == x && p->character->y == y)
            return true;
    const auto it = maps_.find(map);
    if (it != maps_.end())
        for (const MapNpcRecord& n : it->second.npcs)
            if (n.Num != 0 && n.X == x && n.Y == y) return true;
    return false;
}

// ---- Entering and leaving --------------------------------------------------

void GameServer::enterGame(Session& s, int slot) {
    // Runs in a set order. It fills the slot and repairs the position, direction and vitals. It
    // then sends "loginok", all definitions, inventory and stats, and finally starts a map change.
    // entered stays false until onNeedMap sends "ingame".
    CharacterRow& c = *s.character;
    players_[static_cast<std::size_t>(slot)] = &s;
    s.slot = slot;
    s.entered = false;
    int x = c.x, y = c.y;
    // Example: a saved map that no longer exists puts the character on the start map at the start
    // point.
    if (!safeArrivalMap(c.map, x, y)) c.map = world_.start.map;
    c.x = x;
    c.y = y;
    // Directions are 0 to 3; anything else turns the character down.
    if (c.dir < 0 || c.dir > 3) c.dir = static_cast<int>(Direction::Down);
    const Vitals max = MaxVitals(world_, c);
    // Current vitals are clamped into 0 to the maximum, for example after the character's level or
    // class changed.
    c.hp = std::clamp(c.hp, 0, max.hp);
    c.mp = std::clamp(c.mp, 0, max.mp);
    c.sp = std::clamp(c.sp, 0, max.sp);
    qCInfo(lcGame) << "Entering the game:" << QString::fromStdString(c.name) << "slot" << slot;

    send(s, MessageBuilder("loginok").number(slot).build());

    MessageBuilder classes("classesdata");
    // The count sent is the highest index, size minus one. The message is skipped for an empty
    // list, where that would be -1.
    classes.number(static_cast<std::int64_t>(world_.classes.size()) - 1);
    for (const ClassDef& cd : world_.classes) {
        const ClassRecord& r = cd.record;
        classes.text(r.Name.trimmed()).number(r.HP).number(r.MP).number(r.SP);
        classes.number(r.STR).number(r.DEF).number(r.SPEED).number(r.MAGI);
    }
    if (!world_.classes.empty()) send(s, classes.build());
    // Only defined entries, with a non-blank name, are sent, one message each for indices 1 to the
    // limit.
    for (long n = 1; n <= LIMIT_ITEMS; ++n) {
        const ItemRecord& r = world_.items[n];
        if (!r.Name.blank())
            send(s, MessageBuilder("updateitem")
                        .number(n)
                        .text(r.Name.trimmed())
                        .number(r.Pic)
                        .number(r.Type)
                        .build());
    }
    for (long n = 1; n <= LIMIT_NPCS; ++n) {
        const NpcRecord& r = world_.npcs[n];
        if (!r.Name.blank())
            send(s, MessageBuilder("updatenpc").number(n).text(r.Name.trimmed()).number(r.Sprite).build());
    }
    for (long n = 1; n <= LIMIT_SHOPS; ++n) {
        const ShopRecord& r = world_.shops[n];
        if (!r.Name.blank()) send(s, MessageBuilder("updateshop").number(n).text(r.Name.trimmed()).build());
    }
    for (long n = 1; n <= LIMIT_SPELLS; ++n) {
        const SpellRecord& r = world_.spells[n];
        if (!r.Name.blank()) send(s, MessageBuilder("updatespell").number(n).text(r.Name.trimmed()).build());
    }

    MessageBuilder inv("playerinv");
    for (long i = 1; i <= LIMIT_INVENTORY; ++i)
        inv.number(c.inv[i].Num).number(c.inv[i].Value).number(c.inv[i].Dur);
    send(s, inv.build());
    MessageBuilder worn("playerworneq");
    for (std::uint8_t w : c.worn) worn.number(w);
    send(s, worn.build());
    send(s, MessageBuilder("playerhp").number(max.hp).number(c.hp).build());
    send(s, MessageBuilder("playermp").number(max.mp).number(c.mp).build());
    send(s, MessageBuilder("playersp").number(max.sp).number(c.sp).build());
    send(s, MessageBuilder("playerstats").number(c.str).number(c.def).number(c.speed).number(c.magi).build());

    // Resetting the pacer at entry keeps time spent logging in from counting toward movement.
    s.pacer.reset(now());
    beginMapChange(s, c.map, c.x, c.y);
    // The new player is excluded from its own join notice.
    sendToGame(
        MessageBuilder("globalmsg").text(c.name + " has joined the game.").number(kNoticeColor).build(), &s);
}

// Saves the character first; a failed save is only logged and leaving goes on. It then frees the
// slot, blanks that slot on the other clients and announces the departure. Not being in game makes
// it do nothing, so a second call is harmless.
void GameServer::leaveGame(Session& s) {
    if (!s.inGame()) return;
    const CharacterRow& c = *s.character;
    if (!db_.saveCharacter(c))
        qCWarning(lcGame) << "Could not save character" << QString::fromStdString(c.name);
    qCInfo(lcGame) << "Leaving the game:" << QString::fromStdString(c.name);
    // The slot is freed before the broadcasts, and the leaving session is also excluded by the
    // second argument of each one.
    players_[static_cast<std::size_t>(s.slot)] = nullptr;
    // An empty name empties the slot on every client.
    sendToGame(MessageBuilder("playerdata")
                   .number(s.slot)
                   .text("")
                   .number(0)
                   .number(0)
                   .number(0)
                   .number(0)
                   .number(0)
                   .number(0)
                   .number(0)
                   .build(),
               &s);
    sendToGame(MessageBuilder("globalmsg").text(c.name + " has left the game.").number(kNoticeColor).build(),
               &s);
    // The session returns to its state before enterGame: no slot, no character and no pending map.
    s.slot = 0;
    s.character.reset();
    s.mapPending = false;
    s.entered = false;
}

// ---- Map change ------------------------------------------------------------

void GameServer::beginMapChange(Session& s, int map, int x, int y) {
    // The character moves at once. mapPending then blocks movement, item pickup and further map
    // requests until the client's "needmap" answer is handled in onNeedMap.
    CharacterRow& c = *s.character;
    const int old = c.map;
    c.map = map;
    c.x = x;
    c.y = y;
    s.mapPending = true;
    const std::string data = playerDataMessage(s);
    // Those left behind see the player go, those arrived at see it come.
    for (Session* p : players_)
        if (p && p != &s && (p->character->map == old || p->character->map == map)) send(*p, data);
    send(s, data);
    // Callers pass only maps that exist: enterGame after safeArrivalMap, warps and edge moves
    // after checking world_.map. The revision lets the client decide whether its copy is current.
    send(s, MessageBuilder("checkformap").number(map).number(world_.map(map)->Revision).build());
}

void GameServer::onNeedMap(Session& s, const MessageFields& f) {
    // Without a pending change the request is ignored, so a repeated "needmap" sends nothing
    // twice.
    if (!s.inGame() || !s.mapPending) return;
    const CharacterRow& c = *s.character;
    const MapRecord& map = *world_.map(c.map);
    MapState& st = mapState(c.map);
    // Anything but a plain "no" gets the map: a client never loses by receiving it.
    if (Lower(f[1]) != "no") {
        // The full "mapdata" is built once per map and cached in MapState. placeMapObjects clears
        // maps_ and with it the cache.
        if (st.mapDataMessage.empty()) {
            MessageBuilder m("mapdata");
            m.number(c.map).text(map.Name.trimmed()).number(map.Revision).number(map.Moral);
            m.number(map.Up).number(map.Down).number(map.Left).number(map.Right).number(map.Music);
            m.number(map.BootMap).number(map.BootX).number(map.BootY).number(map.Shop);
            for (int i = 0; i < MAP_TILE_COUNT; ++i) {
                const TileRecord& t = map.Tile.byIndex(i);
                m.number(t.Ground).number(t.Mask).number(t.Anim).number(t.Fringe);
                m.number(t.Type).number(t.Data1).number(t.Data2).number(t.Data3);
            }
            // NPC numbers follow the tiles, one per map NPC slot from 1.
            for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) m.number(map.Npc[n]);
            st.mapDataMessage = m.build();
        }
        send(s, st.mapDataMessage);
    }
    MessageBuilder items("mapitemdata");
    // Every slot is sent, empty ones included, so clients index items and NPCs by their position
    // in the list.
    for (const MapItemRecord& r : st.items)
        items.number(r.Num).number(r.Value).number(r.Dur).number(r.X).number(r.Y);
    send(s, items.build());
    MessageBuilder npcs("mapnpcdata");
    for (const MapNpcRecord& r : st.npcs) npcs.number(r.Num).number(r.X).number(r.Y).number(r.Dir);
    send(s, npcs.build());
    send(s, MessageBuilder("mapdone").build());
    // Only open doors are sent; every other door is closed by default on the client.
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x)
            if (st.doors.get(x, y) != 0)
                send(s, MessageBuilder("mapkey").number(x).number(y).number(1).build());
    // The arriving player learns of everyone already on the map; they learned of it from
    // beginMapChange.
    for (Session* p : players_)
        if (p && p != &s && p->character->map == c.map) send(s, playerDataMessage(*p));
    s.mapPending = false;
    // The pacer is reset so the time spent loading the map does not count toward the next steps.
    s.pacer.reset(now());
    // "ingame" is sent only once per entry, after the first map has arrived.
    if (!s.entered) {
        s.entered = true;
        send(s, MessageBuilder("ingame").build());
    }
}

// ---- Movement --------------------------------------------------------------

void GameServer::onPlayerMove(Session& s, const MessageFields& f) {
    // Moves are ignored while a map change is pending, because the position is already on the new
    // map.
    if (!s.inGame() || s.mapPending) return;
    CharacterRow& c = *s.character;
    const auto dir = f.numberAs<std::uint8_t>(1);
    const auto moving = f.numberAs<std::uint8_t>(2);
    // Each refusal sends the player's real position back, so the client can return the player
    // there.
    const auto refuse = [&] { send(s, MessageBuilder("playerxy").number(c.x).number(c.y).build()); };
    // Direction must be 0 to 3 and the second field 1 or 2; that value is also what the pacer is
    // given.
    if (!dir || *dir > 3 || !moving || (*moving != 1 && *moving != 2)) return refuse();
    const MapRecord& map = *world_.map(c.map);
    MapState& st = mapState(c.map);
    const auto target = StepTarget(c.x, c.y, *dir);
    // The facing direction changes even when the step itself is then refused.
    c.dir = *dir;
    // The checks run in order: edge of grid, enterable tile (an open door counts as enterable),
    // occupied cell, then the pacer. The pacer is asked only when the step is otherwise possible.
    if (!target || !TileEnterable(map, target->x, target->y, st.doors.get(target->x, target->y) != 0) ||
        cellTakenByOther(s, c.map, target->x, target->y) || !s.pacer.allow(now(), *moving))
        return refuse();
    c.x = target->x;
    c.y = target->y;
    sendToMap(c.map,
              MessageBuilder("playermove")
                  .number(s.slot)
                  .number(c.x)
                  .number(c.y)
                  .number(c.dir)
                  .number(*moving)
                  .build(),
              &s);
    const TileRecord& tile = map.Tile.at(c.x, c.y);
    // A KeyOpen tile opens the door at (Data1, Data2); openDoor itself checks that cell.
    if (IsType(tile, TileAttribute::KeyOpen)) openDoor(c.map, tile.Data1, tile.Data2);
    // A warp applies only when its target map exists and (Data2, Data3) lies inside the grid;
    // otherwise the player simply stands on the tile.
    if (IsType(tile, TileAttribute::Warp) && world_.map(tile.Data1) &&
        TileGrid::contains(tile.Data2, tile.Data3))
        beginMapChange(s, tile.Data1, tile.Data2, tile.Data3);
}

void GameServer::onPlayerDir(Session& s, const MessageFields& f) {
    if (!s.inGame() || s.mapPending) return;
    const auto dir = f.numberAs<std::uint8_t>(1);
    if (!dir || *dir > 3) return;
    s.character->dir = *dir;
    sendToMap(s.character->map, MessageBuilder("playerdir").number(s.slot).number(*dir).build(), &s);
}

void GameServer::onRequestNewMap(Session& s, const MessageFields& f) {
    if (!s.inGame() || s.mapPending) return;
    CharacterRow& c = *s.character;
    const auto dir = f.numberAs<std::uint8_t>(1);
    // A missing direction gives 0. The neighbour is looked up before the range check, so the range
    // check follows on the next line.
    const int next = dir ? NeighbourMap(*world_.map(c.map), *dir) : 0;
    // The player must stand on the edge in that direction and the neighbour map must exist. The
    // arrival cell is on the opposite edge of the new map.
    if (dir && *dir <= 3 && AtEdge(c.x, c.y, *dir) && world_.map(next)) {
        const Cell arrival = ArrivalCell(c.x, c.y, *dir);
        c.dir = *dir;
        return beginMapChange(s, next, arrival.x, arrival.y);
    }
    // Refused: the client waits for a map change all the same, so it gets its own map back.
    beginMapChange(s, c.map, c.x, c.y);
}

// ---- Chat ------------------------------------------------------------------

namespace {
// Why a chat text is refused, or nullptr.
const char* ChatProblem(std::string_view text) {
    // Length is checked before content, so an over-long text gets the length refusal even if it
    // also holds bad characters.
    if (text.size() > static_cast<std::size_t>(MAX_CHAT_LENGTH)) return "Your message is too long.";
    if (!PlainAscii(text)) return "Your message holds characters that cannot be sent.";
    return nullptr;
}
} // namespace

// kind picks the chat. "saymsg" sends "name: text" to the map, and "emotemsg" sends "name text" to
// the map as a saymsg. Any other kind broadcasts to the whole game. The sender always receives its
// own line, since nothing is excluded.
void GameServer::onSay(Session& s, const MessageFields& f, std::string_view kind) {
    if (!s.inGame()) return;
    const std::string_view text = f[1];
    // Empty text is dropped without any answer.
    if (text.empty()) return;
    if (const char* problem = ChatProblem(text)) return sendChat(s, "playermsg", problem, kRefusalColor);
    const std::string& name = s.character->name;
    if (kind == "saymsg") {
        const std::string m =
            MessageBuilder("saymsg").text(name + ": " + std::string(text)).number(kSayColor).build();
        sendToMap(s.character->map, m, nullptr);
    } else if (kind == "emotemsg") {
        const std::string m =
            MessageBuilder("saymsg").text(name + " " + std::string(text)).number(kEmoteColor).build();
        sendToMap(s.character->map, m, nullptr);
    } else {
        const std::string m = MessageBuilder("broadcastmsg")
                                  .text(name + " broadcasts: " + std::string(text))
                                  .number(kBroadcastColor)
                                  .build();
        sendToGame(m, nullptr);
    }
}

// The text is checked before the recipient, so an invalid text is refused even for a player who is
// offline. Both sides get a line in the private colour.
void GameServer::onPlayerMsg(Session& s, const MessageFields& f) {
    if (!s.inGame()) return;
    const std::string_view to = f[1];
    const std::string_view text = f[2];
    if (text.empty()) return;
    if (const char* problem = ChatProblem(text)) return sendChat(s, "playermsg", problem, kRefusalColor);
    Session* other = findPlayer(to);
    if (!other) return sendChat(s, "playermsg", "That player is not online.", kRefusalColor);
    if (other == &s) return sendChat(s, "playermsg", "You cannot send a message to yourself.", kRefusalColor);
    sendChat(*other, "playermsg", s.character->name + " tells you, \"" + std::string(text) + "\"",
             kPrivateColor);
    sendChat(s, "playermsg", "You tell " + other->character->name + ", \"" + std::string(text) + "\"",
             kPrivateColor);
}

void GameServer::onWhosOnline(Session& s) {
    if (!s.inGame()) return;
    std::string names;
    int count = 0;
    for (const Session* p : players_) {
        if (!p || p == &s) continue;
        // Example: two others online, "Ann" and "Bo", gives "There are 2 other players online:
        // Ann, Bo."
        names += (count++ ? ", " : "") + p->character->name;
    }
    if (count == 0) return sendChat(s, "playermsg", "There are no other players online.", kInfoColor);
    sendChat(s, "playermsg",
             "There " +
                 std::string(count == 1 ? "is 1 other player"
                                        : "are " + std::to_string(count) + " other players") +
                 " online: " + names + ".",
             kInfoColor);
}

void GameServer::onPlayerInfo(Session& s, const MessageFields& f) {
    if (!s.inGame()) return;
    const Session* other = findPlayer(f[1]);
    if (!other) return sendChat(s, "playermsg", "That player is not online.", kRefusalColor);
    const CharacterRow& c = *other->character;
    // A negative class index turns into a huge size_t, so it also falls back to "adventurer".
    const std::string cls = static_cast<std::size_t>(c.classIndex) < world_.classes.size()
                                ? world_.classes[static_cast<std::size_t>(c.classIndex)].record.Name.trimmed()
                                : std::string("adventurer");
    std::string line = c.name + " is a level " + std::to_string(c.level) + " " + cls + ".";
    // Staff see where the player is and which account it belongs to.
    if (s.character->access >= static_cast<int>(AccessLevel::Moderator))
        line += " Account: " + other->accountName + ", map " + std::to_string(c.map) + " at " +
                std::to_string(c.x) + ", " + std::to_string(c.y) + ".";
    sendChat(s, "playermsg", line, kInfoColor);
}

void GameServer::onGetStats(Session& s) {
    if (!s.inGame()) return;
    const CharacterRow& c = *s.character;
    // Maximums come from MaxVitals, the same source enterGame clamps to.
    const Vitals max = MaxVitals(world_, c);
    sendChat(s, "playermsg", "Stats for " + c.name + ", level " + std::to_string(c.level) + ":", kInfoColor);
    sendChat(s, "playermsg",
             "HP: " + std::to_string(c.hp) + "/" + std::to_string(max.hp) + "  MP: " + std::to_string(c.mp) +
                 "/" + std::to_string(max.mp) + "  SP: " + std::to_string(c.sp) + "/" +
                 std::to_string(max.sp),
             kInfoColor);
    sendChat(s, "playermsg",
             "Strength: " + std::to_string(c.str) + "  Defense: " + std::to_string(c.def) +
                 "  Speed: " + std::to_string(c.speed) + "  Magic: " + std::to_string(c.magi),
             kInfoColor);
    sendChat(s, "playermsg",
             "Experience: " + std::to_string(c.exp) + "  Stat points: " + std::to_string(c.points),
             kInfoColor);
}

void GameServer::onSpells(Session& s) {
    if (!s.inGame()) return;
    MessageBuilder m("spells");
    // Every entry of the spell list is sent, empty ones included.
    for (std::uint8_t spell : s.character->spells) m.number(spell);
    send(s, m.build());
}

void GameServer::onTrade(Session& s) {
    if (!s.inGame()) return;
    const MapRecord& map = *world_.map(s.character->map);
    const ShopRecord* shop = world_.shops.find(map.Shop);
    // A shop number of 0, an unknown shop or a shop with a blank name all count as no shop.
    if (map.Shop == 0 || !shop || shop->Name.blank())
        return sendChat(s, "playermsg", "There is no shop here.", kRefusalColor);
    MessageBuilder m("trade");
    m.number(map.Shop).number(shop->FixesItems);
    // All trade entries are sent in order, four numbers each.
    for (const TradeItemRecord& t : shop->TradeItem)
        m.number(t.GiveItem).number(t.GiveValue).number(t.GetItem).number(t.GetValue);
    send(s, m.build());
}

// ---- Items and doors --------------------------------------------------------

void GameServer::openDoor(int map, int x, int y) {
    // Only a cell with a Key tile on an existing map can open. An open door is left alone, so no
    // second close timer starts.
    const MapRecord* m = world_.map(map);
    if (!m || !TileGrid::contains(x, y) || !IsType(m->Tile.at(x, y), TileAttribute::Key)) return;
    MapState& st = mapState(map);
    if (st.doors.get(x, y) != 0) return;
    st.doors.set(x, y, 1);
    sendToMap(map, MessageBuilder("mapkey").number(x).number(y).number(1).build(), nullptr);
    // After options_.doorOpenMs the door closes and the map is told. With this as the context
    // object, the timer is dropped if the server is destroyed first.
    QTimer::singleShot(options_.doorOpenMs, this, [this, map, x, y] {
        mapState(map).doors.set(x, y, 0);
        sendToMap(map, MessageBuilder("mapkey").number(x).number(y).number(0).build(), nullptr);
    });
}

// Picks up the first item, in slot order, lying on the player's cell; an empty cell or an unknown
// item does nothing.
void GameServer::onMapGetItem(Session& s) {
    if (!s.inGame() || s.mapPending) return;
    CharacterRow& c = *s.character;
    MapState& st = mapState(c.map);
    long found = 0;
    for (long i = 1; i <= LIMIT_MAP_ITEMS && found == 0; ++i)
        if (st.items[i].Num != 0 && st.items[i].X == c.x && st.items[i].Y == c.y) found = i;
    if (found == 0) return;
    MapItemRecord& item = st.items[found];
    const ItemRecord* def = world_.items.find(item.Num);
    if (!def) return;
    const bool currency = def->Type == static_cast<std::uint8_t>(ItemType::Currency);
    long slot = 0;
    // Currency first looks for a slot holding the same item to stack on; anything else, or
    // currency without one, takes the first empty slot.
    for (long i = 1; i <= LIMIT_INVENTORY && slot == 0 && currency; ++i)
        if (c.inv[i].Num == item.Num) slot = i;
    for (long i = 1; i <= LIMIT_INVENTORY && slot == 0; ++i)
        if (c.inv[i].Num == 0) slot = i;
    if (slot == 0) return sendChat(s, "playermsg", "Your inventory is full.", kRefusalColor);
    InventorySlot& inv = c.inv[slot];
    if (currency && inv.Num == item.Num) {
        // The sum is capped at the int32 maximum. Example: 2,147,483,000 plus 1,000 stays at
        // 2,147,483,647.
        inv.Value = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{inv.Value} + item.Value, std::numeric_limits<std::int32_t>::max()));
    } else {
        inv = {item.Num, item.Value, item.Dur};
    }
    send(s, MessageBuilder("playerinvupdate")
                .number(slot)
                .number(inv.Num)
                .number(inv.Value)
                .number(inv.Dur)
                .build());
    sendChat(s, "playermsg",
             currency ? "You picked up " + std::to_string(item.Value) + " " + def->Name.trimmed() + "."
                      : "You picked up " + def->Name.trimmed() + ".",
             kInfoColor);
    // The map slot is emptied and everyone on the map, the picker included, gets an all-zero
    // "spawnitem" for it.
    item = MapItemRecord{};
    sendToMap(
        c.map,
        MessageBuilder("spawnitem").number(found).number(0).number(0).number(0).number(0).number(0).build(),
        nullptr);
}

// Only an item of the Key type does anything. Its number must equal the Data1 of the Key tile the
// player faces.
void GameServer::onUseItem(Session& s, const MessageFields& f) {
    if (!s.inGame() || s.mapPending) return;
    CharacterRow& c = *s.character;
    const auto slot = f.numberAs<std::uint8_t>(1);
    InventorySlot* inv = slot ? c.inv.find(*slot) : nullptr;
    if (!inv || inv->Num == 0) return;
    const ItemRecord* def = world_.items.find(inv->Num);
    if (!def || def->Type != static_cast<std::uint8_t>(ItemType::Key)) return;
    // A key opens the door the player faces, if it is that key's door.
    const auto front = StepTarget(c.x, c.y, c.dir);
    const MapRecord& map = *world_.map(c.map);
    // A step off the grid gives no target, which counts as nothing to unlock.
    const TileRecord* door = front ? map.Tile.find(front->x, front->y) : nullptr;
    if (!door || !IsType(*door, TileAttribute::Key) || door->Data1 != inv->Num)
        return sendChat(s, "playermsg", "There is nothing to unlock here.", kRefusalColor);
    // An already open door is not reopened, but the key can still be used up below.
    if (mapState(c.map).doors.get(front->x, front->y) == 0) {
        openDoor(c.map, front->x, front->y);
        sendChat(s, "playermsg", "The door has been unlocked!", kInfoColor);
    }
    // A door whose Data2 is 1 uses the key up. The slot is emptied and any worn entry pointing at
    // that slot is cleared.
    if (door->Data2 == 1) {
        *inv = InventorySlot{};
        for (std::uint8_t& w : c.worn)
            if (w == *slot) w = 0;
        send(s, MessageBuilder("playerinvupdate").number(*slot).number(0).number(0).number(0).build());
        sendChat(s, "playermsg", "The key crumbles away as the door opens.", kInfoColor);
    }
}

} // namespace corvel::server
