/*
 * Handles a player's request to pick up whatever lies on its own cell. The request is first
 * rate-checked. The lowest-numbered occupied slot on that cell is chosen. The stack limit and free
 * inventory room are then checked, and the item is given and reported in chat. Only after that
 * does TakeMapItem empty the slot, tell the map and plan an item tile's refill.
 */
#include "server/game/MapItems.h"

#include "model/Codes.h"
#include "server/game/ChatColors.h"
#include "server/game/MapObjects.h"
#include "server/game/PlayerState.h"

namespace corvel::server {

MapItems::MapItems(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("mapgetitem", When::OnMap, [this](Session& s, const MessageFields&) { onMapGetItem(s); });
}

void MapItems::onMapGetItem(Session& s) {
    // Pick-ups come at the client's pace; more are ignored.
    if (!s.pickups.take(ctx_.now())) return;
    const CharacterRow& c = *s.character;
    const MapState& st = ctx_.mapState(c.map);
    long found = 0;
    // Slots are numbered from 1, and the loop stops at the first match, so with two items on one
    // cell the lower slot is taken first.
    for (long i = 1; i <= LIMIT_MAP_ITEMS && found == 0; ++i)
        if (st.items[i].Num != 0 && st.items[i].X == c.x && st.items[i].Y == c.y) found = i;
    if (found == 0) return;
    const MapItemRecord item = st.items[found];
    const ItemRecord* def = ctx_.world().items.find(item.Num);
    if (!def) return;
    if (StackWouldOverflow(ctx_, c, item.Num, item.Value))
        return ctx_.sendChat(s, "playermsg", "You cannot carry any more " + def->Name.trimmed() + ".",
                             kRefusalColor);
    if (GiveItem(ctx_, s, item.Num, item.Value, item.Dur) == 0)
        return ctx_.sendChat(s, "playermsg", "Your inventory is full.", kRefusalColor);
    // For currency the line names the amount, e.g. a Value of 25 reads "You picked up 25 " and
    // then the name.
    const bool currency = def->Type == static_cast<std::uint8_t>(ItemType::Currency);
    ctx_.sendChat(s, "playermsg",
                  currency ? "You picked up " + std::to_string(item.Value) + " " + def->Name.trimmed() + "."
                           : "You picked up " + def->Name.trimmed() + ".",
                  kInfoColor);
    TakeMapItem(ctx_, c.map, found);
}

} // namespace corvel::server
