#pragma once

#include <string>
#include <vector>

#include "game/GameHooks.h"
#include "game/GameWindow.h"
#include "tests/game/GameFixture.h"

namespace corvel::test {

// Records what the game window asks of the in-game windows and the editor.
struct RecordingHooks final : GameHooks {
    void ShowInventory() override { ++inventory; }
    void ShowTraining() override { ++training; }
    void PaintAt(Qt::MouseButtons buttons, int x, int y) override {
        paints.push_back({static_cast<int>(buttons), x, y});
    }
    int inventory = 0;
    int training = 0;
    std::vector<std::array<int, 3>> paints;
};

// A message as it travels: each field followed by a separator, then the terminator.
inline std::string Wire(std::initializer_list<std::string_view> fields) {
    std::string bytes;
    for (std::string_view f : fields) {
        bytes += f;
        bytes += FIELD_SEPARATOR;
    }
    bytes += MESSAGE_TERMINATOR;
    return bytes;
}

// A client in the game against a scripted server that records every byte it
// is sent: the own player (slot 1, "Bob") stands at (5, 5) of map 1, an empty
// 16 by 12 map, with the map complete. Passes run by hand on a manual clock.
class PlayFixture : public GameFixture {
protected:
    void SetUp() override {
        WriteSheets();
        tc.pointAt(server.port());
        tc.start();
        state().OwnSlot = kOwn;
        ASSERT_TRUE(client().connection().OpenConnection());
        ASSERT_TRUE(WaitFor([&] { return server.hasClient(); }));
        auto hooks = std::make_unique<RecordingHooks>();
        recorded = hooks.get();
        window().SetHooks(std::move(hooks));
        Feed(Msg({"playerdata", "1", "Bob", "0", "1", "5", "5", "1", "0", "0"}));
        state().CurrentMap.Name.set("Testing Grounds");
        state().AwaitingMap = false;
    }

    PlayerRecord& own() { return *state().Own(); }

    // Everything the client sent since the last call, in wire form. A marker
    // message sent last shows that nothing else is still on its way.
    std::vector<std::string> Sent() {
        client().Send(MessageBuilder("zzmark"));
        const std::string mark = Wire({"zzmark"});
        EXPECT_TRUE(WaitFor([&] {
            const auto& all = server.receivedBytes();
            return all.size() > seen_ && all.back() == mark;
        }));
        const auto& all = server.receivedBytes();
        std::vector<std::string> out(all.begin() + static_cast<long>(seen_), all.end() - 1);
        seen_ = all.size();
        return out;
    }

    ScriptedServer server;
    RecordingHooks* recorded = nullptr;

private:
    std::size_t seen_ = 0;
};

} // namespace corvel::test
