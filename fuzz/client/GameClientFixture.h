#pragma once

#include <QObject>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ClientState.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestClient.h"

namespace corvel {
class GameWindow;
}

namespace corvel::fuzzing {

// Closes every modal window as soon as it shows, so that a window opened with
// exec() returns and the input goes on. Counts what it closed.
class ModalCloser final : public QObject {
public:
    ModalCloser();
    ~ModalCloser() override;
    int closed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A real client brought into the game once per process, the way a server
// brings it there: logged in as player slot 1, on a small map with walls, a
// door, items, NPCs and another player, its game window showing, connected to
// a loopback peer that swallows whatever it sends. The game loop's timer is
// stopped: passes run only when asked. reset() returns to that moment.
// A QApplication must exist.
class GameClientFixture {
public:
    static constexpr long kOwnSlot = 1;
    static constexpr long kOtherSlot = 2;

    GameClientFixture();
    ~GameClientFixture();
    GameClientFixture(const GameClientFixture&) = delete;
    GameClientFixture& operator=(const GameClientFixture&) = delete;

    Client& client() { return tc_.client(); }
    ClientState& state() { return tc_.client().state(); }
    GameWindow& window();
    ManualClock& clock() { return tc_.clock; }
    ScriptedDialogService& dialogs() { return tc_.dialogs; }
    const std::vector<std::string>& messageNames() const { return names_; }

    // Bytes as the socket delivers them.
    void feed(std::string_view bytes);
    // One game-loop pass, as the loop's timer runs it.
    void pass();
    // True once the program asked to end: the real one would be gone.
    bool ended() const { return tc_.exit.calls > 0; }
    int modalsClosed() const { return modals_.closed; }
    // Top-level windows that existed once the game was entered.
    int windowsAtEntry() const { return windowsAtEntry_; }

    // Back to the moment the game was entered: state, clock, windows, map
    // cache, receive buffer, held keys, dialogs and display.
    void reset();

    // For the end of the process, when the client itself is not destroyed.
    void RemoveProgramFolder();

    // The messages a server sends to bring a client into the game.
    static std::string EntryMessages();

private:
    [[noreturn]] static void Fail(const char* what);

    ModalCloser modals_;
    test::ScriptedServer peer_;
    test::TestClient tc_;
    std::vector<std::string> names_;
    ClientState entry_;
    std::int64_t entryTick_ = 0;
    int windowsAtEntry_ = 0;
};

} // namespace corvel::fuzzing
