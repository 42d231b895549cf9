// Refusals, stored secrets and hostile input.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>

#include "ServerHarness.h"
#include "net/wire/MessageBuilder.h"
#include "server/storage/Database.h"

namespace corvel::server::testing {
namespace {

// Three failures of different kinds (a wrong password, an unknown name, and a deletion with a
// wrong password) all count toward maxFailedLogins = 3, so the third alert is followed by the
// server closing the connection. A new connection from the same loopback address then logs in with
// the right password, so the account itself is not locked.
TEST(ServerSecurity, WrongPasswordIsRefusedAndRepeatedFailuresCloseTheConnection) {
    ServerOptions options;
    options.maxFailedLogins = 3;
    ServerHarness h(options);
    RawClient c(h.port());
    c.createAccount("Eve", "right-one");
    c.send("login", {"Eve", "wrong", "1", "0", "0"});
    EXPECT_EQ(Alert(c), "Wrong account name or password.");
    c.send("login", {"Nobody", "wrong", "1", "0", "0"});
    EXPECT_EQ(Alert(c), "Wrong account name or password.");
    c.send("delaccount", {"Eve", "wrong"});
    EXPECT_EQ(Alert(c), "Wrong account name or password.");
    EXPECT_TRUE(c.waitForDisconnect());
    // The account is still there and the right password works.
    RawClient d(h.port());
    d.login("Eve", "right-one");
    EXPECT_TRUE(d.connected());
}

// Reads the stored column straight from SQLite, going round the Database accessors.
TEST(ServerSecurity, PasswordsAreStoredOnlyAsArgon2idHashes) {
    ServerHarness h;
    RawClient c(h.port());
    c.createAccount("Frank", "hunter22");
    Statement s(h.server().database().handle(), "SELECT password_hash FROM accounts WHERE name = 'Frank'");
    ASSERT_TRUE(s.step());
    const std::string hash = s.text(0);
    // rfind with position 0 is a prefix test, so the stored text must start with the argon2id tag.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("hunter22"), std::string::npos);
    // Nowhere in the database file either.
    h.server().database().exec("PRAGMA wal_checkpoint(FULL)");
    QFile file(QDir(h.dataDir()).filePath("corvel.db"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("hunter22"));
}

// The names carry quotes, a statement terminator, comment marks, LIKE wildcards and a trailing
// backslash, and each must come back from findAccount byte for byte.
TEST(ServerSecurity, NamesWithQuotesAndSqlAreStoredAsText) {
    ServerHarness h;
    RawClient c(h.port());
    const std::vector<std::string> names = {"x'); DROP TABLE a;--", "Robert\" OR 1=1 --", "50% _off_ \\"};
    for (const std::string& name : names) {
        RawClient maker(h.port()); // two new accounts a connection
        maker.send("newaccount", {name, "pw123456"});
        EXPECT_EQ(Alert(maker), "Your account has been created!") << name;
        const auto row = h.server().database().findAccount(name);
        ASSERT_TRUE(row) << name;
        EXPECT_EQ(row->name, name);
    }
    // Exactly three rows means no name ran as SQL and the accounts table survived.
    Statement count(h.server().database().handle(), "SELECT COUNT(*) FROM accounts");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 3);
    // A LIKE pattern is not a wildcard: "50%" alone does not find the third account.
    EXPECT_FALSE(h.server().database().findAccount("50%"));
    c.login(names[0], "pw123456");
    c.createCharacter("O'Brien; --");
    // The stored name is mixed case, so this lookup also shows that character names are compared
    // without regard to case.
    EXPECT_TRUE(h.server().database().characterNameTaken("o'brien; --"));
}

// The bystander is fully in the game first, so the check at the end proves that its session
// survived the other connection being closed.
TEST(ServerSecurity, AnOversizedMessageClosesOnlyThatConnection) {
    ServerHarness h;
    RawClient bystander(h.port());
    bystander.createAccount("Gina", "pw123456");
    bystander.login("Gina", "pw123456");
    bystander.createCharacter("Gin");
    ASSERT_NE(bystander.enterGame(), 0);

    RawClient attacker(h.port());
    // One mebibyte with no message boundary exceeds what the receive buffer accepts, so the server
    // closes the connection without needing a complete message.
    attacker.sendRaw(QByteArray(1024 * 1024, 'a'));
    EXPECT_TRUE(attacker.waitForDisconnect());

    bystander.send("WHOSONLINE");
    EXPECT_EQ(bystander.waitFor("playermsg").at(1), "There are no other players online.");
}

// Two hundred identical 12-byte requests sent in one write arrive as a burst above the default
// rate limit; the server first sends its alert and then closes.
TEST(ServerSecurity, FloodingRequestsClosesTheConnection) {
    ServerHarness h;
    RawClient c(h.port());
    QByteArray flood;
    for (int i = 0; i < 200; ++i) flood += QByteArray("getclasses\0\xED", 12);
    c.sendRaw(flood);
    EXPECT_EQ(Alert(c), "You are sending too many requests.");
    EXPECT_TRUE(c.waitForDisconnect());
}

// While a session holds the account, both a second login and a deletion are refused with their own
// alerts.
TEST(ServerSecurity, OneLoginPerAccountAtATime) {
    ServerHarness h;
    RawClient a(h.port());
    a.createAccount("Hank", "pw123456");
    a.login("Hank", "pw123456");
    RawClient b(h.port());
    b.send("login", {"Hank", "pw123456", "1", "0", "0"});
    EXPECT_EQ(Alert(b), "This account is already logged in.");
    b.send("delaccount", {"Hank", "pw123456"});
    EXPECT_EQ(Alert(b), "That account is logged in right now and cannot be deleted.");
    a.close();
    // Gives the server time to see a's disconnect and release the account before b tries again.
    QTest::qWait(100);
    b.login("Hank", "pw123456");
    EXPECT_TRUE(b.connected());
}

// Each case must draw exactly one alert, read in order. The before-login list checks name length
// bounds (2 and 21 characters against 3..20), that a control character such as a tab is refused
// like a high byte, password length (a missing password field fails the same way), field count and
// version for login, and that character requests need a login.
TEST(ServerSecurity, FrontEndRequestsAreValidated) {
    ServerHarness h;
    RawClient c(h.port());
    struct Case {
        std::string name;
        Fields fields;
        std::string alert;
    };
    const std::vector<Case> beforeLogin = {
        {"newaccount", {"ab", "pw123456"}, "Your account name must be between 3 and 20 characters long."},
        {"newaccount",
         {"abcdefghijklmnopqrstu", "pw123456"},
         "Your account name must be between 3 and 20 characters long."},
        {"newaccount",
         {"Bj\xF6rn", "pw123456"},
         "You cannot use high ascii chars in your name, please reenter."},
        {"newaccount",
         {"tab\there", "pw123456"},
         "You cannot use high ascii chars in your name, please reenter."},
        {"newaccount", {" lead", "pw123456"}, "Your account name cannot begin or end with a blank."},
        {"newaccount", {"Ivan", "pw"}, "Your password must be between 8 and 64 characters long."},
        {"newaccount", {"Ivan"}, "Your password must be between 8 and 64 characters long."},
        {"login", {"Ivan", "pw123456", "1", "0"}, "Your client is outdated, please use version 1.0.0."},
        {"login", {"Ivan", "pw123456", "2", "0", "0"}, "Your client is outdated, please use version 1.0.0."},
        {"addchar", {"Ivy", "0", "0", "1"}, "You must log in first."},
        {"usechar", {"1"}, "You must log in first."},
        {"delchar", {"1"}, "You must log in first."},
    };
    for (const Case& k : beforeLogin) {
        c.send(k.name, k.fields);
        EXPECT_EQ(Alert(c), k.alert) << k.name;
    }
    c.createAccount("Ivan", "pw123456");
    c.login("Ivan", "pw123456");
    const std::vector<Case> afterLogin = {
        {"addchar", {"Ivy", "2", "0", "1"}, "Please choose male or female."},
        {"addchar", {"Ivy", "0", "2", "1"}, "That class does not exist."},
        {"addchar", {"Ivy", "0", "-1", "1"}, "That class does not exist."},
        {"addchar", {"Ivy", "0", "0", "4"}, "That character slot does not exist."},
        {"addchar", {"Ivy", "0", "0", "0"}, "That character slot does not exist."},
        {"addchar", {"Iv", "0", "0", "1"}, "Your character name must be between 3 and 20 characters long."},
        {"usechar", {"2"}, "There is no character in that slot."},
        {"usechar", {"99999999999999999999"}, "That character slot does not exist."},
        {"delchar", {"3"}, "There is no character in that slot."},
    };
    // After login: sex 2, classes 2 and -1, and slots 0 and 4 fall outside what the server
    // accepts; a slot number too large for any 64-bit integer still gets the ordinary slot alert.
    for (const Case& k : afterLogin) {
        c.send(k.name, k.fields);
        EXPECT_EQ(Alert(c), k.alert) << k.name << " " << (k.fields.empty() ? "" : k.fields[0]);
    }
    c.createCharacter("Ivy");
    // Slot 2 is free here, so only the name can fail: "IVY" clashes with "Ivy" regardless of case.
    c.send("addchar", {"IVY", "0", "0", "2"});
    EXPECT_EQ(Alert(c), "Sorry, but that name is in use!");
    c.send("addchar", {"Other", "0", "0", "1"});
    EXPECT_EQ(Alert(c), "That character slot is already in use.");
    c.send("delchar", {"1"});
    const Fields chars = c.waitFor("allchars");
    // After the deletion, the name field of slot 1 in the character list is empty.
    EXPECT_EQ(chars.at(1), "");
}

// Explicit lengths keep the embedded null bytes in each QByteArray.
TEST(ServerSecurity, MalformedAndOutOfOrderMessagesAreIgnored) {
    ServerHarness h;
    RawClient c(h.port());
    // Game messages before any login, empty and unknown names, missing fields, garbage bytes.
    const QByteArray junk[] = {
        QByteArray("playermove\0"
                   "3\0"
                   "1\0\xED",
                   15),
        QByteArray("needmap\0yes\0\xED", 13),
        QByteArray("saymsg\0hi\0\xED", 11),
        QByteArray("\xED\xED\xED", 3),
        QByteArray("\0\0\0\xED", 4),
        QByteArray("nosuchmessage\0\xED", 15),
        QByteArray("requestnewmap\0\xED", 15),
        QByteArray("playermove\xED", 11),
        QByteArray("\x01\x02\x03\xFF\xFE\xED", 6),
        QByteArray("getstats\0\xED", 10),
    };
    for (const QByteArray& j : junk) c.sendRaw(j);
    // None of the junk draws an alert or closes the connection, and the normal path still works
    // afterwards.
    EXPECT_FALSE(c.receives("alertmsg", 200));
    EXPECT_TRUE(c.connected());
    c.createAccount("Jack", "pw123456");
    c.login("Jack", "pw123456");
    c.createCharacter("Jax");
    ASSERT_NE(c.enterGame(), 0);
    // In the game, front-end requests and an unasked "needmap" change nothing.
    c.drop();
    c.send("usechar", {"1"});
    c.send("needmap", {"yes"});
    c.send("login", {"Jack", "pw123456", "1", "0", "0"});
    c.send("playermove", {"", ""});
    c.send("playerdir", {"9"});
    c.send("saymsg", {std::string(300, 'x')});
    // The over-long chat line is refused, and its reply shows that the server has read this far.
    EXPECT_EQ(c.waitFor("playermsg").at(1), "Your message is too long.");
    const auto names = c.pendingNames();
    for (const std::string& n : names) EXPECT_NE(n, "mapdata");
    // The repeated usechar and login did not add a second player.
    EXPECT_EQ(h.server().playersInGame(), 1);
}

// Two clients leave at awkward moments: one in the middle of loading the map with half a message
// sent, and one while its password is still being hashed.
TEST(ServerSecurity, AClientVanishingMidExchangeLeavesOthersUnaffected) {
    ServerHarness h;
    RawClient other(h.port());
    other.createAccount("Kim", "pw123456");
    other.login("Kim", "pw123456");
    other.createCharacter("Kimi");
    ASSERT_NE(other.enterGame(), 0);
    {
        RawClient gone(h.port());
        gone.createAccount("Lou", "pw123456");
        gone.login("Lou", "pw123456");
        gone.createCharacter("Lulu");
        gone.send("usechar", {"1"});
        gone.waitFor("checkformap");
        gone.sendRaw(QByteArray("needm", 5)); // half a message, then gone
        gone.close();
    }
    {
        RawClient hashing(h.port());
        hashing.send("newaccount", {"Max", "pw123456"});
        hashing.close(); // gone while its password is being hashed
    }
    // Gives the server time to handle both disconnects and to finish the pending hash.
    QTest::qWait(200);
    EXPECT_EQ(h.server().playersInGame(), 1);
    other.send("WHOSONLINE");
    EXPECT_EQ(other.waitFor("playermsg").at(1), "There are no other players online.");
    RawClient back(h.port());
    // Lou logging in and entering again shows that the abandoned session released both the account
    // and the character.
    back.login("Lou", "pw123456");
    EXPECT_NE(back.enterGame(), 0);
}

// Client c, the third connection, gets the "server full" alert and is then closed.
TEST(ServerSecurity, TheServerRefusesConnectionsBeyondItsLimit) {
    ServerOptions options;
    options.maxConnections = 2;
    ServerHarness h(options);
    RawClient a(h.port());
    RawClient b(h.port());
    // Lets the server accept a and b first, so c is surely the third connection.
    QTest::qWait(50);
    RawClient c(h.port());
    EXPECT_EQ(Alert(c), "The server is full, please try again later.");
    EXPECT_TRUE(c.waitForDisconnect());
}

TEST(ServerSecurity, AClientThatDoesNotReadIsDroppedWithoutHarmingOthers) {
    ServerOptions options;
    // A burst this large keeps the rate limit out of the way, so only the 64 KiB send backlog can
    // end the connection.
    options.rateBurst = 1e9;
    options.maxSendBacklog = 64 * 1024;
    ServerHarness h(options);
    RawClient other(h.port());
    other.createAccount("Pia", "pw123456");
    other.login("Pia", "pw123456");
    other.createCharacter("Pip");
    ASSERT_NE(other.enterGame(), 0);
    // The account is made on a connection of its own, so the deaf socket only has to log in.
    RawClient setup(h.port());
    setup.createAccount("Quin", "pw123456");
    setup.close();
    QTest::qWait(50);

    // This one asks for the map again and again and never reads the answers.
    QTcpSocket deaf;
    // With a 1024-byte read buffer, Qt stops taking bytes from the socket once the buffer is full,
    // so the server's replies pile up on its side.
    deaf.setReadBufferSize(1024);
    deaf.connectToHost(QHostAddress::LocalHost, h.port());
    ASSERT_TRUE(deaf.waitForConnected(3000));
    const auto message = [](const std::string& name, const Fields& fields) {
        MessageBuilder b(name);
        for (const std::string& f : fields) b.text(f);
        return QByteArray::fromStdString(b.build());
    };
    deaf.write(message("login", {"Quin", "pw123456", "1", "0", "0"}));
    // Lets the login be handled before the character requests that depend on it.
    QTest::qWait(200);
    deaf.write(message("addchar", {"Quo", "0", "0", "1"}) + message("usechar", {"1"}) +
               message("needmap", {"yes"}));
    QByteArray flood;
    // Each of the 2000 pairs asks for the map again, piling up far more than 64 KiB of unread
    // replies.
    for (int i = 0; i < 2000; ++i) flood += message("requestnewmap", {"0"}) + message("needmap", {"yes"});
    deaf.write(flood);
    // The deaf client does not read, so it cannot see the close; the server's count shows it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.server().connections() == 1; }, 20000));
    EXPECT_EQ(h.server().playersInGame(), 1);
    other.send("WHOSONLINE");
    EXPECT_EQ(other.waitFor("playermsg").at(1), "There are no other players online.");
}

// Idle time is read from the manual clock, so advancing it 61 s passes the 60 s limit at once, and
// the 20 ms check interval notices soon after.
TEST(ServerSecurity, IdleConnectionsOutsideTheGameAreClosed) {
    ServerOptions options;
    options.idleSeconds = 60;
    options.idleCheckMs = 20;
    ServerHarness h(options);
    RawClient idle(h.port());
    RawClient player(h.port());
    player.createAccount("Nina", "pw123456");
    player.login("Nina", "pw123456");
    player.createCharacter("Nin");
    ASSERT_NE(player.enterGame(), 0);
    h.clock().advance(61'000);
    EXPECT_EQ(Alert(idle), "You have been disconnected for being idle.");
    EXPECT_TRUE(idle.waitForDisconnect());
    // The player in the game stays connected although it was just as quiet, because the idle rule
    // covers only connections outside the game.
    EXPECT_TRUE(player.connected());
    EXPECT_EQ(h.server().playersInGame(), 1);
}

} // namespace
} // namespace corvel::server::testing
