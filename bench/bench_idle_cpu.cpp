// CPU use of the client while the player stands still in the game: the game
// window shown, the loop running its passes, nothing arriving; on a clear day
// and in a thunderstorm's heavy rain, whose drops move on every pass. Prints
// CPU seconds per wall second over 10 seconds with the map view at 1:1 and 10
// seconds with it at 2x, taken in turns so that the machine's other load
// falls on both alike (goals: below 0.03 at 1:1, a loop that waits by spinning
// costs 1.0; at 2x at most 1.5 times the 1:1 figure). Run it with a display
// large enough for the 2x window, for example under Xvfb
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
#include "game/ChatLog.h"
#include "game/GameLoop.h"
#include "game/GameWindow.h"
#include "game/ScreenLayout.h"
#include "handlers/MessageGroups.h"
#include "net/wire/MessageBuilder.h"
#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "platform/QtClock.h"
#include "render/MapView.h"
#include "render/SheetGeometry.h"
#include "shell/Client.h"

namespace {

using namespace corvel;

constexpr int kMeasureMs = 10000; // for each zoom
constexpr int kRounds = 4;
constexpr int kWarmUpMs = 1000;
constexpr int kSettleMs = 300; // after a resize, before measuring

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

// Makes the game window just large enough for the map view at `scale`.
bool ShowAtScale(GameWindow& window, int scale) {
    const int outer = SCREEN_MARGIN + MAP_VIEW_HEIGHT * scale + SCREEN_MARGIN +
                      window.chatLog().HeightForLines(CHAT_LINES_KEPT) + CHAT_BOTTOM_GAP;
    const QSize frame = window.frameGeometry().size() - window.size();
    window.resize(WindowWidthFor(scale, 0), outer - frame.height());
    RunFor(kSettleMs);
    return window.screen().Scale() == scale;
}

struct Measured {
    double cpu = 0, wall = 0;
    std::int64_t passes = 0;
};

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
    map.Right = 2; // outdoors, under the sky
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
    const bool storm = st.range(0) != 0;
    Feed(client, MessageBuilder("weather").number(storm ? 3 : 0));
    RunFor(QuickRun() ? 200 : kWarmUpMs);

    GameWindow& window = client.gameWindow();
    for (auto _ : st) {
        Measured at[3];
        // A quick run only shows that both zooms still measure.
        const int rounds = QuickRun() ? 1 : kRounds;
        for (int round = 0; round < rounds; ++round) {
            for (int scale : {1, 2}) {
                if (!ShowAtScale(window, scale)) {
                    st.SkipWithError("the display has no room for the map view at 2x");
                    return;
                }
                const std::int64_t passes = window.loop().PassCount();
                QElapsedTimer wall;
                wall.start();
                const double cpu0 = ProcessCpuSeconds();
                RunFor(QuickRun() ? 500 : kMeasureMs / kRounds);
                at[scale].cpu += ProcessCpuSeconds() - cpu0;
                at[scale].wall += static_cast<double>(wall.elapsed()) / 1000.0;
                at[scale].passes += window.loop().PassCount() - passes;
            }
        }
        const double one = at[1].cpu / at[1].wall, two = at[2].cpu / at[2].wall;
        st.counters["cpu_per_wall_s"] = one;
        st.counters["cpu_per_wall_s_2x"] = two;
        st.counters["ratio_2x"] = two / one;
        st.counters["passes_per_s"] = static_cast<double>(at[1].passes) / at[1].wall;
        st.counters["game_fps"] = window.loop().GameFps();
        for (int scale : {1, 2})
            std::printf("idle in game, %s, at %dx: %.4f CPU seconds per wall second over %.1f s%s, %.1f "
                        "passes/s\n",
                        storm ? "heavy rain" : "clear day", scale, at[scale].cpu / at[scale].wall,
                        at[scale].wall, scale == 1 ? " (goal below 0.03)" : "",
                        static_cast<double>(at[scale].passes) / at[scale].wall);
        std::printf("2x costs %.2f times 1:1 (goal at most 1.5)\n", two / one);
    }
    if (exits.calls > 0) st.SkipWithError("the game ended during the measurement");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_IdleInGame", BM_IdleInGame)
        ->ArgName("storm")
        ->Arg(0)
        ->Arg(1)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
