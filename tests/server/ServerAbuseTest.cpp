// One client, or one address, trying to take more than its share: places, password guesses,
// accounts, and connections that say nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <vector>

#include "ServerHarness.h"
#include "net/wire/MessageBuilder.h"

namespace corvel::server::testing {
namespace {

QHostAddress Loopback(int n) {
    return QHostAddress(QStringLiteral("127.0.0.%1").arg(n));
}

TEST(ServerAbuse, OneAddressCannotTakeEveryPlace) {
    ServerOptions options;
    options.maxConnectionsPerAddress = 3;
    ServerHarness h(options);
    std::vector<std::unique_ptr<RawClient>> own;
    for (int i = 0; i < 3; ++i) own.push_back(std::make_unique<RawClient>(h.port(), Loopback(2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.server().connections() == 3; }, 3000));
    RawClient fourth(h.port(), Loopback(2));
    EXPECT_EQ(Alert(fourth), "There are too many connections from your address.");
    EXPECT_TRUE(fourth.waitForDisconnect());
    // Others still get in, and a place freed at that address is free again.
    RawClient other(h.port(), Loopback(3));
    ASSERT_TRUE(other.sync());
    own[0]->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.server().connections() == 3; }, 3000));
    RawClient again(h.port(), Loopback(2));
    EXPECT_TRUE(again.sync());
}

TEST(ServerAbuse, OnlyRequestsThatMeanSomethingKeepAConnectionAlive) {
    ServerOptions options;
    options.idleSeconds = 60;
    options.gameIdleSeconds = 600;
    options.idleCheckMs = 20;
    ServerHarness h(options);
    RawClient chatty(h.port());   // keeps sending what means nothing before a login
    RawClient browsing(h.port()); // asks for the classes, as the new-character window does
    RawClient player(h.port());   // in the game, standing still
    RawClient walker(h.port());   // in the game, walking now and then
    player.createAccount("Xena", "pw123456");
    player.login("Xena", "pw123456");
    player.createCharacter("Xen");
    ASSERT_NE(player.enterGame(), 0);
    walker.createAccount("Yuri", "pw123456");
    walker.login("Yuri", "pw123456");
    walker.createCharacter("Yur");
    ASSERT_NE(walker.enterGame(), 0);
    walker.drop();
    for (int minute = 1; minute <= 10; ++minute) {
        h.clock().advance(59'000);
        chatty.send("nosuchmessage");
        chatty.send("addchar", {"Zed", "0", "0", "1"}); // refused: no login
        chatty.send("playermove", {"1", "1"});
        browsing.send("getclasses");
        walker.send("playermove", {minute % 2 ? "0" : "1", "1"});
        ASSERT_TRUE(walker.sync());
        ASSERT_TRUE(browsing.sync());
    }
    // Its own requests may still be unread when it is closed, so the reset can swallow the
    // farewell: that it is gone is what counts.
    EXPECT_TRUE(chatty.waitForDisconnect());
    EXPECT_TRUE(browsing.connected());
    EXPECT_TRUE(walker.connected());
    // Ten minutes without a word in the game is beyond the limit set here.
    h.clock().advance(11'000);
    EXPECT_EQ(Alert(player), "You have been disconnected for being idle.");
    EXPECT_TRUE(player.waitForDisconnect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.server().playersInGame() == 1; }, 3000));
}

// A wrong guess from a fresh connection of its own address; the answer.
std::string Guess(ServerHarness& h, int address, const std::string& account) {
    RawClient c(h.port(), Loopback(address));
    c.send("login", {account, "not-the-password", "1", "0", "0"});
    return Alert(c);
}

