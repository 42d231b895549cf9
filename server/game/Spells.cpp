/*
 * Answers "spells" with the character's spell numbers, and "cast" by checking, pacing and carrying
 * out the spell in a slot. A cast passes CheckCast, then the pace shared with attacks, then apply.
 * Only when apply succeeds does the caster's pace restart, the slot's cooldown get set, the map
 * hear an "attack" message, the mana get taken and the character get saved. apply handles the
 * spells that work on the caster and the item gift. strike handles the harmful spells, which land
 * on whoever stands on the cell the caster faces: players are searched first, then NPCs.
 */
#include "server/game/Spells.h"

#include <algorithm>

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/Fighting.h"
#include "server/game/PlayerState.h"
#include "server/rules/Combat.h"
#include "server/rules/NpcMind.h"
#include "server/rules/Spellcasting.h"
#include "server/rules/Steps.h"

namespace corvel::server {

namespace {
// Every refusal goes out as a "playermsg" in the refusal colour.
void Refuse(ServerContext& ctx, Session& s, const std::string& text) {
    ctx.sendChat(s, "playermsg", text, kRefusalColor);
}
} // namespace

Spells::Spells(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("spells", When::InGame, [this](Session& s, const MessageFields&) { onSpells(s); });
    ctx.on("cast", When::OnMap, [this](Session& s, const MessageFields& f) { onCast(s, f); });
}

void Spells::onSpells(Session& s) {
    MessageBuilder m("spells");
    // Each entry of the character's list is sent in slot order, one number per entry.
    for (std::uint8_t spell : s.character->spells) m.number(spell);
    ctx_.send(s, m.build());
}

void Spells::onCast(Session& s, const MessageFields& f) {
    const CharacterRow& c = *s.character;
    const auto slot = f.numberAs<std::int32_t>(1);
    // Slots run from 1 to LIMIT_PLAYER_SPELLS and become a 0-based index; any other value is
    // ignored without a reply.
    if (!slot || *slot < 1 || *slot > LIMIT_PLAYER_SPELLS) return;
    const auto index = static_cast<std::size_t>(*slot - 1);
    const int number = c.spells[index];
    // A spell number of 0 or an unknown number passes a null record to CheckCast.
    const SpellRecord* spell = number != 0 ? ctx_.world().spells.find(number) : nullptr;
    const std::string name = spell ? spell->Name.trimmed() : std::string();
    // Cooldowns are kept per slot in spellReadyMs, not per spell number.
    switch (CheckCast(spell, c.classIndex, c.level, c.mp, s.spellReadyMs[index], ctx_.now())) {
    case SpellProblem::None:
        break;
    case SpellProblem::WrongClass:
        return Refuse(ctx_, s, "Your class cannot cast " + name + ".");
    case SpellProblem::TooLowLevel:
        return Refuse(ctx_, s,
                      "You must be level " + std::to_string(spell->LevelReq) + " to cast " + name + ".");
    case SpellProblem::NotReady:
        return Refuse(ctx_, s, name + " is not ready yet.");
    case SpellProblem::NotEnoughMana:
        return Refuse(ctx_, s, "You do not have enough mana to cast " + name + ".");
    default:
        return Refuse(ctx_, s, "There is no spell in that slot.");
    }
    // Casts and attacks share one pace, as the client waits after either; one sooner is
    // ignored, as a blow is.
    if (!AttackReady(s.lastActionMs, ctx_.now())) return;
    // When apply refuses, nothing is spent: the pace, the cooldown and the mana stay as they were.
    if (!apply(s, *spell)) return;
    s.lastActionMs = ctx_.now();
    // For example, a cast at 10000 ms with an interval of 2000 ms makes the slot ready again at
    // 12000 ms.
    s.spellReadyMs[index] = ctx_.now() + SpellIntervalMs(*spell);
    ctx_.sendToMap(c.map, MessageBuilder("attack").number(s.slot).build(), &s);
    // The mana is taken after apply, so an AddMP spell that gives 30 and costs 10 changes mana by
    // +30 and then by −10.
    AddVitals(ctx_, s, {0, -SpellManaCost(*spell), 0});
    // The mana spent is saved with what the spell gave, in the request's one transaction.
    SaveNow(ctx_, s);
}

bool Spells::apply(Session& s, const SpellRecord& spell) {
    const std::string name = spell.Name.trimmed();
    // A negative Data1 is raised to 0, so a healing spell can never take anything away.
    const std::int32_t amount = std::max<std::int16_t>(spell.Data1, 0);
    switch (static_cast<SpellType>(spell.Type)) {
    case SpellType::AddHP:
        AddVitals(ctx_, s, {amount, 0, 0});
        break;
    case SpellType::AddMP:
        AddVitals(ctx_, s, {0, amount, 0});
        break;
    case SpellType::AddSP:
        AddVitals(ctx_, s, {0, 0, amount});
        break;
    case SpellType::GiveItem: {
        // For this type Data1 is the item number and Data2 the count.
        const ItemRecord* item = spell.Data1 >= 1 ? ctx_.world().items.find(spell.Data1) : nullptr;
        if (!item || item->Name.blank()) {
            Refuse(ctx_, s, name + " fizzles.");
            return false;
        }
        // Equipment starts with durability taken from the item's Data1, never below 0; all other
        // items get 0.
        const std::int16_t dur = IsEquipmentType(item->Type) ? std::max<std::int16_t>(item->Data1, 0) : 0;
        // The count is at least 1, so a Data2 of 0 or less conjures one item.
        const std::int32_t value = std::max<std::int16_t>(spell.Data2, 1);
        // Refused before anything is given or any mana spent, as a trade is.
        if (StackWouldOverflow(ctx_, *s.character, spell.Data1, value)) {
            Refuse(ctx_, s, "You cannot carry any more " + item->Name.trimmed() + ".");
            return false;
        }
        // A result of 0 from GiveItem is taken to mean that nothing was given, so the cast fails.
        if (GiveItem(ctx_, s, spell.Data1, value, dur) == 0) {
            Refuse(ctx_, s, "Your inventory is full.");
            return false;
        }
        break;
    }
    case SpellType::SubHP:
    case SpellType::SubMP:
    case SpellType::SubSP:
        // strike sends its own messages, so the "You cast" line below is only for the self spells
        // and the item gift.
        return strike(s, spell);
    default:
        Refuse(ctx_, s, name + " fizzles.");
        return false;
    }
    ctx_.sendChat(s, "playermsg", "You cast " + name + ".", kInfoColor);
    return true;
}

bool Spells::strike(Session& s, const SpellRecord& spell) {
    const CharacterRow& c = *s.character;
    const std::string name = spell.Name.trimmed();
    const std::int32_t amount = std::max<std::int16_t>(spell.Data1, 0);
    const auto type = static_cast<SpellType>(spell.Type);
    // When StepTarget gives no cell, the search is skipped and the caster is told that nobody is
    // there.
    const auto at = StepTarget(c.x, c.y, c.dir);
    if (at) {
        for (Session* p : ctx_.players()) {
            // Skips empty entries, the caster, players spared while between maps, and anyone not
            // on the facing cell.
            if (!p || p == &s || p->sparedAt(ctx_.now(), ctx_.options().mapChangeGraceMs) ||
                p->character->map != c.map || p->character->x != at->x || p->character->y != at->y)
                continue;
            // The safe-zone test runs only once a player target is found, so a harmful spell aimed
            // at an NPC is cast in a safe zone too.
            if (ctx_.world().map(c.map)->Moral == static_cast<std::uint8_t>(MapMoral::SafeZone)) {
                Refuse(ctx_, s, "This is a safe place: you cannot attack other players here.");
                return false;
            }
            // A harmful spell marks its caster exactly as a blow does.
            if (!p->flagged) SetFlagged(ctx_, s, true, ctx_.now() + MARK_MS);
            // Only the first matching player is hit, because the loop returns. The caster is
            // marked only when the target is not already flagged.
            const std::string target = p->character->name;
            ctx_.sendChat(s, "playermsg", "You cast " + name + " on " + target + ".", kBlowColor);
            ctx_.sendChat(*p, "playermsg", c.name + " casts " + name + " on you.", kHurtColor);
            // A hit-point loss goes through HurtPlayer with the caster's name; a mana or stamina
            // loss is a negative AddVitals.
            if (type == SpellType::SubHP)
                HurtPlayer(ctx_, *p, amount, c.name);
            else
                AddVitals(
                    ctx_, *p,
                    {0, type == SpellType::SubMP ? -amount : 0, type == SpellType::SubSP ? -amount : 0});
            return true;
        }
        const MapState& st = ctx_.mapState(c.map);
        // NPC slots are read from 1 to LIMIT_MAP_NPCS; index 0 is not looked at.
        for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) {
            const MapNpcRecord& npc = st.npcs[n];
            const NpcRecord* def = npc.Num != 0 ? ctx_.world().npcs.find(npc.Num) : nullptr;
            // Empty NPC slots (Num 0) and NPC numbers with no record are skipped.
            if (!def || npc.X != at->x || npc.Y != at->y) continue;
            const std::string target = "the " + def->Name.trimmed();
            // Only hit points are kept for NPCs, and only those that fight can be hurt.
            if (type != SpellType::SubHP || !CanBeHurt(def->Behavior)) {
                Refuse(ctx_, s, name + " has no effect on " + target + ".");
                return false;
            }
            ctx_.sendChat(s, "playermsg", "You cast " + name + " on " + target + ".", kBlowColor);
            // The caster's session is passed to HurtNpc along with the map, the NPC slot and the
            // amount.
            HurtNpc(ctx_, c.map, n, amount, &s);
            return true;
        }
    }
    // Reached when there is no facing cell, or when neither a player nor an NPC stands on it.
    Refuse(ctx_, s, "There is nobody there to cast " + name + " on.");
    return false;
}

} // namespace corvel::server
