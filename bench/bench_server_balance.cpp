// The sample world's first hour for a newcomer, over the server's own rules:
// a level-1 character of each class fights the first map's enemies one at a
// time, resting on its arrival cell when low, until level 3 or an hour has
// passed; then a newcomer stands still on every arrival cell of every map with
// enemies for ten minutes. Prints fights won, deaths and minutes to level 3
// (goal: level 3 without dying in most runs, and no blow at a newcomer who
// stands still). Usage: bench_server_balance [WORLD_DIR] [RUNS]
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/Codes.h"
#include "server/balance/FirstHour.h"

namespace {

using namespace corvel;
using namespace corvel::server;

QString DefaultWorld(const char* argv0) {
    const QByteArray bin = qgetenv("CORVEL_BIN_DIR");
    if (!bin.isEmpty()) return QDir(QString::fromLocal8Bit(bin)).filePath(QStringLiteral("world"));
    // The sample world is built beside the programs.
    return QDir(QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath()).filePath(QStringLiteral("world"));
}

} // namespace

int main(int argc, char** argv) {
    // Options meant for the timed benchmarks (the test suite's smoke run passes one) are not ours.
    std::vector<const char*> args;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--", 2) != 0) args.push_back(argv[i]);
    const QString folder = !args.empty() ? QString::fromLocal8Bit(args[0]) : DefaultWorld(argv[0]);
    const int quickRuns = qEnvironmentVariableIsSet("CORVEL_BENCH_QUICK") ? 3 : 300;
    const int runs = args.size() > 1 ? std::max(1, std::atoi(args[1])) : quickRuns;
    QString error;
    const auto world = WorldFromFolder(folder, error);
    if (!world) {
        std::fprintf(stderr, "bench_server_balance: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    const std::vector<EnemyMap> maps = EnemyMaps(*world);
    if (maps.empty()) {
        std::fprintf(stderr, "bench_server_balance: no map with enemies is reached from the start\n");
        return 1;
    }
    std::printf("%d runs a class and map; a run ends at level 3 or after an hour\n", runs);
    std::printf("%-14s %-8s %11s %8s %14s %16s %14s\n", "map", "class", "fights won", "deaths",
                "runs no death", "reached level 3", "minutes to L3");
    for (const EnemyMap& first : maps) {
        for (std::size_t c = 0; c < world->classes.size(); ++c) {
            FirstHourPlan plan;
            plan.map = first.map;
            plan.arrival = first.arrival;
            plan.classIndex = static_cast<int>(c);
            long fights = 0, deaths = 0, clean = 0, reached = 0;
            std::vector<double> minutes;
            for (int run = 0; run < runs; ++run) {
                const FirstHourResult r = PlayFirstHour(*world, plan, static_cast<std::uint32_t>(run + 1));
                fights += r.fightsWon;
                deaths += r.deaths;
                clean += r.deaths == 0 && r.msToTarget >= 0;
                if (r.msToTarget >= 0) {
                    ++reached;
                    minutes.push_back(static_cast<double>(r.msToTarget) / 60000.0);
                }
            }
            std::sort(minutes.begin(), minutes.end());
            const double median = minutes.empty() ? 0.0 : minutes[minutes.size() / 2];
            std::printf("%-14s %-8s %11.1f %8.2f %13.0f%% %15.0f%% %14.1f\n",
                        world->map(first.map)->Name.trimmed().c_str(),
                        world->classes[c].record.Name.trimmed().c_str(), static_cast<double>(fights) / runs,
                        static_cast<double>(deaths) / runs, 100.0 * clean / runs, 100.0 * reached / runs,
                        median);
        }
    }
    std::printf("Blows at a newcomer standing still on an arrival cell for 10 minutes:\n");
    for (const auto& [num, map] : world->maps) {
        if (map.Moral != static_cast<std::uint8_t>(MapMoral::None)) continue;
        int blows = 0;
        const std::vector<Cell> cells = ArrivalCells(*world, num);
        for (const Cell& c : cells) blows += BlowsAtIdleNewcomer(*world, num, c, 10 * 60 * 1000, 7);
        std::printf("  %-14s %2zu arrival cells, %d blows\n", map.Name.trimmed().c_str(), cells.size(),
                    blows);
    }
    return 0;
}
