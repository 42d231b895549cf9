// Worlds sharing one PostgreSQL account store: one login at a time across them, each world's
// characters its own, a store that goes away while they run, and one that is not there at start.
// The cases run against the server scripts/test-postgresql starts (ctest: server_postgresql).
#include <gtest/gtest.h>

#include <QFile>

#include <libpq-fe.h>

#include "AccountStoreBackends.h"
#include "ServerHarness.h"

namespace corvel::server::testing {
namespace {

// Builds options that point a server at the suite's PostgreSQL account store, taking host, port,
// database and user from PostgresBackend::Address(); every harness made from these options uses
// that one store, which is how one world's accounts become visible on another.
ServerOptions SharedStore() {
    ServerOptions o;
    const PostgresAddress a = PostgresBackend::Address();
    o.accountStore = ServerOptions::AccountStoreKind::Postgresql;
    o.postgresqlHost = QString::fromStdString(a.host);
    o.postgresqlPort = a.port;
    o.postgresqlDatabase = QString::fromStdString(a.database);
    o.postgresqlUser = QString::fromStdString(a.user);
    return o;
}

// Runs a statement on the test server from its other database, so it works while the
// suite's own database takes no connections.
void Admin(const char* sql) {
    const PostgresAddress a = PostgresBackend::Address();
    const std::string port = std::to_string(a.port);
    // PQconnectdbParams takes two parallel arrays that each end in nullptr; the last argument 0
    // keeps dbname from being read as a full connection string.
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {a.host.c_str(), port.c_str(), "template1", a.user.c_str(), nullptr};
    PGconn* admin = PQconnectdbParams(keys, values, 0);
    PGresult* r = PQexec(admin, sql);
    const auto status = PQresultStatus(r);
    // Both result kinds count as success because the termination statement the tests send is a
    // SELECT that returns rows, while ALTER DATABASE returns none.
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << PQerrorMessage(admin);
    PQclear(r);
    PQfinish(admin);
}

// Each case starts its own PostgresBackend. A case is skipped only when no server is configured
// and none is required; when one is required, the case goes on to start() and stops with the
// backend's problem() text if that fails.
class SharedAccountsPostgreSQL : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PostgresBackend::Configured() && !PostgresBackend::Required())
            GTEST_SKIP() << "no PostgreSQL server for this run (scripts/test-postgresql starts one)";
        PostgresBackend fresh;
        ASSERT_TRUE(fresh.start()) << fresh.problem();
    }
    void TearDown() override {
        // Connections to the postgres database are allowed again after every case while a server
        // is configured, so a case that fails between its two ALTER DATABASE statements does not
        // leave later cases unable to connect.
        if (PostgresBackend::Configured()) Admin("ALTER DATABASE postgres WITH ALLOW_CONNECTIONS true");
    }
};

TEST_F(SharedAccountsPostgreSQL, AnAccountPlaysOnOneWorldAtATimeWithCharactersOfItsOwnOnEach) {
    ServerHarness a(SharedStore());
    ServerHarness b(SharedStore());
    RawClient onA(a.port());
    onA.createAccount("Tamsin", "pw123456");
    onA.login("Tamsin", "pw123456");
    onA.createCharacter("Tam");
    onA.enterGame();

    RawClient onB(b.port());
    onB.send("login", {"Tamsin", "pw123456", "1", "0", "0"});
    EXPECT_EQ(Alert(onB), "This account is already logged in.");
    // The lower-case form of a name taken on the other world is refused, so account names clash
    // across worlds whatever their case.
    onB.send("newaccount", {"tamsin", "other123"});
    EXPECT_EQ(Alert(onB), "Sorry, that account name is already taken!");

    onA.close();
    // Waits up to 5000 ms for a to hold no connections, so its claim on the account is released
    // before b is asked to let the account in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.server().connections() == 0; }, 5000));
    RawClient again(b.port());
    again.send("login", {"Tamsin", "pw123456", "1", "0", "0"});
    // An empty field list here means b never sent a character list, which is how a refusal shows
    // up.
    const Fields list = again.waitFor("allchars");
    ASSERT_FALSE(list.empty()) << "b lets the account in once a has let it go";
    // A character made on a must not be listed on b: the account is shared, but each world keeps
    // its own characters.
    EXPECT_EQ(std::find(list.begin(), list.end(), "Tam"), list.end()) << "a's character stays on a";
    again.createCharacter("Sin");

    // Deleted on a while in the game on b: refused; once b is left, gone from both.
    RawClient deleter(a.port());
    deleter.send("delaccount", {"Tamsin", "pw123456"});
    EXPECT_EQ(Alert(deleter), "That account is logged in right now and cannot be deleted.");
    again.close();
    onB.close();
    // Both clients on b are closed, including the one whose login was refused, and b must reach
    // zero connections before the second delete is tried.
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.server().connections() == 0; }, 5000));
    deleter.send("delaccount", {"Tamsin", "pw123456"});
    EXPECT_EQ(Alert(deleter), "Your account has been deleted.");
    EXPECT_FALSE(a.server().database().findCharacter("Tam"));
    // The check on b comes after a restart, so it asserts that b has dropped the deleted account's
    // characters by the time it starts again, not at the moment of deletion.
    b.restart();
    EXPECT_FALSE(b.server().database().findCharacter("Sin")) << "b drops the deleted account's characters";
}

