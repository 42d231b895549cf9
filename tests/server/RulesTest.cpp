#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "server/rules/Backoff.h"
#include "server/rules/Names.h"
#include "server/rules/RateLimiter.h"
#include "server/rules/Steps.h"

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
    for (const Case& c : cases) EXPECT_EQ(!NameProblem(c.name, "account"), c.ok) << c.name;
}

TEST(Rules, StepsAndEdges) {
    EXPECT_EQ(StepTarget(0, 0, 0), std::nullopt);
    EXPECT_EQ(StepTarget(15, 11, 3), std::nullopt);
    EXPECT_EQ(StepTarget(15, 11, 1), std::nullopt);
    EXPECT_EQ(StepTarget(3, 4, 2), (Cell{2, 4}));
    EXPECT_EQ(StepTarget(3, 4, 4), std::nullopt);
    EXPECT_EQ(ArrivalCell(4, 0, 0), (Cell{4, 11}));
    EXPECT_EQ(ArrivalCell(15, 6, 3), (Cell{0, 6}));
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
    EXPECT_EQ(NearestOpenCell({3, 3}, [](int, int) { return false; }), std::nullopt);
}

TEST(Rules, PacerAllowsRunningSpeedButNotFaster) {
    StepPacer p;
    std::int64_t t = 1000;
    p.reset(t);
    // Sustained running at 200 ms a step, with network jitter of +-50 ms, always passes.
    for (int i = 0; i < 50; ++i) {
        t += (i % 2) ? 150 : 250;
        EXPECT_TRUE(p.allow(t, 2)) << i;
    }
    // Walking claimed but stepped at running pace is caught once the reserve is spent.
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        t += 200;
        if (!p.allow(t, 1)) ++refused;
    }
    EXPECT_GE(refused, 8);
    // A burst of steps at once: the reserve covers a few, then it stops.
    p.reset(t);
    int allowed = 0;
    for (int i = 0; i < 10; ++i)
        if (p.allow(t, 2)) ++allowed;
    EXPECT_EQ(allowed, 3);
}

TEST(Rules, BackoffWaitsDoubleAfterTheFreeFailuresAndAreForgotten) {
    Backoff b({3, 8000, 60'000});
    const std::int64_t t = 1000;
    for (int i = 0; i < 2; ++i) b.failed("k", t);
    EXPECT_EQ(b.waitMs("k", t), 0);
    b.failed("k", t);
    EXPECT_EQ(b.waitMs("k", t), 1000);
    EXPECT_EQ(b.waitMs("k", t + 400), 600);
    EXPECT_EQ(b.waitMs("other", t), 0);
    const std::int64_t waits[] = {2000, 4000, 8000, 8000};
    for (std::int64_t expected : waits) {
        b.failed("k", t);
        EXPECT_EQ(b.waitMs("k", t), expected);
    }
    b.succeeded("k");
    EXPECT_EQ(b.waitMs("k", t), 0);
    for (int i = 0; i < 5; ++i) b.failed("k", t);
    EXPECT_EQ(b.waitMs("k", t + 60'000), 0); // forgotten
    b.forgetOld(t + 60'000);
    EXPECT_EQ(b.size(), 0u);
}

TEST(Rules, RateLimiterRefillsOverTime) {
    RateLimiter r(5, 10);
    int ok = 0;
    for (int i = 0; i < 10; ++i) ok += r.take(0) ? 1 : 0;
    EXPECT_EQ(ok, 5);
    EXPECT_FALSE(r.take(50));
    EXPECT_TRUE(r.take(100));
    EXPECT_FALSE(r.take(100));
}

} // namespace
} // namespace corvel::server
