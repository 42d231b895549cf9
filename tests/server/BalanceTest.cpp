#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>

#include "model/Codes.h"
#include "server/balance/FirstHour.h"
#include "tests/support/Play.h"

// The sample world as a newcomer meets it, played out over the server's own
// rules with fixed dice: the first map with enemies can be learnt on, and a
// player who has just arrived anywhere is left alone.
namespace corvel::test {
namespace {

using namespace corvel::server;

class Balance : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SampleWorldBuilt()) GTEST_SKIP() << "no sample world beside the programs";
        QString error;
        auto read = WorldFromFolder(QDir(BinDir()).filePath(QStringLiteral("world")), error);
        ASSERT_TRUE(read) << error.toStdString();
        world = std::move(*read);
    }
    World world;
};

TEST_F(Balance, ALevelOneWarriorReachesLevelThreeOnTheFirstEnemyMapWithoutDyingInMostRuns) {
    EnemyMap first;
    for (const EnemyMap& m : EnemyMaps(world))
        if (world.map(m.map)->Name.trimmed() == "East Fields") first = m;
    ASSERT_NE(first.map, 0) << "East Fields, where the road from the village leads";
    FirstHourPlan plan;
    plan.map = first.map;
    plan.arrival = first.arrival;
    plan.classIndex = 0; // the warrior
    constexpr int kRuns = 200;
    int clean = 0, reached = 0;
    for (std::uint32_t seed = 1; seed <= kRuns; ++seed) {
        const FirstHourResult r = PlayFirstHour(world, plan, seed);
        reached += r.msToTarget >= 0;
        clean += r.msToTarget >= 0 && r.deaths == 0;
    }
    EXPECT_EQ(reached, kRuns) << "every run reaches level 3 within the hour";
    EXPECT_GE(clean, kRuns * 9 / 10) << "and nine in ten without dying once";
}

TEST_F(Balance, NoEnemyEverStrikesANewcomerStandingOnAnArrivalCell) {
    int maps = 0;
    for (const auto& [num, map] : world.maps) {
        if (map.Moral != static_cast<std::uint8_t>(MapMoral::None)) continue;
        ++maps;
        for (const Cell& c : ArrivalCells(world, num))
            EXPECT_EQ(BlowsAtIdleNewcomer(world, num, c, 10 * 60 * 1000, 11), 0)
                << map.Name.trimmed() << " (" << c.x << "," << c.y << ")";
    }
    EXPECT_GE(maps, 4);
}

TEST(FirstHour, ArrivalCellsComeFromEdgesAndWarps) {
    World w;
    MapRecord a, b;
    a.Right = 2;
    a.Tile.at(15, 3).Type = static_cast<std::uint8_t>(TileAttribute::Blocked);
    a.Tile.at(4, 4).Type = static_cast<std::uint8_t>(TileAttribute::Warp);
    a.Tile.at(4, 4).Data1 = 2;
    a.Tile.at(4, 4).Data2 = 9;
    a.Tile.at(4, 4).Data3 = 9;
    b.Tile.at(0, 7).Type = static_cast<std::uint8_t>(TileAttribute::Blocked);
    w.maps[1] = a;
    w.maps[2] = b;
    const std::vector<Cell> cells = ArrivalCells(w, 2);
    // Eleven open cells of the left edge (row 3 is blocked on the way out, row 7 on the way in), and the
    // warp's end.
    EXPECT_EQ(cells.size(), 11u);
    EXPECT_NE(std::find(cells.begin(), cells.end(), Cell{9, 9}), cells.end());
    EXPECT_EQ(std::find(cells.begin(), cells.end(), Cell{0, 3}), cells.end());
    EXPECT_EQ(std::find(cells.begin(), cells.end(), Cell{0, 7}), cells.end());
    EXPECT_TRUE(ArrivalCells(w, 1).empty());
}

} // namespace
} // namespace corvel::test