// With two free failures per account, two wrong passwords sent to a from two different source
// addresses use up the allowance. The right password then arrives on b from a third address and
// still gets the wait message, so the count belongs to the account in the shared store, not to one
// address or one world.
TEST_F(SharedAccountsPostgreSQL, WrongPasswordsOnOneWorldSlowTheNameDownOnTheOther) {
    ServerOptions o = SharedStore();
    o.freeLoginFailuresPerAccount = 2;
    ServerHarness a(o);
    ServerHarness b(o);
    RawClient owner(a.port());
    owner.createAccount("Ulla", "pw123456");
    for (int i = 0; i < 2; ++i) {
        RawClient guess(a.port(), QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i)));
        guess.send("login", {"Ulla", "wrong-one", "1", "0", "0"});
        EXPECT_EQ(Alert(guess), "Wrong account name or password.");
    }
    RawClient elsewhere(b.port(), QHostAddress(QStringLiteral("127.0.0.9")));
    elsewhere.send("login", {"Ulla", "pw123456", "1", "0", "0"});
    // rfind with position 0 tests that the alert starts with this text; the waiting time that
    // follows it is not fixed.
    EXPECT_EQ(Alert(elsewhere).rfind("Too many wrong passwords. Please wait ", 0), 0u);
}

TEST_F(SharedAccountsPostgreSQL, AStoreLostWhileRunningRefusesLoginsAndTheWorldPlaysOn) {
    ServerHarness a(SharedStore());
    RawClient player(a.port());
    player.createAccount("Vesna", "pw123456");
    player.login("Vesna", "pw123456");
    player.createCharacter("Ves");
    player.enterGame();

    // The database stops taking connections and cuts the ones it has, as when it goes down.
    Admin("ALTER DATABASE postgres WITH ALLOW_CONNECTIONS false");
    // Ends every backend that reports application_name 'corvel-server', so the world can only
    // reach the store through its own connections if it sets that name.
    Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'corvel-server'");
    RawClient late(a.port());
    late.send("login", {"Vesna", "pw123456", "1", "0", "0"});
    EXPECT_EQ(Alert(late), "The server cannot reach its account store; try again soon.");
    late.send("newaccount", {"Wanda", "pw123456"});
    EXPECT_EQ(Alert(late), "The server cannot reach its account store; try again soon.");
    // The player in the game is still answered.
    EXPECT_TRUE(player.sync());
    EXPECT_TRUE(player.connected());

    // Back again: within a few seconds the world reaches it and lets the next login in.
    Admin("ALTER DATABASE postgres WITH ALLOW_CONNECTIONS true");
    RawClient back(a.port());
    bool in = false;
    // Up to 40 tries, 250 ms apart, which is about ten seconds, because the world reconnects on
    // its own schedule; the first "created" alert ends the loop. The earlier newaccount for this
    // name was refused, so the name is still free.
    for (int i = 0; i < 40 && !in; ++i) {
        back.send("newaccount", {"Wanda", "pw123456"});
        in = Alert(back) == "Your account has been created!";
        if (!in) QTest::qWait(250);
    }
    EXPECT_TRUE(in);
}

// The first start uses a user the store will not let in, and its error must quote both the
// account_store and postgresql_user settings lines. The second start reads a password file that
// the owner and group can both read; that start fails too, its error begins with the file's key,
// and the file's text never appears in it.
TEST_F(SharedAccountsPostgreSQL, AStoreThatCannotBeUsedStopsTheStartNamingTheKey) {
    QTemporaryDir data, world;
    WriteFixtureWorld(world.path());
    ServerOptions o = SharedStore();
    o.dataDir = data.path();
    o.worldDir = world.path();
    o.hashCost = HashCost::Minimal();
    o.postgresqlUser = QStringLiteral("nobody_here");
    {
        GameServer server(o);
        QString error;
        EXPECT_FALSE(server.start(error));
        EXPECT_TRUE(error.contains(QStringLiteral("account_store = postgresql"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("postgresql_user = nobody_here"))) << error.toStdString();
    }
    // The options are rebuilt from SharedStore(), so the unknown user and the minimal hash cost of
    // the first start do not carry over.
    o = SharedStore();
    o.dataDir = data.path();
    o.worldDir = world.path();
    o.postgresqlPasswordFile = data.filePath(QStringLiteral("password"));
    QFile file(o.postgresqlPasswordFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("secret-word\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    GameServer server(o);
    QString error;
    EXPECT_FALSE(server.start(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("postgresql_password_file:"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("secret-word")));
}

} // namespace
} // namespace corvel::server::testing
