// Load figure of the reference server: 70 simulated players, all on one map,
// each running (one cell per 200 ms) back and forth between two cells. The
// server runs on its own thread in this process; the bots share the main
// thread. Prints the server thread's CPU seconds per wall second and the
// median and 99th-percentile delay from a step being sent to its relay
// arriving at another player, over loopback.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <vector>

#include "model/MapFile.h"
#include "net/wire/MessageBuilder.h"
#include "net/wire/MessageFields.h"
#include "net/wire/ReceiveBuffer.h"
#include "server/net/GameServer.h"
#include "server/storage/Database.h"

namespace {

using namespace corvel;
using namespace corvel::server;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = LIMIT_PLAYERS;
constexpr int kStepMs = 200; // running pace
constexpr int kWarmupMs = 2000;
constexpr int kMeasureMs = 10000;

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

double ThreadCpuSeconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Bot k stands on column k % 16 of row 2 * (k / 16) and runs between that row and the next.
int HomeX(int k) {
    return k % MAP_COLUMNS;
}
int HomeY(int k) {
    return 2 * (k / MAP_COLUMNS);
}

// One open map and 70 characters placed apart, written before the server starts.
bool PrepareWorld(const QString& worldDir, const QString& dataDir) {
    QDir(worldDir).mkpath(QStringLiteral("maps"));
    MapRecord map;
    map.Name = "Arena";
    for (int i = 0; i < MAP_TILE_COUNT; ++i) map.Tile.byIndex(i).Ground = 1;
    const MapFileBytes bytes = EncodeMap(map);
    QFile mapFile(QDir(worldDir).filePath(QStringLiteral("maps/map1.dat")));
    if (!mapFile.open(QIODevice::WriteOnly)) return false;
    mapFile.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    mapFile.close();
    QJsonObject root;
    root[QStringLiteral("start")] = QJsonObject{{"map", 1}, {"x", 0}, {"y", 11}};
    root[QStringLiteral("classes")] =
        QJsonArray{QJsonObject{{"name", "Runner"}, {"hp", 10}, {"mp", 10}, {"sp", 10}}};
    root[QStringLiteral("maps")] = QJsonArray{QJsonObject{{"num", 1}, {"file", "maps/map1.dat"}}};
    QFile world(QDir(worldDir).filePath(QStringLiteral("world.json")));
    if (!world.open(QIODevice::WriteOnly)) return false;
    world.write(QJsonDocument(root).toJson());
    world.close();

    QString error;
    auto source = ReadWorldFolder(worldDir, error);
    Database db;
    std::string dbError;
    if (!source || !db.open(QDir(dataDir).filePath(QStringLiteral("corvel.db")).toStdString(), dbError) ||
        !db.seedWorld(*source))
        return false;
    const std::string hash = HashPassword("pw123", HashCost::Minimal());
    for (int k = 0; k < kPlayers; ++k) {
        const std::string name = "bot" + std::to_string(k);
        if (!db.createAccount(name, hash)) return false;
        CharacterRow row;
        row.accountId = db.findAccount(name)->id;
        row.slot = 1;
        row.name = name;
        row.x = HomeX(k);
        row.y = HomeY(k);
        row.hp = row.mp = row.sp = 10;
        if (db.createCharacter(row) == 0) return false;
    }
    return true;
}

class ServerThread : public QThread {
public:
    explicit ServerThread(ServerOptions options) : options_(std::move(options)) {}
    QSemaphore ready;
    std::atomic<quint16> port{0};
    clockid_t cpuClock{};

protected:
    void run() override {
        pthread_getcpuclockid(pthread_self(), &cpuClock);
        GameServer server(options_);
        QString error;
        if (server.start(error)) port = server.listen(0, QHostAddress::LocalHost);
        if (port == 0)
            std::fprintf(stderr, "server: %s %s\n", qPrintable(error), qPrintable(server.errorString()));
        ready.release();
        if (port != 0) exec();
    }

private:
    ServerOptions options_;
};

struct Bot {
    int index = 0;
    int slot = 0;
    QTcpSocket socket;
    ReceiveBuffer buffer;
    MessageFields fields;
    bool inGame = false;
    bool down = true;
    std::int64_t nextStepUs = 0;
};

struct Totals {
    std::vector<std::int64_t> sentAtUs = std::vector<std::int64_t>(LIMIT_PLAYERS + 1, 0); // by player slot
    std::vector<double> delaysMs;
    std::int64_t stepsSent = 0, relays = 0, refused = 0;
    bool measuring = false;
};

void Send(Bot& bot, const MessageBuilder& m) {
    const std::string bytes = m.build();
    bot.socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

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
        bot.nextStepUs = NowUs() + bot.index * (kStepMs * 1000 / kPlayers);
    } else if (name == "playermove") {
        const auto slot = f.number(1);
        if (totals.measuring && slot >= 1 && slot <= LIMIT_PLAYERS &&
            totals.sentAtUs[static_cast<std::size_t>(slot)]) {
            totals.delaysMs.push_back(
                static_cast<double>(NowUs() - totals.sentAtUs[static_cast<std::size_t>(slot)]) / 1000.0);
            ++totals.relays;
        }
    } else if (name == "playerxy") {
        if (totals.measuring) ++totals.refused;
    }
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    return v[i];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir worldDir, dataDir;
    if (!PrepareWorld(worldDir.path(), dataDir.path())) {
        std::fprintf(stderr, "cannot prepare the bench world\n");
        return 1;
    }
    ServerOptions options;
    options.dataDir = dataDir.path();
    options.worldDir = worldDir.path();
    options.hashCost = HashCost::Minimal();
    options.maxConnectionsPerAddress = kPlayers; // every bot comes from the loopback address
    ServerThread serverThread(options);
    serverThread.start();
    serverThread.ready.acquire();
    if (serverThread.port == 0) return 1;

