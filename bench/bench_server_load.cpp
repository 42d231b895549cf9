// Load figures of the reference server, two scenarios in one run:
//  1. one map: 70 simulated players on one map, each running (one cell per
//     200 ms) back and forth between two cells;
//  2. several maps: 70 players on 7 maps, 10 a map, each map with 5 NPCs that
//     attack on sight; the players run back and forth and strike once a
//     second, the NPCs walk, fight, die and come back.
// The server runs on its own thread in this process; the bots share the main
// thread; one player a map observes. For each scenario: the server thread's
// CPU seconds per wall second, and the median and 99th-percentile delay from a
// step being sent to its relay arriving at the map's observer, over loopback.
// The machine's load average is printed too: the delays suffer when other work
// runs.
//
// --scrape N also serves the status page and metrics on the server's thread and
// fetches /metrics N times a second from a thread of its own while the bots play,
// as a Prometheus server would (far more often): compare the delays of runs with
// and without it.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

#include "bench/QuickRun.h"
#include "model/MapFile.h"
#include "net/wire/MessageBuilder.h"
#include "net/wire/MessageFields.h"
#include "net/wire/ReceiveBuffer.h"
#include "server/net/GameServer.h"
#include "server/status/StatusServer.h"
#include "server/storage/Database.h"

namespace {

using namespace corvel;
using namespace corvel::server;
using Clock = std::chrono::steady_clock;

// Sets both the number of bots and the range of player slots. Totals::sentAtUs is sized and
// bounds-checked against the same limit, so the two stay in step.
constexpr int kPlayers = LIMIT_PLAYERS;
// Each bot's step period. The pacer keeps this cadence per bot and, when it falls behind, waits a
// full period again rather than catching up.
constexpr int kStepMs = 200; // running pace
constexpr int kAttackMs = 1000;
constexpr int kWarmupMs = 2000;
// Only this window counts toward the figures; the warm-up before it lets every bot settle into its
// pace first. QuickRun() shortens the two to 200 ms and 1000 ms.
constexpr int kMeasureMs = 10000;
// Shared by every bot account. It is hashed once with the minimal cost, and the server is given
// that same cost, so 70 simultaneous logins cost little.
constexpr const char* kPassword = "benchpass";

struct Scenario {
    const char* title;
    // Player count per map is the ceiling of kPlayers / maps. MapOf then numbers maps from 1,
    // matching the map files PrepareWorld writes.
    int maps;    // players are spread evenly over maps 1..maps
    bool fights; // NPCs on every map, players strike
};

// Uses the steady clock, so only differences between two readings mean anything; all delays and
// schedules are built from such differences.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Reads a per-thread CPU clock and turns seconds plus nanoseconds into one double. Run takes two
// readings and divides their difference by wall time.
double ThreadCpuSeconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Bot k of a map's players stands on column k % 16 of row 2 * (k / 16) and runs between that row and the
// next.
int PlayersPerMap(const Scenario& s) {
    // Ceiling division: 70 players on 1 map gives 70; on 7 maps it gives (70 + 6) / 7 = 10.
    return (kPlayers + s.maps - 1) / s.maps;
}
int MapOf(const Scenario& s, int k) {
    // k / perMap is below maps because k < kPlayers ≤ perMap * maps. For example, with perMap 10,
    // bot 25 lands on map 3.
    return 1 + k / PlayersPerMap(s);
}
int HomeX(const Scenario& s, int k) {
    // The index within the map, k % perMap, wraps at MAP_COLUMNS. Bots sharing a pair of rows
    // therefore each own a column and never step on each other.
    return (k % PlayersPerMap(s)) % MAP_COLUMNS;
}
int HomeY(const Scenario& s, int k) {
    // Home rows are even only, so the odd row each bot steps into is never another bot's home row.
    return 2 * ((k % PlayersPerMap(s)) / MAP_COLUMNS);
}

// Open maps and 70 characters placed apart, written before the server starts.
// Runners have stamina and hit points to spare: the bench measures, it does not play.
bool PrepareWorld(const Scenario& s, const QString& worldDir, const QString& dataDir) {
    QDir(worldDir).mkpath(QStringLiteral("maps"));
    QJsonArray maps;
    for (int n = 1; n <= s.maps; ++n) {
        MapRecord map;
        map.Name = "Arena";
        // Every tile of every map gets the same Ground value; no other tile field is set.
        for (int i = 0; i < MAP_TILE_COUNT; ++i) map.Tile.byIndex(i).Ground = 1;
        // In the fight scenario every NPC slot from 1 to LIMIT_MAP_NPCS holds NPC number 1, the
        // only NPC defined below.
        if (s.fights)
            for (long slot = 1; slot <= LIMIT_MAP_NPCS; ++slot) map.Npc[slot] = 1;
        // The map is encoded to its file format and written raw under the path that world.json
        // lists for it.
        const MapFileBytes bytes = EncodeMap(map);
        const QString file = QStringLiteral("maps/map%1.dat").arg(n);
        QFile mapFile(QDir(worldDir).filePath(file));
        if (!mapFile.open(QIODevice::WriteOnly)) return false;
        mapFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        maps.append(QJsonObject{{"num", n}, {"file", file}});
    }
    QJsonObject root;
    // The world's start point; each bot's own position comes from its character row instead.
    root[QStringLiteral("start")] = QJsonObject{{"map", 1}, {"x", 0}, {"y", 11}};
    // One class whose hit points and stamina match the 1000000 given to every character row below.
    root[QStringLiteral("classes")] = QJsonArray{QJsonObject{{"name", "Runner"},
                                                             {"hp", 1000000},
                                                             {"mp", 10},
                                                             {"sp", 1000000},
                                                             {"str", 6},
                                                             {"def", 4},
                                                             {"speed", 4}}};
    // Item 1 is the one referenced by the NPC's dropNum.
    root[QStringLiteral("items")] = QJsonArray{QJsonObject{{"num", 1}, {"name", "Gold"}, {"type", 12}}};
    // NPC number 1, as placed in the map slots. Its spawnSecs lets slain NPCs come back during the
    // run.
    root[QStringLiteral("npcs")] = QJsonArray{QJsonObject{{"num", 1},
                                                          {"name", "Sparring Slime"},
                                                          {"attackSay", "Blub!"},
                                                          {"sprite", 1},
                                                          {"spawnSecs", 3},
                                                          {"behavior", 0},
                                                          {"range", 4},
                                                          {"dropChance", 4},
                                                          {"dropNum", 1},
                                                          {"dropValue", 2},
                                                          {"str", 3},
                                                          {"def", 2},
                                                          {"speed", 2}}};
    root[QStringLiteral("maps")] = maps;
    QFile world(QDir(worldDir).filePath(QStringLiteral("world.json")));
    if (!world.open(QIODevice::WriteOnly)) return false;
    world.write(QJsonDocument(root).toJson());
    world.close();

    QString error;
    // Reads back the folder just written through the server's own reader, then seeds the database
    // from it. A world that does not parse fails here rather than in the server.
    auto source = ReadWorldFolder(worldDir, error);
    Database db;
    std::string dbError;
    // The database goes in dataDir as corvel.db, the folder later passed to the server in
    // options.dataDir.
    if (!source || !db.open(QDir(dataDir).filePath(QStringLiteral("corvel.db")).toStdString(), dbError) ||
        !db.seedWorld(*source))
        return false;
    // One hash serves all accounts, since they share kPassword.
    const std::string hash = HashPassword(kPassword, HashCost::Minimal());
    for (int k = 0; k < kPlayers; ++k) {
        const std::string name = "bot" + std::to_string(k);
        if (!db.createAccount(name, hash)) return false;
        CharacterRow row;
        // The account was just created, so findAccount is expected to find it.
        row.accountId = db.findAccount(name)->id;
        // Slot 1 is the character the bot picks with "usechar" 1 in OnMessage.
        row.slot = 1;
        row.name = name;
        row.map = MapOf(s, k);
        row.x = HomeX(s, k);
        row.y = HomeY(s, k);
        row.hp = row.sp = 1000000;
        row.mp = 10;
        row.str = 6;
        row.def = 4;
        row.speed = 4;
        // A return of 0 is treated as failure to create the character.
        if (db.createCharacter(row) == 0) return false;
    }
    return true;
}

// The GameServer is built inside run() so that it and its sockets belong to this thread. The main
// thread blocks on ready until port, statusPort and cpuClock are set; a port of 0 means the server
// did not start.
class ServerThread : public QThread {
public:
    ServerThread(ServerOptions options, bool statusPage)
        : options_(std::move(options)), statusPage_(statusPage) {}
    QSemaphore ready;
    std::atomic<quint16> port{0};
    std::atomic<quint16> statusPort{0};
    clockid_t cpuClock{};

protected:
    void run() override {
        // The thread's CPU clock is taken before ready is released, so Run reads a valid id after
        // acquire.
        pthread_getcpuclockid(pthread_self(), &cpuClock);
        GameServer server(options_);
        QString error;
        // Listening on port 0 lets the system pick a free loopback port; if start fails, port
        // stays 0.
        if (server.start(error)) port = server.listen(0, QHostAddress::LocalHost);
        if (port == 0)
            std::fprintf(stderr, "server: %s %s\n", qPrintable(error), qPrintable(server.errorString()));
        std::unique_ptr<StatusServer> status;
        if (port != 0 && statusPage_) {
            // The status server lives on the server's thread, so its work on /metrics shows in the
            // measured server CPU and can delay relays.
            status = std::make_unique<StatusServer>(server, QStringLiteral("Bench"));
            statusPort = status->listen(QHostAddress(QHostAddress::LocalHost), 0, error);
            if (statusPort == 0) std::fprintf(stderr, "status page: %s\n", qPrintable(error));
        }
        // Released on every path, failure included, so Run's acquire always returns.
        ready.release();
        // The event loop runs only while listening; otherwise run() returns and the thread ends.
        if (port != 0) exec();
    }

private:
    ServerOptions options_;
    bool statusPage_;
};

// Fetches /metrics at a steady pace from its own thread and event loop, so the bots'
// thread does the same work with and without it.
class ScrapeThread : public QThread {
public:
    ScrapeThread(quint16 port, int perSecond) : port_(port), perSecond_(perSecond) {}
    // Atomic because they are incremented on this thread and read from the main thread.
    std::atomic<std::int64_t> answered{0}, failed{0};

protected:
    void run() override {
        QNetworkAccessManager http;
        const QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/metrics").arg(port_)));
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        // Each timer tick fires one GET without waiting for earlier replies. The interval is 1000
        // / perSecond ms in integer division: 30 a second gives 33 ms ticks.
        QObject::connect(&pace, &QTimer::timeout, [&] {
            QNetworkReply* reply = http.get(request);
            QObject::connect(reply, &QNetworkReply::finished, [this, reply] {
                // A fetch counts as answered only with no network error and a non-empty body.
                const bool ok = reply->error() == QNetworkReply::NoError && !reply->readAll().isEmpty();
                ++(ok ? answered : failed);
                reply->deleteLater();
            });
        });
        pace.start(1000 / perSecond_);
        exec();
    }

private:
    quint16 port_;
    int perSecond_;
};

// Held through unique_ptr in Run so the raw pointer captured by its socket lambdas stays valid
// while the vector grows.
struct Bot {
    int index = 0;
    // The server's player slot, taken from "loginok"; it indexes Totals::sentAtUs.
    int slot = 0;
    int map = 0;
    QTcpSocket socket;
    ReceiveBuffer buffer;
    MessageFields fields;
    bool inGame = false;
    // Direction of the next step; flipped after each one, so the bot runs back and forth between
    // its two rows.
    bool down = true;
    std::int64_t nextStepUs = 0;
    std::int64_t nextAttackUs = 0;
};

struct Totals {
    // Indexed by slot 1 to LIMIT_PLAYERS, hence the extra entry. Zero means that slot has sent no
    // step yet.
    std::vector<std::int64_t> sentAtUs = std::vector<std::int64_t>(LIMIT_PLAYERS + 1, 0); // by player slot
    std::vector<double> delaysMs;
    std::int64_t stepsSent = 0, attacksSent = 0, relays = 0, refused = 0;
    std::int64_t npcSteps = 0, npcStrikes = 0, npcDeaths = 0, playerHits = 0;
    // All counting and delay recording happens only while this is set, during the measuring
    // window.
    bool measuring = false;
};

struct Figures {
    double wall = 0, cpu = 0, median = 0, p99 = 0;
    // Rates over the measuring window only, taken from the counter differences in Run.
    double scrapes = 0, scrapesFailed = 0; // per second, while measuring
    Totals totals;
};

void Send(Bot& bot, const MessageBuilder& m) {
    const std::string bytes = m.build();
    bot.socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Drives the login handshake: "allchars" picks character 1, "loginok" yields the slot,
// "checkformap" asks for the map, and "ingame" starts the schedule. During measuring, relays and
// NPC events are counted.
void OnMessage(Bot& bot, Totals& totals) {
    const MessageFields& f = bot.fields;
    const std::string_view name = f.name();
    if (name == "allchars") {
        Send(bot, MessageBuilder("usechar").number(1));
    } else if (name == "loginok") {
        bot.slot = static_cast<int>(f.number(1));
    } else if (name == "checkformap") {
        Send(bot, MessageBuilder("needmap").text("yes"));
    } else if (name == "ingame") {
        bot.inGame = true;
        // Staggers bots across one period so they do not all send in the same tick. Steps are
        // 200000 / 70 = 2857 µs apart (bot 10 starts 28.6 ms later); attacks are 14285 µs apart.
        bot.nextStepUs = NowUs() + bot.index * (kStepMs * 1000 / kPlayers);
        bot.nextAttackUs = NowUs() + bot.index * (kAttackMs * 1000 / kPlayers);
    } else if (name == "playermove") {
        // The relay names the moving player's slot. The delay is measured from that slot's most
        // recent send time, which one 200 ms period keeps current.
        const auto slot = f.number(1);
        if (totals.measuring && slot >= 1 && slot <= LIMIT_PLAYERS &&
            totals.sentAtUs[static_cast<std::size_t>(slot)]) {
            totals.delaysMs.push_back(
                static_cast<double>(NowUs() - totals.sentAtUs[static_cast<std::size_t>(slot)]) / 1000.0);
            ++totals.relays;
        }
    } else if (totals.measuring) {
        if (name == "playerxy") ++totals.refused;
        if (name == "playerhp") ++totals.playerHits;
        if (name == "npcmove") ++totals.npcSteps;
        if (name == "npcattack") ++totals.npcStrikes;
        if (name == "npcdead") ++totals.npcDeaths;
    }
}

// Takes the vector by value, so sorting leaves the caller's data unchanged. The index p * (n - 1)
// is truncated: with n = 1001 and p = 0.99 it gives index 990; with n = 4 the median is the lower
// middle element, index 1.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    return v[i];
}

// Builds the world, starts the server and an optional scraper, logs every bot in, warms up,
// measures, then tears everything down. It returns false on any setup failure.
bool Run(const Scenario& scenario, int scrapePerSecond, Figures& out) {
    // Both temporary folders are removed when Run returns, on the early returns too.
    QTemporaryDir worldDir, dataDir;
    if (!PrepareWorld(scenario, worldDir.path(), dataDir.path())) {
        std::fprintf(stderr, "cannot prepare the bench world\n");
        return false;
    }
    ServerOptions options;
    options.dataDir = dataDir.path();
    options.worldDir = worldDir.path();
    options.hashCost = HashCost::Minimal();
    // Every bot comes from the loopback address and logs in at once: the caps per address
    // (connections, password checks at once, wrong passwords) are lifted to the bots' number.
    options.maxConnectionsPerAddress = kPlayers;
    options.passwordChecksPerAddress = kPlayers;
    options.freeLoginFailuresPerAddress = kPlayers;
    options.randomSeed = 42;
    ServerThread serverThread(options, scrapePerSecond > 0);
    serverThread.start();
    // Blocks until the server thread has either listened or given up.
    serverThread.ready.acquire();
    if (serverThread.port == 0) return false;
    std::unique_ptr<ScrapeThread> scraper;
    if (scrapePerSecond > 0) {
        if (serverThread.statusPort == 0) return false;
        scraper = std::make_unique<ScrapeThread>(serverThread.statusPort, scrapePerSecond);
        scraper->start();
    }

    Totals& totals = out.totals;
    // Each bot's socket is created on the main thread, and the main thread's processEvents serves
    // all of them.
    std::vector<std::unique_ptr<Bot>> bots;
    const int perMap = PlayersPerMap(scenario);
    for (int k = 0; k < kPlayers; ++k) {
        auto bot = std::make_unique<Bot>();
        bot->index = k;
        bot->map = MapOf(scenario, k);
        Bot* b = bot.get();
        // One player a map observes: it reads every message, measures the relay delays and
        // counts what the NPCs do. The others only drain their sockets once in the game, so
        // the bots' one thread keeps up and the delays are the server's, not the bench's.
        const bool observer = k % perMap == 0;
        QObject::connect(&b->socket, &QTcpSocket::readyRead, [b, &totals, observer] {
            const QByteArray data = b->socket.readAll();
            // Non-observers still read everything so socket buffers do not grow, but they skip
            // parsing once in the game. They must parse during login to learn their slot and
            // enter.
            if (!observer && b->inGame) return;
            b->buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
            while (auto m = b->buffer.pop()) {
                b->fields.split(*m);
                OnMessage(*b, totals);
            }
        });
        QObject::connect(&b->socket, &QTcpSocket::connected, [b] {
            // Disabling Nagle's algorithm sends each small step at once instead of batching it,
            // which would inflate the measured delays.
            b->socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            Send(*b, MessageBuilder("login")
                         .text("bot" + std::to_string(b->index))
                         .text(kPassword)
                         .number(1)
                         .number(0)
                         .number(0));
        });
        // Connects asynchronously; login is sent from the connected handler.
        b->socket.connectToHost(QHostAddress::LocalHost, serverThread.port);
        bots.push_back(std::move(bot));
    }

    QTimer pacer;
    pacer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pacer, &QTimer::timeout, [&] {
        const std::int64_t now = NowUs();
        for (auto& b : bots) {
            if (!b->inGame) continue;
            if (now >= b->nextStepUs) {
                // Advancing by a fixed period holds the average rate. If the bot lags more than a
                // period, the next step is rescheduled from now.
                b->nextStepUs += kStepMs * 1000;
                if (b->nextStepUs < now) b->nextStepUs = now + kStepMs * 1000; // fell behind: never faster
                Send(*b, MessageBuilder("playermove").number(b->down ? 1 : 0).number(2));
                b->down = !b->down;
                // Recorded outside the measuring window too, so the first measured relays already
                // have a send time.
                totals.sentAtUs[static_cast<std::size_t>(b->slot)] = NowUs();
                if (totals.measuring) ++totals.stepsSent;
            }
            // Attacks follow the same schedule rules as steps, but only in the fight scenario.
            if (scenario.fights && now >= b->nextAttackUs) {
                b->nextAttackUs += kAttackMs * 1000;
                if (b->nextAttackUs < now) b->nextAttackUs = now + kAttackMs * 1000;
                Send(*b, MessageBuilder("attack"));
                if (totals.measuring) ++totals.attacksSent;
            }
        }
    });
    // A 5 ms tick bounds how late a scheduled step can go out.
    pacer.start(5);

