// Backups of the live database, taken by a second process while the server runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "ServerHarness.h"
#include "server/storage/Backup.h"
#include "server/storage/Database.h"

namespace corvel::server::testing {
namespace {

// Path of the running server's SQLite file inside its data folder.
QString LiveDatabase(const ServerHarness& h) {
    return QDir(h.dataDir()).filePath(QString::fromLatin1(DATABASE_FILE));
}

// Four players in the game keep the server writing while a separate server process copies its
// database. The copy must then serve as the data of a fresh server that still knows them.
TEST(Backup, CopyTakenWhilePlayersPlayStartsAServerThatKnowsThem) {
    ServerHarness h;
    std::vector<std::unique_ptr<RawClient>> players;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<RawClient>(h.port());
        const std::string name = "Player" + std::to_string(i);
        p->createAccount(name, "secret" + std::to_string(i) + "x");
        p->login(name, "secret" + std::to_string(i) + "x");
        p->createCharacter("Hero" + std::to_string(i));
        ASSERT_NE(p->enterGame(), 0);
        players.push_back(std::move(p));
    }
    QTemporaryDir out;

    // A path it cannot write: a clear message, and the server plays on.
    QProcess failing;
    // With --backup the server program copies the database in --data to the given path and exits:
    // code 1 with a message on failure, 0 on success.
    failing.start(ServerProgram(), {"--data", h.dataDir(), "--backup", "/nonexistent/folder/corvel.db"});
    ASSERT_TRUE(failing.waitForFinished(10000));
    EXPECT_EQ(failing.exitCode(), 1);
    const QString message = QString::fromUtf8(failing.readAllStandardError());
    EXPECT_TRUE(message.contains("cannot write /nonexistent/folder/corvel.db")) << message.toStdString();

    // The backup runs while the players walk and the server saves them.
    const QString backup = out.filePath("backup.db");
    QProcess process;
    process.start(ServerProgram(), {"--data", h.dataDir(), "--backup", backup});
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer timer, sinceMove;
    timer.start();
    int step = 0;
    // Loops until the backup process ends or 20 s pass. saveAll runs on every pass so that writes
    // keep coming while the copy is made.
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 20000) {
        // A step at most every 50 ms stays under the server's request cap, however long
        // a busy machine makes the copy take.
        if (step == 0 || sinceMove.elapsed() >= 50) {
            // Each step sends the opposite first field, 1 or 0, from the step before.
            for (auto& p : players) p->send("playermove", {std::to_string(step % 2 == 0 ? 1 : 0), "1"});
            sinceMove.start();
            ++step;
        }
        h.server().saveAll();
        // qWait runs the event loop, so the server handles the moves and the process state is
        // updated.
        QTest::qWait(5);
    }
    ASSERT_EQ(process.state(), QProcess::NotRunning);
    EXPECT_GT(step, 0);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // sync checks that every player's connection still answers after the copy.
    for (auto& p : players) EXPECT_TRUE(p->sync()) << "the server stopped answering";
    // No -wal file sits beside the backup, so backup.db alone carries all the data.
    EXPECT_FALSE(QFileInfo::exists(backup + "-wal"));

    // Restored as the database of a new server: everyone is still there.
    QTemporaryDir restored, world;
    WriteFixtureWorld(world.path());
    // Only the backup is placed in the new data folder; the world comes from the fixture.
    ASSERT_TRUE(QFile::copy(backup, QDir(restored.path()).filePath(QString::fromLatin1(DATABASE_FILE))));
    ServerOptions options;
    options.dataDir = restored.path();
    options.worldDir = world.path();
    options.hashCost = HashCost::Minimal();
    GameServer server(options);
    QString error;
    ASSERT_TRUE(server.start(error)) << error.toStdString();
    const quint16 port = server.listen(0, QHostAddress::LocalHost);
    ASSERT_NE(port, 0);
    RawClient back(port);
    // Logging in as the last player and getting Hero3 as the first character proves that accounts
    // and characters were both in the copy.
    back.send("login", {"Player3", "secret3x", "1", "0", "0"});
    const Fields chars = back.waitFor("allchars");
    ASSERT_GE(chars.size(), 2u);
    EXPECT_EQ(chars[1], "Hero3");
}

TEST(Backup, SeesOnlyCommittedWorkAndIsNotBlockedByAWriter) {
    ServerHarness h;
    RawClient c(h.port());
    c.createAccount("Alice", "secret12");

    // Another writer holds an open transaction on the live database.
    sqlite3* writer = nullptr;
    // A second SQLite connection, outside the server, opens the live file.
    ASSERT_EQ(sqlite3_open(LiveDatabase(h).toUtf8().constData(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, so the backup runs while an uncommitted row is
    // pending.
    ASSERT_EQ(
        sqlite3_exec(writer,
                     "BEGIN IMMEDIATE; INSERT INTO accounts(name, password_hash) VALUES ('Pending', 'x');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);

    QTemporaryDir out;
    const QString backup = out.filePath("copy.db");
    QString error;
    EXPECT_TRUE(BackupDatabase(LiveDatabase(h), backup, error)) << error.toStdString();
    // The rollback comes only after the backup, so Pending was never committed while the copy was
    // made.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    Database copy;
    std::string openError;
    ASSERT_TRUE(copy.open(backup.toStdString(), openError)) << openError;
    EXPECT_TRUE(copy.findAccount("Alice").has_value());
    EXPECT_FALSE(copy.findAccount("Pending").has_value());
}

// Each bad source or target must fail with its own message, leave nothing new in out, and keep the
// older backup's bytes as they were.
TEST(Backup, RefusesWhatWouldHarmTheLiveDatabaseOrAnOlderBackup) {
    ServerHarness h;
    QTemporaryDir out;
    const QString older = out.filePath("older.db");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older backup");
    }
    // The third target reaches the live file through .. and the folder's own name, so it is
    // refused even though its text differs. The last case names a missing source with an existing
    // older backup as the target.
    const struct {
        QString source, target, expected;
    } cases[] = {
        {LiveDatabase(h), LiveDatabase(h), "cannot replace the live database"},
        {LiveDatabase(h), LiveDatabase(h) + "-wal", "cannot replace the live database"},
        {LiveDatabase(h), h.dataDir() + "/../" + QDir(h.dataDir()).dirName() + "/corvel.db",
         "cannot replace the live database"},
        {LiveDatabase(h), out.filePath("missing/folder/x.db"), "cannot write"},
        {out.filePath("none.db"), older, "no database at"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(BackupDatabase(c.source, c.target, error)) << c.target.toStdString();
        EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    }
    // A missing source is not created by the attempt.
    EXPECT_FALSE(QFileInfo::exists(out.filePath("none.db")));
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "an older backup");
    // Nothing half-written is left behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"older.db"});
    // The server still accepts writes after the refused backups.
    RawClient c(h.port());
    c.createAccount("Bob", "secret22");
    EXPECT_TRUE(c.sync());
}

} // namespace
} // namespace corvel::server::testing
