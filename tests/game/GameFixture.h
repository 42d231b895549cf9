#pragma once

#include <QImage>
#include <gtest/gtest.h>
#include <string>

#include "game/ChatLog.h"
#include "game/GameWindow.h"
#include "game/ScreenLayout.h"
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

    void WriteSheets() { tc.writeSheets(); }

    // Sizes the shown game window just large enough for the map at `scale`,
    // with the chat log's kept lines below and the editor's column (of that
    // width, 0 when closed) beside it.
    void SizeForScale(int scale, int editorWidth = 0) {
        const int outer = CHAT_BOTTOM_GAP + SCREEN_MARGIN + MAP_VIEW_HEIGHT * scale + SCREEN_MARGIN +
                          window().chatLog().HeightForLines(CHAT_LINES_KEPT);
        const QSize frame = window().frameGeometry().size() - window().size();
        window().resize(WindowWidthFor(scale, editorWidth), outer - frame.height());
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