    const auto allIn = [&] {
        return std::all_of(bots.begin(), bots.end(), [](const auto& b) { return b->inGame; });
    };
    const std::int64_t setupStart = NowUs();
    // Waits up to 30 s for every bot to enter. processEvents returns after at most 50 ms, so the
    // deadline is checked regularly.
    while (!allIn() && NowUs() - setupStart < 30'000'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!allIn()) {
        std::fprintf(stderr, "not every bot entered the game\n");
        return false;
    }
    // Spins the event loop until the deadline; the 5 ms wait cap keeps the overshoot small.
    const auto runFor = [](int ms) {
        const std::int64_t end = NowUs() + std::int64_t{ms} * 1000;
        while (NowUs() < end) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    };
    runFor(QuickRun() ? 200 : kWarmupMs);
    totals.measuring = true;
    const double cpu0 = ThreadCpuSeconds(serverThread.cpuClock);
    const std::int64_t wall0 = NowUs();
    // Baselines, so scrapes during the warm-up are left out of the rates.
    const std::int64_t scraped0 = scraper ? scraper->answered.load() : 0;
    const std::int64_t failed0 = scraper ? scraper->failed.load() : 0;
    runFor(QuickRun() ? 1000 : kMeasureMs);
    const double cpu1 = ThreadCpuSeconds(serverThread.cpuClock);
    // The actual elapsed time, slightly above the target, is what every rate is divided by.
    out.wall = static_cast<double>(NowUs() - wall0) / 1e6;
    if (scraper) {
        out.scrapes = static_cast<double>(scraper->answered - scraped0) / out.wall;
        out.scrapesFailed = static_cast<double>(scraper->failed - failed0) / out.wall;
        // The scraper thread is stopped and joined before its owner destroys it.
        scraper->quit();
        scraper->wait();
    }
    totals.measuring = false;
    // For example, 0.5 CPU seconds over 10 wall seconds gives 0.05.
    out.cpu = (cpu1 - cpu0) / out.wall;
    out.median = Percentile(totals.delaysMs, 0.5);
    out.p99 = Percentile(totals.delaysMs, 0.99);

