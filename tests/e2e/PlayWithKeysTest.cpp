#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTest>
#include <memory>

#include "game/GameWindow.h"
#include "tests/e2e/SampleWorldGame.h"
#include "tests/support/Play.h"
#include "tests/support/ScriptedServer.h"

// Two players on the sample world, each in the real client driven by key
// presses on its game window, against the real server: walking round each
// other, running, crossing into the next map and back, every kind of chat,
// and an administrator made from the command line who warps, kicks and bans.
namespace corvel::test {
namespace {

class PlayWithKeys : public SampleWorldGame {
protected:
    // Holds an arrow key (with Shift to run) until the own character has
    // started one step, then lets go and waits until the step is drawn. A step
    // over the map's edge waits for the next map instead.
    static void Step(Client& c, Qt::Key key, bool run = false) {
        GameWindow& w = c.gameWindow();
        const PlayerRecord before = Own(c);
        if (run) QTest::keyPress(&w, Qt::Key_Shift);
        QTest::keyPress(&w, key);
        ASSERT_TRUE(WaitFor([&] {
            return Own(c).X != before.X || Own(c).Y != before.Y || Own(c).Map != before.Map;
        })) << "no step";
        QTest::keyRelease(&w, key);
        if (run) QTest::keyRelease(&w, Qt::Key_Shift);
        ASSERT_TRUE(WaitFor([&] { return Own(c).Moving == 0 && !c.state().AwaitingMap; }));
    }
};

TEST_F(PlayWithKeys, WalkRunCrossChatAndStaffCommands) {
    // Wren goes first and stands three cells east of the start point.
    auto bert = NewClient();
    Client& b = bert->client();
    ASSERT_NO_FATAL_FAILURE(PlayAs(*bert, QStringLiteral("Bert"), QStringLiteral("Wren")));
    const int sx = Own(b).X, sy = Own(b).Y;
    for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(Step(b, Qt::Key_Right));
    ASSERT_EQ(Own(b).X, sx + 3);

    auto alice = NewClient();
    Client& a = alice->client();
    ASSERT_NO_FATAL_FAILURE(PlayAs(*alice, QStringLiteral("Alice"), QStringLiteral("Robin")));
    const long robin = a.state().OwnSlot;
    ASSERT_EQ(Own(a).X, sx);
    const auto bertSees = [&] {
        const PlayerRecord& seen = b.state().Players[robin];
        return WaitFor([&] { return seen.Map == Own(a).Map && seen.X == Own(a).X && seen.Y == Own(a).Y; });
    };

    // Robin walks once round Wren, and Wren's client sees every step.
    const Qt::Key loop[] = {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up,   Qt::Key_Right, Qt::Key_Right,
                            Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Left, Qt::Key_Left,  Qt::Key_Up};
    for (Qt::Key key : loop) {
        ASSERT_NO_FATAL_FAILURE(Step(a, key));
        EXPECT_TRUE(bertSees()) << "at " << int(Own(a).X) << ", " << int(Own(a).Y);
    }
    EXPECT_EQ(Own(a).X, sx + 2);
    EXPECT_EQ(Own(a).Y, sy);
    // Into Wren: turned, not moved.
    QTest::keyPress(&a.gameWindow(), Qt::Key_Right);
    ASSERT_TRUE(WaitFor([&] { return Own(a).Dir == static_cast<int>(Direction::Right); }));
    QTest::keyRelease(&a.gameWindow(), Qt::Key_Right);
    Pump(200);
    EXPECT_EQ(Own(a).X, sx + 2);
    ASSERT_TRUE(WaitFor([&] { return b.state().Players[robin].Dir == static_cast<int>(Direction::Right); }));

    // Running along the row above to the east edge, then over it and back.
    ASSERT_NO_FATAL_FAILURE(Step(a, Qt::Key_Up));
    while (Own(a).X < MAP_COLUMNS - 1) {
        ASSERT_NO_FATAL_FAILURE(Step(a, Qt::Key_Right, true));
        EXPECT_TRUE(bertSees());
    }
    ASSERT_NO_FATAL_FAILURE(Step(a, Qt::Key_Right));
    EXPECT_EQ(Own(a).Map, 2);
    EXPECT_EQ(a.state().CurrentMap.Name.trimmed(), "East Fields");
    EXPECT_EQ(Own(a).X, 0);
    EXPECT_TRUE(bertSees()) << "Wren sees Robin leave";
    ASSERT_NO_FATAL_FAILURE(Step(a, Qt::Key_Left));
    EXPECT_EQ(Own(a).Map, 1);
    EXPECT_EQ(Own(a).X, MAP_COLUMNS - 1);
    EXPECT_TRUE(bertSees()) << "and come back";

    // Every kind of chat, typed.
    Type(a, QStringLiteral("Hello, Wren!"));
    EXPECT_TRUE(Hears(b, QStringLiteral("Robin: Hello, Wren!")));
    Type(a, QStringLiteral("'Anyone about?"));
    EXPECT_TRUE(Hears(b, QStringLiteral("Robin broadcasts: Anyone about?")));
    Type(a, QStringLiteral("-waves."));
    EXPECT_TRUE(Hears(b, QStringLiteral("Robin waves.")));
    Type(a, QStringLiteral("!Wren a secret"));
    EXPECT_TRUE(Hears(b, QStringLiteral("Robin tells you, \"a secret\"")));
    EXPECT_TRUE(Hears(a, QStringLiteral("You tell Wren, \"a secret\"")));
    Type(a, QStringLiteral("/who"));
    EXPECT_TRUE(Hears(a, QStringLiteral("There is 1 other player online: Wren.")));
    // A plain player's "/kick" is only speech.
    Type(b, QStringLiteral("/kick Robin"));
    EXPECT_TRUE(Hears(a, QStringLiteral("Wren: /kick Robin")));
    EXPECT_TRUE(a.SocketConnected());

    // Robin leaves; the operator makes Robin an administrator from the command line.
    alice.reset();
    const QString serverProgram = QDir(BinDir()).filePath(QStringLiteral("corvel-server"));
    ASSERT_TRUE(QFile::exists(serverProgram));
    QProcess grant;
    grant.start(serverProgram, {QStringLiteral("--data"), data_.path(), QStringLiteral("--set-access"),
                                QStringLiteral("Robin"), QStringLiteral("4")});
    ASSERT_TRUE(grant.waitForFinished(15000));
    ASSERT_EQ(grant.exitCode(), 0) << grant.readAllStandardError().toStdString();

    auto admin = NewClient();
    Client& r = admin->client();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*admin, QStringLiteral("Alice")));
    EXPECT_EQ(Own(r).Access, 4);
    EXPECT_EQ(b.state().Players[r.state().OwnSlot].Access, 4) << "Wren sees the administrator's colour";

