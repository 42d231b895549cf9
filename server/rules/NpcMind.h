#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>

#include "model/Codes.h"
#include "model/Records.h"
#include "server/rules/Random.h"
#include "server/rules/Steps.h"

// What an NPC does next. The server asks once per tick for every NPC whose
// map has players on it; these functions decide, the server carries it out.
namespace corvel::server {

// NPCs walk at the pace the client draws a walking step, and strike as often
// as a player may.
inline constexpr std::int64_t NPC_STEP_MS = 400;
inline constexpr std::int64_t NPC_ATTACK_MS = 1000;
// An NPC without a foe takes a step in a random direction about once in this
// many chances (one chance per step time).
inline constexpr int NPC_WANDER_ONE_IN = 4;

// Whether an NPC may stand on a tile: not blocked, not a closed door, not a
// tile NPCs avoid, not a warp. Players and NPCs standing there are not counted.
bool NpcMayEnter(const TileRecord& tile, bool doorOpen);

// The cells of one map an NPC may step onto right now.
class FreeCells {
public:
    void set(int x, int y, bool free);
    bool free(int x, int y) const;

private:
    std::bitset<MAP_TILE_COUNT> bits_;
};

// Behaviour, by the NPC's behaviour code:
//   attack on sight      fights every player it sees, and whoever hits it
//   attack when attacked fights whoever hits it
//   guard                fights players with the mark (Flagged) it sees, and whoever hits it
//   friendly             cannot be hurt; wanders
//   shop keeper          cannot be hurt; stands still
bool AttacksOnSight(int behavior, bool playerFlagged);
bool FightsBack(int behavior);
bool CanBeHurt(int behavior);
bool Wanders(int behavior);

// An NPC sees as far as its range (at least 1 cell), counted as the larger of
// the column and row distances; a foe out of sight is forgotten.
int SightRange(int range);
int Distance(Cell a, Cell b);

// A player an NPC could fight: an id that stays the same while it plays.
struct Candidate {
    std::uint64_t id = 0;
    Cell at;
    bool flagged = false;
};
// The player the NPC fights now: its current foe (0 for none) while in sight,
// else the nearest player in sight that it attacks on sight; 0 when none.
std::uint64_t ChooseFoe(int behavior, int range, Cell at, std::uint64_t currentFoe,
                        std::span<const Candidate> players);

struct NpcDecision {
    enum class Kind { Wait, Step, Attack } kind = Kind::Wait;
    int dir = 0; // the direction of the step, or the direction it faces to strike
    bool operator==(const NpcDecision&) const = default;
};
struct NpcSituation {
    Cell at;
    int behavior = 0;
    std::optional<Cell> foe;
    bool stepReady = false;
    bool attackReady = false;
};
// Next to its foe it strikes (turning to it first); farther away it steps
// towards it along the longer distance first, else the shorter, else waits;
// without a foe it wanders now and then if its behaviour lets it.
NpcDecision DecideNpc(const NpcSituation& npc, const FreeCells& free, Random& random);

// The direction from a cell to the cell next to it, if they touch by a side.
std::optional<int> DirectionTo(Cell from, Cell to);

} // namespace corvel::server
