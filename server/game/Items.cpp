#include "server/game/Items.h"

#include <algorithm>
#include <limits>

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/rules/Steps.h"

namespace corvel::server {

Items::Items(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("mapgetitem", When::OnMap, [this](Session& s, const MessageFields&) { onMapGetItem(s); });
    ctx.on("useitem", When::OnMap, [this](Session& s, const MessageFields& f) { onUseItem(s, f); });
}

void Items::onMapGetItem(Session& s) {
    CharacterRow& c = *s.character;
    MapState& st = ctx_.mapState(c.map);
    long found = 0;
    for (long i = 1; i <= LIMIT_MAP_ITEMS && found == 0; ++i)
        if (st.items[i].Num != 0 && st.items[i].X == c.x && st.items[i].Y == c.y) found = i;
    if (found == 0) return;
    MapItemRecord& item = st.items[found];
    const ItemRecord* def = ctx_.world().items.find(item.Num);
    if (!def) return;
    const bool currency = def->Type == static_cast<std::uint8_t>(ItemType::Currency);
    long slot = 0;
    for (long i = 1; i <= LIMIT_INVENTORY && slot == 0 && currency; ++i)
        if (c.inv[i].Num == item.Num) slot = i;
    for (long i = 1; i <= LIMIT_INVENTORY && slot == 0; ++i)
        if (c.inv[i].Num == 0) slot = i;
    if (slot == 0) return ctx_.sendChat(s, "playermsg", "Your inventory is full.", kRefusalColor);
    InventorySlot& inv = c.inv[slot];
    if (currency && inv.Num == item.Num) {
        inv.Value = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{inv.Value} + item.Value, std::numeric_limits<std::int32_t>::max()));
    } else {
        inv = {item.Num, item.Value, item.Dur};
    }
    ctx_.send(s, MessageBuilder("playerinvupdate")
                     .number(slot)
                     .number(inv.Num)
                     .number(inv.Value)
                     .number(inv.Dur)
                     .build());
    ctx_.sendChat(s, "playermsg",
                  currency ? "You picked up " + std::to_string(item.Value) + " " + def->Name.trimmed() + "."
                           : "You picked up " + def->Name.trimmed() + ".",
                  kInfoColor);
    item = MapItemRecord{};
    ctx_.sendToMap(
        c.map,
        MessageBuilder("spawnitem").number(found).number(0).number(0).number(0).number(0).number(0).build());
}

void Items::onUseItem(Session& s, const MessageFields& f) {
    CharacterRow& c = *s.character;
    const auto slot = f.numberAs<std::uint8_t>(1);
    InventorySlot* inv = slot ? c.inv.find(*slot) : nullptr;
    if (!inv || inv->Num == 0) return;
    const ItemRecord* def = ctx_.world().items.find(inv->Num);
    if (!def || def->Type != static_cast<std::uint8_t>(ItemType::Key)) return;
    // A key opens the door the player faces, if it is that key's door.
    const auto front = StepTarget(c.x, c.y, c.dir);
    const MapRecord& map = *ctx_.world().map(c.map);
    const TileRecord* door = front ? map.Tile.find(front->x, front->y) : nullptr;
    if (!door || door->Type != static_cast<std::uint8_t>(TileAttribute::Key) || door->Data1 != inv->Num)
        return ctx_.sendChat(s, "playermsg", "There is nothing to unlock here.", kRefusalColor);
    if (ctx_.mapState(c.map).doors.get(front->x, front->y) != 0)
        return ctx_.sendChat(s, "playermsg", "That door is already open.", kInfoColor);
    ctx_.openDoor(c.map, front->x, front->y);
    ctx_.sendChat(s, "playermsg", "The door has been unlocked!", kInfoColor);
    if (door->Data2 == 1) {
        *inv = InventorySlot{};
        for (std::uint8_t& w : c.worn)
            if (w == *slot) w = 0;
        ctx_.send(s, MessageBuilder("playerinvupdate").number(*slot).number(0).number(0).number(0).build());
        ctx_.sendChat(s, "playermsg", "The key crumbles away as the door opens.", kInfoColor);
    }
}

} // namespace corvel::server