TEST(ServerAbuse, PasswordGuessesSlowDownPerAccountAndPerAddress) {
    ServerHarness h;
    RawClient owner(h.port(), Loopback(2));
    owner.createAccount("Zora", "pw123456");
    owner.createAccount("Zack", "pw123456");
    owner.close();

    // Ten seconds of guessing at one account from many addresses, reconnecting freely.
    int hashed = 0, waited = 0;
    for (int i = 0; i < 100; ++i) {
        h.clock().advance(100);
        const std::string answer = Guess(h, 10 + i % 8, "zora");
        if (answer == "Wrong account name or password.")
            ++hashed;
        else if (answer.rfind("Too many wrong passwords. Please wait ", 0) == 0)
            ++waited;
    }
    EXPECT_LE(hashed, 5 + 4); // the free ones, then waits of 1, 2, 4 s...
    EXPECT_EQ(hashed + waited, 100);
    // The right password waits too, or guessing it would be free; after the wait it works.
    RawClient zora(h.port(), Loopback(3));
    zora.send("login", {"Zora", "pw123456", "1", "0", "0"});
    EXPECT_EQ(Alert(zora).rfind("Too many wrong passwords.", 0), 0u);
    h.clock().advance(60'000);
    zora.login("Zora", "pw123456");
    EXPECT_TRUE(zora.connected());

    // Another account is not held up by guesses at this one...
    RawClient zack(h.port(), Loopback(4));
    zack.login("Zack", "pw123456");
    EXPECT_TRUE(zack.connected());
    // ...but one address guessing at many names is.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Guess(h, 5, "name" + std::to_string(i)), "Wrong account name or password.");
    EXPECT_EQ(Guess(h, 5, "name10").rfind("Too many wrong passwords.", 0), 0u);
    EXPECT_EQ(Guess(h, 6, "name10"), "Wrong account name or password.");
}

TEST(ServerAbuse, PasswordChecksRunningAtOnceAreCappedPerAddressAndPerAccount) {
    ServerHarness h;
    GameServer& server = h.server();
    ASSERT_TRUE(server.database().createAccount("Zed", HashPassword("pw123456", HashCost::Minimal())));
    // Connections fed by hand: the checks they start cannot end before the test settles them.
    using Connection = std::pair<std::uint64_t, QPointer<StandInSocket>>;
    std::vector<QPointer<StandInSocket>> sockets;
    const auto connect = [&](int address) {
        sockets.emplace_back(new StandInSocket(Loopback(address)));
        return Connection{server.adoptConnection(sockets.back()), sockets.back()};
    };
    const auto guess = [&](Connection& c, const std::string& name) {
        const std::string m =
            MessageBuilder("login").text(name).text("not-the-password").text("1").text("0").text("0").build();
        server.receiveBytes(c.first, m.data(), m.size());
    };
    const auto settle = [&] {
        server.finishPendingWork(); // the checks end and answer...
        server.finishPendingWork(); // ...and what they answered goes out
    };
    // The alerts the connection was sent since last asked.
    using Texts = std::vector<std::string>;
    const auto alerts = [](Connection& c) {
        ReceiveBuffer buffer;
        buffer.append(c.second->written.data(), c.second->written.size());
        c.second->written.clear();
        Texts texts;
        while (auto m = buffer.pop()) {
            const Fields f = Split(*m);
            if (f.size() > 1 && f[0] == "alertmsg") texts.push_back(f[1]);
        }
        return texts;
    };
    const Texts atOnce{"Too many login attempts at once. Please wait a moment and try again."};
    const Texts wrong{"Wrong account name or password."};

    auto a1 = connect(2), a2 = connect(2), a3 = connect(2), b1 = connect(3), b2 = connect(3);
    guess(a1, "Zed");
    guess(a2, "Zoe");
    guess(a3, "Ann"); // a third from that address
    guess(b1, "ZED"); // a second at that account, from elsewhere
    guess(b2, "ann"); // neither its address nor the name is busy
    settle();
    EXPECT_EQ(alerts(a3), atOnce);
    EXPECT_EQ(alerts(b1), atOnce);
    for (auto* c : {&a1, &a2, &b2}) EXPECT_EQ(alerts(*c), wrong);
    guess(a3, "Ann"); // the checks that ended gave their places back
    guess(b1, "Zed");
    settle();
    EXPECT_EQ(alerts(a3), wrong);
    EXPECT_EQ(alerts(b1), wrong);

    // Checks whose connections hung up give their places back too.
    auto c1 = connect(4), c2 = connect(4);
    guess(c1, "Zed");
    guess(c2, "Zoe");
    c1.second->hangUp();
    c2.second->hangUp();
    settle();
    auto c3 = connect(4), c4 = connect(4);
    guess(c3, "Zed");
    guess(c4, "Zoe");
    settle();
    EXPECT_EQ(alerts(c3), wrong);
    EXPECT_EQ(alerts(c4), wrong);
    for (auto& s : sockets)
        if (s) s->hangUp(); // the server deletes the sockets of connections it closes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ServerAbuse, AccountCreationIsLimitedPerConnectionAndPerAddress) {
    ServerHarness h;
    const std::string refused = "You cannot create more accounts now, please try again later.";
    int made = 0;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int c = 0; c < 4; ++c) {
        clients.push_back(std::make_unique<RawClient>(h.port(), Loopback(2)));
        for (int i = 0; i < 3; ++i) {
            clients.back()->send("newaccount", {"Maker" + std::to_string(c * 3 + i), "pw123456"});
            const std::string answer = Alert(*clients.back());
            if (answer == "Your account has been created!") {
                ++made;
                EXPECT_LT(i, 2); // two a connection
            } else {
                EXPECT_EQ(answer, refused);
            }
        }
    }
    EXPECT_EQ(made, 5); // five an hour from one address
    RawClient elsewhere(h.port(), Loopback(3));
    elsewhere.send("newaccount", {"Visitor", "pw123456"});
    EXPECT_EQ(Alert(elsewhere), "Your account has been created!");
    // An hour later the address may make more.
    h.clock().advance(3600 * 1000);
    RawClient later(h.port(), Loopback(2));
    later.send("newaccount", {"Latecomer", "pw123456"});
    EXPECT_EQ(Alert(later), "Your account has been created!");
}

} // namespace
} // namespace corvel::server::testing
