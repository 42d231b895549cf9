#pragma once

#include <cstdint>

#include "model/Records.h"

// Experience and levels. Experience counts up from 0 for the whole life of a
// character; the level follows from it.
namespace corvel::server {

inline constexpr int MAX_LEVEL = 100;
// Statistic points a character gets for every level it rises.
inline constexpr int STAT_POINTS_PER_LEVEL = 3;

// Total experience a character needs to be at `level`: 20 x level x (level - 1),
// so level 2 takes 40, level 3 takes 120, level 10 takes 1800.
std::int64_t ExperienceForLevel(int level);
// The level that an amount of experience gives, from 1 to MAX_LEVEL.
int LevelForExperience(std::int64_t experience);
// Experience still needed to rise from `level` to the next one; 0 at MAX_LEVEL.
std::int64_t ExperienceToNextLevel(int level, std::int64_t experience);

// Experience for killing an NPC: twice its hit points, as the NPC editor shows staff.
std::int64_t NpcExperience(const NpcRecord& npc);

} // namespace corvel::server
