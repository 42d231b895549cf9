/*
 * Unit tests of the server's standalone rules: name checks, map steps and edges, the nearest open
 * cell, step pacing, keyed backoff, rate limiting, combat, NPC toughness and experience, levels,
 * regeneration, drops, the day clock and weather, and NPC choices and movement. Each rule function
 * takes plain numbers or small structs, with times as millisecond integers passed in, so every
 * test fixes its inputs and checks exact results. Tests that draw from a Random seed it, so they
 * repeat, and they check counts against a tolerance. Cells builds a FreeCells grid from text rows
 * for the NPC movement tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "server/rules/Backoff.h"
#include "server/rules/Combat.h"
#include "server/rules/Drops.h"
#include "server/rules/Experience.h"
#include "server/rules/Names.h"
#include "server/rules/NpcMind.h"
#include "server/rules/RateLimiter.h"
#include "server/rules/Steps.h"
#include "server/rules/Vitals.h"
#include "server/rules/WorldClock.h"

namespace corvel::server {
namespace {

TEST(Rules, NamesFollowTheLengthAndCharacterRules) {
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {{"Bob", true},
                 {"Al", false},
                 {"abcdefghijklmnopqrst", true},
                 {"abcdefghijklmnopqrstu", false},
                 {"Mary Ann", true},
                 {" Bob", false},
                 {"Bob ", false},
                 {"B\x7F"
                  "ob",
                  false},
                 {"B\xE9"
                  "b",
                  false},
                 {"Bo\tb", false},
                 {"~!@#$", true}};
    // NameProblem gives nothing when the name is accepted.
    for (const Case& c : cases) EXPECT_EQ(!NameProblem(c.name, "account"), c.ok) << c.name;
}

TEST(Rules, StepsAndEdges) {
    // Directions are 0 up, 1 down, 2 left, 3 right; the map runs from 0 to 15 across and 0 to 11
    // down. A step off the map gives nothing, and so does direction 4.
    EXPECT_EQ(StepTarget(0, 0, 0), std::nullopt);
    EXPECT_EQ(StepTarget(15, 11, 3), std::nullopt);
    EXPECT_EQ(StepTarget(15, 11, 1), std::nullopt);
    EXPECT_EQ(StepTarget(3, 4, 2), (Cell{2, 4}));
    EXPECT_EQ(StepTarget(3, 4, 4), std::nullopt);
    // Leaving up from the top row arrives on the bottom row of the next map; leaving right from
    // column 15 arrives at column 0.
    EXPECT_EQ(ArrivalCell(4, 0, 0), (Cell{4, 11}));
    EXPECT_EQ(ArrivalCell(15, 6, 3), (Cell{0, 6}));
    // AtEdge holds only when the cell lies on the edge being faced.
    EXPECT_TRUE(AtEdge(15, 6, 3));
    EXPECT_FALSE(AtEdge(14, 6, 3));
    EXPECT_FALSE(AtEdge(0, 6, 9));
}

TEST(Rules, TheNearestOpenCellIsFoundByStepsThenRowThenColumn) {
    const auto openExcept = [](std::vector<Cell> closed) {
        return [closed](int x, int y) {
            return std::find(closed.begin(), closed.end(), Cell{x, y}) == closed.end();
        };
    };
    struct Case {
        Cell wanted;
        std::vector<Cell> closed;
        std::optional<Cell> expected;
    } cases[] = {
        {{0, 6}, {}, Cell{0, 6}},
        {{0, 6}, {{0, 6}}, Cell{0, 5}},
        {{0, 6}, {{0, 6}, {0, 5}}, Cell{1, 6}},
        {{0, 0}, {{0, 0}, {1, 0}, {0, 1}}, Cell{2, 0}},
        {{15, 11}, {{15, 11}}, Cell{15, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestOpenCell(c.wanted, openExcept(c.closed)), c.expected)
            << c.wanted.x << "," << c.wanted.y;
    // With no open cell anywhere the search gives nothing.
    EXPECT_EQ(NearestOpenCell({3, 3}, [](int, int) { return false; }), std::nullopt);
}

TEST(Rules, PacerAllowsRunningSpeedButNotFaster) {
    StepPacer p;
    std::int64_t t = 1000;
    p.reset(t);
    // Sustained running at 200 ms a step, with network jitter of +-50 ms, always passes.
    for (int i = 0; i < 50; ++i) {
        // Alternating 150 and 250 ms averages 200 ms a step, the running pace tested here.
        t += (i % 2) ? 150 : 250;
        EXPECT_TRUE(p.allow(t, 2)) << i;
    }
    // Walking claimed but stepped at running pace is caught once the reserve is spent.
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        t += 200;
        // Walking speed claimed at 200 ms a step: at least 8 of 20 steps are refused.
        if (!p.allow(t, 1)) ++refused;
    }
    EXPECT_GE(refused, 8);
    // A burst of steps at once: the reserve covers a few, then it stops.
    p.reset(t);
    int allowed = 0;
    // All ten steps at the same instant: the reserve lets exactly 3 through.
    for (int i = 0; i < 10; ++i)
        if (p.allow(t, 2)) ++allowed;
    EXPECT_EQ(allowed, 3);
}

TEST(Rules, BackoffWaitsDoubleAfterTheFreeFailuresAndAreForgotten) {
    // The first wait comes with the third failure and lasts 1000 ms, then doubles up to the 8000
    // ms cap, and an entry is forgotten after 60000 ms.
    Backoff b({3, 8000, 60'000});
    const std::int64_t t = 1000;
    for (int i = 0; i < 2; ++i) b.failed("k", t);
    EXPECT_EQ(b.waitMs("k", t), 0);
    b.failed("k", t);
    EXPECT_EQ(b.waitMs("k", t), 1000);
    // The wait counts down from the last failure: 1000 - 400 = 600.
    EXPECT_EQ(b.waitMs("k", t + 400), 600);
    // Each key has its own count.
    EXPECT_EQ(b.waitMs("other", t), 0);
    const std::int64_t waits[] = {2000, 4000, 8000, 8000};
    for (std::int64_t expected : waits) {
        b.failed("k", t);
        EXPECT_EQ(b.waitMs("k", t), expected);
    }
    b.succeeded("k");
    EXPECT_EQ(b.waitMs("k", t), 0);
    for (int i = 0; i < 5; ++i) b.failed("k", t);
    // Five failures are ignored once 60000 ms have passed, and forgetOld then removes the entry.
    EXPECT_EQ(b.waitMs("k", t + 60'000), 0); // forgotten
    b.forgetOld(t + 60'000);
    EXPECT_EQ(b.size(), 0u);
}

TEST(Rules, RateLimiterRefillsOverTime) {
    // Five takes pass at once; at 50 ms none has come back, and at 100 ms exactly one has.
    RateLimiter r(5, 10);
    int ok = 0;
    for (int i = 0; i < 10; ++i) ok += r.take(0) ? 1 : 0;
    EXPECT_EQ(ok, 5);
    EXPECT_FALSE(r.take(50));
    EXPECT_TRUE(r.take(100));
    EXPECT_FALSE(r.take(100));
}

TEST(Rules, BlowsFollowPowerGuardAndSpeed) {
    struct Case {
        Fighter attacker, target;
        DamageRange damage;
        int hitChance;
    } cases[] = {
        // strength 8 against defense 6: 8 - 3 = 5 at most, 2 at least
        {{8, 6, 4, 0, 0}, {8, 6, 4, 0, 0}, {2, 5}, 80},
        // a weapon adds to the power, armour to the guard
        {{8, 6, 4, 3, 0}, {2, 1, 2, 0, 4}, {4, 9}, 86},
        // a target far too tough still takes 1
        {{1, 0, 0, 0, 0}, {50, 50, 30, 0, 20}, {1, 1}, 50},
        // far faster: the chance stops at 95
        {{10, 0, 40, 0, 0}, {1, 0, 0, 0, 0}, {5, 10}, 95},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Damage(c.attacker, c.target), c.damage) << c.damage.max;
        EXPECT_EQ(HitChance(c.attacker, c.target), c.hitChance);
    }
    // Over many blows: misses happen about as often as the chance says, and damage stays in range.
    Random random(11);
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const Blow b = Strike(cases[0].attacker, cases[0].target, random);
        if (b.hit) {
            ++hits;
            EXPECT_GE(b.damage, 2);
            EXPECT_LE(b.damage, 5);
        } else {
            EXPECT_EQ(b.damage, 0);
        }
    }
    EXPECT_NEAR(hits, 1600, 80);
}

TEST(Rules, AttackPaceAllowsJitterButNotTwoAtOnce) {
    // -1 means no earlier attack. From 1000, 850 ms later is allowed and 849 ms is not.
    EXPECT_TRUE(AttackReady(-1, 0));
    EXPECT_TRUE(AttackReady(1000, 2000));
    EXPECT_TRUE(AttackReady(1000, 1850));
    EXPECT_FALSE(AttackReady(1000, 1849));
    EXPECT_FALSE(AttackReady(1000, 1000));
}

TEST(Rules, NpcToughnessExperienceAndLevels) {
    // What the NPC editor shows as "Start HP" and "Exp Given".
    const struct {
        int str, def;
        std::int32_t hp;
        std::int64_t exp;
    } npcs[] = {{4, 0, 1, 2}, {0, 0, 1, 2}, {2, 6, 12, 24}, {7, 5, 35, 70}, {255, 255, 65025, 130050}};
    for (const auto& n : npcs) {
        NpcRecord npc;
        npc.STR = static_cast<std::uint8_t>(n.str);
        npc.DEF = static_cast<std::uint8_t>(n.def);
        EXPECT_EQ(NpcMaxHp(npc), n.hp) << n.str << " x " << n.def;
        EXPECT_EQ(NpcExperience(npc), n.exp) << n.str << " x " << n.def;
    }
    // Level 2 starts at 40 experience, level 3 at 120 and level 10 at 1800; negative experience
    // stays at level 1, and huge values stop at MAX_LEVEL.
    const std::pair<std::int64_t, int> levels[] = {{0, 1},   {39, 1},    {40, 2}, {119, 2},
                                                   {120, 3}, {1800, 10}, {-5, 1}, {1'000'000'000, MAX_LEVEL}};
    for (const auto& [exp, level] : levels) EXPECT_EQ(LevelForExperience(exp), level) << exp;
    // Each level's threshold maps back to that level.
    for (int level = 1; level <= MAX_LEVEL; ++level)
        EXPECT_EQ(LevelForExperience(ExperienceForLevel(level)), level);
}

TEST(Rules, VitalsRegenerateAndDropsFollowTheirChance) {
    // The amounts regained are 1, 1 and 2 from 30, 5 and 20, and 10, 5 and 5 from 200, 100 and 50;
    // zero maxima give zero.
    EXPECT_EQ(Regained({30, 5, 20}), (Vitals{1, 1, 2}));
    EXPECT_EQ(Regained({200, 100, 50}), (Vitals{10, 5, 5}));
    EXPECT_EQ(Regained({0, 0, 0}), (Vitals{0, 0, 0}));
    // With no class record, level 3 gives maxima of 30, 20 and 20.
    EXPECT_EQ(MaxVitals(nullptr, 3), (Vitals{30, 20, 20}));

    // Half the currency is lost, rounded down, and never a negative amount.
    EXPECT_EQ(CurrencyLostOnDeath(40), 20);
    EXPECT_EQ(CurrencyLostOnDeath(1), 0);
    EXPECT_EQ(CurrencyLostOnDeath(-3), 0);
    Random random(3);
    int drops = 0;
    for (int i = 0; i < 1000; ++i) {
        // Chance 0 never drops, 1 always does, and 4 drops about one time in four, about 250 of
        // 1000.
        EXPECT_FALSE(NpcDrops(0, random));
        EXPECT_TRUE(NpcDrops(1, random));
        drops += NpcDrops(4, random) ? 1 : 0;
    }
    EXPECT_NEAR(drops, 250, 50);
}

TEST(Rules, WorldClockTurnsDayIntoNightAndDrawsTheWeather) {
    EXPECT_EQ(TimeOfDayAt(0), TimeOfDay::Day);
    // Day runs up to NIGHT_STARTS_MS, night from there until DAY_LENGTH_MS wraps to day; -1 wraps
    // back into night.
    EXPECT_EQ(TimeOfDayAt(NIGHT_STARTS_MS - 1), TimeOfDay::Day);
    EXPECT_EQ(TimeOfDayAt(NIGHT_STARTS_MS), TimeOfDay::Night);
    EXPECT_EQ(TimeOfDayAt(DAY_LENGTH_MS), TimeOfDay::Day);
    EXPECT_EQ(TimeOfDayAt(-1), TimeOfDay::Night);
    // Rolls 1 to 60 are clear, 61 starts rain, 90 is snow and 100 is thunder.
    EXPECT_EQ(WeatherForRoll(1), Weather::Clear);
    EXPECT_EQ(WeatherForRoll(60), Weather::Clear);
    EXPECT_EQ(WeatherForRoll(61), Weather::Rain);
    EXPECT_EQ(WeatherForRoll(90), Weather::Snow);
    EXPECT_EQ(WeatherForRoll(100), Weather::Thunder);
}

// A map of free cells from rows of text: '.' free, '#' taken.
FreeCells Cells(const std::vector<std::string>& rows) {
    // Rows or columns that the text does not reach count as free, so Cells({}) gives an open map.
    FreeCells free;
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x)
            free.set(x, y,
                     y >= static_cast<int>(rows.size()) || x >= static_cast<int>(rows[y].size()) ||
                         rows[y][static_cast<std::size_t>(x)] == '.');
    return free;
}

TEST(Rules, NpcsChooseTheirFoeByBehaviourAndSight) {
    const int onSight = static_cast<int>(NpcBehavior::AttackOnSight);
    const int whenAttacked = static_cast<int>(NpcBehavior::AttackWhenAttacked);
    const int guard = static_cast<int>(NpcBehavior::Guard);
    const int friendly = static_cast<int>(NpcBehavior::Friendly);
    // Seen from (5,5): near is 1 away, marked 3 and far 4. The list puts near last, so picking it
    // is not a matter of order.
    const Candidate near{1, {5, 6}, false}, far{2, {9, 5}, false}, marked{3, {5, 8}, true};
    const std::vector<Candidate> all = {far, marked, near};
    struct Case {
        int behavior, range;
        std::uint64_t current, foe;
    } cases[] = {
        {onSight, 5, 0, 1},                        // the nearest of those in sight
        {onSight, 1, 0, 1},                        // (5,6) is next to (5,5)
        {onSight, 0, 0, 1},                        // range 0 still sees the next cell
        {onSight, 5, 2, 2},                        // keeps its foe while in sight
        {onSight, 3, 2, 1},                        // a foe out of sight is forgotten
        {whenAttacked, 5, 0, 0},                   // only fights who hits it
        {whenAttacked, 5, 3, 3}, {guard, 5, 0, 3}, // only the marked
        {friendly, 5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFoe(c.behavior, c.range, {5, 5}, c.current, all), c.foe)
            << c.behavior << " range " << c.range;
    EXPECT_FALSE(CanBeHurt(friendly));
    EXPECT_FALSE(CanBeHurt(static_cast<int>(NpcBehavior::ShopKeeper)));
    EXPECT_FALSE(Wanders(static_cast<int>(NpcBehavior::ShopKeeper)));
    EXPECT_TRUE(CanBeHurt(guard));
}

TEST(Rules, NpcsStrikeNextToTheirFoeAndOtherwiseStepAroundWhatIsInTheWay) {
    using Kind = NpcDecision::Kind;
    Random random(5);
    const FreeCells open = Cells({});
    const FreeCells walled = Cells({"................", //
                                    "................", //
                                    "....#...........", //
                                    "...#............"});
    const int up = 0, down = 1, left = 2, right = 3;
    struct Case {
        Cell at, foe;
        bool stepReady, attackReady;
        const FreeCells* free;
        NpcDecision decision;
    } cases[] = {
        {{5, 5}, {5, 6}, true, true, &open, {Kind::Attack, down}},
        {{5, 5}, {4, 5}, true, true, &open, {Kind::Attack, left}},
        {{5, 5}, {4, 5}, true, false, &open, {}},                // next to it, but not ready to strike
        {{5, 5}, {4, 4}, true, true, &open, {Kind::Step, left}}, // diagonal is not next to it
        {{5, 5}, {5, 1}, true, true, &open, {Kind::Step, up}},   // the longer distance first
        {{5, 5}, {9, 4}, true, true, &open, {Kind::Step, right}},
        {{5, 5}, {9, 4}, false, true, &open, {}},                   // a step is not due yet
        {{4, 3}, {4, 0}, true, true, &walled, {}},                  // wall above, no sideways distance
        {{4, 3}, {6, 0}, true, true, &walled, {Kind::Step, right}}, // wall above: the other way
        {{4, 3}, {2, 0}, true, true, &walled, {}},                  // walls above and to the left
    };
    for (const Case& c : cases) {
        const NpcDecision d = DecideNpc({c.at, 0, c.foe, c.stepReady, c.attackReady}, *c.free, random);
        EXPECT_EQ(d, c.decision) << c.at.x << "," << c.at.y << " to " << c.foe.x << "," << c.foe.y;
    }
    // Without a foe an NPC wanders now and then, onto free cells only; a shop keeper never.
    const FreeCells boxed = Cells({"###", "#.#", "###"});
    int steps = 0;
    for (int i = 0; i < 400; ++i) {
        // Behaviour 2 with no foe steps about one time in four, about 100 of 400.
        const NpcDecision d = DecideNpc({{7, 7}, 2, std::nullopt, true, true}, open, random);
        steps += d.kind == Kind::Step ? 1 : 0;
        // The box has no free neighbour, so even a wandering NPC waits.
        EXPECT_EQ(DecideNpc({{1, 1}, 2, std::nullopt, true, true}, boxed, random).kind, Kind::Wait);
        EXPECT_EQ(DecideNpc({{7, 7}, 3, std::nullopt, true, true}, open, random).kind, Kind::Wait);
    }
    EXPECT_NEAR(steps, 100, 40);
}

TEST(Rules, NpcsKeepOffWallsClosedDoorsAvoidedTilesAndWarps) {
    struct Case {
        TileAttribute type;
        bool doorOpen, enters;
    } cases[] = {{TileAttribute::None, false, true},      {TileAttribute::Blocked, false, false},
                 {TileAttribute::Warp, false, false},     {TileAttribute::Item, false, true},
                 {TileAttribute::NpcAvoid, false, false}, {TileAttribute::Key, false, false},
                 {TileAttribute::Key, true, true},        {TileAttribute::KeyOpen, false, true}};
    for (const Case& c : cases) {
        TileRecord t;
        t.Type = static_cast<std::uint8_t>(c.type);
        // A Key tile is entered only when its door is open; KeyOpen and Item tiles are always
        // entered.
        EXPECT_EQ(NpcMayEnter(t, c.doorOpen), c.enters) << static_cast<int>(c.type);
    }
}

} // namespace
} // namespace corvel::server
