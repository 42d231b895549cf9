/*
 * Estimates how a new player fares on one map by simulating it in 100 ms ticks. Simulation holds
 * the map's NPCs and one newcomer: each Tick spawns due NPCs, gives every live NPC its turn
 * through the shared NPC rules, lets the newcomer act by a FirstHourPlan, regenerates and brings a
 * dead newcomer back. PlayFirstHour runs it until a target level or a time limit;
 * BlowsAtIdleNewcomer runs it with a newcomer who never acts and counts the blows aimed at them.
 * ArrivalCells and EnemyMaps choose where a newcomer enters a map and which reachable maps hold
 * NPCs that attack on sight.
 */
#include "server/balance/FirstHour.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "model/Codes.h"
#include "server/rules/Combat.h"
#include "server/rules/Experience.h"
#include "server/rules/NpcMind.h"
#include "server/rules/Random.h"
#include "server/rules/Vitals.h"
#include "server/world/MapState.h"

namespace corvel::server {

namespace {

// The server's tick.
constexpr std::int64_t kTickMs = 100;
// The newcomer's id as a foe; 0 in an NPC's foe means it has none.
constexpr std::uint64_t kNewcomer = 1;

bool IsWarp(const TileRecord& t) {
    return t.Type == static_cast<std::uint8_t>(TileAttribute::Warp);
}

// def is null for an unused slot; respawnMs of -1 means no respawn is due.
struct SimNpc {
    const NpcRecord* def = nullptr;
    Cell at;
    int hp = 0;
    bool alive = false;
    std::uint64_t foe = 0;
    std::int64_t nextStepMs = 0, nextAttackMs = 0, respawnMs = -1;
};

class Simulation {
public:
    Simulation(const World& world, int map, Cell arrival, int classIndex, std::uint32_t seed,
               std::int64_t walkBackMs)
        : map_(*world.map(map)), random_(seed), arrival_(arrival), walkBackMs_(walkBackMs) {
        // Map NPC slots run from 1 while npcs_ is zero-based. A slot whose NPC the world lacks
        // stays empty; one the placement left unfilled gets respawnMs 0 and spawns on the first
        // tick.
        const MapState placed = PlaceMapObjects(world, map);
        for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) {
            SimNpc& npc = npcs_[static_cast<std::size_t>(n - 1)];
            npc.def = world.npcs.find(map_.Npc[n]);
            if (map_.Npc[n] == 0 || !npc.def) {
                npc.def = nullptr;
                continue;
            }
            if (placed.npcs[n].Num != 0) {
                npc.alive = true;
                npc.at = {placed.npcs[n].X, placed.npcs[n].Y};
                npc.hp = placed.npcLife[n].hp;
            } else {
                npc.respawnMs = 0;
            }
        }
        cls_ = world.classRecord(classIndex);
        at_ = arrival;
        hp_ = Max().hp;
    }

    // One tick of the world: spawns, the NPCs' turns, regeneration. The newcomer acts in between.
    void Tick(bool newcomerFights, const FirstHourPlan* plan) {
        // An NPC that kills the newcomer during its turn also takes away the newcomer's turn in
        // this tick, since present() is then false.
        for (SimNpc& npc : npcs_)
            if (npc.def && !npc.alive && npc.respawnMs >= 0 && npc.respawnMs <= now_) Spawn(npc);
        for (SimNpc& npc : npcs_)
            if (npc.alive) NpcTurn(npc);
        if (present() && newcomerFights) NewcomerTurn(*plan);
        if (now_ > 0 && now_ % REGEN_PERIOD_MS == 0 && present())
            hp_ = std::min(Max().hp, hp_ + Regained(Max()).hp);
        // With walkBackMs_ 0 a death is undone in the same tick unless an NPC stands on the
        // arrival cell.
        if (!present() && now_ >= awayUntilMs_) Return();
        now_ += kTickMs;
    }

    std::int64_t now() const { return now_; }
    FirstHourResult result;
    int blowsAimed = 0;

private:
    bool present() const { return awayUntilMs_ < 0; }
    Vitals Max() const { return MaxVitals(cls_, result.level); }
    Fighter Newcomer() const { return cls_ ? Fighter{cls_->STR, cls_->DEF, cls_->SPEED, 0, 0} : Fighter{}; }

    bool Occupied(Cell c, const SimNpc* except = nullptr) const {
        if (present() && at_ == c) return true;
        for (const SimNpc& n : npcs_)
            if (&n != except && n.alive && n.at == c) return true;
        return false;
    }

