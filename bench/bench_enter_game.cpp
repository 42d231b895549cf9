// The wait between pressing "Use Character" and the first frame of the map
// on screen, on a warm start: the reference server on the sample world in this
// process, the client's real windows, sheets, music and sound effects, the
// program started as the player's is, logged in and settled at the character
// list before the press. Prints the figure (goal: at most 150 ms) and where the
// time went: the messages as they arrived, and what the client had done by
// then (music playing, display made, first pass of the game loop, the frame
// painted). One entry per process, as a player enters once per start;
// scripts/measure-enter-game runs it a few times under Xvfb and prints the
// middle figure.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/QuickRun.h"
#include "game/GameLoop.h"
#include "game/GameWindow.h"
#include "handlers/MessageGroups.h"
#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "platform/QtClock.h"
#include "render/Display.h"
#include "render/MapView.h"
#include "server/game/StartingCharacter.h"
#include "server/net/GameServer.h"
#include "shell/Client.h"
#include "shell/FrontEnd.h"

namespace {

using namespace corvel;

constexpr int kTimeoutMs = 20000;
constexpr int kSettleMs = 500; // at the character list, before the press
const char* const kPassword = "secret12";

bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kTimeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What happened when, in milliseconds after the press.
struct Timeline {
    QElapsedTimer clock;
    bool running = false;
    std::vector<std::pair<double, std::string>> marks;
    void Mark(const std::string& what) {
        if (running) marks.emplace_back(static_cast<double>(clock.nsecsElapsed()) / 1e6, what);
    }
};

// Marks each of its conditions the first time it holds after an event has been
// handled: the client's own steps need no hooks of their own to be seen.
class Conditions final : public QObject {
public:
    explicit Conditions(Timeline& timeline) : timeline_(timeline) { qApp->installEventFilter(this); }
    ~Conditions() override { qApp->removeEventFilter(this); }
    void Add(std::string what, std::function<bool()> holds) {
        pending_.push_back({std::move(what), std::move(holds)});
    }
    // The conditions that never held.
    std::vector<std::string> Missing() const {
        std::vector<std::string> names;
        for (const auto& c : pending_) names.push_back(c.what);
        return names;
    }

protected:
    bool eventFilter(QObject*, QEvent*) override {
        // The filter runs before each event, so a condition is seen as soon as
        // the event before it has been handled.
        std::erase_if(pending_, [this](const Condition& c) {
            if (!c.holds()) return false;
            timeline_.Mark(c.what);
            return true;
        });
        return false;
    }

private:
    struct Condition {
        std::string what;
        std::function<bool()> holds;
    };
    Timeline& timeline_;
    std::vector<Condition> pending_;
};

// Marks the end of the first paint of a widget for which `counts` holds.
class PaintWatch final : public QObject {
public:
    PaintWatch(QWidget& widget, std::string what, Timeline& timeline, std::function<bool()> counts)
        : what_(std::move(what)), timeline_(timeline), counts_(std::move(counts)) {
        widget.installEventFilter(this);
    }
    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (seen || event->type() != QEvent::Paint || !counts_()) return false;
        // The mark follows the paint's own handling: a frame is on screen once painted.
        watched->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        seen = true;
        timeline_.Mark(what_);
        return true;
    }

private:
    std::string what_;
    Timeline& timeline_;
    std::function<bool()> counts_;
};

template <typename T> T* Control(QWidget& window, const char* name) {
    return window.findChild<T*>(QLatin1String(name));
}

