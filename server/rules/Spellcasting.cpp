/*
 * Validates learning and casting requests against spell records and derives cost and cooldown from
 * the spell's level requirement. The two checks run their tests in a fixed order and report only
 * the first one that fails. Neither check changes state; callers apply the result themselves.
 */
#include "server/rules/Spellcasting.h"

#include <algorithm>

namespace corvel::server {

namespace {
// A null record or a record with a blank name both count as no spell, so empty definition slots
// behave like missing ones.
bool Defined(const SpellRecord* spell) {
    return spell && !spell->Name.blank();
}
} // namespace

std::int32_t SpellManaCost(const SpellRecord& spell) {
    // A LevelReq of 0 or less still costs 5. Example: LevelReq 3 costs 15.
    return 5 * std::max<std::int32_t>(spell.LevelReq, 1);
}

std::int64_t SpellIntervalMs(const SpellRecord& spell) {
    // Example: LevelReq 3 gives 1300 ms.
    return 1000 + 100 * std::int64_t{spell.LevelReq};
}

bool ClassMayUse(const SpellRecord& spell, int classIndex) {
    // Example: class index 2 matches ClassReq 3.
    return spell.ClassReq == 0 || spell.ClassReq == classIndex + 1;
}

SpellProblem CheckLearn(const KnownSpells& known, int number, const SpellRecord* spell, int classIndex,
                        int level, long* slot) {
    // The order of these tests decides which problem is reported. For instance, a wrong class is
    // reported even when the level is also too low.
    if (number < 1 || number > LIMIT_SPELLS || !Defined(spell)) return SpellProblem::NoSpell;
    if (!ClassMayUse(*spell, classIndex)) return SpellProblem::WrongClass;
    if (level < spell->LevelReq) return SpellProblem::TooLowLevel;
    // In the known array, 0 marks an empty slot; any other value is a spell number.
    if (std::find(known.begin(), known.end(), number) != known.end()) return SpellProblem::AlreadyKnown;
    const auto free = std::find(known.begin(), known.end(), 0);
    if (free == known.end()) return SpellProblem::NoFreeSlot;
    // Slots count from 1, and slot may be null when the caller only wants the verdict. Example:
    // known {4, 0, …} gives slot 2.
    if (slot) *slot = (free - known.begin()) + 1;
    return SpellProblem::None;
}

SpellProblem CheckCast(const SpellRecord* spell, int classIndex, int level, std::int32_t mp,
                       std::int64_t readyAtMs, std::int64_t nowMs) {
    // This check does not test whether the spell is among the known ones or within the number
    // range; it only checks the record it is handed.
    if (!Defined(spell)) return SpellProblem::NoSpell;
    if (!ClassMayUse(*spell, classIndex)) return SpellProblem::WrongClass;
    if (level < spell->LevelReq) return SpellProblem::TooLowLevel;
    // The cooldown is tested before mana, so a spell that is still cooling down reports NotReady
    // even when mana is also short.
    if (nowMs < readyAtMs) return SpellProblem::NotReady;
    if (mp < SpellManaCost(*spell)) return SpellProblem::NotEnoughMana;
    return SpellProblem::None;
}

} // namespace corvel::server
