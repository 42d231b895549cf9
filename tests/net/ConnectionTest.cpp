/*
 * Runs Connection against a ScriptedServer on the loopback address. It checks that text is sent
 * only over an open socket and that opening twice reuses one connection. A failed open must return
 * after about three seconds while events keep being handled. Bytes arriving in any cuts must reach
 * the Dispatcher as whole messages, with nothing carried over from one connection to the next.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include "net/Connection.h"
#include "tests/support/ScriptedServer.h"

namespace corvel::test {

namespace {
// Port 0 lets the system choose a free port, which is closed again at once, so a connect there
// normally finds no listener.
quint16 UnusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
} // namespace

TEST(Connection, SendsNothingWhenNotConnected) {
    ScriptedServer server;
    Dispatcher d;
    Connection c(d);
    c.InitNetwork("127.0.0.1", server.port());
    // SendText does not open a connection by itself: the server never accepts one.
    c.SendText(MessageBuilder("login").build());
    Pump(100);
    EXPECT_EQ(server.connectionsAccepted(), 0);

    ASSERT_TRUE(c.OpenConnection());
    ASSERT_TRUE(WaitFor([&] { return server.hasClient(); }));
    server.disconnectClient();
    ASSERT_TRUE(WaitFor([&] { return !c.SocketConnected(); }));
    // After the server drops the client, a send over the closed socket delivers nothing.
    c.SendText(MessageBuilder("login").build());
    Pump(100);
    EXPECT_TRUE(server.received().empty());
}

TEST(Connection, ReusesAnOpenConnection) {
    ScriptedServer server;
    Dispatcher d;
    Connection c(d);
    c.InitNetwork("127.0.0.1", server.port());
    ASSERT_TRUE(c.OpenConnection());
    // The second OpenConnection returns true over the socket already open instead of connecting
    // again, as the single accepted connection shows.
    ASSERT_TRUE(c.OpenConnection());
    c.SendText(MessageBuilder("one").build());
    ASSERT_TRUE(WaitFor([&] { return server.received().size() == 1; }));
    EXPECT_EQ(server.connectionsAccepted(), 1);
    EXPECT_TRUE(c.SocketConnected());
}

TEST(Connection, GivesUpAfterAboutThreeSecondsWhileEventsKeepFlowing) {
    Dispatcher d;
    Connection c(d);
    c.InitNetwork("127.0.0.1", UnusedPort());
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);
    QElapsedTimer clock;
    clock.start();
    // OpenConnection blocks until it gives up, yet the 100 ms timer keeps firing inside it, so the
    // wait runs the event loop rather than sleeping. The bounds allow 2.9 to 6 seconds.
    EXPECT_FALSE(c.OpenConnection());
    const auto elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 2900);
    EXPECT_LT(elapsed, 6000);
    EXPECT_GE(ticks, 10); // the timer ran during the wait
}

TEST(Connection, EmptyHostFailsAtOnce) {
    Dispatcher d;
    Connection c(d);
    c.InitNetwork("", SERVER_PORT);
    EXPECT_FALSE(c.OpenConnection());
}

TEST(Connection, MessagesSplitAtArbitraryBytesArriveWhole) {
    ScriptedServer server;
    Dispatcher d;
    std::vector<std::string> seen;
    d.on("saymsg", [&](const MessageFields& f) { seen.push_back(f.text(1)); });
    Connection c(d);
    c.InitNetwork("127.0.0.1", server.port());
    ASSERT_TRUE(c.OpenConnection());
    ASSERT_TRUE(WaitFor([&] { return server.hasClient(); }));
    const std::string stream =
        Msg({"saymsg", "one", "15"}) + Msg({"SAYMSG", "two", "12"}) + Msg({"saymsg", "three"});
    // The three messages arrive in pieces of 1, 5, 9, 2 and 14 bytes. The upper-case name still
    // reaches the lower-case handler, and field 1 is the first field after the name.
    server.sendSplit(stream, {1, 5, 9, 2, 14});
    ASSERT_TRUE(WaitFor([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(Connection, AStalledServerMidMessageKeepsThePartForLater) {
    ScriptedServer server;
    Dispatcher d;
    int seen = 0;
    d.on("x", [&](const MessageFields&) { ++seen; });
    Connection c(d);
    c.InitNetwork("127.0.0.1", server.port());
    ASSERT_TRUE(c.OpenConnection());
    ASSERT_TRUE(WaitFor([&] { return server.hasClient(); }));
    const std::string m = Msg({"x", "1"});
    // The second copy is cut after two bytes. Those bytes stay buffered and dispatch nothing until
    // the rest completes the message.
    server.send(m + m.substr(0, 2));
    ASSERT_TRUE(WaitFor([&] { return seen == 1; }));
    Pump(50);
    EXPECT_EQ(seen, 1);
    server.send(m.substr(2));
    ASSERT_TRUE(WaitFor([&] { return seen == 2; }));
}

// Bytes left over from one connection, the start of a message or the rest of
// one too long to keep, must not spoil the first message of the next.
TEST(Connection, ANewConnectionStartsWithAFreshStream) {
    ScriptedServer server;
    Dispatcher d;
    std::vector<std::string> seen;
    d.on("saymsg", [&](const MessageFields& f) { seen.push_back(f.text(1)); });
    Connection c(d);
    c.InitNetwork("127.0.0.1", server.port());
    // One leftover is a name and the start of a field with no terminator. The other is longer than
    // MAX_MESSAGE_LENGTH and so is being dropped.
    const std::string leftovers[] = {"saymsg" + std::string(1, '\0') + "hal",
                                     std::string(MAX_MESSAGE_LENGTH + 10, 'x')};
    for (const std::string& leftover : leftovers) {
        seen.clear();
        ASSERT_TRUE(c.OpenConnection());
        ASSERT_TRUE(WaitFor([&] { return server.hasClient(); }));
        server.send(leftover);
        // Waiting until the buffer holds bytes or has counted a drop makes sure the leftover
        // reached the buffer before the disconnect.
        ASSERT_TRUE(
            WaitFor([&] { return c.pipe().buffer().pending() > 0 || c.pipe().buffer().dropped() > 0; }));
        server.disconnectClient();
        ASSERT_TRUE(WaitFor([&] { return !c.SocketConnected(); }));

        ASSERT_TRUE(c.OpenConnection());
        ASSERT_TRUE(WaitFor([&] { return server.hasClient(); }));
        server.send(Msg({"saymsg", "new"}));
        // Had the leftover stayed in front, the new bytes would have been read as its
        // continuation, and "new" would not arrive alone.
        ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }, 1000));
        EXPECT_EQ(seen, std::vector<std::string>{"new"});
        server.disconnectClient();
        ASSERT_TRUE(WaitFor([&] { return !c.SocketConnected(); }));
    }
}

} // namespace corvel::test