void BM_UseCharacterToFirstFrame(benchmark::State& st) {
    const QDir bin(QCoreApplication::applicationDirPath());
    if (!QFile::exists(bin.filePath(QStringLiteral("world/world.json")))) {
        st.SkipWithError("no sample world beside the program");
        return;
    }
    // The server, with one account and its character.
    QTemporaryDir data;
    server::ServerOptions options;
    options.dataDir = data.path();
    options.worldDir = bin.filePath(QStringLiteral("world"));
    options.hashCost = server::HashCost::Minimal();
    server::GameServer gameServer(options);
    QString error;
    if (!gameServer.start(error)) {
        st.SkipWithError(error.toStdString().c_str());
        return;
    }
    const quint16 port = gameServer.listen(0, QHostAddress::LocalHost);
    server::Database& db = gameServer.database();
    db.createAccount("Alice", server::HashPassword(kPassword, server::HashCost::Minimal()));
    server::CharacterRow row = server::StartingCharacter(gameServer.world(), 0);
    row.accountId = db.findAccount("Alice")->id;
    row.slot = 1;
    row.name = "Robin";
    db.createCharacter(row);

    // The client, with the sample sheets and music in its folder.
    QTemporaryDir folder;
    const QDir to(folder.path());
    for (const char* name : {"tiles.bmp", "sprites.bmp", "items.bmp"})
        QFile::copy(bin.filePath(QLatin1String(name)), to.filePath(QLatin1String(name)));
    to.mkpath(QStringLiteral("music"));
    for (const QString& tune : QDir(bin.filePath(QStringLiteral("music"))).entryList(QDir::Files))
        QFile::copy(bin.filePath(QStringLiteral("music/") + tune),
                    to.filePath(QStringLiteral("music/") + tune));
    QFile ini(to.filePath(QStringLiteral("Data.ini")));
    if (!ini.open(QIODevice::WriteOnly)) {
        st.SkipWithError("cannot write Data.ini");
        return;
    }
    ini.write(QStringLiteral("[Settings]\r\nIP=127.0.0.1\r\nPort=%1\r\n").arg(port).toLatin1());
    ini.close();

    // Started as the program starts it (src/app/main.cpp).
    ScriptedDialogService dialogs;
    RecordingExitService exits;
    QtClock clock;
    Client client(folder.path(), {}, ClientServices{dialogs, exits, clock});
    RegisterAllMessages(client);
    client.Main();
    // Sound goes to files, as an audio device the virtual display lacks would take it.
    const auto fileOutput = [&to](const char* name) {
        MusicOutput output;
        output.audioDriver = QStringLiteral("file");
        output.audioFile = to.filePath(QLatin1String(name));
        output.audioFileType = QStringLiteral("raw");
        return output;
    };
    client.gameWindow().music().player().SetOutput(fileOutput("music.raw"));
    client.gameWindow().sound().notes().SetOutput(fileOutput("effects.raw"));
    client.gameWindow().sound().Preload();

    FrontEnd& fe = client.frontEnd();
    Control<QAbstractButton>(fe.mainMenu(), "picLogin")->click();
    Control<QLineEdit>(fe.login(), "txtName")->setText(QStringLiteral("Alice"));
    Control<QLineEdit>(fe.login(), "txtPassword")->setText(QString::fromLatin1(kPassword));
    Control<QAbstractButton>(fe.login(), "picConnect")->click();
    if (!WaitUntil([&] { return fe.chars().isVisible(); })) {
        st.SkipWithError("the character list did not come");
        return;
    }
    Control<QListWidget>(fe.chars(), "lstChars")->setCurrentRow(0);
    auto* use = Control<QAbstractButton>(fe.chars(), "picUseChar");
    // Warm: what loads in the background has loaded, the character window has
    // settled on screen, as they have by the time a player picks a character.
    GameWindow& window = client.gameWindow();
    const bool soundReady = WaitUntil([&] { return window.sound().Preloaded(); });
    RunFor(kSettleMs);

    Timeline timeline;
    client.dispatcher().setEcho([&](std::string_view name) {
        if (name == "loginok" || name == "checkformap" || name == "mapdone" || name == "ingame")
            timeline.Mark("\"" + std::string(name) + "\" arrived");
    });
    Conditions conditions(timeline);
    conditions.Add("music playing", [&] { return window.music().player().Playing(); });
    conditions.Add("game window shown", [&] { return window.isVisible(); });
    conditions.Add("display made (sheets, font)", [&] { return window.display().IsCreated(); });
    conditions.Add("first pass of the game loop", [&] { return window.loop().PassCount() > 0; });
    PaintWatch painted(window.screen(), "first map frame painted", timeline,
                       [&] { return window.loop().PassCount() > 0; });

    for (auto _ : st) {
        timeline.running = true;
        timeline.clock.start();
        use->click();
        if (!WaitUntil([&] { return painted.seen; })) {
            st.SkipWithError("no frame of the map was shown");
            return;
        }
        // What comes after the frame (music waiting for its synth) is shown too.
        RunFor(QuickRun() ? 0 : 300);
        timeline.running = false;
    }
    std::sort(timeline.marks.begin(), timeline.marks.end());
    const auto frame = std::find_if(timeline.marks.begin(), timeline.marks.end(),
                                    [](const auto& m) { return m.second == "first map frame painted"; });
    const double total = frame == timeline.marks.end() ? 0 : frame->first;
    st.counters["use_character_to_first_frame_ms"] = total;
    std::printf("\"Use Character\" to the first map frame: %.1f ms (goal at most 150 ms warm)%s\n", total,
                soundReady ? "" : " [the sound had not loaded before the press]");
    double before = 0;
    for (const auto& [at, what] : timeline.marks) {
        std::printf("  %8.1f ms  (+%6.1f)  %s\n", at, at - before, what.c_str());
        before = at;
    }
    for (const std::string& what : conditions.Missing())
        std::printf("               never: %s\n", what.c_str());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_UseCharacterToFirstFrame", BM_UseCharacterToFirstFrame)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