    Totals totals;
    std::vector<std::unique_ptr<Bot>> bots;
    for (int k = 0; k < kPlayers; ++k) {
        auto bot = std::make_unique<Bot>();
        bot->index = k;
        Bot* b = bot.get();
        QObject::connect(&b->socket, &QTcpSocket::readyRead, [b, &totals] {
            const QByteArray data = b->socket.readAll();
            b->buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
            while (auto m = b->buffer.pop()) {
                b->fields.split(*m);
                OnMessage(*b, totals);
            }
        });
        QObject::connect(&b->socket, &QTcpSocket::connected, [b] {
            b->socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            Send(*b, MessageBuilder("login")
                         .text("bot" + std::to_string(b->index))
                         .text("pw123")
                         .number(1)
                         .number(0)
                         .number(0));
        });
        b->socket.connectToHost(QHostAddress::LocalHost, serverThread.port);
        bots.push_back(std::move(bot));
    }

    QTimer pacer;
    pacer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pacer, &QTimer::timeout, [&] {
        const std::int64_t now = NowUs();
        for (auto& b : bots) {
            if (!b->inGame || now < b->nextStepUs) continue;
            b->nextStepUs += kStepMs * 1000;
            if (b->nextStepUs < now) b->nextStepUs = now + kStepMs * 1000; // fell behind: never step faster
            Send(*b, MessageBuilder("playermove").number(b->down ? 1 : 0).number(2));
            b->down = !b->down;
            totals.sentAtUs[static_cast<std::size_t>(b->slot)] = NowUs();
            if (totals.measuring) ++totals.stepsSent;
        }
    });
    pacer.start(5);

    const auto allIn = [&] {
        return std::all_of(bots.begin(), bots.end(), [](const auto& b) { return b->inGame; });
    };
    const std::int64_t setupStart = NowUs();
    while (!allIn() && NowUs() - setupStart < 30'000'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!allIn()) {
        std::fprintf(stderr, "not every bot entered the game\n");
        return 1;
    }
    const auto runFor = [](int ms) {
        const std::int64_t end = NowUs() + std::int64_t{ms} * 1000;
        while (NowUs() < end) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    };
    runFor(kWarmupMs);
    totals.measuring = true;
    const double cpu0 = ThreadCpuSeconds(serverThread.cpuClock);
    const std::int64_t wall0 = NowUs();
    runFor(kMeasureMs);
    const double cpu1 = ThreadCpuSeconds(serverThread.cpuClock);
    const double wall = static_cast<double>(NowUs() - wall0) / 1e6;
    totals.measuring = false;

    std::printf("players on one map:              %d (running, one step per %d ms)\n", kPlayers, kStepMs);
    std::printf("measured wall time:              %.1f s\n", wall);
    std::printf("steps sent:                      %lld (%.0f per s)\n",
                static_cast<long long>(totals.stepsSent), static_cast<double>(totals.stepsSent) / wall);
    std::printf("steps refused:                   %lld\n", static_cast<long long>(totals.refused));
    std::printf("relays received:                 %lld (%.0f per s)\n", static_cast<long long>(totals.relays),
                static_cast<double>(totals.relays) / wall);
    std::printf("server CPU seconds per wall s:   %.3f\n", (cpu1 - cpu0) / wall);
    std::printf("relay delay median:              %.2f ms\n", Percentile(totals.delaysMs, 0.5));
    std::printf("relay delay 99th percentile:     %.2f ms\n", Percentile(totals.delaysMs, 0.99));

    pacer.stop();
    bots.clear();
    serverThread.quit();
    serverThread.wait();
    return 0;
}
