#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "game/ChatLog.h"
#include "game/GameWindow.h"
#include "net/GameSenders.h"
#include "tests/e2e/SampleWorldGame.h"
#include "tests/support/Play.h"
#include "tests/support/ScriptedServer.h"

// The real client code against the reference server in the same process, on
// the sample world: accounts, characters, entering the game, the map cache,
// walking, crossing into the next map, and a second player watching and chatting.
namespace corvel::test {
namespace {

class PlayTogether : public SampleWorldGame {
protected:
    // One step of the own character, as the movement code makes it: the client
    // moves itself and tells the server. Running pace keeps within the server's limit.
    static void Step(Client& c, Direction dir) {
        PlayerRecord* me = c.state().Own();
        ASSERT_NE(me, nullptr);
        me->Dir = static_cast<std::uint8_t>(dir);
        me->Moving = static_cast<std::uint8_t>(MovingState::Running);
        SendPlayerMove(c);
        me->X = static_cast<std::uint8_t>(me->X + (dir == Direction::Right) - (dir == Direction::Left));
        me->Y = static_cast<std::uint8_t>(me->Y + (dir == Direction::Down) - (dir == Direction::Up));
        Pump(230);
    }

    static QString LastLine(Client& c) {
        const ChatLog& log = c.gameWindow().chatLog();
        return log.LineCount() > 0 ? log.LineText(log.LineCount() - 1) : QString();
    }
};

TEST_F(PlayTogether, WalkWatchChatCrossIntoTheNextMapAndComeBackFromTheCache) {
    auto alice = NewClient();
    Client& a = alice->client();
    const ClientState& as = a.state();
    EXPECT_FALSE(a.mapCache().Exists(1));
    ASSERT_NO_FATAL_FAILURE(PlayAs(*alice, QStringLiteral("Alice"), QStringLiteral("Robin")));
    ASSERT_NE(as.Own(), nullptr);
    const long robin = as.OwnSlot;
    EXPECT_EQ(as.Own()->Map, 1);
    // The first visit transfers the map ("needmap" yes) and caches it.
    EXPECT_EQ(as.CurrentMap.Name.trimmed(), "Oakvale");
    ASSERT_TRUE(a.mapCache().Exists(1));
    EXPECT_EQ(a.mapCache().Revision(1), as.CurrentMap.Revision);
    const int startX = as.Own()->X;
    const int row = as.Own()->Y;

    // Robin walks halfway to the east edge before anyone else is there.
    for (int i = 0; i < 4; ++i) ASSERT_NO_FATAL_FAILURE(Step(a, Direction::Right));

    auto bert = NewClient();
    Client& b = bert->client();
    const ClientState& bs = b.state();
    ASSERT_NO_FATAL_FAILURE(PlayAs(*bert, QStringLiteral("Bert"), QStringLiteral("Wren")));
    // Wren's client learns where Robin stands; Robin's learns of Wren.
    ASSERT_TRUE(WaitFor([&] { return bs.TrimmedPlayerName(robin) == "Robin"; }));
    EXPECT_EQ(bs.Players[robin].Map, 1);
    EXPECT_EQ(bs.Players[robin].X, startX + 4);
    ASSERT_TRUE(WaitFor([&] { return as.TrimmedPlayerName(bs.OwnSlot) == "Wren"; }));

    // They talk; each hears the other.
    SendSayMsg(b, "Well met!");
    ASSERT_TRUE(WaitFor([&] { return LastLine(a).contains("Wren: Well met!"); }));
    SendSayMsg(a, "Off to the fields.");
    ASSERT_TRUE(WaitFor([&] { return LastLine(b).contains("Robin: Off to the fields."); }));

    // Wren watches Robin walk on to the edge, step by step.
    while (as.Own()->X < MAP_COLUMNS - 1) {
        const int next = as.Own()->X + 1;
        ASSERT_NO_FATAL_FAILURE(Step(a, Direction::Right));
        ASSERT_TRUE(WaitFor([&] { return bs.Players[robin].X == next; })) << "step to " << next << " refused";
        EXPECT_EQ(bs.Players[robin].Dir, static_cast<int>(Direction::Right));
    }
    EXPECT_EQ(as.Own()->Y, row);

    // Off the edge: the server moves Robin to the map on the right with the whole map change.
    a.state().AwaitingMap = true;
    SendRequestNewMap(a);
    ASSERT_TRUE(WaitFor([&] { return as.Own()->Map == 2 && !as.AwaitingMap; }, 10000));
    EXPECT_EQ(as.CurrentMap.Name.trimmed(), "East Fields");
    EXPECT_EQ(as.Own()->X, 0);
    EXPECT_TRUE(a.mapCache().Exists(2));
    // The player left behind sees Robin go.
    ASSERT_TRUE(WaitFor([&] { return bs.Players[robin].Map == 2; }));

    // Robin logs out (the program ends); the position is saved with the character.
    QTemporaryDir kept;
    const QDir cachedMaps(alice->path(QStringLiteral("maps")));
    for (const QString& file : cachedMaps.entryList(QDir::Files))
        QFile::copy(cachedMaps.filePath(file), QDir(kept.path()).filePath(file));
    alice.reset();
    ASSERT_TRUE(WaitFor([&] { return bs.TrimmedPlayerName(robin).empty(); }));

    // Next time, on the same cache: the map is not transferred again. The cached
    // copy carries a name of its own, so what is shown proves where it came from.
    auto again = NewClient();
    for (const QString& file : QDir(kept.path()).entryList(QDir::Files))
        QFile::copy(QDir(kept.path()).filePath(file), QDir(again->path("maps")).filePath(file));
    {
        QFile map2(again->path("maps/map2.dat"));
        ASSERT_TRUE(map2.open(QIODevice::ReadWrite));
        map2.write(QByteArray("Cached Fields").leftJustified(NAME_LENGTH, ' '));
    }
    ASSERT_NO_FATAL_FAILURE(LogInAndPlay(*again, QStringLiteral("Alice")));
    const ClientState& rs = again->client().state();
    EXPECT_EQ(rs.Own()->Map, 2);
    EXPECT_EQ(rs.Own()->X, 0);
    EXPECT_EQ(rs.CurrentMap.Name.trimmed(), "Cached Fields");
}

TEST_F(PlayTogether, AStepIntoAWallIsRefusedAndTheClientPutBack) {
    auto alice = NewClient();
    Client& a = alice->client();
    ASSERT_NO_FATAL_FAILURE(PlayAs(*alice, QStringLiteral("Carla"), QStringLiteral("Moss")));
    const ClientState& s = a.state();
    // Find a blocked tile next to the player's path: walk up the road until the
    // tile above is blocked, then try to step into it.
    const int x = s.Own()->X;
    int y = s.Own()->Y;
    while (y > 0 && s.CurrentMap.Tile.at(x, y - 1).Type != static_cast<int>(TileAttribute::Blocked)) {
        ASSERT_NO_FATAL_FAILURE(Step(a, Direction::Up));
        --y;
    }
    ASSERT_GT(y, 0) << "the sample town has no wall above its start";
    // Into the wall: the client believes it moved, the server puts it back.
    ASSERT_NO_FATAL_FAILURE(Step(a, Direction::Up));
    ASSERT_TRUE(WaitFor([&] { return s.Own()->Y == y; }));
    EXPECT_EQ(s.Own()->X, x);
}

} // namespace
} // namespace corvel::test
