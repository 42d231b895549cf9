#pragma once

#include <array>
#include <cstdint>

#include "model/Records.h"

// Who may learn and cast a spell, what it costs and how often it can be cast.
namespace corvel::server {

using KnownSpells = std::array<std::uint8_t, LIMIT_PLAYER_SPELLS>;

// Magic points a cast costs: 5 for every level the spell asks for (at least 5).
std::int32_t SpellManaCost(const SpellRecord& spell);
// Time before the same spell can be cast again: a second, and a tenth more
// for every level it asks for.
std::int64_t SpellIntervalMs(const SpellRecord& spell);

// ClassReq 0 is every class; otherwise the class index plus 1.
bool ClassMayUse(const SpellRecord& spell, int classIndex);

enum class SpellProblem {
    None,
    NoSpell, // no such spell (or an empty slot)
    WrongClass,
    TooLowLevel,
    AlreadyKnown,  // learning only
    NoFreeSlot,    // learning only
    NotEnoughMana, // casting only
    NotReady,      // casting only: within the spell's interval
};

// Learning spell `number` from a scroll. On success `*slot` is the free spell
// slot (from 1) it goes to.
SpellProblem CheckLearn(const KnownSpells& known, int number, const SpellRecord* spell, int classIndex,
                        int level, long* slot);

// Casting a known spell that may be cast again from `readyAtMs` on.
SpellProblem CheckCast(const SpellRecord* spell, int classIndex, int level, std::int32_t mp,
                       std::int64_t readyAtMs, std::int64_t nowMs);

} // namespace corvel::server
