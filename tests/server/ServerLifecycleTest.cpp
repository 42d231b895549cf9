// Accounts that come and go, files the server leaves behind, and its end.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <sys/stat.h>

#include "ServerHarness.h"
#include "net/wire/MessageBuilder.h"
#include "server/storage/Passwords.h"

namespace corvel::server::testing {
namespace {

TEST(ServerLifecycle, ALoginRacingTheDeletionOfItsAccountIsRefused) {
    ServerOptions options;
    options.passwordThreads = 1;          // password checks finish in the order they were asked for
    options.passwordChecksPerAccount = 2; // let the login reach its check; it races the deletion there
    ServerHarness h(options);
    // A costly hash, so the deletion's check still runs when the login arrives.
    const HashCost slow{3, 32u * 1024 * 1024};
    ASSERT_TRUE(h.server().database().createAccount("Zed", HashPassword("pw123456", slow)));
    RawClient deleter(h.port());
    RawClient login(h.port());
    deleter.send("delaccount", {"Zed", "pw123456"});
    ASSERT_TRUE(deleter.sync()); // the deletion's check is running now
    login.send("login", {"Zed", "pw123456", "1", "0", "0"});
    EXPECT_EQ(Alert(deleter), "Your account has been deleted.");
    EXPECT_EQ(Alert(login), "Wrong account name or password.");
    EXPECT_FALSE(login.receives("allchars", 100));

    // Whoever registers next gets an account of its own, free to log in.
    RawClient next(h.port());
    next.createAccount("Newcomer", "pw123456");
    next.send("login", {"Newcomer", "pw123456", "1", "0", "0"});
    const Fields chars = next.waitFor("allchars");
    ASSERT_GE(chars.size(), 10u);
    for (std::size_t i = 1; i <= 9; i += 3) EXPECT_EQ(chars[i], "");
}

TEST(ServerLifecycle, AccountAndCharacterIdsAreNeverGivenOutAgain) {
    ServerHarness h;
    Database& db = h.server().database();
    RawClient c(h.port());
    c.createAccount("Olga", "pw123456");
    c.createAccount("Petra", "pw123456");
    const std::int64_t petra = db.findAccount("Petra")->id;
    c.send("delaccount", {"Petra", "pw123456"});
    ASSERT_EQ(Alert(c), "Your account has been deleted.");
    RawClient other(h.port()); // two new accounts a connection
    other.createAccount("Quentin", "pw123456");
    const auto quentin = db.findAccount("Quentin");
    ASSERT_TRUE(quentin);
    EXPECT_GT(quentin->id, petra);

    c.login("Olga", "pw123456");
    c.createCharacter("Ola", 1);
    const std::int64_t ola = db.characters(db.findAccount("Olga")->id)[0]->id;
    c.send("delchar", {"1"});
    c.waitFor("allchars");
    c.createCharacter("Oleg", 1);
    const auto oleg = db.characters(db.findAccount("Olga")->id)[0];
    ASSERT_TRUE(oleg);
    EXPECT_GT(oleg->id, ola);
}

TEST(ServerLifecycle, ADatabaseOfTheOlderLayoutKeepsItsDataAndStopsReusingIds) {
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("old.db").toStdString();
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
        const char* old = R"sql(
PRAGMA journal_mode=WAL;
CREATE TABLE accounts(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  password_hash TEXT NOT NULL, created INTEGER NOT NULL DEFAULT (strftime('%s','now')));
CREATE TABLE characters(id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL CHECK (slot BETWEEN 1 AND 3), name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  sex INTEGER NOT NULL, class INTEGER NOT NULL, sprite INTEGER NOT NULL,
  level INTEGER NOT NULL, exp INTEGER NOT NULL, access INTEGER NOT NULL,
  map INTEGER NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL, dir INTEGER NOT NULL,
  hp INTEGER NOT NULL, mp INTEGER NOT NULL, sp INTEGER NOT NULL,
  str INTEGER NOT NULL, def INTEGER NOT NULL, speed INTEGER NOT NULL, magi INTEGER NOT NULL,
  points INTEGER NOT NULL,
  worn1 INTEGER NOT NULL, worn2 INTEGER NOT NULL, worn3 INTEGER NOT NULL, worn4 INTEGER NOT NULL,
  spells BLOB NOT NULL, UNIQUE (account_id, slot));
CREATE TABLE inventory(character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL, num INTEGER NOT NULL, value INTEGER NOT NULL, dur INTEGER NOT NULL,
  PRIMARY KEY (character_id, slot));
INSERT INTO accounts(id, name, password_hash) VALUES (1, 'Old', 'h1'), (2, 'Older', 'h2');
INSERT INTO characters VALUES (7, 2, 1, 'Gramps', 0, 0, 1, 3, 10, 0, 1, 2, 3, 1, 5, 5, 5, 1, 1, 1, 1, 0,
  0, 0, 0, 0, x'');
INSERT INTO inventory VALUES (7, 1, 1, 25, 0);
)sql";
        ASSERT_EQ(sqlite3_exec(raw, old, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    }
    Database db;
    std::string error;
    ASSERT_TRUE(db.open(path, error)) << error;
    const auto older = db.findAccount("Older");
    ASSERT_TRUE(older);
    const auto gramps = db.characters(older->id)[0];
    ASSERT_TRUE(gramps);
    EXPECT_EQ(gramps->id, 7);
    EXPECT_EQ(gramps->level, 3);
    EXPECT_EQ(gramps->inv[1].Value, 25);
    // Deleting still reaches the characters and their items.
    ASSERT_TRUE(db.deleteAccount(older->id));
    Statement left(db.handle(),
                   "SELECT (SELECT COUNT(*) FROM characters) + (SELECT COUNT(*) FROM inventory)");
    ASSERT_TRUE(left.step());
    EXPECT_EQ(left.integer(0), 0);
    ASSERT_TRUE(db.createAccount("Newer", "h3"));
    EXPECT_GT(db.findAccount("Newer")->id, 2);
}

TEST(ServerLifecycle, AServerStoppedRightAfterItsClientsHungUpEndsCleanly) {
    auto h = std::make_unique<ServerHarness>();
    std::vector<QPointer<StandInSocket>> sockets;
    for (int i = 0; i < 60; ++i) {
        sockets.emplace_back(new StandInSocket);
        h->server().adoptConnection(sockets.back());
    }
    for (auto& s : sockets) s->hangUp();
    // The sockets go, as they may in the last turn of the event loop before it stops...
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto& s : sockets) EXPECT_TRUE(s.isNull());
    // ...and the server goes without another turn.
    h.reset();
}

// Replies wait for the end of the event loop's turn and go out together; a
// connection closed meanwhile still gets its last alert, one that hung up gets nothing.
TEST(ServerLifecycle, RepliesGoOutAtTheEndOfTheTurnAndAClosedConnectionGetsItsLastAlertOnly) {
    ServerHarness h;
    QPointer<StandInSocket> asking = new StandInSocket;
    QPointer<StandInSocket> closed = new StandInSocket;
    QPointer<StandInSocket> gone = new StandInSocket;
    const std::uint64_t askingId = h.server().adoptConnection(asking);
    const std::uint64_t closedId = h.server().adoptConnection(closed);
    const std::uint64_t goneId = h.server().adoptConnection(gone);
    const std::string ask = MessageBuilder("getclasses").build();

    h.server().receiveBytes(askingId, ask.data(), ask.size());
    h.server().receiveBytes(askingId, ask.data(), ask.size());
    h.server().receiveBytes(closedId, ask.data(), ask.size());
    const std::string tooLong(1024 * 1024, 'a');
    h.server().receiveBytes(closedId, tooLong.data(), tooLong.size());
    h.server().receiveBytes(goneId, ask.data(), ask.size());
    gone->hangUp();
    EXPECT_EQ(asking->written, "");
    // Closing wrote what was waiting, in order, ending with the alert.
    const std::string alert =
        MessageBuilder("alertmsg").text("Your client sent a message that is too long.").build();
    ASSERT_GE(closed->written.size(), alert.size());
    EXPECT_EQ(closed->written.substr(closed->written.size() - alert.size()), alert);
    EXPECT_EQ(closed->written.rfind("newcharclasses", 0), 0u);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_FALSE(asking.isNull());
    const std::string once = closed->written.substr(0, closed->written.size() - alert.size());
    EXPECT_EQ(asking->written, once + once);
    if (!gone.isNull()) {
        EXPECT_EQ(gone->written, "");
    }
    // The server deletes the sockets of the connections it closes.
    for (const QPointer<StandInSocket>& s : {asking, closed, gone})
        if (s) s->hangUp();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ServerLifecycle, TheDataFolderAndItsFilesAreTheServersAlone) {
    ServerHarness h;
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0777u;
    };
    const auto expectPrivate = [&] {
        EXPECT_EQ(mode(h.dataDir()), 0700u);
        const QStringList files = QDir(h.dataDir()).entryList(QDir::Files | QDir::Hidden);
        for (const char* name : {"corvel.db", "corvel.db-wal", "corvel.db-shm"})
            EXPECT_TRUE(files.contains(QLatin1String(name))) << name;
        for (const QString& f : files)
            EXPECT_EQ(mode(QDir(h.dataDir()).filePath(f)), 0600u) << f.toStdString();
    };
    RawClient c(h.port());
    c.createAccount("Ursula", "pw123456");
    expectPrivate();

    // A folder made readable by an older version is closed at the next start.
    ::chmod(QFile::encodeName(h.dataDir()).constData(), 0755);
    for (const QString& f : QDir(h.dataDir()).entryList(QDir::Files | QDir::Hidden))
        ::chmod(QFile::encodeName(QDir(h.dataDir()).filePath(f)).constData(), 0644);
    h.restart();
    expectPrivate();
}

} // namespace
} // namespace corvel::server::testing
