/*
 * Puts three clients, Ann, Ben and Cat, in one world and checks, over the wire, cell search
 * replies and their once-a-second limit, spending statistic points with none to spend, and party
 * invitations, joining, leaving and disbanding. Each client's setup traffic is dropped, so later
 * reads see only replies to the test's own requests. Told reads the next chat line of one chosen
 * client, so the expectations follow the server's order of messages per client. Clients join in a
 * fixed order, which decides where each of them stands.
 */
#include <gtest/gtest.h>

#include "tests/server/ServerHarness.h"

// Searching a cell, spending statistic points and forming parties, over the wire.
namespace corvel::server::testing {
namespace {

struct Players : ::testing::Test {
    ServerHarness h;
    RawClient a{h.port()};
    RawClient b{h.port()};
    RawClient c{h.port()};
    void SetUp() override {
        Enter(a, "Anna", "Ann");
        Enter(b, "Benno", "Ben");
        Enter(c, "Carla", "Cat");
        a.drop();
        b.drop();
        c.drop();
    }
    static void Enter(RawClient& client, const std::string& account, const std::string& name) {
        client.createAccount(account, "pw123456");
        client.login(account, "pw123456");
        client.createCharacter(name);
        // An ASSERT in this helper returns only from Enter, and SetUp carries on with the next
        // client.
        ASSERT_NE(client.enterGame(), 0);
    }
    // The next chat line's text.
    static std::string Told(RawClient& client) { return client.waitFor("playermsg").at(1); }
};

TEST_F(Players, SearchNamesWhoStandsAndWhatLiesOnACell) {
    // Cell (2,2) is an item tile holding 25 Gold.
    a.send("search", {"2", "2"}); // an item tile with 25 gold
    EXPECT_EQ(Told(a), "You see 25 Gold.");
    // Ann stands on the start point (7,6); those who came after her beside it.
    a.send("search", {"7", "5"});
    // Ben entered after Ann and stands just above her.
    EXPECT_EQ(Told(a), "You see Ben (level 1).");
    a.send("search", {"6", "6"});
    EXPECT_EQ(Told(a), "You see Cat (level 1).");
    // Out of the map, negative, non-numeric and missing coordinates are all ignored without a
    // reply.
    for (const Fields& bad : {Fields{"16", "2"}, Fields{"2", "12"}, Fields{"-1", "0"}, Fields{"x"}, Fields{}})
        a.send("search", bad);
    a.send("search", {"0", "11"}); // nothing there: no answer
    ASSERT_TRUE(a.sync());
    for (const Fields& f : a.pending()) EXPECT_NE(f.at(0), "playermsg") << f.at(1);
}

TEST_F(Players, ACellIsAnsweredAtMostOnceASecondSoPaintingOverItStaysQuiet) {
    // A map maker's strokes each search the cell pressed: Ben's cell, three times in a row.
    for (int stroke = 0; stroke < 3; ++stroke) a.send("search", {"7", "5"});
    // Three searches of Ben's cell yield a single answer, while this different cell answers
    // straight away.
    a.send("search", {"2", "2"}); // another cell still answers at once
    EXPECT_EQ(Told(a), "You see Ben (level 1).");
    EXPECT_EQ(Told(a), "You see 25 Gold.");
    ASSERT_TRUE(a.sync());
    for (const Fields& f : a.pending()) EXPECT_NE(f.at(0), "playermsg") << f.at(1);

    // 999 ms is still within the second; one more ms and the cell answers again.
    h.clock().advance(999);
    a.send("search", {"7", "5"});
    ASSERT_TRUE(a.sync());
    for (const Fields& f : a.pending()) EXPECT_NE(f.at(0), "playermsg") << "within the second";
    h.clock().advance(1);
    a.send("search", {"7", "5"});
    EXPECT_EQ(Told(a), "You see Ben (level 1).");
    // Ben's search gets its answer even though Ann just searched the same cell.
    b.send("search", {"7", "5"});
    EXPECT_EQ(Told(b), "You see Ben (level 1).") << "each player has a second of their own";
}

TEST_F(Players, StatisticPointsAreNeededToTrain) {
    // Statistic 0 is valid, so the refusal is about having no points.
    a.send("usestatpoint", {"0"});
    EXPECT_EQ(Told(a), "You have no statistic points to spend.");
    // Statistics 4 and -1 are out of range and give no stats update.
    a.send("usestatpoint", {"4"});
    a.send("usestatpoint", {"-1"});
    ASSERT_TRUE(a.sync());
    for (const Fields& f : a.pending()) EXPECT_NE(f.at(0), "playerstats");
}

TEST_F(Players, APartyFormsGrowsAndBreaksUp) {
    a.send("PARTY", {"Ben"});
    EXPECT_EQ(Told(a), "You have invited Ben to join your party.");
    EXPECT_EQ(Told(b), "Ann invites you to join a party. Type /join to join or /leave to decline.");
    b.send("JOINPARTY");
    EXPECT_EQ(Told(b), "You have joined Ann's party.");
    EXPECT_EQ(Told(a), "Ben has joined the party.");

    // Ben is a member but not the host, and he can still invite.
    b.send("PARTY", {"Cat"}); // any member may invite
    EXPECT_EQ(Told(b), "You have invited Cat to join your party.");
    EXPECT_EQ(Told(c), "Ben invites you to join a party. Type /join to join or /leave to decline.");
    c.send("JOINPARTY");
    EXPECT_EQ(Told(c), "You have joined Ben's party.");
    EXPECT_EQ(Told(a), "Cat has joined the party.");
    EXPECT_EQ(Told(b), "Cat has joined the party.");

    // Ann leaves while Ben and Cat stay, so the party goes on.
    a.send("LEAVEPARTY");
    EXPECT_EQ(Told(a), "You have left the party.");
    EXPECT_EQ(Told(b), "Ann has left the party.");
    EXPECT_EQ(Told(c), "Ann has left the party.");
    // Closing the connection removes Cat; with only Ben left the party is disbanded.
    c.close(); // leaving the game leaves the party; a party of one is none
    EXPECT_EQ(Told(b), "Cat has left the party.");
    EXPECT_EQ(Told(b), "The party has been disbanded.");
    b.send("LEAVEPARTY");
    EXPECT_EQ(Told(b), "You are not in a party.");
}

TEST_F(Players, InvitationsCanBeRefusedAndBadOnesAreTold) {
    a.send("PARTY", {"Nobody"});
    EXPECT_EQ(Told(a), "That player is not online.");
    a.send("PARTY", {"Ann"});
    EXPECT_EQ(Told(a), "You cannot invite yourself.");
    b.send("JOINPARTY");
    EXPECT_EQ(Told(b), "You have not been invited to a party.");

    a.send("PARTY", {"Ben"});
    Told(a);
    Told(b);
    // While invited, leaving declines the invitation, and the host is told.
    b.send("LEAVEPARTY");
    EXPECT_EQ(Told(b), "You have declined the invitation.");
    EXPECT_EQ(Told(a), "Ben has declined your invitation.");
    b.send("JOINPARTY");
    EXPECT_EQ(Told(b), "You have not been invited to a party.");

    a.send("PARTY", {"Cat"});
    Told(a);
    Told(c);
    c.send("JOINPARTY");
    Told(c);
    Told(a);
    // Cat now belongs to Ann's party, so Ben's invitation is refused, and Ann's own gets a
    // different refusal.
    b.send("PARTY", {"Cat"});
    EXPECT_EQ(Told(b), "Cat is already in a party.");
    a.send("PARTY", {"Cat"});
    EXPECT_EQ(Told(a), "Cat is already in your party.");

    // Ann's leaving leaves Cat alone, so the party ends.
    a.send("LEAVEPARTY");
    EXPECT_EQ(Told(a), "You have left the party.");
    EXPECT_EQ(Told(c), "Ann has left the party.");
    EXPECT_EQ(Told(c), "The party has been disbanded.");
    b.send("PARTY", {"Ann"}); // an invitation whose host leaves the game lapses
    Told(b);
    Told(a);
    // Ben, the host, leaves the game, so Ann's pending invitation can no longer be accepted.
    b.close();
    ASSERT_TRUE(a.sync());
    a.send("JOINPARTY");
    EXPECT_EQ(Told(a), "That invitation is no longer open.");
}

} // namespace
} // namespace corvel::server::testing