    void Spawn(SimNpc& npc) {
        // Scans every cell once, from a random start and wrapping past the last to 0, for a cell
        // with no attribute and nobody on it; a full map retries five seconds later.
        const int start = random_.between(0, MAP_TILE_COUNT - 1);
        for (int k = 0; k < MAP_TILE_COUNT; ++k) {
            const int i = (start + k) % MAP_TILE_COUNT;
            const Cell c{i % MAP_COLUMNS, i / MAP_COLUMNS};
            if (map_.Tile.at(c.x, c.y).Type != static_cast<std::uint8_t>(TileAttribute::None) || Occupied(c))
                continue;
            npc = SimNpc{npc.def, c, NpcMaxHp(*npc.def), true, 0, now_, now_, -1};
            return;
        }
        npc.respawnMs = now_ + 5000;
    }

    void NpcTurn(SimNpc& npc) {
        if (std::min(npc.nextStepMs, npc.nextAttackMs) > now_) return;
        FreeCells free;
        // Rebuilt each turn from the NPC entry rules and every current occupant, the moving NPC's
        // own cell included.
        for (int y = 0; y < MAP_ROWS; ++y)
            for (int x = 0; x < MAP_COLUMNS; ++x)
                free.set(x, y, NpcMayEnter(map_.Tile.at(x, y), false) && !Occupied({x, y}));
        std::array<Candidate, 1> seen{Candidate{kNewcomer, at_, false}};
        // An absent newcomer is an empty span of candidates, so ChooseFoe cannot pick them.
        const std::span<const Candidate> candidates(seen.data(), present() ? 1 : 0);
        npc.foe = ChooseFoe(npc.def->Behavior, npc.def->Range, npc.at, npc.foe, candidates);
        std::optional<Cell> foeCell;
        if (npc.foe == kNewcomer && present()) foeCell = at_;
        const bool stepReady = now_ >= npc.nextStepMs;
        const NpcDecision d = DecideNpc(
            {npc.at, npc.def->Behavior, foeCell, stepReady, now_ >= npc.nextAttackMs}, free, random_);
        switch (d.kind) {
        case NpcDecision::Kind::Wait:
            // Only a due step is pushed back, so an NPC waiting on its attack timer decides again
            // next tick.
            if (stepReady) npc.nextStepMs = now_ + NPC_STEP_MS;
            return;
        case NpcDecision::Kind::Step:
            if (const auto next = StepTarget(npc.at.x, npc.at.y, d.dir)) npc.at = *next;
            npc.nextStepMs = now_ + NPC_STEP_MS;
            return;
        case NpcDecision::Kind::Attack:
            npc.nextAttackMs = now_ + NPC_ATTACK_MS;
            npc.nextStepMs = std::max(npc.nextStepMs, now_ + NPC_STEP_MS);
            if (!foeCell) return;
            // Counted for every attack on the newcomer, hit or miss; blowsTaken counts only hits.
            ++blowsAimed;
            const Blow blow = Strike(NpcFighter(*npc.def), Newcomer(), random_);
            if (!blow.hit) return;
            ++result.blowsTaken;
            hp_ -= blow.damage;
            if (hp_ <= 0) Die();
            return;
        }
    }

    // Death costs no level or experience: HP refills, the newcomer is away for walkBackMs_, and
    // every NPC drops them as a foe.
    void Die() {
        ++result.deaths;
        hp_ = Max().hp;
        awayUntilMs_ = now_ + walkBackMs_;
        resting_ = false;
        for (SimNpc& n : npcs_) n.foe = 0;
    }

    void Return() {
        // Where arrivals are not kept clear an NPC may stand there: come back a little later.
        for (const SimNpc& n : npcs_)
            if (n.alive && n.at == arrival_) {
                awayUntilMs_ = now_ + 1000;
                return;
            }
        awayUntilMs_ = -1;
        at_ = arrival_;
    }

    bool Engaged() const {
        return std::any_of(npcs_.begin(), npcs_.end(),
                           [](const SimNpc& n) { return n.alive && n.foe == kNewcomer; });
    }

