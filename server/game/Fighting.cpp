/*
 * Works out what follows a landed blow. It gives a player's fighting strength from worn gear,
 * takes hit points from players and NPC slots, and wears down equipment. When a player dies, it
 * takes currency, restores full vitals and moves the player to a wake point. WornItem is the
 * shared step that turns a worn inventory slot into an equipment definition: PlayerFighter reads
 * it and Wear rewrites the slots it names. KillPlayer saves every change it makes inside one
 * database transaction.
 */
#include "server/game/Fighting.h"

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/MapObjects.h"
#include "server/game/PlayerState.h"
#include "server/rules/Drops.h"
#include "server/rules/NpcMind.h"

namespace corvel::server {

namespace {

// The item definition of a worn inventory slot, if it is equipment.
const ItemRecord* WornItem(const World& world, const CharacterRow& c, std::uint8_t slot) {
    // Gives null when the slot holds nothing, when its item number has no definition, or when the
    // definition is not an equipment type, so callers skip such slots.
    const InventorySlot* inv = c.inv.find(slot);
    const ItemRecord* def = inv && inv->Num != 0 ? world.items.find(inv->Num) : nullptr;
    return def && IsEquipmentType(def->Type) ? def : nullptr;
}

void Wear(ServerContext& ctx, Session& s, bool weapon) {
    CharacterRow& c = *s.character;
    for (const std::uint8_t slot : c.worn) {
        const ItemRecord* def = WornItem(ctx.world(), c, slot);
        // `weapon` selects either the weapon alone or every non-weapon worn piece; a piece for
        // which Wears is false keeps its durability.
        if (!def || (def->Type == static_cast<std::uint8_t>(ItemType::Weapon)) != weapon || !Wears(*def))
            continue;
        InventorySlot item = c.inv[slot];
        if (item.Dur <= 0) continue; // kept whole: it never had a durability to lose
        --item.Dur;
        // Example: Dur 1 drops to 0, so the piece breaks and the slot is emptied; Dur 5 just
        // becomes 4 and the slot is rewritten.
        if (item.Dur == 0) {
            ctx.sendChat(s, "playermsg", "Your " + def->Name.trimmed() + " has broken.", kHurtColor);
            item = InventorySlot{};
        }
        SetInventorySlot(ctx, s, slot, item);
    }
}

} // namespace

Fighter PlayerFighter(const World& world, const CharacterRow& c) {
    // Weapon and armour start at 0 and add up each worn piece's Data2. A sword of 5, a helmet of 1
    // and a shield of 2 give weapon 5 and armour 3.
    Fighter f{c.str, c.def, c.speed, 0, 0};
    for (const std::uint8_t slot : c.worn) {
        const ItemRecord* def = WornItem(world, c, slot);
        if (!def) continue;
        if (def->Type == static_cast<std::uint8_t>(ItemType::Weapon))
            f.weapon += def->Data2;
        else
            f.armour += def->Data2;
    }
    return f;
}

void HurtPlayer(ServerContext& ctx, Session& victim, int damage, const std::string& by) {
    if (damage <= 0 || !victim.inGame()) return;
    const CharacterRow& c = *victim.character;
    // Death comes when the blow would leave 0 or less: hp 10 and damage 10 go to KillPlayer, so
    // AddVitals never brings hit points to 0 itself.
    if (c.hp - damage <= 0) return KillPlayer(ctx, victim, by);
    AddVitals(ctx, victim, {-damage, 0, 0});
}

void KillPlayer(ServerContext& ctx, Session& victim, const std::string& by) {
    CharacterRow& c = *victim.character;
    const World& world = ctx.world();
    // What dying costs is saved whole with where the player wakes: one transaction.
    Database::Transaction saving(ctx.storage());
    // Half of each currency stack stays where the player fell, always: a map without room
    // makes room (see DropLoot), and where even that fails the currency is lost all the same.
    for (long slot = 1; slot <= LIMIT_INVENTORY; ++slot) {
        const InventorySlot item = c.inv[slot];
        const ItemRecord* def = world.items.find(item.Num);
        if (item.Num == 0 || !def || def->Type != static_cast<std::uint8_t>(ItemType::Currency)) continue;
        const std::int32_t lost = CurrencyLostOnDeath(item.Value);
        if (lost <= 0) continue;
        // A DropLoot result of 0 means nothing landed, but the lost amount leaves the inventory
        // either way. For example, 50 lost of 100 leaves 50, and losing the whole stack empties
        // the slot.
        if (DropLoot(ctx, c.map, c.x, c.y, item.Num, lost, 0) == 0)
            ctx.sendChat(victim, "playermsg",
                         "There was no room on the ground: " + std::to_string(lost) + " " +
                             def->Name.trimmed() + " you carried are lost.",
                         kHurtColor);
        SetInventorySlot(ctx, victim, slot,
                         item.Value - lost > 0 ? InventorySlot{item.Num, item.Value - lost, item.Dur}
                                               : InventorySlot{});
    }
    ctx.sendChat(victim, "playermsg", "You have been killed by " + by + ".", kHurtColor);
    ctx.sendToMap(
        c.map,
        MessageBuilder("mapmsg").text(c.name + " has been killed by " + by + ".").number(kHurtColor).build(),
        &victim);
    SetFlagged(ctx, victim, false);
    const Vitals max = MaxVitalsOf(ctx, c);
    c.hp = max.hp;
    c.mp = max.mp;
    c.sp = max.sp;
    SendVitals(ctx, victim);

    const MapRecord* here = world.map(c.map);
    int map = world.start.map, x = world.start.x, y = world.start.y;
    // The boot point is used only when the current map and its boot map both exist and the boot
    // coordinates lie on the tile grid; otherwise the world start point is used.
    if (here && world.map(here->BootMap) && TileGrid::contains(here->BootX, here->BootY)) {
        map = here->BootMap;
        x = here->BootX;
        y = here->BootY;
    }
    const Cell wake = ctx.openCellNear(&victim, map, x, y);
    ctx.changeMap(victim, map, wake.x, wake.y);
    SaveNow(ctx, victim);
    saving.commit();
}

void HurtNpc(ServerContext& ctx, int map, long slot, int damage, Session* attacker) {
    MapState& st = ctx.mapState(map);
    if (!st.npcs.find(slot) || st.npcs[slot].Num == 0) return;
    const NpcRecord* def = ctx.world().npcs.find(st.npcs[slot].Num);
    NpcLife& life = st.npcLife[slot];
    // The foe changes only for a non-null attacker, a known definition that fights back, and a
    // different foe; spoke is cleared only on such a change.
    if (attacker && def && FightsBack(def->Behavior) && life.foe != attacker->id) {
        life.foe = attacker->id;
        life.spoke = false;
    }
    // Negative damage is clamped to 0, so a blow never heals; KillNpc runs once hit points reach 0
    // or below.
    life.hp -= std::max(0, damage);
    if (life.hp <= 0) KillNpc(ctx, map, slot, attacker);
}

void WearWeapon(ServerContext& ctx, Session& s) {
    Wear(ctx, s, true);
}

void WearArmour(ServerContext& ctx, Session& s) {
    Wear(ctx, s, false);
}

} // namespace corvel::server
