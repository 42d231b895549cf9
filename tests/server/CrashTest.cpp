// The real server program killed outright (SIGKILL) in the middle of play, then
// started again on the same data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdlib>

#include "ServerHarness.h"
#include "model/MapFile.h"
#include "server/storage/Database.h"

namespace corvel::server::testing {
namespace {

quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Map 4 as a pocket: two lanes up from the start point, 40 gold at the top of
// the first, and one cell below the start where a Bat stands and stays (every
// other cell is a wall or kept from NPCs).
void WritePocket(const QString& worldDir) {
    MapRecord m = FixtureMap(4);
    for (int i = 0; i < MAP_TILE_COUNT; ++i) m.Tile.byIndex(i) = TileRecord{1, 0, 0, 0, 1, 0, 0, 0};
    for (int y = 1; y <= 6; ++y)
        for (int x = 7; x <= 8; ++x)
            m.Tile.at(x, y).Type = static_cast<std::uint8_t>(TileAttribute::NpcAvoid);
    TileRecord& gold = m.Tile.at(7, 1);
    gold.Type = static_cast<std::uint8_t>(TileAttribute::Item);
    gold.Data1 = 1;
    gold.Data2 = 40;
    m.Tile.at(7, 7).Type = static_cast<std::uint8_t>(TileAttribute::None);
    m.Npc = {};
    m.Npc[1] = 3;
    const MapFileBytes bytes = EncodeMap(m);
    QFile f(QDir(worldDir).filePath("maps/map4.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

class Program {
public:
    Program(const QString& data, const QString& world) : data_(data), world_(world) {}
    ~Program() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    quint16 start() {
        port_ = FreePort();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(ServerProgram(),
                       {"--port", QString::number(port_), "--data", data_, "--world", world_});
        QElapsedTimer t;
        t.start();
        while (!log_.contains("listening on port") && t.elapsed() < 15000 &&
               process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(100);
            log_ += QString::fromUtf8(process_.readAll());
        }
        return log_.contains("listening on port") ? port_ : 0;
    }
    void killHard() {
        process_.kill(); // SIGKILL: no clean-up, no last save
        process_.waitForFinished(5000);
    }
    QString log() const { return log_; }

private:
    QString data_, world_;
    QProcess process_;
    QString log_;
    quint16 port_ = 0;
};

std::optional<CharacterRow> Stored(const QString& data, const std::string& account) {
    Database db;
    std::string error;
    if (!db.open(QDir(data).filePath(QString::fromLatin1(DATABASE_FILE)).toStdString(), error)) return {};
    const auto row = db.findAccount(account);
    return row ? db.characters(row->id)[0] : std::nullopt;
}

std::string IntegrityCheck(const QString& data) {
    sqlite3* db = nullptr;
    std::string result;
    const QByteArray path = QDir(data).filePath(QString::fromLatin1(DATABASE_FILE)).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

TEST(Crash, AServerKilledDuringPlayKeepsAccountsInventoriesExperienceAndAlmostEveryStep) {
    QTemporaryDir world, data;
    WriteFixtureWorld(world.path(), 4);
    ASSERT_NO_FATAL_FAILURE(WritePocket(world.path()));
    auto server = std::make_unique<Program>(data.path(), world.path());
    const quint16 port = server->start();
    ASSERT_NE(port, 0) << server->log().toStdString();

    RawClient a(port), b(port);
    a.createAccount("Anna", "password1");
    a.login("Anna", "password1");
    a.createCharacter("Ann");
    ASSERT_NE(a.enterGame(), 0);
    b.createAccount("Benno", "password1");
    b.login("Benno", "password1");
    b.createCharacter("Ben");
    ASSERT_NE(b.enterGame(), 0);

    // Ann beats the Bat below her; Ben runs up and down the second lane all along.
    int benSteps = 0;
    const auto benRuns = [&] {
        b.send("playermove", {benSteps == 0 ? "3" : (benSteps % 8 < 4 ? "0" : "1"), "2"});
        ++benSteps;
    };
    QElapsedTimer t;
    t.start();
    bool dead = false;
    while (!dead && t.elapsed() < 30000) {
        a.send("attack");
        for (int i = 0; i < 4; ++i) {
            benRuns();
            QTest::qWait(260);
        }
        dead = a.receives("npcdead", 0);
    }
    ASSERT_TRUE(dead);
    // Up the lane to (7,2), where the autosave finds her.
    for (int i = 0; i < 4; ++i) {
        a.send("playermove", {"0", "1"});
        benRuns();
        QTest::qWait(450);
    }
    t.restart();
    while (t.elapsed() < 15000) {
        const auto row = Stored(data.path(), "Anna");
        if (row && row->y == 2) break;
        benRuns();
        QTest::qWait(260);
    }
    // The last step onto the gold and the pickup, then the end, without warning.
    a.send("playermove", {"0", "1"});
    a.send("mapgetitem");
    const Fields got = a.waitFor("playerinvupdate");
    ASSERT_EQ(got, (Fields{"playerinvupdate", "1", "1", "40", "0"}));
    benRuns();
    server->killHard();

    EXPECT_EQ(IntegrityCheck(data.path()), "ok");
    const auto ann = Stored(data.path(), "Anna");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->inv[1].Num, 1);
    EXPECT_EQ(ann->inv[1].Value, 40);
    EXPECT_EQ(ann->exp, 20); // the Bat's: twice its 2 x 5 hit points
    EXPECT_EQ(ann->map, 4);
    EXPECT_EQ(ann->x, 7);
    EXPECT_LE(ann->y, 2); // the autosaved cell or the one after it
    EXPECT_GT(ann->hp, 0);
    const auto ben = Stored(data.path(), "Benno");
    ASSERT_TRUE(ben);
    EXPECT_EQ(ben->map, 4);
    EXPECT_EQ(ben->x, 8);

    // Started again: both come back in, Ann with her gold.
    server = std::make_unique<Program>(data.path(), world.path());
    const quint16 again = server->start();
    ASSERT_NE(again, 0) << server->log().toStdString();
    RawClient a2(again);
    a2.login("Anna", "password1");
    a2.send("usechar", {"1"});
    const Fields inv = a2.waitFor("playerinv");
    ASSERT_GE(inv.size(), 4u);
    EXPECT_EQ(inv[1], "1");
    EXPECT_EQ(inv[2], "40");
    RawClient b2(again);
    b2.login("Benno", "password1");
    b2.send("usechar", {"1"});
    EXPECT_FALSE(b2.waitFor("loginok").empty());
}

} // namespace
} // namespace corvel::server::testing
