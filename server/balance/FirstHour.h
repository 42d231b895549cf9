#pragma once

#include <cstdint>
#include <vector>

#include "server/rules/Steps.h"
#include "server/world/World.h"

// A newcomer's first fights, played out over the server's own rules (blows,
// hit points, experience, levels, regeneration, how NPCs see, choose, step and
// strike, where they spawn) on a map of a world, without sockets or clocks, so
// the balance of a world can be measured and tested in a blink.
namespace corvel::server {

// The cells of a map where players come in: over its edges from the maps
// that join it, and at the end of every warp that leads to it.
std::vector<Cell> ArrivalCells(const World& world, int map);

// The maps with enemies that attack on sight, nearest to the start first (by
// edges and warps), each with the arrival cell of the way in from the map
// before it on that path.
struct EnemyMap {
    int map = 0;
    Cell arrival;
};
std::vector<EnemyMap> EnemyMaps(const World& world);

struct FirstHourPlan {
    int map = 0;        // the map with enemies
    Cell arrival;       // where the newcomer comes in, rests and wakes up again
    int classIndex = 0; // a level-1 character of this class, with nothing worn
    int targetLevel = 3;
    std::int64_t limitMs = 60 * 60 * 1000;
    int restBelowPercent = 50; // out of a fight, goes back to rest below this much HP
    int fleeBelowPercent = 25; // in a fight, runs for the arrival cell below this much
    // What dying costs in time: waking at the boot point and walking back.
    std::int64_t walkBackMs = 15000;
};

struct FirstHourResult {
    int fightsWon = 0;
    int deaths = 0;
    int blowsTaken = 0;           // NPC blows that landed on the newcomer
    std::int64_t msToTarget = -1; // -1: the target level was not reached within the limit
    int level = 1;
};

// Fights the map's enemies one at a time, resting on the arrival cell when low,
// until the target level or the time limit.
FirstHourResult PlayFirstHour(const World& world, const FirstHourPlan& plan, std::uint32_t seed);

// Stands still on `arrival` for `ms` without fighting; the number of NPC blows aimed at it.
int BlowsAtIdleNewcomer(const World& world, int map, Cell arrival, std::int64_t ms, std::uint32_t seed);

} // namespace corvel::server
