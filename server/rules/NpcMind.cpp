/*
 * Decides each NPC turn. An NPC with a foe attacks it when adjacent and ready, and otherwise steps
 * towards it. Without a foe it may wander one random step into a cell that FreeCells marks free.
 * ChooseFoe picks a target from players within sight.
 */
#include "server/rules/NpcMind.h"

#include <algorithm>
#include <cstdlib>

namespace corvel::server {

namespace {

NpcBehavior Behaviour(int code) {
    return static_cast<NpcBehavior>(code);
}

bool Is(const TileRecord& tile, TileAttribute a) {
    return tile.Type == static_cast<std::uint8_t>(a);
}

std::optional<int> StepTowards(Cell from, Cell to, const FreeCells& free) {
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const int horizontal = dx < 0 ? static_cast<int>(Direction::Left) : static_cast<int>(Direction::Right);
    const int vertical = dy < 0 ? static_cast<int>(Direction::Up) : static_cast<int>(Direction::Down);
    int order[2] = {horizontal, vertical};
    // The axis with the longer distance is tried first, so from (0,0) to (3,5) the NPC tries Down
    // before Right.
    if (std::abs(dy) > std::abs(dx)) std::swap(order[0], order[1]);
    for (int dir : order) {
        // An axis already lined up is skipped, so the NPC never steps away from its foe; when both
        // steps are blocked it waits.
        if ((dir == horizontal && dx == 0) || (dir == vertical && dy == 0)) continue;
        const auto next = StepTarget(from.x, from.y, dir);
        if (next && free.free(next->x, next->y)) return dir;
    }
    return std::nullopt;
}

} // namespace

bool NpcMayEnter(const TileRecord& tile, bool doorOpen) {
    if (Is(tile, TileAttribute::Blocked) || Is(tile, TileAttribute::NpcAvoid) ||
        Is(tile, TileAttribute::Warp))
        return false;
    return !Is(tile, TileAttribute::Key) || doorOpen;
}

void FreeCells::set(int x, int y, bool free) {
    // Cells are packed row by row; positions off the grid are ignored on set and read as not free.
    if (TileGrid::contains(x, y)) bits_.set(static_cast<std::size_t>(x + MAP_COLUMNS * y), free);
}

bool FreeCells::free(int x, int y) const {
    return TileGrid::contains(x, y) && bits_.test(static_cast<std::size_t>(x + MAP_COLUMNS * y));
}

bool AttacksOnSight(int behavior, bool playerFlagged) {
    return Behaviour(behavior) == NpcBehavior::AttackOnSight ||
           (Behaviour(behavior) == NpcBehavior::Guard && playerFlagged);
}

bool FightsBack(int behavior) {
    return CanBeHurt(behavior);
}

bool CanBeHurt(int behavior) {
    return Behaviour(behavior) != NpcBehavior::Friendly && Behaviour(behavior) != NpcBehavior::ShopKeeper;
}

bool Wanders(int behavior) {
    return Behaviour(behavior) != NpcBehavior::ShopKeeper;
}

int SightRange(int range) {
    return std::max(1, range);
}

int Distance(Cell a, Cell b) {
    // Diagonals count as one step, so (0,0) to (3,2) is 3.
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

std::uint64_t ChooseFoe(int behavior, int range, Cell at, std::uint64_t currentFoe,
                        std::span<const Candidate> players) {
    const int sight = SightRange(range);
    std::uint64_t best = 0;
    int bestDistance = sight + 1;
    for (const Candidate& p : players) {
        const int d = Distance(at, p.at);
        if (d > sight) continue;
        // The current foe is kept while within sight, even if another player is nearer. Otherwise
        // the nearest player it attacks on sight wins, and a tie goes to the earliest in the list.
        if (p.id == currentFoe && currentFoe != 0) return currentFoe;
        if (AttacksOnSight(behavior, p.flagged) && d < bestDistance) {
            best = p.id;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<int> DirectionTo(Cell from, Cell to) {
    for (int dir = 0; dir < DIRECTION_COUNT; ++dir)
        if (StepTarget(from.x, from.y, dir) == std::optional<Cell>(to)) return dir;
    return std::nullopt;
}

NpcDecision DecideNpc(const NpcSituation& npc, const FreeCells& free, Random& random) {
    using Kind = NpcDecision::Kind;
    if (npc.foe) {
        if (const auto face = DirectionTo(npc.at, *npc.foe))
            return npc.attackReady ? NpcDecision{Kind::Attack, *face} : NpcDecision{};
        if (!npc.stepReady) return {};
        if (const auto dir = StepTowards(npc.at, *npc.foe, free)) return {Kind::Step, *dir};
        return {};
    }
    // Without a foe, only a ready NPC that wanders moves, on one turn in NPC_WANDER_ONE_IN, and
    // only into a free random neighbouring cell.
    if (!npc.stepReady || !Wanders(npc.behavior) || !random.oneIn(NPC_WANDER_ONE_IN)) return {};
    const int dir = random.between(0, DIRECTION_COUNT - 1);
    const auto next = StepTarget(npc.at.x, npc.at.y, dir);
    if (next && free.free(next->x, next->y)) return {Kind::Step, dir};
    return {};
}

} // namespace corvel::server
