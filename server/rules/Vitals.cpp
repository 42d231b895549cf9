/*
 * Derives maximum vitals from class and level, and the amount regained per regeneration period
 * from those maxima.
 */
#include "server/rules/Vitals.h"

#include <algorithm>

namespace corvel::server {

Vitals MaxVitals(const ClassRecord* cls, int level) {
    Vitals v{10, 10, 10};
    if (cls) v = {cls->HP, cls->MP, cls->SP};
    // Level 1 or below adds nothing. Example: a base of 20/10/10 at level 5 gives 60/30/30.
    const std::int32_t extra = std::max(0, level - 1);
    return {v.hp + extra * 10, v.mp + extra * 5, v.sp + extra * 5};
}

Vitals Regained(const Vitals& max) {
    const auto part = [](std::int32_t m, std::int32_t divisor) {
        // A positive maximum always regains at least 1. Example: a maximum HP of 30 regains 1, and
        // 100 regains 5.
        return m <= 0 ? 0 : std::max<std::int32_t>(1, m / divisor);
    };
    return {part(max.hp, 20), part(max.mp, 20), part(max.sp, 10)};
}

} // namespace corvel::server