    // Stopping the pacer first means no tick iterates the list while it is cleared.
    pacer.stop();
    // Destroying the bots closes their sockets before the server stops.
    bots.clear();
    // Ends the server's event loop; run() then returns and the GameServer is destroyed on its own
    // thread before wait() returns.
    serverThread.quit();
    serverThread.wait();
    return true;
}

// The 1-minute load average, or -1 if the system cannot give it.
double LoadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int scrapePerSecond = 0;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        // Only "--scrape N" is recognised; other arguments are ignored, and a trailing "--scrape"
        // without a number leaves scraping off.
        if (args[i] == QLatin1String("--scrape") && i + 1 < args.size()) {
            scrapePerSecond = args[++i].toInt();
            if (scrapePerSecond < 1 || scrapePerSecond > 1000) {
                std::fprintf(stderr, "--scrape needs a number of fetches a second from 1 to 1000\n");
                return 2;
            }
        }
    }
    const Scenario scenarios[] = {{"one map, running", 1, false},
                                  {"7 maps, running and fighting NPCs", 7, true}};
    Figures figures[2];
    const double loadBefore = LoadAverage();
    // Stops at the first scenario that fails, with exit status 1, and prints nothing.
    for (int i = 0; i < 2; ++i)
        if (!Run(scenarios[i], scrapePerSecond, figures[i])) return 1;
    const double loadAfter = LoadAverage();

    std::printf(
        "players: %d, running (one step per %d ms); machine load average %.2f before, %.2f after (%d CPUs)\n",
        kPlayers, kStepMs, loadBefore, loadAfter, QThread::idealThreadCount());
    if (scrapePerSecond > 0)
        std::printf("status page served on the server's thread, /metrics fetched %d times a second\n",
                    scrapePerSecond);
    else
        std::printf("no status page\n");
    std::printf("%-38s %18s %18s\n", "", "one map", "7 maps + NPCs");
    // value is a lambda applied to each scenario's figures. Both columns use the same printf
    // format into 64-byte buffers, which snprintf truncates if too long.
    const auto row = [&](const char* label, auto value, const char* format) {
        char a[64], b[64];
        std::snprintf(a, sizeof a, format, value(figures[0]));
        std::snprintf(b, sizeof b, format, value(figures[1]));
        std::printf("%-38s %18s %18s\n", label, a, b);
    };
    const auto perSecond = [](std::int64_t n, const Figures& f) { return static_cast<double>(n) / f.wall; };
    row(
        "measured wall time (s)", [](const Figures& f) { return f.wall; }, "%.1f");
    row(
        "steps sent per s", [&](const Figures& f) { return perSecond(f.totals.stepsSent, f); }, "%.0f");
    // A raw count over the window, not a rate.
    row(
        "observers' steps refused", [](const Figures& f) { return static_cast<double>(f.totals.refused); },
        "%.0f");
    row(
        "relays received per s", [&](const Figures& f) { return perSecond(f.totals.relays, f); }, "%.0f");
    row(
        "attacks sent per s", [&](const Figures& f) { return perSecond(f.totals.attacksSent, f); }, "%.0f");
    row(
        "NPC steps per s (all maps)", [&](const Figures& f) { return perSecond(f.totals.npcSteps, f); },
        "%.1f");
    row(
        "NPC strikes per s (all maps)", [&](const Figures& f) { return perSecond(f.totals.npcStrikes, f); },
        "%.1f");
    row(
        "NPC deaths per s (all maps)", [&](const Figures& f) { return perSecond(f.totals.npcDeaths, f); },
        "%.1f");
    row(
        "observers' HP changes per s", [&](const Figures& f) { return perSecond(f.totals.playerHits, f); },
        "%.0f");
    row(
        "server CPU seconds per wall s", [](const Figures& f) { return f.cpu; }, "%.3f");
    row(
        "relay delay median (ms)", [](const Figures& f) { return f.median; }, "%.2f");
    row(
        "relay delay 99th percentile (ms)", [](const Figures& f) { return f.p99; }, "%.2f");
    // The scrape rows appear only when scraping ran; otherwise their fields stay 0.
    if (scrapePerSecond > 0) {
        row(
            "/metrics answered per s", [](const Figures& f) { return f.scrapes; }, "%.1f");
        row(
            "/metrics failed per s", [](const Figures& f) { return f.scrapesFailed; }, "%.1f");
    }
    return 0;
}
