#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>

#include "game/ChatLog.h"
#include "game/GameLoop.h"
#include "game/GameWindow.h"
#include "net/GameSenders.h"
#include "render/Display.h"
#include "shell/FrontEnd.h"
#include "shell/StatusWindow.h"
#include "tests/support/Play.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestClient.h"

// From a new account to standing on the first map, against the reference
// server and the sample world. With CORVEL_E2E_HOLD_MS set, the game stays on
// screen that long at the end (for a look at it on a real display).
namespace corvel::test {
namespace {

TEST(EndToEnd, LogInEnterTheGameSeeTheMapAndChat) {
    if (!SampleWorldBuilt()) GTEST_SKIP() << "no sample world beside the programs";

    const QString serverProgram = QDir(BinDir()).filePath(QStringLiteral("corvel-server"));
    if (!QFile::exists(serverProgram)) GTEST_SKIP() << "no reference server built";

    QTemporaryDir data;
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QProcess gameServer;
    gameServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gameServer.start(serverProgram,
                     {QStringLiteral("--port"), QString::number(port), QStringLiteral("--data"), data.path(),
                      QStringLiteral("--world"), QDir(BinDir()).filePath(QStringLiteral("world"))});
    ASSERT_TRUE(gameServer.waitForStarted());
    ASSERT_TRUE(WaitFor(
        [&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(200);
        },
        15000));

    auto first = std::make_unique<TestClient>();
    CopySampleData(first->folder());
    first->pointAt(port);
    first->start();
    ASSERT_NO_FATAL_FAILURE(PlayAs(*first, QStringLiteral("Alice"), QStringLiteral("Robin")));

    Client& c = first->client();
    const ClientState& s = c.state();
    GameWindow& w = c.gameWindow();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(c.statusWindow().isVisible());
    EXPECT_TRUE(w.display().IsCreated());
    EXPECT_TRUE(w.loop().Running());
    ASSERT_NE(s.Own(), nullptr);
    EXPECT_EQ(s.TrimmedPlayerName(s.OwnSlot), "Robin");
    EXPECT_FALSE(s.CurrentMap.Name.blank());
    EXPECT_TRUE(first->dialogs.texts.size() == 1) << "only the account message";
    // Maps arrive once and are cached afterwards.
    EXPECT_TRUE(c.mapCache().Exists(s.Own()->Map));

    // Passes draw the map: the frame is no longer black.
    const std::int64_t passes = w.loop().PassCount();
    ASSERT_TRUE(WaitFor([&] { return w.loop().PassCount() > passes + 3; }));
    const QImage& frame = w.display().BackBuffer();
    int coloured = 0;
    for (int y = 0; y < frame.height(); y += 16)
        for (int x = 0; x < frame.width(); x += 16) coloured += (frame.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(coloured, 300);

    // A second player arrives on the same map and says something; both see it.
    auto second = std::make_unique<TestClient>();
    CopySampleData(second->folder());
    second->pointAt(port);
    second->start();
    ASSERT_NO_FATAL_FAILURE(PlayAs(*second, QStringLiteral("Bert"), QStringLiteral("Wren")));
    const long bertSlot = second->client().state().OwnSlot;
    ASSERT_TRUE(WaitFor([&] { return s.TrimmedPlayerName(bertSlot) == "Wren"; }));
    EXPECT_EQ(s.Players[bertSlot].Map, s.Own()->Map);

    const int before = w.chatLog().LineCount();
    SendSayMsg(second->client(), "Well met!");
    ASSERT_TRUE(WaitFor([&] { return w.chatLog().LineCount() > before; }));
    EXPECT_TRUE(w.chatLog().LineText(w.chatLog().LineCount() - 1).contains(QStringLiteral("Well met!")));

    // Wren takes a step to the right; the first client sees the step and its slide.
    PlayerRecord* wren = second->client().state().Own();
    const int startX = s.Players[bertSlot].X;
    wren->Dir = static_cast<std::uint8_t>(Direction::Right);
    wren->Moving = static_cast<std::uint8_t>(MovingState::Walking);
    SendPlayerMove(second->client());
    ASSERT_TRUE(WaitFor([&] { return s.Players[bertSlot].X == startX + 1; }));
    EXPECT_EQ(s.Players[bertSlot].Dir, static_cast<int>(Direction::Right));
    ASSERT_TRUE(WaitFor([&] { return s.Players[bertSlot].Moving == 0; }));
    EXPECT_EQ(s.Players[bertSlot].XOffset, 0);

    if (const int hold = qEnvironmentVariableIntValue("CORVEL_E2E_HOLD_MS"); hold > 0) {
        second->client().gameWindow().hide();
        Pump(hold);
    }

    // The server goes away: the game ends on its own, without a message box.
    const int dialogsBefore = static_cast<int>(first->dialogs.texts.size());
    gameServer.kill();
    gameServer.waitForFinished();
    ASSERT_TRUE(WaitFor([&] { return first->exit.calls > 0; }));
    EXPECT_EQ(c.statusWindow().status(), QStringLiteral("Destroying game data..."));
    EXPECT_EQ(static_cast<int>(first->dialogs.texts.size()), dialogsBefore);
}

} // namespace
} // namespace corvel::test
