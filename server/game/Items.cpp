#include "server/game/Items.h"

#include "model/Codes.h"
#include "server/game/ChatColors.h"
#include "server/game/PlayerState.h"
#include "server/rules/Steps.h"

namespace corvel::server {

Items::Items(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("useitem", When::OnMap, [this](Session& s, const MessageFields& f) { onUseItem(s, f); });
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
        SetInventorySlot(ctx_, s, *slot, InventorySlot{});
        ctx_.sendChat(s, "playermsg", "The key crumbles away as the door opens.", kInfoColor);
    }
}

} // namespace corvel::server
