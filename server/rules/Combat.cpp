/*
 * Computes blow outcomes from fighter statistics and the attack pace, for players and NPCs alike.
 */
#include "server/rules/Combat.h"

#include <algorithm>

namespace corvel::server {

bool AttackReady(std::int64_t lastMs, std::int64_t nowMs) {
    // With the slack, a request 850 ms after the last one passes; a negative lastMs means no
    // attack yet.
    return lastMs < 0 || nowMs - lastMs >= ATTACK_INTERVAL_MS - ATTACK_SLACK_MS;
}

int MarkSecondsLeft(std::int64_t untilMs, std::int64_t nowMs) {
    // Rounds up, so 1001 ms left gives 2 seconds.
    return untilMs > nowMs ? static_cast<int>((untilMs - nowMs + 999) / 1000) : 0;
}

int HitChance(const Fighter& attacker, const Fighter& target) {
    // Speed 10 against 4 gives 80 + 18 = 98, held at 95.
    return std::clamp(80 + 3 * (attacker.speed - target.speed), 50, 95);
}

DamageRange Damage(const Fighter& attacker, const Fighter& target) {
    const int power = attacker.strength + attacker.weapon;
    const int guard = target.defense + target.armour;
    // Power 10 against guard 7 gives most 10 - 3 = 7 and a least of 3.
    const int most = std::max(1, power - guard / 2);
    return {std::max(1, most / 2), most};
}

Blow Strike(const Fighter& attacker, const Fighter& target, Random& random) {
    if (!random.percent(HitChance(attacker, target))) return {};
    const DamageRange range = Damage(attacker, target);
    return {true, random.between(range.min, range.max)};
}

Fighter NpcFighter(const NpcRecord& npc) {
    return {npc.STR, npc.DEF, npc.SPEED, 0, 0};
}

std::int32_t NpcMaxHp(const NpcRecord& npc) {
    return std::max<std::int32_t>(1, std::int32_t{npc.STR} * std::int32_t{npc.DEF});
}

bool Wears(const ItemRecord& item) {
    return item.Data1 > 0;
}

} // namespace corvel::server
