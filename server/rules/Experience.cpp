/*
 * Converts between levels and total experience, and rates NPC kills from their hit points.
 */
#include "server/rules/Experience.h"

#include <algorithm>

#include "server/rules/Combat.h"

namespace corvel::server {

std::int64_t ExperienceForLevel(int level) {
    // The level is clamped to 1..MAX_LEVEL, so level 0 needs 0 and any level past the cap needs
    // what the cap does.
    const std::int64_t l = std::clamp(level, 1, MAX_LEVEL);
    return 20 * l * (l - 1);
}

int LevelForExperience(std::int64_t experience) {
    int level = 1;
    while (level < MAX_LEVEL && experience >= ExperienceForLevel(level + 1)) ++level;
    return level;
}

std::int64_t ExperienceToNextLevel(int level, std::int64_t experience) {
    if (level >= MAX_LEVEL) return 0;
    return std::max<std::int64_t>(0, ExperienceForLevel(level + 1) - experience);
}

std::int64_t NpcExperience(const NpcRecord& npc) {
    return 2 * std::int64_t{NpcMaxHp(npc)};
}

} // namespace corvel::server
