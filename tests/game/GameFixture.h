#pragma once

#include <QImage>
#include <gtest/gtest.h>
#include <string>

#include "game/GameWindow.h"
#include "net/wire/MessageBuilder.h"
#include "shell/Client.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestClient.h"

namespace corvel::test {

// A started client in a temporary program folder with small graphics sheets,
// logged in as player slot 1, fed messages straight into its receive path.
class GameFixture : public ::testing::Test {
protected:
    static constexpr long kOwn = 1;

    void SetUp() override {
        WriteSheets();
        tc.start();
        state().OwnSlot = kOwn;
    }

    void WriteSheets() {
        // Tiles in a distinct grey each, so a frame is easy to tell from black.
        QImage tiles(224, 224, QImage::Format_RGB32);
        tiles.fill(QColor(90, 120, 60));
        tiles.save(tc.path(QStringLiteral("tiles.bmp")), "BMP");
        QImage sprites(384, 128, QImage::Format_RGB32);
        sprites.fill(QColor(200, 50, 50));
        sprites.save(tc.path(QStringLiteral("sprites.bmp")), "BMP");
        QImage items(32, 256, QImage::Format_RGB32);
        items.fill(QColor(220, 200, 40));
        items.save(tc.path(QStringLiteral("items.bmp")), "BMP");
    }

    Client& client() { return tc.client(); }
    ClientState& state() { return tc.client().state(); }
    GameWindow& window() { return tc.client().gameWindow(); }

    void Feed(const std::string& bytes) { client().connection().ReceiveData(bytes.data(), bytes.size()); }
    void Feed(std::initializer_list<std::string_view> fields) { Feed(Msg(fields)); }

    TestClient tc;
};

// Builds a message of a name and numbers.
inline std::string NumMsg(std::string_view name, std::initializer_list<long long> numbers) {
    MessageBuilder b(name);
    for (long long n : numbers) b.number(n);
    return b.build();
}

} // namespace corvel::test
