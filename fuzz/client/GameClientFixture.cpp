/*
 * Brings a real test client into the game once and lets each fuzz input start from that same
 * moment. The constructor starts the client against a loopback peer, connects, feeds the server's
 * entry stream from EntryMessages through the socket's receive path, and checks that the client is
 * in the game. It then stops the game loop and saves the state, clock tick and window count.
 * reset() puts those back and clears what an input may leave behind. ModalCloser, built before the
 * peer and the client, keeps any modal window from blocking that work.
 */
#include "fuzz/client/GameClientFixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "game/ChatLog.h"
#include "game/GameLoop.h"
#include "game/GameWindow.h"
#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"

namespace corvel::fuzzing {

// A QCoreApplication must already exist, since its instance is dereferenced here.
ModalCloser::ModalCloser() {
    QCoreApplication::instance()->installEventFilter(this);
}

// The application may already be gone at destruction, so the filter is removed only if it still
// exists.
ModalCloser::~ModalCloser() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool ModalCloser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only top-level modal windows are closed; plain widgets and non-modal windows pass
        // untouched. The base filter is still called, so the Show event itself goes through.
        if (widget->isWindow() && widget->isModal()) {
            ++closed;
            // Closed from the event loop it runs, so exec() returns to its caller.
            QTimer::singleShot(0, widget, [widget] {
                if (auto* dialog = qobject_cast<QDialog*>(widget)) {
                    dialog->reject();
                } else {
                    widget->close();
                }
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// Returns the builder unbuilt, so the caller ends the message with build(). The field after sprite
// and the last two are fixed at 1, 0 and 0.
MessageBuilder PlayerData(long slot, std::string_view name, int sprite, int x, int y, int dir) {
    MessageBuilder b("playerdata");
    b.number(slot).text(name).number(sprite).number(1).number(x).number(y).number(dir).number(0).number(0);
    return b;
}

// Map 1: a wall along row 2, a locked door in it with its key-open tile, a warp,
// an item tile and a tile NPCs avoid; edges lead to maps 2 to 5.
MessageBuilder MapData() {
    MessageBuilder b("mapdata");
    b.number(1).text("Fuzz Field").number(1).number(0);
    b.number(2).number(3).number(4).number(5);           // up, down, left, right
    b.number(0).number(0).number(0).number(0).number(0); // music, boot map, x, y, shop
    // Rows are the outer loop and columns the inner one, so tile (x, y) is the (y * MAP_COLUMNS +
    // x)th group of eight numbers. Row 2 is Blocked except column 8, which is the Key tile.
    for (int y = 0; y < MAP_ROWS; ++y) {
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            TileAttribute type = TileAttribute::None;
            int data1 = 0, data2 = 0, data3 = 0;
            if (y == 2) type = x == 8 ? TileAttribute::Key : TileAttribute::Blocked;
            if (x == 12 && y == 6) type = TileAttribute::KeyOpen, data1 = 8, data2 = 2;
            if (x == 14 && y == 9) type = TileAttribute::Warp, data1 = 2, data2 = 5, data3 = 5;
            if (x == 3 && y == 8) type = TileAttribute::Item, data1 = 1, data2 = 1;
            if (x == 5 && y == 10) type = TileAttribute::NpcAvoid;
            // Each tile gets four layer numbers and then type, data1, data2 and data3. For
            // example, (3, 5) has ground 1 and no other layers, while (4, 2) has ground 6, 8 and
            // 9.
            const int ground = (x + y) % 7;
            b.number(ground).number(y == 2 ? 8 : 0).number(x == 4 ? 9 : 0).number(y == 0 ? 10 : 0);
            b.number(static_cast<int>(type)).number(data1).number(data2).number(data3);
        }
    }
    b.number(1).number(2).number(0).number(0).number(0); // NPCs of the map
    return b;
}

} // namespace

// The messages come in a fixed order: login, classes, both players, the own vitals, stats,
// inventory and equipment, then the map with its items and NPCs, and last mapdone and ingame. The
// constructor checks after these that no map is awaited and that the game runs.
std::string GameClientFixture::EntryMessages() {
    std::string out;
    out += MessageBuilder("loginok").number(kOwnSlot).build();
    MessageBuilder classes("classesdata");
    // Highest class index 1 followed by exactly two classes, so the table size is that index plus
    // one, as Inconsistency requires.
    classes.number(1);
    classes.text("Warrior").number(20).number(5).number(15).number(8).number(6).number(4).number(2);
    classes.text("Mage").number(12).number(25).number(10).number(3).number(3).number(5).number(9);
    out += classes.build();
    out += PlayerData(kOwnSlot, "Fuzzer", 1, 7, 5, 1).build();
    out += PlayerData(kOtherSlot, "Walker", 2, 3, 4, 3).build();
    out += MessageBuilder("playerhp").number(120).number(100).build();
    out += MessageBuilder("playermp").number(40).number(40).build();
    out += MessageBuilder("playersp").number(60).number(30).build();
    out += MessageBuilder("playerstats").number(8).number(6).number(4).number(2).build();
    MessageBuilder inv("playerinv");
    for (int slot = 1; slot <= LIMIT_INVENTORY; ++slot) {
        // One triple per slot, and only slots 1 to 3 are filled. For example, slot 2 gives 2, 0,
        // 10 and slot 3 gives 3, 250, 0.
        inv.number(slot <= 3 ? slot : 0).number(slot == 3 ? 250 : 0).number(slot <= 2 ? 10 : 0);
    }
    out += inv.build();
    out += MessageBuilder("playerworneq").number(1).number(2).number(0).number(0).build();
    out += MapData().build();
    MessageBuilder items("mapitemdata");
    for (int slot = 1; slot <= LIMIT_MAP_ITEMS; ++slot) {
        // Only slots 1 to 3 hold an item, and the other slots are sent as zeros. Slot 1, for
        // example, gives 1, 5, 0, 3, 9.
        const bool used = slot <= 3;
        items.number(used ? slot : 0)
            .number(used ? 5 : 0)
            .number(0)
            .number(used ? 2 + slot : 0)
            .number(used ? 9 : 0);
    }
    out += items.build();
    MessageBuilder npcs("mapnpcdata");
    for (int slot = 1; slot <= LIMIT_MAP_NPCS; ++slot) {
        const bool used = slot <= 2;
        npcs.number(used ? slot : 0).number(used ? 10 + slot : 0).number(used ? 7 : 0).number(used ? 1 : 0);
    }
    out += npcs.build();
    out += MessageBuilder("mapdone").build();
    out += MessageBuilder("ingame").build();
    return out;
}

// Aborts the process, so a set-up that does not reach the game stops the run at once instead of
// fuzzing a client in the wrong state.
void GameClientFixture::Fail(const char* what) {
    std::fprintf(stderr, "fuzz_client set-up: %s\n", what);
    std::abort();
}

GameClientFixture::GameClientFixture() {
    tc_.writeSheets();
    tc_.pointAt(peer_.port());
    tc_.start();
    // Copies the names registered at start-up, before any input can change the dispatcher.
    names_ = client().dispatcher().names();
    if (!client().connection().OpenConnection()) Fail("the client does not connect to its loopback peer");
    feed(EntryMessages());
    if (!state().GameActive || state().AwaitingMap || !state().Own() || ended())
        Fail("the entry messages do not bring the client into the game");
    // With the timer stopped, game-loop passes run only through pass(). Pending events are then
    // processed so the saved snapshot follows them.
    window().loop().Stop();
    QCoreApplication::processEvents();
    entry_ = state();
    entryTick_ = clock().NowMs();
    windowsAtEntry_ = static_cast<int>(QApplication::topLevelWidgets().size());
    // Drops what the client sent while entering, so each input starts with an empty record at the
    // peer.
    peer_.clearReceived();
}

GameClientFixture::~GameClientFixture() = default;

GameWindow& GameClientFixture::window() {
    return tc_.client().gameWindow();
}

void GameClientFixture::feed(std::string_view bytes) {
    client().connection().ReceiveData(bytes.data(), bytes.size());
}

void GameClientFixture::pass() {
    window().loop().OnTimer();
}

void GameClientFixture::RemoveProgramFolder() {
    QDir(tc_.folder()).removeRecursively();
}

// An input may end the program, drop the connection, start the loop or hold keys, so each of these
// is undone before the state and clock are restored.
void GameClientFixture::reset() {
    Client& c = client();
    GameWindow& w = window();
    if (ended()) {
        // The real program would be gone; this one takes its display back.
        tc_.exit.calls = 0;
        w.Enter();
    }
    if (!c.SocketConnected() && !c.connection().OpenConnection()) Fail("the loopback peer is gone");
    // Starts the receive side afresh, so a partial message left by the previous input does not
    // join the next one.
    c.connection().StartNewStream();
    w.loop().Stop();
    w.keyboard().ForgetAll();

    state() = entry_;
    clock().set(entryTick_);
    dialogs().texts.clear();
    dialogs().answers.clear();
    if (w.chatLog().LineCount() > 0) w.chatLog().clear();

    // Every other visible top-level window is hidden rather than destroyed. The fuzz entry point
    // counts the windows that pile up against windowsAtEntry.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != &w && top->isVisible()) top->hide();
    }
    if (w.isMinimized() || !w.isVisible()) w.showNormal();

    // A map cached by one input must not decide what the next one does.
    const QDir maps(tc_.path(QStringLiteral("maps")));
    // Only files in the maps folder are removed; the folder itself stays.
    if (!maps.isEmpty()) {
        for (const QString& name : maps.entryList(QDir::Files)) QFile::remove(maps.filePath(name));
    }
    peer_.clearReceived();
}

} // namespace corvel::fuzzing
