/*
 * Handles two requests from players on a map: using an inventory item and dropping it. Both first
 * turn field 1 into a slot and its definition through HeldItem. Using then branches on the item
 * type to wear, drink, read or unlock. Dropping puts the item on the ground through DropItem,
 * within a per-player limit.
 */
#include "server/game/Items.h"

#include <algorithm>

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/Fighting.h"
#include "server/game/MapObjects.h"
#include "server/game/PlayerState.h"
#include "server/rules/Drops.h"
#include "server/rules/Equipment.h"
#include "server/rules/Spellcasting.h"
#include "server/rules/Steps.h"

namespace corvel::server {

namespace {
const char* const kEmptySlot = "There is nothing in that slot.";

// The item in an inventory slot named by a request, with its definition.
struct Held {
    long slot = 0;
    InventorySlot item;
    const ItemRecord* def = nullptr;
};
// Gives a null def when field 1 is missing or not an int32, the slot is not in the inventory, it
// holds item 0, the item has no definition, or that definition's name is blank.
Held HeldItem(ServerContext& ctx, const Session& s, const MessageFields& f) {
    Held held;
    const auto slot = f.numberAs<std::int32_t>(1);
    const InventorySlot* inv = slot ? s.character->inv.find(*slot) : nullptr;
    if (!inv || inv->Num == 0) return held;
    held.def = ctx.world().items.find(inv->Num);
    if (!held.def || held.def->Name.blank()) held.def = nullptr;
    held.slot = *slot;
    held.item = *inv;
    return held;
}
} // namespace

Items::Items(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("useitem", When::OnMap, [this](Session& s, const MessageFields& f) { onUseItem(s, f); });
    ctx.on("mapdropitem", When::OnMap, [this](Session& s, const MessageFields& f) { onDropItem(s, f); });
}

void Items::onUseItem(Session& s, const MessageFields& f) {
    const Held held = HeldItem(ctx_, s, f);
    if (!held.def) return ctx_.sendChat(s, "playermsg", kEmptySlot, kRefusalColor);
    const int type = held.def->Type;
    // The type is tried in this order: equipment, potion, spell scroll, key. Any other type is
    // refused by name.
    if (IsEquipmentType(type)) return wear(s, held.slot, *held.def);
    if (IsPotionType(type)) return drink(s, held.slot, *held.def);
    if (type == static_cast<int>(ItemType::Spell)) return read(s, held.slot, *held.def);
    if (type == static_cast<int>(ItemType::Key)) return unlock(s, held.slot, held.item);
    ctx_.sendChat(s, "playermsg", "You cannot use the " + held.def->Name.trimmed() + ".", kRefusalColor);
}

void Items::wear(Session& s, long slot, const ItemRecord& def) {
    CharacterRow& c = *s.character;
    // Using the item toggles its worn position: if the position already holds this slot it is
    // cleared, otherwise it takes this slot. Example: with the weapon position at 3, using slot 3
    // sets 0, and using slot 5 sets 5, so the piece in slot 3 stays held but is no longer worn.
    std::uint8_t& worn = c.worn[static_cast<std::size_t>(WornIndexFor(def.Type))];
    const bool takingOff = worn == slot;
    worn = takingOff ? 0 : static_cast<std::uint8_t>(slot);
    // The whole worn list is sent, not only the changed position, and the change is saved at once.
    MessageBuilder message("playerworneq");
    for (std::uint8_t w : c.worn) message.number(w);
    ctx_.send(s, message.build());
    ctx_.sendChat(s, "playermsg",
                  (takingOff ? "You take off the " : "You equip the ") + def.Name.trimmed() + ".",
                  kInfoColor);
    SaveNow(ctx_, s);
}

void Items::drink(Session& s, long slot, const ItemRecord& def) {
    CharacterRow& c = *s.character;
    // A negative Data1 counts as 0.
    const std::int32_t amount = std::max<std::int16_t>(def.Data1, 0);
    const std::string name = def.Name.trimmed();
    const Vitals max = MaxVitalsOf(ctx_, c);
    Vitals change{0, 0, 0};
    // Only the three adding potions can be refused, when the vital is already at or above its
    // maximum (e.g. hp 50 of 50); the potion is then kept. Draining potions are always drunk.
    bool full = false;
    switch (static_cast<ItemType>(def.Type)) {
    case ItemType::PotionAddHP:
        change.hp = amount, full = c.hp >= max.hp;
        break;
    case ItemType::PotionAddMP:
        change.mp = amount, full = c.mp >= max.mp;
        break;
    case ItemType::PotionAddSP:
        change.sp = amount, full = c.sp >= max.sp;
        break;
    case ItemType::PotionSubMP:
        change.mp = -amount;
        break;
    case ItemType::PotionSubSP:
        change.sp = -amount;
        break;
    default: // PotionSubHP: it may kill
        break;
    }
    if (full) return ctx_.sendChat(s, "playermsg", "You do not need the " + name + " now.", kRefusalColor);
    // The potion is spent before its effect is applied. A draining HP potion goes through
    // HurtPlayer, so it can kill, and the save below is skipped if the session has left the game.
    SetInventorySlot(ctx_, s, slot, InventorySlot{});
    ctx_.sendChat(s, "playermsg", "You drink the " + name + ".", kInfoColor);
    if (def.Type == static_cast<std::uint8_t>(ItemType::PotionSubHP))
        HurtPlayer(ctx_, s, amount, "the " + name);
    else
        AddVitals(ctx_, s, change);
    // The potion and what it did are saved in the request's one transaction.
    if (s.inGame()) SaveNow(ctx_, s);
}

void Items::read(Session& s, long slot, const ItemRecord& def) {
    CharacterRow& c = *s.character;
    const int number = def.Data1;
    const SpellRecord* spell = number >= 1 ? ctx_.world().spells.find(number) : nullptr;
    long spellSlot = 0;
    // When CheckLearn returns None, it fills spellSlot with a 1-based free spell position. A Data1
    // below 1 hands CheckLearn a null spell, and name then stays empty.
    const SpellProblem problem = CheckLearn(c.spells, number, spell, c.classIndex, c.level, &spellSlot);
    const std::string name = spell ? spell->Name.trimmed() : std::string();
    switch (problem) {
    case SpellProblem::None:
        break;
    case SpellProblem::WrongClass:
        return ctx_.sendChat(s, "playermsg", "Your class cannot learn " + name + ".", kRefusalColor);
    case SpellProblem::TooLowLevel:
        return ctx_.sendChat(s, "playermsg",
                             "You must be level " + std::to_string(spell->LevelReq) + " to learn " + name +
                                 ".",
                             kRefusalColor);
    case SpellProblem::AlreadyKnown:
        return ctx_.sendChat(s, "playermsg", "You already know " + name + ".", kRefusalColor);
    case SpellProblem::NoFreeSlot:
        return ctx_.sendChat(s, "playermsg", "You cannot learn any more spells.", kRefusalColor);
    default:
        return ctx_.sendChat(s, "playermsg", "The writing on the scroll has faded.", kRefusalColor);
    }
    // spellSlot is 1-based, so position 1 is index 0; the scroll is used up only once learning
    // succeeds.
    c.spells[static_cast<std::size_t>(spellSlot - 1)] = static_cast<std::uint8_t>(number);
    SetInventorySlot(ctx_, s, slot, InventorySlot{});
    ctx_.sendChat(s, "playermsg", "You have learned " + name + "!", kInfoColor);
    SaveNow(ctx_, s);
}

void Items::unlock(Session& s, long slot, const InventorySlot& key) {
    CharacterRow& c = *s.character;
    // A key opens the door the player faces, if it is that key's door.
    const auto front = StepTarget(c.x, c.y, c.dir);
    const MapRecord& map = *ctx_.world().map(c.map);
    const TileRecord* door = front ? map.Tile.find(front->x, front->y) : nullptr;
    // The faced tile must be a Key tile whose Data1 is this key's item number. A nonzero door
    // state means the door is already open, and the key is kept.
    if (!door || door->Type != static_cast<std::uint8_t>(TileAttribute::Key) || door->Data1 != key.Num)
        return ctx_.sendChat(s, "playermsg", "There is nothing to unlock here.", kRefusalColor);
    if (ctx_.mapState(c.map).doors.get(front->x, front->y) != 0)
        return ctx_.sendChat(s, "playermsg", "That door is already open.", kInfoColor);
    ctx_.openDoor(c.map, front->x, front->y);
    ctx_.sendChat(s, "playermsg", "The door has been unlocked!", kInfoColor);
    // A Data2 of 1 makes the key single-use: its slot is emptied once the door opens.
    if (door->Data2 == 1) {
        SetInventorySlot(ctx_, s, slot, InventorySlot{});
        ctx_.sendChat(s, "playermsg", "The key crumbles away as the door opens.", kInfoColor);
    }
}

void Items::onDropItem(Session& s, const MessageFields& f) {
    const Held held = HeldItem(ctx_, s, f);
    if (!held.def) return ctx_.sendChat(s, "playermsg", kEmptySlot, kRefusalColor);
    const CharacterRow& c = *s.character;
    const std::string name = held.def->Name.trimmed();
    const bool currency = held.def->Type == static_cast<std::uint8_t>(ItemType::Currency);
    // Currency goes by the amount asked, never more than is held; the rest goes whole.
    std::int32_t amount = held.item.Value;
    if (currency) {
        const auto asked = f.numberAs<std::int32_t>(2);
        // An unreadable field 2, an amount below 1, or a held stack below 1 is refused. Example:
        // holding 30, asking for 50 drops 30 and empties the slot, while asking for 10 drops 10
        // and leaves 20.
        if (!asked || *asked < 1 || held.item.Value < 1)
            return ctx_.sendChat(s, "playermsg", "You must drop at least 1 " + name + ".", kRefusalColor);
        amount = std::min(*asked, held.item.Value);
    }
    // Both checks run before anything leaves the inventory. This character's drops on the map are
    // capped at mapDropsPerPlayer, and a DropItem result of 0 means no room, so the item stays
    // held.
    if (DropsBy(ctx_, c.map, c.id) >= ctx_.options().mapDropsPerPlayer)
        return ctx_.sendChat(s, "playermsg",
                             "You already have " + std::to_string(ctx_.options().mapDropsPerPlayer) +
                                 " things lying on this map; pick one up first.",
                             kRefusalColor);
    if (DropItem(ctx_, c.map, c.x, c.y, held.item.Num, amount, held.item.Dur, c.id) == 0)
        return ctx_.sendChat(s, "playermsg", "There is no room here to drop anything.", kRefusalColor);
    InventorySlot left{};
    // Non-currency items always drop whole, with their durability, so their slot is emptied.
    if (currency && amount < held.item.Value) left = {held.item.Num, held.item.Value - amount, held.item.Dur};
    SetInventorySlot(ctx_, s, held.slot, left);
    ctx_.sendChat(s, "playermsg",
                  currency ? "You drop " + std::to_string(amount) + " " + name + "."
                           : "You drop the " + name + ".",
                  kInfoColor);
}

} // namespace corvel::server
