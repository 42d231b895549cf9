/*
 * Carries out each change to a player's vitals, experience, inventory, mark and access level: the
 * character row changes, the client gets the matching message, and storage is written. The vitals
 * functions funnel into SetVitals, which clamps against MaxVitalsOf; GiveItem picks a slot with
 * InventorySpaceFor and writes it through SetInventorySlot, which saves that slot alone, while
 * SaveNow writes the rest of the character. Storage failures are only logged, never returned to
 * callers.
 */
#include "server/game/PlayerState.h"

#include <QString>

#include <algorithm>
#include <limits>

#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/Log.h"
#include "server/game/PlayerData.h"
#include "server/rules/Combat.h"
#include "server/rules/Experience.h"

namespace corvel::server {

namespace {

std::string VitalMessage(const char* name, std::int32_t max, std::int32_t current) {
    return MessageBuilder(name).number(max).number(current).build();
}

// Writes one inventory slot alone; a failure is logged and play goes on with the change kept in
// memory.
void SaveSlot(ServerContext& ctx, Session& s, long slot) {
    const CharacterRow& c = *s.character;
    if (!ctx.storage().saveInventorySlot(c.id, slot, c.inv[slot]))
        qCWarning(lcServer) << "Could not save the inventory of" << QString::fromStdString(c.name);
}

} // namespace

bool IsCurrency(const ServerContext& ctx, int itemNum) {
    const ItemRecord* def = ctx.world().items.find(itemNum);
    return def && def->Type == static_cast<std::uint8_t>(ItemType::Currency);
}

Vitals MaxVitalsOf(const ServerContext& ctx, const CharacterRow& c) {
    return MaxVitals(ctx.world().classRecord(c.classIndex), c.level);
}

void SetVitals(ServerContext& ctx, Session& s, Vitals v) {
    CharacterRow& c = *s.character;
    const Vitals max = MaxVitalsOf(ctx, c);
    // A negative maximum is treated as 0, so std::clamp always gets a valid range.
    v = {std::clamp(v.hp, 0, std::max(0, max.hp)), std::clamp(v.mp, 0, std::max(0, max.mp)),
         std::clamp(v.sp, 0, std::max(0, max.sp))};
    // The assignment happens inside the call, so the message carries the new value; unchanged
    // vitals send nothing.
    if (v.hp != c.hp) ctx.send(s, VitalMessage("playerhp", max.hp, c.hp = v.hp));
    if (v.mp != c.mp) ctx.send(s, VitalMessage("playermp", max.mp, c.mp = v.mp));
    if (v.sp != c.sp) ctx.send(s, VitalMessage("playersp", max.sp, c.sp = v.sp));
}

void AddVitals(ServerContext& ctx, Session& s, Vitals delta) {
    const CharacterRow& c = *s.character;
    // Sums in 64 bits and floors at 0 before SetVitals clamps to the maximum: hp 90 plus 30 with a
    // maximum of 100 gives 120, then 100.
    const auto add = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{a} + b, 0, std::numeric_limits<std::int32_t>::max()));
    };
    SetVitals(ctx, s, {add(c.hp, delta.hp), add(c.mp, delta.mp), add(c.sp, delta.sp)});
}

void SendVitals(ServerContext& ctx, Session& s) {
    const CharacterRow& c = *s.character;
    const Vitals max = MaxVitalsOf(ctx, c);
    ctx.send(s, VitalMessage("playerhp", max.hp, c.hp));
    ctx.send(s, VitalMessage("playermp", max.mp, c.mp));
    ctx.send(s, VitalMessage("playersp", max.sp, c.sp));
}

void SendStats(ServerContext& ctx, Session& s) {
    const CharacterRow& c = *s.character;
    ctx.send(
        s, MessageBuilder("playerstats").number(c.str).number(c.def).number(c.speed).number(c.magi).build());
}

void GrantExperience(ServerContext& ctx, Session& s, std::int64_t amount) {
    if (amount <= 0) return;
    CharacterRow& c = *s.character;
    // Experience never goes past what MAX_LEVEL needs, so the level computed from it cannot exceed
    // MAX_LEVEL.
    c.exp = std::min(c.exp + amount, ExperienceForLevel(MAX_LEVEL));
    ctx.sendChat(s, "playermsg", "You gain " + std::to_string(amount) + " experience.", kInfoColor);
    // std::max keeps the level from dropping if the experience table gives a lower level than the
    // character holds.
    const int level = std::max(c.level, LevelForExperience(c.exp));
    if (level > c.level) {
        // Points count every level risen at once: going from level 3 to 5 adds twice
        // STAT_POINTS_PER_LEVEL.
        c.points += (level - c.level) * STAT_POINTS_PER_LEVEL;
        c.level = level;
        const Vitals max = MaxVitalsOf(ctx, c);
        // Vitals are filled directly rather than through SetVitals, and SendVitals below then
        // reports all three with the new maximums.
        c.hp = max.hp;
        c.mp = max.mp;
        c.sp = max.sp;
        ctx.sendChat(s, "playermsg",
                     "You have reached level " + std::to_string(level) + "! You have " +
                         std::to_string(c.points) + " statistic points to spend.",
                     kLevelColor);
        if (level < MAX_LEVEL)
            ctx.sendChat(s, "playermsg",
                         "Spend them with the Train button; " +
                             std::to_string(ExperienceToNextLevel(level, c.exp)) +
                             " more experience brings level " + std::to_string(level + 1) + ".",
                         kLevelColor);
        SendVitals(ctx, s);
        SendStats(ctx, s);
        const std::string news = MessageBuilder("mapmsg")
                                     .text(c.name + " has reached level " + std::to_string(level) + "!")
                                     .number(kLevelColor)
                                     .build();
        // The player already had its own chat message, so it is left out of the map news.
        ctx.sendToMap(c.map, news, &s);
    }
    // Reached on every positive grant, level or not.
    SaveNow(ctx, s);
}