    // The first step of a shortest walk to a cell for which `goal` holds; nullopt when none is reachable.
    template <typename Goal> std::optional<int> FirstStep(Goal goal) const {
        // Breadth-first search from the newcomer's cell: firstDir holds, per reached cell, the
        // direction of the first step on the path that reached it, -1 when unvisited and 4 at the
        // start. If neighbour B is reached by direction d, every cell reached through B inherits
        // d, and d is returned when a goal cell is dequeued. Each cell is queued at most once, so
        // MAP_TILE_COUNT slots suffice.
        std::array<int, MAP_TILE_COUNT> firstDir;
        firstDir.fill(-1);
        std::array<int, MAP_TILE_COUNT> queue{};
        int head = 0, tail = 0;
        const int startIndex = at_.x + at_.y * MAP_COLUMNS;
        firstDir[static_cast<std::size_t>(startIndex)] = 4;
        queue[static_cast<std::size_t>(tail++)] = startIndex;
        while (head < tail) {
            const int i = queue[static_cast<std::size_t>(head++)];
            const Cell c{i % MAP_COLUMNS, i / MAP_COLUMNS};
            if (i != startIndex && goal(c)) return firstDir[static_cast<std::size_t>(i)];
            for (int dir = 0; dir < 4; ++dir) {
                const auto next = StepTarget(c.x, c.y, dir);
                if (!next) continue;
                const auto ni = static_cast<std::size_t>(next->x + next->y * MAP_COLUMNS);
                // Warps and occupied cells are never entered, so a walk neither leaves the map nor
                // passes through anyone, and the goal itself must be a free cell.
                if (firstDir[ni] != -1 || !TileEnterable(map_, next->x, next->y, false) ||
                    IsWarp(map_.Tile.at(next->x, next->y)) || Occupied(*next))
                    continue;
                firstDir[ni] = i == startIndex ? dir : firstDir[static_cast<std::size_t>(i)];
                queue[static_cast<std::size_t>(tail++)] = static_cast<int>(ni);
            }
        }
        return std::nullopt;
    }

    void StepTowards(std::optional<int> dir) {
        // A step blocked at the map edge still uses up the WALK_MS pace.
        if (!dir || now_ < nextStepMs_) return;
        if (const auto next = StepTarget(at_.x, at_.y, *dir)) at_ = *next;
        nextStepMs_ = now_ + StepPacer::WALK_MS;
    }

    void StrikeAt(SimNpc& npc) {
        if (!AttackReady(lastAttackMs_, now_)) return;
        lastAttackMs_ = now_;
        const Blow blow = server::Strike(Newcomer(), NpcFighter(*npc.def), random_);
        if (FightsBack(npc.def->Behavior)) npc.foe = kNewcomer;
        npc.hp -= blow.damage;
        if (npc.hp > 0) return;
        npc.alive = false;
        npc.foe = 0;
        // At least one second: the Rat's SpawnSecs of 10 gives now + 10000 ms, while 0 would give
        // now + 1000.
        npc.respawnMs = now_ + std::max<std::int64_t>(1, npc.def->SpawnSecs) * 1000;
        ++result.fightsWon;
        // The level never drops; a level-up refills HP to the new maximum.
        const int level = std::max(result.level, LevelForExperience(exp_ += NpcExperience(*npc.def)));
        if (level > result.level) {
            result.level = level;
            hp_ = Max().hp;
        }
    }

    // The first NPC in slot order that can be hurt and for which DirectionTo finds a direction
    // from the newcomer; foesOnly keeps to those targeting the newcomer.
    SimNpc* NextTo(bool foesOnly) {
        for (SimNpc& n : npcs_)
            if (n.alive && CanBeHurt(n.def->Behavior) && (!foesOnly || n.foe == kNewcomer) &&
                DirectionTo(at_, n.at))
                return &n;
        return nullptr;
    }

    void NewcomerTurn(const FirstHourPlan& plan) {
        const int max = Max().hp;
        const bool engaged = Engaged();
        // Compared without division: with 30 max HP and restBelowPercent 50, resting starts when
        // hp_*100 < 1500, at 14 HP or less, and lasts until HP is full.
        if (hp_ * 100 < plan.restBelowPercent * max) resting_ = true;
        if (hp_ >= max) resting_ = false;
        // Priority: flee to the arrival cell when engaged and low, hit an adjacent foe, rest out
        // of combat, hit any adjacent target, else walk towards the nearest one.
        if (engaged && hp_ * 100 < plan.fleeBelowPercent * max) {
            StepTowards(FirstStep([this](Cell c) { return c == arrival_; }));
            return;
        }
        if (SimNpc* foe = NextTo(true)) return StrikeAt(*foe);
        if (resting_ && !engaged) {
            if (!(at_ == arrival_)) StepTowards(FirstStep([this](Cell c) { return c == arrival_; }));
            return;
        }
        if (SimNpc* near = NextTo(false)) return StrikeAt(*near);
        // The nearest enemy that can be hurt: walk up to it.
        StepTowards(FirstStep([this](Cell c) {
            for (const SimNpc& n : npcs_)
                if (n.alive && CanBeHurt(n.def->Behavior) && DirectionTo(c, n.at)) return true;
            return false;
        }));
    }

