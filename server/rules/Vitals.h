#pragma once

#include <cstdint>

#include "model/Records.h"

namespace corvel::server {

struct Vitals {
    std::int32_t hp, mp, sp;
    bool operator==(const Vitals&) const = default;
};

// Maximum vitals grow with the level from the class's starting values; a
// character of no known class (`cls` null) starts from 10 of each.
Vitals MaxVitals(const ClassRecord* cls, int level);

// Every REGEN_PERIOD_MS a player gets back a twentieth of its maximum HP and
// MP and a tenth of its maximum SP, at least 1 of each (none of a vital whose
// maximum is 0), never above the maximum.
inline constexpr std::int64_t REGEN_PERIOD_MS = 5000;
Vitals Regained(const Vitals& max);

// Stamina a running step costs. A running step without it counts as a walk.
inline constexpr std::int32_t RUN_SP_COST = 1;

} // namespace corvel::server