    Type(r, QStringLiteral("/warpto 2"));
    ASSERT_TRUE(WaitFor([&] { return Own(r).Map == 2 && !r.state().AwaitingMap; }));
    Type(r, QStringLiteral("/warpto 1001"));
    EXPECT_TRUE(Hears(r, QStringLiteral("Invalid map number.")));
    Type(r, QStringLiteral("/warpmeto Wren"));
    ASSERT_TRUE(WaitFor([&] { return Own(r).Map == 1 && !r.state().AwaitingMap; }));

    Type(r, QStringLiteral("/kick Wren"));
    ASSERT_TRUE(WaitFor([&] { return bert->exit.calls > 0; }, 10000)) << "Wren's game ends";
    EXPECT_TRUE(bert->dialogs.texts.contains(QStringLiteral("You have been kicked by Robin.")));
    EXPECT_TRUE(Hears(r, QStringLiteral("Wren has been kicked by Robin.")));

    // Kicked, not banned: Wren comes back, and is banned.
    auto back = NewClient();
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*back, QStringLiteral("Bert")));
    Type(r, QStringLiteral("/ban Wren"));
    ASSERT_TRUE(WaitFor([&] { return back->exit.calls > 0; }, 10000));
    EXPECT_TRUE(back->dialogs.texts.contains(QStringLiteral("You have been banned by Robin.")));

    auto banned = NewClient();
    SubmitLogIn(*banned, QStringLiteral("Bert"));
    ASSERT_TRUE(WaitFor([&] { return !banned->dialogs.texts.isEmpty(); }, 10000));
    EXPECT_EQ(banned->dialogs.texts.last(), QStringLiteral("This account is banned from the game."));
    EXPECT_FALSE(banned->client().state().GameActive);
}

} // namespace
} // namespace corvel::test
