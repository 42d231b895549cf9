/*
 * Handles a player's attack and the one-second sweep of combat marks. An attack is paced by
 * AttackReady, shown to the map, and aimed at the cell the attacker faces. A player standing on
 * that cell is struck first; otherwise the first NPC slot on that cell is struck. A player attack
 * obeys the map's safe zone and marks a striker whose target is unmarked. An NPC attack obeys the
 * NPC's behaviour. The sweep ends expired marks and copies the seconds left into the character, so
 * a save keeps them.
 */
#include "server/game/Combat.h"

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/Fighting.h"
#include "server/game/PlayerState.h"
#include "server/rules/NpcMind.h"
#include "server/rules/Steps.h"

namespace corvel::server {

Combat::Combat(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("attack", When::OnMap, [this](Session& s, const MessageFields&) { onAttack(s); });
    // The sweep runs every 1000 ms.
    ctx.every(1000, [this] { clearOldMarks(); });
}

void Combat::clearOldMarks() {
    const std::int64_t now = ctx_.now();
    for (Session* p : ctx_.players()) {
        if (!p || !p->flagged) continue;
        // A mark ends once its end time is at or before now.
        if (p->flaggedUntilMs <= now)
            SetFlagged(ctx_, *p, false);
        else // what is left goes with the character when it is saved
            p->character->markSeconds = MarkSecondsLeft(p->flaggedUntilMs, now);
    }
}

void Combat::onAttack(Session& s) {
    const std::int64_t now = ctx_.now();
    // The last action time moves on only when an attack is allowed, so refused tries do not push
    // the next one back.
    if (!AttackReady(s.lastActionMs, now)) return;
    s.lastActionMs = now;
    const CharacterRow& c = *s.character;
    // The swing is shown even when nothing stands on the faced cell.
    ctx_.sendToMap(c.map, MessageBuilder("attack").number(s.slot).build(), &s);
    const auto target = StepTarget(c.x, c.y, c.dir);
    // With no target cell, the attack ends after the swing.
    if (!target) return;
    // Players are checked before NPCs, and the first match ends the search. Players for whom
    // sparedAt holds within the map-change grace are passed over.
    for (Session* p : ctx_.players())
        if (p && p != &s && !p->sparedAt(now, ctx_.options().mapChangeGraceMs) &&
            p->character->map == c.map && p->character->x == target->x && p->character->y == target->y)
            return attackPlayer(s, *p);
    const MapState& st = ctx_.mapState(c.map);
    // NPC slots run from 1, and a Num of 0 marks an empty slot.
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n)
        if (st.npcs[n].Num != 0 && st.npcs[n].X == target->x && st.npcs[n].Y == target->y)
            return attackNpc(s, n);
}

void Combat::attackPlayer(Session& s, Session& target) {
    const CharacterRow& c = *s.character;
    const MapRecord& map = *ctx_.world().map(c.map);
    if (map.Moral == static_cast<std::uint8_t>(MapMoral::SafeZone))
        return ctx_.sendChat(s, "playermsg", "This is a safe place: you cannot attack other players here.",
                             kRefusalColor);
    // Striking a marked player is fair; striking anyone else marks the striker.
    if (!target.flagged) SetFlagged(ctx_, s, true, ctx_.now() + MARK_MS);
    const Blow blow =
        Strike(PlayerFighter(ctx_.world(), c), PlayerFighter(ctx_.world(), *target.character), ctx_.random());
    const std::string& name = target.character->name;
    if (!blow.hit) {
        ctx_.sendChat(s, "playermsg", "You miss " + name + ".", kBlowColor);
        return ctx_.sendChat(target, "playermsg", c.name + " misses you.", kHurtColor);
    }
    ctx_.sendChat(s, "playermsg", "You hit " + name + " for " + std::to_string(blow.damage) + " damage.",
                  kBlowColor);
    ctx_.sendChat(target, "playermsg", c.name + " hits you for " + std::to_string(blow.damage) + " damage.",
                  kHurtColor);
    // Wear happens only on a hit: the attacker's weapon and the target's armour.
    WearWeapon(ctx_, s);
    WearArmour(ctx_, target);
    HurtPlayer(ctx_, target, blow.damage, c.name);
}

void Combat::attackNpc(Session& s, long slot) {
    const CharacterRow& c = *s.character;
    const int map = c.map;
    const MapNpcRecord& npc = ctx_.mapState(map).npcs[slot];
    const NpcRecord* def = ctx_.world().npcs.find(npc.Num);
    if (!def) return;
    const std::string name = def->Name.trimmed();
    // NPCs that cannot be hurt answer with their attack text, or with a stock line when that text
    // is empty.
    if (!CanBeHurt(def->Behavior)) {
        const std::string say = def->AttackSay.trimmed();
        return ctx_.sendChat(s, "playermsg",
                             say.empty() ? "The " + name + " does not want to fight." : name + ": " + say,
                             kSayColor);
    }
    const Blow blow = Strike(PlayerFighter(ctx_.world(), c), NpcFighter(*def), ctx_.random());
    if (!blow.hit) {
        ctx_.sendChat(s, "playermsg", "You miss the " + name + ".", kBlowColor);
        // A miss still goes to HurtNpc, with zero damage and the attacker.
        return HurtNpc(ctx_, map, slot, 0, &s);
    }
    ctx_.sendChat(s, "playermsg", "You hit the " + name + " for " + std::to_string(blow.damage) + " damage.",
                  kBlowColor);
    WearWeapon(ctx_, s);
    HurtNpc(ctx_, map, slot, blow.damage, &s);
}

} // namespace corvel::server
