// CPU use of the client while the player stands still in the game: the game
// window shown, the loop running its passes, nothing arriving. Prints CPU
// seconds per wall second over 10 seconds (goal: below 0.03; a loop that
// waits by spinning costs 1.0). Run it with a display, for example under Xvfb
// (scripts/measure-idle-cpu does that).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

#include "bench/QuickRun.h"
#include "game/GameLoop.h"
#include "game/GameWindow.h"
#include "handlers/MessageGroups.h"
#include "net/wire/MessageBuilder.h"
#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "platform/QtClock.h"
#include "render/SheetGeometry.h"
#include "shell/Client.h"

namespace {

using namespace corvel;

constexpr int kMeasureMs = 10000;
constexpr int kWarmUpMs = 1000;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The generated sample sheets when they lie beside the program, else plain patterned ones.
void PutSheets(const QDir& to) {
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const char* name : {"tiles.bmp", "sprites.bmp", "items.bmp"}) {
        if (QFile::copy(bin.filePath(QString::fromLatin1(name)), to.filePath(QString::fromLatin1(name))))
            continue;
        const bool items = QLatin1String(name) == QLatin1String("items.bmp");
        const bool sprites = QLatin1String(name) == QLatin1String("sprites.bmp");
        QImage sheet((items     ? 1
                      : sprites ? SPRITE_SHEET_COLUMNS
                                : TILE_SHEET_COLUMNS) *
                         TILE_SIZE,
                     20 * TILE_SIZE, QImage::Format_RGB32);
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                sheet.setPixel(x, y,
                               ((x ^ y) & 7) == 0 ? qRgb(0, 0, 0) : qRgb(x & 255, y & 255, (x + y) & 255));
        sheet.save(to.filePath(QString::fromLatin1(name)), "BMP");
    }
}

void Feed(Client& client, const MessageBuilder& message) {
    const std::string bytes = message.build();
    client.connection().ReceiveData(bytes.data(), bytes.size());
}

void BM_IdleInGame(benchmark::State& st) {
    QTemporaryDir dir;
    PutSheets(QDir(dir.path()));
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QFile ini(QDir(dir.path()).filePath(QStringLiteral("Data.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(
        QStringLiteral("[Settings]\r\nIP=127.0.0.1\r\nPort=%1\r\n").arg(server.serverPort()).toLatin1());
    ini.close();

    ScriptedDialogService dialogs;
    RecordingExitService exits;
    QtClock clock;
    Client client(dir.path(), {}, ClientServices{dialogs, exits, clock});
    RegisterAllMessages(client);
    client.Main();
    if (!client.connection().OpenConnection()) {
        st.SkipWithError("no loopback connection");
        return;
    }

    // A busy village: animated tiles, items, NPCs and a crowd standing about.
    ClientState& s = client.state();
    s.OwnSlot = 1;
    MapRecord& map = s.StagedMap;
    map.Name.set("Duskmoor Village");
    map.Moral = 1;
    for (int i = 0; i < MAP_TILE_COUNT; ++i) {
        TileRecord& t = map.Tile.byIndex(i);
        t.Ground = static_cast<std::int16_t>(1 + i % 5);
        t.Mask = static_cast<std::int16_t>(i % 7 == 0 ? 9 : 0);
        t.Anim = static_cast<std::int16_t>(i % 11 == 0 ? 10 : 0);
        t.Fringe = static_cast<std::int16_t>(i % 13 == 0 ? 12 : 0);
    }
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) {
        map.Npc[n] = static_cast<std::uint8_t>(n);
        s.StagedMapNpcs[n] =
            MapNpcRecord{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(2 * n), 2, 1};
    }
    for (long i = 1; i <= 10; ++i)
        s.StagedMapItems[i] =
            MapItemRecord{static_cast<std::uint8_t>(i), 1, 0, static_cast<std::uint8_t>(i), 9};
    Feed(client, MessageBuilder("mapdone"));
    for (int p = 1; p <= 20; ++p)
        Feed(client, MessageBuilder("playerdata")
                         .number(p)
                         .text("Walker" + std::to_string(p))
                         .number(p % 6)
                         .number(0)
                         .number(p % 16)
                         .number(4 + p / 16 * 3)
                         .number(p % 4)
                         .number(p % 5)
                         .number(0));
    Feed(client, MessageBuilder("ingame"));
    RunFor(QuickRun() ? 200 : kWarmUpMs);

    for (auto _ : st) {
        const std::int64_t passes = client.gameWindow().loop().PassCount();
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = ProcessCpuSeconds();
        RunFor(QuickRun() ? 1000 : kMeasureMs);
        const double cpu = ProcessCpuSeconds() - cpu0;
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        st.counters["cpu_per_wall_s"] = cpu / seconds;
        st.counters["passes_per_s"] =
            static_cast<double>(client.gameWindow().loop().PassCount() - passes) / seconds;
        st.counters["game_fps"] = client.gameWindow().loop().GameFps();
        std::printf(
            "idle in game: %.4f CPU seconds per wall second over %.1f s (goal below 0.03), %.1f passes/s\n",
            cpu / seconds, seconds,
            static_cast<double>(client.gameWindow().loop().PassCount() - passes) / seconds);
    }
    if (exits.calls > 0) st.SkipWithError("the game ended during the measurement");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_IdleInGame", BM_IdleInGame)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
