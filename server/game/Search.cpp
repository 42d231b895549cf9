#include "server/game/Search.h"

#include "model/Codes.h"
#include "server/game/ChatColors.h"

namespace corvel::server {

Search::Search(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("search", When::OnMap, [this](Session& s, const MessageFields& f) { onSearch(s, f); });
}

void Search::onSearch(Session& s, const MessageFields& f) {
    const auto x = f.numberAs<std::uint8_t>(1);
    const auto y = f.numberAs<std::uint8_t>(2);
    if (!x || !y || !TileGrid::contains(*x, *y)) return;
    const int map = s.character->map;
    auto tell = [&](const std::string& what) {
        ctx_.sendChat(s, "playermsg", "You see " + what + ".", kInfoColor);
    };

    for (const Session* p : ctx_.players()) {
        if (!p || !p->inGame() || p->mapPending) continue;
        const CharacterRow& c = *p->character;
        if (c.map == map && c.x == *x && c.y == *y) tell(c.name + " (level " + std::to_string(c.level) + ")");
    }
    const MapState& state = ctx_.mapState(map);
    for (const MapNpcRecord& npc : state.npcs) {
        const NpcRecord* def = npc.Num != 0 ? ctx_.world().npcs.find(npc.Num) : nullptr;
        if (def && npc.X == *x && npc.Y == *y) tell(def->Name.trimmed());
    }
    for (const MapItemRecord& item : state.items) {
        const ItemRecord* def = item.Num != 0 ? ctx_.world().items.find(item.Num) : nullptr;
        if (!def || item.X != *x || item.Y != *y) continue;
        const bool currency = def->Type == static_cast<std::uint8_t>(ItemType::Currency);
        tell(currency ? std::to_string(item.Value) + " " + def->Name.trimmed() : def->Name.trimmed());
    }
}

} // namespace corvel::server