// Slots run 1..LIMIT_INVENTORY, so 0 can mean full. A currency first joins an existing stack of
// the same item; any other item always takes the first empty slot and never stacks.
long InventorySpaceFor(const ServerContext& ctx, const CharacterRow& c, int itemNum) {
    if (IsCurrency(ctx, itemNum))
        for (long i = 1; i <= LIMIT_INVENTORY; ++i)
            if (c.inv[i].Num == itemNum) return i;
    for (long i = 1; i <= LIMIT_INVENTORY; ++i)
        if (c.inv[i].Num == 0) return i;
    return 0;
}

bool StackWouldOverflow(const ServerContext& ctx, const CharacterRow& c, int itemNum, std::int32_t value) {
    const long slot = InventorySpaceFor(ctx, c, itemNum);
    // A stack of 2147483000 taking 1000 more goes past 2^31-1 and reports true; an empty target
    // slot never overflows.
    return slot != 0 && c.inv[slot].Num == itemNum &&
           std::int64_t{c.inv[slot].Value} + value > std::numeric_limits<std::int32_t>::max();
}

long GiveItem(ServerContext& ctx, Session& s, int itemNum, std::int32_t value, std::int16_t dur) {
    CharacterRow& c = *s.character;
    // Item 0 is the empty-slot marker, so it is refused even if the world defines it.
    if (!ctx.world().items.find(itemNum) || itemNum == 0) return 0;
    const long slot = InventorySpaceFor(ctx, c, itemNum);
    if (slot == 0) return 0;
    InventorySlot item{static_cast<std::uint8_t>(itemNum), value, dur};
    if (c.inv[slot].Num == itemNum) // a currency stack
        item.Value = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{c.inv[slot].Value} + value, std::numeric_limits<std::int32_t>::max()));
    SetInventorySlot(ctx, s, slot, item);
    return slot;
}

void SetInventorySlot(ServerContext& ctx, Session& s, long slot, const InventorySlot& item) {
    CharacterRow& c = *s.character;
    InventorySlot* inv = c.inv.find(slot);
    // A slot number outside the inventory changes and sends nothing.
    if (!inv) return;
    *inv = item;
    ctx.send(s, MessageBuilder("playerinvupdate")
                    .number(slot)
                    .number(inv->Num)
                    .number(inv->Value)
                    .number(inv->Dur)
                    .build());
    SaveSlot(ctx, s, slot);
    // Only clearing a slot can leave a worn entry pointing at nothing.
    if (item.Num != 0) return;
    bool unworn = false;
    // Every worn position that referred to this slot is reset to 0.
    for (std::uint8_t& w : c.worn)
        if (w == slot) w = 0, unworn = true;
    if (!unworn) return;
    MessageBuilder worn("playerworneq");
    // Sends the whole worn list, not just the changed entries.
    for (std::uint8_t w : c.worn) worn.number(w);
    ctx.send(s, worn.build());
    // Worn items belong to the character state, which SaveSlot does not write.
    SaveNow(ctx, s);
}

void SetFlagged(ServerContext& ctx, Session& s, bool flagged, std::int64_t untilMs) {
    // The expiry and the remaining seconds are refreshed even when the flag itself is unchanged,
    // so a new hit extends a mark without telling the map again.
    s.flaggedUntilMs = flagged ? untilMs : 0;
    s.character->markSeconds = flagged ? MarkSecondsLeft(untilMs, ctx.now()) : 0;
    if (s.flagged == flagged) return;
    s.flagged = flagged;
    ctx.sendToMap(s.character->map, PlayerDataMessage(s));
}

int StoredAccess(ServerContext& ctx, Session& s) {
    CharacterRow& c = *s.character;
    const auto stored = ctx.storage().characterAccess(c.id);
    // When storage returns no stored level, the level held in memory is kept and nothing is sent.
    if (!stored || *stored == c.access) return c.access;
    c.access = *stored;
    // No session is excluded, so the player's own client also redraws its name.
    ctx.sendToMap(c.map, PlayerDataMessage(s));
    ctx.sendChat(s, "playermsg", "Your access level is now " + std::to_string(c.access) + ".", kInfoColor);
    return c.access;
}

void SaveNow(ServerContext& ctx, Session& s) {
    if (!ctx.storage().saveCharacterState(*s.character))
        qCWarning(lcServer) << "Could not save character" << QString::fromStdString(s.character->name);
}

} // namespace corvel::server