    const MapRecord& map_;
    Random random_;
    Cell arrival_;
    std::int64_t walkBackMs_;
    const ClassRecord* cls_ = nullptr;
    std::array<SimNpc, LIMIT_MAP_NPCS> npcs_{};
    std::int64_t now_ = 0;
    Cell at_;
    int hp_ = 0;
    std::int64_t exp_ = 0;
    bool resting_ = false;
    // awayUntilMs_ of -1 means present; lastAttackMs_ of -1 means no blow struck yet.
    std::int64_t nextStepMs_ = 0, lastAttackMs_ = -1, awayUntilMs_ = -1;
};

} // namespace

// For each map whose neighbour in some direction is map, each enterable tile on that edge yields
// its ArrivalCell; each warp into map yields its destination. A cell is kept once, and only inside
// the grid and enterable on map; the result is empty when map does not exist.
std::vector<Cell> ArrivalCells(const World& world, int map) {
    std::vector<Cell> cells;
    const MapRecord* here = world.map(map);
    if (!here) return cells;
    const auto add = [&](Cell c) {
        if (TileGrid::contains(c.x, c.y) && TileEnterable(*here, c.x, c.y, false) &&
            std::find(cells.begin(), cells.end(), c) == cells.end())
            cells.push_back(c);
    };
    for (const auto& [num, m] : world.maps) {
        for (int dir = 0; dir < 4; ++dir) {
            if (NeighbourMap(m, dir) != map) continue;
            for (int y = 0; y < MAP_ROWS; ++y)
                for (int x = 0; x < MAP_COLUMNS; ++x)
                    if (AtEdge(x, y, dir) && TileEnterable(m, x, y, false)) add(ArrivalCell(x, y, dir));
        }
        for (int i = 0; i < MAP_TILE_COUNT; ++i) {
            const TileRecord& t = m.Tile.byIndex(i);
            if (IsWarp(t) && t.Data1 == map) add({t.Data2, t.Data3});
        }
    }
    return cells;
}

std::vector<EnemyMap> EnemyMaps(const World& world) {
    // Hostile: the map exists, has moral None, and holds an NPC that attacks on sight.
    const auto hostile = [&world](int num) {
        const MapRecord* m = world.map(num);
        if (!m || m->Moral != static_cast<std::uint8_t>(MapMoral::None)) return false;
        for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) {
            const NpcRecord* npc = world.npcs.find(m->Npc[n]);
            if (m->Npc[n] != 0 && npc && AttacksOnSight(npc->Behavior, false)) return true;
        }
        return false;
    };
    std::vector<EnemyMap> found;
    // Breadth-first over edges and warps from the start map; from[i] is the map from which
    // order[i] was first reached, 0 for the start.
    std::vector<int> order{world.start.map}, from{0};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int num = order[i];
        if (hostile(num)) {
            // The way in: the arrival cells from the map before it alone, the middle one.
            World pair;
            for (int n : {from[i], num})
                if (const MapRecord* m = world.map(n)) pair.maps[n] = *m;
            // A World of just that pair limits ArrivalCells to entries from the map before; where
            // there are none all entries count. Of five cells, index 2 is taken.
            std::vector<Cell> cells = ArrivalCells(pair, num);
            if (cells.empty()) cells = ArrivalCells(world, num);
            if (!cells.empty()) found.push_back({num, cells[cells.size() / 2]});
        }
        const MapRecord* m = world.map(num);
        if (!m) continue;
        std::vector<int> next;
        for (int dir = 0; dir < 4; ++dir) next.push_back(NeighbourMap(*m, dir));
        for (int t = 0; t < MAP_TILE_COUNT; ++t)
            if (IsWarp(m->Tile.byIndex(t))) next.push_back(m->Tile.byIndex(t).Data1);
        for (int n : next)
            if (world.map(n) && std::find(order.begin(), order.end(), n) == order.end()) {
                order.push_back(n);
                from.push_back(num);
            }
    }
    return found;
}

FirstHourResult PlayFirstHour(const World& world, const FirstHourPlan& plan, std::uint32_t seed) {
    if (!world.map(plan.map)) return {};
    Simulation sim(world, plan.map, plan.arrival, plan.classIndex, seed, plan.walkBackMs);
    while (sim.now() < plan.limitMs && sim.result.level < plan.targetLevel) sim.Tick(true, &plan);
    if (sim.result.level >= plan.targetLevel) sim.result.msToTarget = sim.now();
    return sim.result;
}

int BlowsAtIdleNewcomer(const World& world, int map, Cell arrival, std::int64_t ms, std::uint32_t seed) {
    if (!world.map(map)) return 0;
    // Class index 0 and no walk back; with newcomerFights false the plan is never read, so nullptr
    // is passed.
    Simulation sim(world, map, arrival, 0, seed, 0);
    while (sim.now() < ms) sim.Tick(false, nullptr);
    return sim.blowsAimed;
}

} // namespace corvel::server
