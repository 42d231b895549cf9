#pragma once

#include <cstdint>

#include "model/Records.h"
#include "server/rules/Random.h"

// How blows land: hit chance, damage, the attack pace, NPC toughness, what
// wears out. Every fighter, player or NPC, goes through the same formulas.
namespace corvel::server {

// What a fighter brings to a blow. `weapon` is the strength of the weapon it
// holds, `armour` the sum of the strengths of its armour, helmet and shield.
struct Fighter {
    int strength = 0, defense = 0, speed = 0;
    int weapon = 0, armour = 0;
};

// One attack a second, as the client's attack key repeats; requests that come a
// little early (network jitter) still pass, twice in a row never does.
inline constexpr std::int64_t ATTACK_INTERVAL_MS = 1000;
inline constexpr std::int64_t ATTACK_SLACK_MS = 150;
// Whether an attack or a cast may follow one made at `lastMs` (negative: none yet): the
// client waits the same second after either, so they share the pace.
bool AttackReady(std::int64_t lastMs, std::int64_t nowMs);

// How long the mark of a player who hit another player (by blow or by spell) lasts.
inline constexpr std::int64_t MARK_MS = 5 * 60 * 1000;
// Whole seconds left of a mark lasting until `untilMs` (a started second counts); 0 once over.
int MarkSecondsLeft(std::int64_t untilMs, std::int64_t nowMs);

// A player between maps (its client loading the next one) is passed by for this long at
// most: a client that never answers is not untouchable.
inline constexpr std::int64_t MAP_CHANGE_GRACE_MS = 3000;

// Chance in percent that a blow lands: 80, plus 3 for each point of speed the
// attacker has over the target (minus 3 for each it lacks), kept within 50..95.
int HitChance(const Fighter& attacker, const Fighter& target);

// A landed blow does from `min` to `max` damage: the attacker's power
// (strength + weapon) less half the target's guard (defense + armour), at
// least 1; the least is half of that, at least 1.
struct DamageRange {
    int min = 1, max = 1;
    bool operator==(const DamageRange&) const = default;
};
DamageRange Damage(const Fighter& attacker, const Fighter& target);

// One blow: whether it lands and the damage it does (0 on a miss).
struct Blow {
    bool hit = false;
    int damage = 0;
};
Blow Strike(const Fighter& attacker, const Fighter& target, Random& random);

// An NPC has no equipment: its statistics are its whole fighter.
Fighter NpcFighter(const NpcRecord& npc);
// Hit points of an NPC: strength x defense, at least 1, as the NPC editor shows staff.
std::int32_t NpcMaxHp(const NpcRecord& npc);

// Whether an equipment item loses durability with use: only one whose
// definition gives it a durability (Data1 above 0); others never wear out.
bool Wears(const ItemRecord& item);

} // namespace corvel::server
