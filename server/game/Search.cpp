/*
 * Answers a click on a map cell with the players, NPCs and items on it, throttled per session and
 * cell. Each session keeps one table of answer times for the map it last searched; moving to
 * another map starts a fresh table, and the table is dropped when the connection closes.
 */
#include "server/game/Search.h"

#include <algorithm>

#include "model/Codes.h"
#include "server/game/ChatColors.h"

namespace corvel::server {

namespace {
// A cell that was answered is quiet for this long.
constexpr std::int64_t kAnswerIntervalMs = 1000;
}

Search::Search(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("search", When::OnMap, [this](Session& s, const MessageFields& f) { onSearch(s, f); });
}

void Search::connectionClosing(Session& s) {
    answered_.erase(s.id);
}

void Search::onSearch(Session& s, const MessageFields& f) {
    const auto x = f.numberAs<std::uint8_t>(1);
    const auto y = f.numberAs<std::uint8_t>(2);
    // Malformed or off-grid coordinates are dropped before they can index the table.
    if (!x || !y || !TileGrid::contains(*x, *y)) return;
    const int map = s.character->map;
    Answered& answered = answered_[s.id];
    // Times from a previous map are discarded rather than carried over.
    if (answered.map != map) answered = Answered{map, {}};
    // Row-major index of the cell into the flat array.
    std::int64_t& last = answered.atMs[static_cast<std::size_t>(*y * MAP_COLUMNS + *x)];
    const std::int64_t now = ctx_.now();
    // 0 means never: the server clock may start at 0.
    if (last != 0 && now - last < kAnswerIntervalMs) return;
    bool told = false;
    auto tell = [&](const std::string& what) {
        told = true;
        ctx_.sendChat(s, "playermsg", "You see " + what + ".", kInfoColor);
    };

    // Players between maps are skipped, since their position is not settled.
    for (const Session* p : ctx_.players()) {
        if (!p || !p->inGame() || p->mapPending) continue;
        const CharacterRow& c = *p->character;
        if (c.map == map && c.x == *x && c.y == *y) tell(c.name + " (level " + std::to_string(c.level) + ")");
    }
    const MapState& state = ctx_.mapState(map);
    for (const MapNpcRecord& npc : state.npcs) {
        // NPC 0 marks an empty NPC slot and is not looked up.
        const NpcRecord* def = npc.Num != 0 ? ctx_.world().npcs.find(npc.Num) : nullptr;
        if (def && npc.X == *x && npc.Y == *y) tell(def->Name.trimmed());
    }
    for (const MapItemRecord& item : state.items) {
        const ItemRecord* def = item.Num != 0 ? ctx_.world().items.find(item.Num) : nullptr;
        if (!def || item.X != *x || item.Y != *y) continue;
        const bool currency = def->Type == static_cast<std::uint8_t>(ItemType::Currency);
        // A currency pile is told with its amount, such as "You see 50 Gold."
        tell(currency ? std::to_string(item.Value) + " " + def->Name.trimmed() : def->Name.trimmed());
    }
    // Stored as at least 1 so that an answer at clock 0 is not read as never; empty cells leave
    // the time untouched and stay answerable.
    if (told) last = std::max<std::int64_t>(now, 1);
}

} // namespace corvel::server
