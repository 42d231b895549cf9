// End-to-end exchanges with the real server over loopback sockets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include "ServerHarness.h"

namespace corvel::server::testing {
namespace {

// Returns the position of the first match, or names.size() when the name is absent, so a missing
// name sorts after every present one: with names {"a","b"}, IndexOf(names, "c") is 2, and
// EXPECT_LT(IndexOf(names, "c"), IndexOf(names, "b")) fails instead of passing by accident.
std::size_t IndexOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// One connection goes through every stage before play, so a message that is missing or out of
// order at any stage fails here.
TEST(ServerFlow, AccountCharacterAndFirstEntryFollowTheExpectedSequence) {
    ServerHarness h;
    RawClient c(h.port());
    ASSERT_TRUE(c.connected());

    c.send("newaccount", {"Alice", "secret12"});
    EXPECT_EQ(c.waitFor("alertmsg").at(1), "Your account has been created!");
    // This request differs from the first only in letter case, and the server is expected to count
    // it as the same name.
    c.send("newaccount", {"alice", "otherpass"});
    EXPECT_EQ(c.waitFor("alertmsg").at(1), "Sorry, that account name is already taken!");

    c.send("login", {"Alice", "secret12", "1", "0", "0"});
    const Fields empty = c.waitFor("allchars");
    ASSERT_GE(empty.size(), 10u);
    // Each character slot takes three fields, name, class and level, from field 1 on (Ann fills 4
    // to 6 below), so fields 1, 4 and 7 are the three names, all empty for a fresh account.
    for (std::size_t i = 1; i <= 9; i += 3) EXPECT_EQ(empty[i], "");

    c.send("getclasses");
    const Fields classes = c.waitFor("newcharclasses");
    // Field 1 holds the highest class index and each class then takes eight fields: Warrior's name
    // at 2 with 30, its fixture hp, at 3, and Mage's name at 2 + 8 = 10, so two classes need at
    // least 2 + 2 * 8 = 18 fields.
    ASSERT_GE(classes.size(), 18u);
    EXPECT_EQ(classes[1], "1"); // highest index: two classes
    EXPECT_EQ(classes[2], "Warrior");
    EXPECT_EQ(classes[3], "30");
    EXPECT_EQ(classes[10], "Mage");

    // The third field picks class index 1, Mage, and the fourth picks slot 2, so slot 1 stays
    // empty and Ann shows in fields 4 to 6.
    c.send("addchar", {"Ann", "1", "1", "2"});
    const Fields chars = c.waitFor("allchars");
    ASSERT_GE(chars.size(), 10u);
    EXPECT_EQ(chars[1], "");
    EXPECT_EQ(chars[4], "Ann");
    EXPECT_EQ(chars[5], "Mage");
    EXPECT_EQ(chars[6], "1");

    // Slot 2 is entered as the only player on the server; checkformap carries the map number, here
    // the start map 1, and its revision.
    c.send("usechar", {"2"});
    const Fields ok = c.waitFor("loginok", 5000);
    ASSERT_EQ(ok.size(), 2u);
    EXPECT_EQ(ok[1], "1");
    const Fields check = c.waitFor("checkformap");
    ASSERT_EQ(check.size(), 3u);
    EXPECT_EQ(check[1], "1");
    // Before the map check came definitions, own state and own player data, in that order.
    c.send("needmap", {"yes"});
    // receives only looks and leaves the queue intact, so pendingNames lists everything that came
    // up to ingame, in arrival order.
    ASSERT_TRUE(c.receives("ingame", 5000));
    const auto names = c.pendingNames();
    const std::vector<std::string> order = {"mapdata", "mapitemdata", "mapnpcdata", "mapdone", "ingame"};
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(IndexOf(names, order[i]), IndexOf(names, order[i + 1])) << order[i];

    const Fields map = c.waitFor("mapdata");
    // Field 1 is the map number, 2 the name and 8 the right neighbour; tiles start at field 14
    // with eight fields each in rows of 16, so (5,5) is tile 5 + 16 * 5 = 85, its fields start at
    // 14 + 8 * 85 = 694, and field 698 holds the type FixtureMap set to Blocked.
    ASSERT_EQ(map.size(), 1555u);
    EXPECT_EQ(map[1], "1");
    EXPECT_EQ(map[2], "Town");
    EXPECT_EQ(map[8], "2");                         // right neighbour
    EXPECT_EQ(map[14 + 8 * (5 + 16 * 5) + 4], "1"); // (5,5) blocked
    const Fields items = c.waitFor("mapitemdata");
    ASSERT_EQ(items.size(), 101u);
    // These values come from FixtureMap's (2,2) tile: item number 1, Gold, and amount 25.
    EXPECT_EQ(items[1], "1");  // gold
    EXPECT_EQ(items[2], "25"); // amount
    EXPECT_EQ(items[4], "2");
    const Fields npcs = c.waitFor("mapnpcdata");
    ASSERT_EQ(npcs.size(), 21u);
    // Matches the fixture's Npc[1] = 1 for the town.
    EXPECT_EQ(npcs[1], "1");
}

// Deleting must remove the account and its character names from the database and also end the
// session on the same connection.
TEST(ServerFlow, DeletingAnAccountTakesItsCharactersAlong) {
    ServerHarness h;
    RawClient c(h.port());
    c.createAccount("Uma", "pw123456");
    c.login("Uma", "pw123456");
    c.createCharacter("Ulla");
    c.send("delaccount", {"Uma", "pw123456"});
    EXPECT_EQ(c.waitFor("alertmsg").at(1), "Your account has been deleted.");
    EXPECT_FALSE(h.server().database().findAccount("Uma"));
    EXPECT_FALSE(h.server().database().characterNameTaken("Ulla"));
    // After deletion the connection is treated as logged out, and the old password no longer works
    // because the account itself is gone.
    c.send("usechar", {"1"});
    EXPECT_EQ(c.waitFor("alertmsg").at(1), "You must log in first.");
    c.send("login", {"Uma", "pw123456", "1", "0", "0"});
    EXPECT_EQ(c.waitFor("alertmsg").at(1), "Wrong account name or password.");
}

// Every game table and the player's own state must arrive before checkformap; a missing name
// yields names.size() from IndexOf and fails the comparison.
TEST(ServerFlow, GameDataPrecedesTheMapCheck) {
    ServerHarness h;
    RawClient c(h.port());
    c.createAccount("Bobby", "pw123456");
    c.login("Bobby", "pw123456");
    c.createCharacter("Bob");
    c.send("usechar", {"1"});
    ASSERT_TRUE(c.receives("checkformap", 5000));
    const auto names = c.pendingNames();
    for (const char* n :
         {"loginok", "classesdata", "updateitem", "updatenpc", "updateshop", "updatespell", "playerinv",
          "playerworneq", "playerhp", "playermp", "playersp", "playerstats", "playerdata"})
        EXPECT_LT(IndexOf(names, n), IndexOf(names, "checkformap")) << n;
    const Fields hp = c.waitFor("playerhp");
    // createCharacter picks the Warrior by default, so hp and its maximum both come from the
    // fixture class's hp 30.
    EXPECT_EQ(hp.at(1), "30");
    EXPECT_EQ(hp.at(2), "30");
    const Fields own = c.waitFor("playerdata");
    ASSERT_EQ(own.size(), 10u);
    // playerdata fields: 2 name, 3 sprite, 4 map, 5 x, 6 y; (7,6) on map 1 is the fixture's start
    // point.
    EXPECT_EQ(own[2], "Bob");
    EXPECT_EQ(own[3], "1"); // warrior sprite
    EXPECT_EQ(own[4], "1");
    EXPECT_EQ(own[5], "7");
    EXPECT_EQ(own[6], "6");
}

// The first session downloads map 1; the second answers "no" to the map check, which must skip
// mapdata but still send item data and mapdone before ingame.
TEST(ServerFlow, ClientWithValidCacheAnswersNoAndGetsNoMapData) {
    ServerHarness h;
    {
        RawClient c(h.port());
        c.createAccount("Carol", "pw123456");
        c.login("Carol", "pw123456");
        c.createCharacter("Cara");
        ASSERT_NE(c.enterGame(1, true), 0);
    }
    // The inner client was destroyed at the closing brace, closing its socket; the wait gives the
    // server time to see that before the same account logs in again.
    QTest::qWait(100);
    RawClient c(h.port());
    c.login("Carol", "pw123456");
    c.send("usechar", {"1"});
    const Fields check = c.waitFor("checkformap");
    ASSERT_EQ(check.size(), 3u);
    c.send("needmap", {"no"});
    ASSERT_TRUE(c.receives("ingame", 5000));
    const auto names = c.pendingNames();
    // An index equal to names.size() means mapdata never arrived.
    EXPECT_EQ(IndexOf(names, "mapdata"), names.size());
    EXPECT_LT(IndexOf(names, "mapitemdata"), IndexOf(names, "mapdone"));
    EXPECT_LT(IndexOf(names, "mapdone"), IndexOf(names, "ingame"));
}

// Two Warrior players on the town map. Members are built in declaration order, so h is listening
// before a and b connect to h.port().
struct TwoPlayers : ::testing::Test {
    ServerHarness h;
    RawClient a{h.port()};
    RawClient b{h.port()};
    int slotA = 0, slotB = 0;
    // slotA and slotB are the player numbers from loginok, 0 if entering failed. Directions in
    // these tests are 0 up, 1 down, 2 left and 3 right, as the positions traced in the comments
    // show.
    void SetUp() override {
        a.createAccount("Anna", "pw123456");
        a.login("Anna", "pw123456");
        a.createCharacter("Ann");
        slotA = a.enterGame();
        b.createAccount("Benno", "pw123456");
        b.login("Benno", "pw123456");
        b.createCharacter("Ben");
        slotB = b.enterGame();
        ASSERT_NE(slotA, 0);
        ASSERT_NE(slotB, 0);
        // Ann stands on the start point (7,6); Ben, who came after her, on the nearest free cell (7,5).
        a.drop();
        b.drop();
    }
    // One step with the clock moved on, so pacing never interferes.
    void step(RawClient& c, int dir, int moving = 1) {
        // The server paces moves by this test clock only; sync then waits until the move has been
        // handled, so whatever a test checks next already includes its effects.
        h.clock().advance(500);
        c.send("playermove", {std::to_string(dir), std::to_string(moving)});
        ASSERT_TRUE(c.sync());
    }
};

TEST_F(TwoPlayers, EachSeesTheOtherArriveWalkAndTalk) {
    step(a, 1); // Ann down to (7,7)
    const Fields seen = b.waitFor("playermove");
    ASSERT_EQ(seen.size(), 6u);
    // Ben's view of the move: Ann's slot, x 7, y 7, direction 1 and moving 1.
    EXPECT_EQ(Num(seen, 1), slotA);
    EXPECT_EQ(Num(seen, 2), 7);
    EXPECT_EQ(Num(seen, 3), 7);
    EXPECT_EQ(Num(seen, 4), 1);
    EXPECT_EQ(Num(seen, 5), 1);
    // A 100 ms wait only shows that nothing came within that time.
    EXPECT_FALSE(a.receives("playermove", 100)); // not echoed to the mover

    a.send("playerdir", {"3"});
    const Fields dir = b.waitFor("playerdir");
    EXPECT_EQ(Num(dir, 1), slotA);
    EXPECT_EQ(Num(dir, 2), 3);

    // Speech reaches both players, prefixed with the speaker's name; field 2 is a number the test
    // pins for each kind of message.
    a.send("saymsg", {"Hello there"});
    const Fields said = b.waitFor("saymsg");
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[1], "Ann: Hello there");
    EXPECT_EQ(said[2], "15");
    EXPECT_EQ(a.waitFor("saymsg").at(1), "Ann: Hello there");

    a.send("emotemsg", {"waves."});
    EXPECT_EQ(b.waitFor("saymsg").at(1), "Ann waves.");
    a.send("broadcastmsg", {"Anyone?"});
    const Fields broad = b.waitFor("broadcastmsg");
    EXPECT_EQ(broad.at(1), "Ann broadcasts: Anyone?");
    EXPECT_EQ(broad.at(2), "13");

    // The addressee is given in lower case and still found; the sender's confirmation uses the
    // stored spelling, and an unknown name gets only a reply to the sender.
    a.send("playermsg", {"ben", "psst"});
    const Fields told = b.waitFor("playermsg");
    EXPECT_EQ(told.at(1), "Ann tells you, \"psst\"");
    EXPECT_EQ(told.at(2), "10");
    EXPECT_EQ(a.waitFor("playermsg").at(1), "You tell Ben, \"psst\"");
    a.send("playermsg", {"Nobody", "hi"});
    EXPECT_EQ(a.waitFor("playermsg").at(1), "That player is not online.");
}

TEST_F(TwoPlayers, InformationRequestsAnswerAsChatLines) {
    // Each request here is answered with playermsg lines to the asker alone.
    a.send("WHOSONLINE");
    EXPECT_EQ(a.waitFor("playermsg").at(1), "There is 1 other player online: Ben.");
    a.send("playerinforequest", {"Ben"});
    EXPECT_EQ(a.waitFor("playermsg").at(1), "Ben is a level 1 Warrior.");
    a.send("getstats");
    EXPECT_EQ(a.waitFor("playermsg").at(1), "Stats for Ann, level 1:");
    EXPECT_EQ(a.waitFor("playermsg").at(1), "HP: 30/30  MP: 5/5  SP: 20/20");
    // The third getstats line is taken off the queue unchecked so the next waitFor sees the
    // fourth.
    a.waitFor("playermsg"); // strength and the rest
    // With 0 experience and 40 still needed, level 2 begins at 40 in this fixture.
    EXPECT_EQ(a.waitFor("playermsg").at(1), "Level: 1  Experience: 0 (40 more for level 2)  Stat points: 0");
    a.send("trade");
    const Fields trade = a.waitFor("trade");
    // The fixture's one shop offers five trades.
    ASSERT_EQ(trade.size(), 35u);
    EXPECT_EQ(trade[1], "1");
    EXPECT_EQ(trade[2], "1");
    EXPECT_EQ(trade[3], "1");
    EXPECT_EQ(trade[4], "10");
    a.send("spells");
    EXPECT_EQ(a.waitFor("spells").size(), 21u);
}

TEST_F(TwoPlayers, MovesAreCheckedAgainstTheMapAndOtherPlayers) {
    // A step onto the other's cell is refused.
    step(a, 1); // Ann to (7,7)
    ASSERT_FALSE(b.waitFor("playermove").empty());
    step(b, 1); // Ben to (7,6), where she stood
    ASSERT_FALSE(a.waitFor("playermove").empty());
    step(b, 1); // Ben into Ann
    // A refused step is answered only to the mover, with playerxy giving the position the server
    // kept.
    const Fields back = b.waitFor("playerxy");
    EXPECT_EQ(Num(back, 1), 7);
    EXPECT_EQ(Num(back, 2), 6);
    EXPECT_FALSE(a.receives("playermove", 100));

    // Walk Ben to (5,6) and then up into the wall at (5,5).
    step(b, 2);
    step(b, 2);
    // Field 2 of playermove is x: Ben's two steps left show as 6, then 5.
    EXPECT_EQ(Num(a.waitFor("playermove"), 2), 6);
    EXPECT_EQ(Num(a.waitFor("playermove"), 2), 5);
    // The town tile at (5,5) is Blocked, so Ben stays on (5,6).
    step(b, 0);
    const Fields wall = b.waitFor("playerxy");
    EXPECT_EQ(Num(wall, 1), 5);
    EXPECT_EQ(Num(wall, 2), 6);
    // And right of it, the closed door at (6,5).
    step(b, 3);
    a.waitFor("playermove");
    // Up from (6,6) runs into the town's Key tile at (6,5), still locked.
    step(b, 0);
    EXPECT_EQ(Num(b.waitFor("playerxy"), 2), 6);
}

TEST_F(TwoPlayers, StepsFasterThanRunningAreRefused) {
    // Running needs 200 ms a cell; after the reserve is spent, steps 50 ms apart are refused.
    int refused = 0;
    for (int i = 0; i < 6; ++i) {
        h.clock().advance(50);
        a.send("playermove", {i % 2 ? "1" : "0", "2"});
    }
    for (int i = 0; i < 6; ++i)
        if (a.receives("playerxy", i == 0 ? 1000 : 50)) {
            a.waitFor("playerxy");
            ++refused;
        }
    EXPECT_GE(refused, 2);
    // Malformed moves are refused, not guessed.
    h.clock().advance(1000);
    // Direction 7 lies outside 0 to 3, and the move is expected to be answered with a correction.
    a.send("playermove", {"7", "1"});
    EXPECT_FALSE(a.waitFor("playerxy").empty());
}

TEST_F(TwoPlayers, WalkingOffAnEdgeChangesMapAndBothSeeIt) {
    // Eight steps right from x 7 reach x 15, the last column of a 16-wide map.
    for (int i = 0; i < 8; ++i) step(a, 3); // (7,6) to (15,6)
    for (int i = 0; i < 8; ++i) ASSERT_FALSE(b.waitFor("playermove").empty());
    // Direction 3 asks for the map to the right; the town's Right is 2, and Ann is expected on the
    // field's left column, x 0, in the same row 6.
    a.send("requestnewmap", {"3"});
    const Fields own = a.waitFor("playerdata");
    EXPECT_EQ(Num(own, 4), 2);
    EXPECT_EQ(Num(own, 5), 0);
    EXPECT_EQ(Num(own, 6), 6);
    EXPECT_EQ(Num(a.waitFor("checkformap"), 1), 2);
    a.send("needmap", {"yes"});
    EXPECT_EQ(a.waitFor("mapdata").at(2), "Field");
    EXPECT_FALSE(a.waitFor("mapdone").empty());
    EXPECT_FALSE(a.receives("ingame", 100)); // only on entering the game

    // Ben, still in the town, learns that Ann left from her playerdata with map 2.
    const Fields left = b.waitFor("playerdata");
    EXPECT_EQ(Num(left, 1), slotA);
    EXPECT_EQ(Num(left, 4), 2);
    // Ben no longer sees Ann's steps.
    step(a, 3);
    EXPECT_FALSE(b.receives("playermove", 200));

    // Back over the left edge to map 1: Ben sees Ann arrive and Ann gets Ben's data after the map.
    step(a, 2);
    a.send("requestnewmap", {"2"});
    a.waitFor("checkformap");
    a.send("needmap", {"no"});
    a.waitFor("mapdone");
    // Ben's data reaches the returning Ann only after mapdone.
    const Fields ben = a.waitFor("playerdata");
    EXPECT_EQ(Num(ben, 1), slotB);
    EXPECT_EQ(Num(ben, 4), 1);
    const Fields back = b.waitFor("playerdata");
    EXPECT_EQ(Num(back, 4), 1);
    EXPECT_EQ(Num(back, 5), 15);
}

TEST_F(TwoPlayers, ARefusedMapRequestPutsThePlayerBackAndEndsItsWaitQuietly) {
    a.send("requestnewmap", {"0"}); // (7,6) is not on the top edge
    // The server keeps Ann where she is and sends checkformap for her current map, which ends the
    // client's wait for a map.
    EXPECT_EQ(a.waitFor("playerxy"), (Fields{"playerxy", "7", "6"}));
    EXPECT_EQ(Num(a.waitFor("checkformap"), 1), 1);
    a.send("needmap", {"no"});
    EXPECT_FALSE(a.waitFor("mapdone").empty());
    ASSERT_TRUE(b.sync());
    // After sync, an empty queue shows that Ben was told nothing of the refused request.
    EXPECT_TRUE(b.pending().empty()) << b.pendingNames().front();
}

TEST_F(TwoPlayers, PlayersCrossingAnEdgeArriveOnFreeCellsTheyMayEnter) {
    for (int i = 0; i < 8; ++i) step(a, 3); // (15,6)
    a.send("requestnewmap", {"3"});
    const Fields first = a.waitFor("playerdata");
    // Fields 4 to 6 of playerdata are map, x and y.
    EXPECT_EQ((Fields{first.at(4), first.at(5), first.at(6)}), (Fields{"2", "0", "6"}));
    a.waitFor("checkformap");
    a.send("needmap", {"no"});
    a.waitFor("mapdone");
    // Ben starts this fixture on (7,5), so eight steps right end on x 15 of row 5.
    for (int i = 0; i < 8; ++i) step(b, 3); // Ben to (15,6) behind her
    b.drop();                               // Ann's leaving, seen from the town
    b.send("requestnewmap", {"3"});
    const Fields second = b.waitFor("playerdata");
    EXPECT_EQ((Fields{second.at(4), second.at(5), second.at(6)}), (Fields{"2", "0", "5"})); // beside Ann
    b.waitFor("checkformap");
    b.send("needmap", {"no"});
    b.waitFor("mapdone");

    // Row 3 of the town leads onto the field's wall at (0,3): Ann arrives next to it.
    step(a, 2);
    a.send("requestnewmap", {"2"});
    a.waitFor("checkformap");
    a.send("needmap", {"no"});
    a.waitFor("mapdone");
    // Back in the town on (15,6), three steps up reach (15,3); the field's (0,3) is Blocked, and
    // Ann is expected on (0,2) above it.
    for (int i = 0; i < 3; ++i) step(a, 0); // (15,3)
    a.send("requestnewmap", {"3"});
    const Fields walled = a.waitFor("playerdata");
    EXPECT_EQ((Fields{walled.at(4), walled.at(5), walled.at(6)}), (Fields{"2", "0", "2"}));
}

TEST(ServerFlow, MapRequestsBuyNoSpeed) {
    ServerOptions options;
    options.rateBurst = 1e9; // the rate cap is not what this is about
    ServerHarness h(options);
    RawClient a(h.port()), b(h.port());
    a.createAccount("Vera", "pw123456");
    a.login("Vera", "pw123456");
    a.createCharacter("Vee");
    ASSERT_NE(a.enterGame(), 0);
    b.createAccount("Will", "pw123456");
    b.login("Will", "pw123456");
    b.createCharacter("Wil");
    ASSERT_NE(b.enterGame(), 0);
    h.clock().advance(500);
    b.send("playermove", {"0", "1"}); // out of the way, to (7,5)
    ASSERT_TRUE(b.sync());
    a.drop();
    b.drop();

    // Right, left, right, a refused map request and "needmap no", at 28 messages a second
    // for three seconds: no more steps pass than running allows.
    const auto send = [&](const std::string& name, const Fields& fields) {
        h.clock().advance(1000 / 28);
        a.send(name, fields);
        ASSERT_TRUE(a.sync());
    };
    for (int cycle = 0; cycle < 3 * 28 / 5; ++cycle) {
        for (const char* dir : {"3", "2", "3"}) send("playermove", {dir, "2"});
        send("requestnewmap", {"0"});
        send("needmap", {"no"});
    }
    int passed = 0;
    // Counting ends once 200 ms pass with no further move reaching Wil.
    while (b.receives("playermove", 200)) {
        b.waitFor("playermove");
        ++passed;
    }
    // At 200 ms a running step, 3000 / 200 = 15, so anything from 10 to 19 passed steps is
    // accepted.
    EXPECT_LE(passed, 3000 / 200 + 4);
    EXPECT_GE(passed, 3000 / 200 - 5); // running speed itself still passes
}

TEST_F(TwoPlayers, SteppingOnAWarpMovesThePlayer) {
    // (7,6) -> (10,2): three right, four up.
    for (int i = 0; i < 3; ++i) step(a, 3);
    for (int i = 0; i < 4; ++i) step(a, 0);
    // The town's warp at (10,2) names map 3 in Data1; entering it starts the map check without any
    // requestnewmap.
    const Fields check = a.waitFor("checkformap");
    EXPECT_EQ(Num(check, 1), 3);
    a.send("needmap", {"yes"});
    EXPECT_EQ(a.waitFor("mapdata").at(2), "Cave");
    a.waitFor("mapdone");
    // Ben learns of Ann's departure from her playerdata with map 3.
    EXPECT_EQ(Num(b.waitFor("playerdata"), 4), 3);
}

TEST_F(TwoPlayers, ARefusedStepOntoAWarpEndsTheClientsWaitForAMap) {
    // (7,6) -> (10,3): three right, three up; the warp at (10,2) is one more step up.
    for (int i = 0; i < 3; ++i) step(a, 3);
    for (int i = 0; i < 3; ++i) step(a, 0);
    a.drop();
    // No clock advance since the last step, so this step comes too soon.
    a.send("playermove", {"0", "1"}); // at once: faster than walking, so refused
    EXPECT_EQ(a.waitFor("playerxy"), (Fields{"playerxy", "10", "3"}));
    // The client waits for a map once it steps onto a warp: checking its own one ends that.
    EXPECT_EQ(Num(a.waitFor("checkformap"), 1), 1);
    a.send("needmap", {"no"});
    EXPECT_FALSE(a.waitFor("mapdone").empty());
    // A refused step elsewhere is only put back.
    a.send("playermove", {"2", "1"});
    EXPECT_EQ(a.waitFor("playerxy"), (Fields{"playerxy", "10", "3"}));
    ASSERT_TRUE(a.sync());
    EXPECT_TRUE(a.pending().empty()) << a.pendingNames().front();
    // In its time the step goes through the warp.
    step(a, 0);
    EXPECT_EQ(Num(a.waitFor("checkformap"), 1), 3);
}

TEST_F(TwoPlayers, ItemsArePickedUpAndAKeyOpensItsDoor) {
    for (int i = 0; i < 5; ++i) step(a, 2); // (2,6)
    for (int i = 0; i < 4; ++i) step(a, 0); // (2,2): the gold
    // Standing on an item tile sends nothing; a pickup needs mapgetitem.
    EXPECT_TRUE(a.pending().empty()) << a.pendingNames().front();
    a.send("mapgetitem");
    const Fields gold = a.waitFor("playerinvupdate");
    // Inventory slot 1 now holds item 1, Gold, 25 of it.
    EXPECT_EQ(gold, (Fields{"playerinvupdate", "1", "1", "25", "0"}));
    EXPECT_EQ(a.waitFor("playermsg").at(1), "You picked up 25 Gold.");
    // Ben learns that the tile is empty from a spawnitem whose fields are all zero.
    EXPECT_EQ(b.waitFor("spawnitem"), (Fields{"spawnitem", "1", "0", "0", "0", "0", "0"}));
    a.drop();
    a.send("mapgetitem"); // nothing left here
    ASSERT_TRUE(a.sync());
    EXPECT_TRUE(a.pending().empty());

    step(a, 3); // (3,2): the key
    a.send("mapgetitem");
    EXPECT_EQ(a.waitFor("playerinvupdate"), (Fields{"playerinvupdate", "2", "3", "1", "0"}));
    EXPECT_EQ(a.waitFor("playermsg").at(1), "You picked up Key.");
    // The key, item 3, sits in inventory slot 2; used away from a door it is kept.
    a.send("USEITEM", {"2"});
    EXPECT_EQ(a.waitFor("playermsg").at(1), "There is nothing to unlock here.");

    for (int i = 0; i < 4; ++i) step(a, 1); // (3,6)
    for (int i = 0; i < 3; ++i) step(a, 3); // (6,6), below the door
    step(a, 0);
    EXPECT_EQ(Num(a.waitFor("playerxy"), 2), 6); // still locked
    // Ann's last step faced up, toward the door at (6,5); the fixture door's Data2 = 1 makes the
    // key crumble, so slot 2 is emptied.
    a.send("USEITEM", {"2"});
    // mapkey goes to everyone on the map: x 6, y 5, and 1 for open.
    EXPECT_EQ(b.waitFor("mapkey"), (Fields{"mapkey", "6", "5", "1"}));
    EXPECT_EQ(a.waitFor("playermsg").at(1), "The door has been unlocked!");
    EXPECT_EQ(a.waitFor("playerinvupdate"), (Fields{"playerinvupdate", "2", "0", "0", "0"}));
    EXPECT_EQ(a.waitFor("playermsg").at(1), "The key crumbles away as the door opens.");
    a.drop();
    step(a, 0); // through the open door
    EXPECT_TRUE(a.pending().empty());
    // Ben sees Ann's move reach y 5 (field 3), the door cell.
    EXPECT_EQ(Num(b.waitFor("playermove"), 3), 5);
}

TEST_F(TwoPlayers, AKeyIsNotUsedUpOnADoorThatIsAlreadyOpen) {
    for (int i = 0; i < 4; ++i) step(a, 2); // (3,6)
    for (int i = 0; i < 4; ++i) step(a, 0); // (3,2): the key
    a.send("mapgetitem");
    EXPECT_EQ(a.waitFor("playerinvupdate"), (Fields{"playerinvupdate", "1", "3", "1", "0"}));
    for (int i = 0; i < 6; ++i) step(a, 1); // (3,8)
    // The KeyOpen tile at (8,8) has Data1 6 and Data2 5, the door's cell, so crossing it opens
    // that door.
    for (int i = 0; i < 5; ++i) step(a, 3); // (8,8): the key-open tile opens the door
    EXPECT_EQ(a.waitFor("mapkey"), (Fields{"mapkey", "6", "5", "1"}));
    for (int i = 0; i < 2; ++i) step(a, 2); // (6,8)
    for (int i = 0; i < 2; ++i) step(a, 0); // (6,6), below the open door
    // Facing the open door before using the key from inventory slot 1.
    a.send("playerdir", {"0"});
    a.drop();
    a.send("useitem", {"1"});
    EXPECT_EQ(a.waitFor("playermsg").at(1), "That door is already open.");
    ASSERT_TRUE(a.sync());
    // Any playerinvupdate here would mean the key was spent.
    for (const std::string& name : a.pendingNames()) EXPECT_NE(name, "playerinvupdate");
}

TEST(ServerFlow, AKeyOpenTileOpensTheDoorForAWhile) {
    ServerOptions options;
    // The door stays open for 1500 ms of the test clock.
    options.doorOpenMs = 1500;
    ServerHarness h(options);
    RawClient a(h.port());
    a.createAccount("Sami", "pw123456");
    a.login("Sami", "pw123456");
    a.createCharacter("Sam");
    ASSERT_NE(a.enterGame(), 0);
    // (7,6) -> (8,8)
    for (const char* dir : {"1", "1", "3"}) {
        h.clock().advance(500);
        a.send("playermove", {dir, "1"});
        ASSERT_TRUE(a.sync());
    }
    // The player who steps on the tile also receives the mapkey.
    EXPECT_EQ(a.waitFor("mapkey"), (Fields{"mapkey", "6", "5", "1"}));
    // A newcomer to the map learns of the open door after the map.
    RawClient b(h.port());
    b.createAccount("Tess", "pw123456");
    b.login("Tess", "pw123456");
    b.createCharacter("Tee");
    b.send("usechar", {"1"});
    b.waitFor("checkformap");
    b.send("needmap", {"no"});
    b.waitFor("mapdone");
    EXPECT_EQ(b.waitFor("mapkey", 1000), (Fields{"mapkey", "6", "5", "1"}));
    // It closes by the server's clock.
    EXPECT_FALSE(a.receives("mapkey", 300));
    h.clock().advance(1500);
    // Advancing the test clock by doorOpenMs closes the door, and the map hears mapkey with 0.
    EXPECT_EQ(a.waitFor("mapkey", 5000), (Fields{"mapkey", "6", "5", "0"}));
}

TEST_F(TwoPlayers, LeavingSavesThePositionAndEmptiesTheSlotForOthers) {
    step(a, 1);
    step(a, 1);
    b.waitFor("playermove");
    a.close();
    // Playerdata with Ann's slot and an empty name tells Ben that slot is free.
    const Fields gone = b.waitFor("playerdata");
    EXPECT_EQ(Num(gone, 1), slotA);
    EXPECT_EQ(gone.at(2), "");

    RawClient again(h.port());
    again.login("Anna", "pw123456");
    again.send("usechar", {"1"});
    const Fields own = again.waitFor("playerdata");
    // The saved position is the last one, (7,8), with direction 1 from the last step down.
    EXPECT_EQ(Num(own, 5), 7);
    EXPECT_EQ(Num(own, 6), 8);
    EXPECT_EQ(Num(own, 7), 1);
}

TEST_F(TwoPlayers, EnteringWhereAnotherPlayerStandsArrivesOnTheNearestFreeCell) {
    // Ben entered on the start point after Ann: beside her, not on her.
    const CharacterRow& ben = *h.server().player(slotB)->character;
    EXPECT_EQ(ben.x, 7);
    EXPECT_EQ(ben.y, 5);
    // Ann leaves on (7,7), Ben takes that cell, and Ann comes back beside him.
    step(a, 1);
    a.close();
    ASSERT_EQ(b.waitFor("playerdata").at(2), "");
    step(b, 1);
    step(b, 1);
    // Ben went (7,5) to (7,6) to (7,7), the cell Ann left.
    EXPECT_EQ(ben.y, 7);
    RawClient again(h.port());
    again.login("Anna", "pw123456");
    again.send("usechar", {"1"});
    const Fields own = again.waitFor("playerdata");
    // Ann's saved cell (7,7) is taken, so she arrives on (7,6), and Ben sees y 6 in her
    // playerdata.
    EXPECT_EQ(Num(own, 5), 7);
    EXPECT_EQ(Num(own, 6), 6);
    EXPECT_EQ(Num(b.waitFor("playerdata"), 6), 6);
}

TEST(ServerFlow, PositionSurvivesARestart) {
    ServerHarness h;
    {
        RawClient c(h.port());
        c.createAccount("Dora", "pw123456");
        c.login("Dora", "pw123456");
        c.createCharacter("Dee");
        c.enterGame();
        h.clock().advance(500);
        c.send("playermove", {"2", "1"});
        // No sync here, so a short real-time wait lets the move be handled before the client
        // closes.
        QTest::qWait(100);
    }
    QTest::qWait(100);
    // The server is rebuilt on the same data directory, so only what was saved survives; the port
    // changes, so the new client is made afterwards.
    h.restart();
    RawClient c(h.port());
    c.login("Dora", "pw123456");
    c.send("usechar", {"1"});
    const Fields own = c.waitFor("playerdata");
    // One step left from the start (7,6) gives (6,6).
    EXPECT_EQ(Num(own, 5), 6);
    EXPECT_EQ(Num(own, 6), 6);
}

TEST(ServerFlow, MapRevisionsFollowContentAndRiseWhenAMapChanges) {
    // Each harness has its own temporary directories, so the two databases are built separately.
    ServerHarness first, second;
    const std::int32_t seeded = first.server().world().map(1)->Revision;
    // A database built afresh from the same world hands out the same revision, so caches stay valid...
    EXPECT_EQ(second.server().world().map(1)->Revision, seeded);
    // ...while different content gets a different one.
    EXPECT_NE(first.server().world().map(2)->Revision, seeded);

    MapRecord changed = FixtureMap(1);
    changed.Name = "New Town";
    // saveMap returns the new revision, one above the one it replaces.
    EXPECT_EQ(first.server().database().saveMap(1, changed), seeded + 1);
    first.restart();
    RawClient c(first.port());
    c.createAccount("Rita", "pw123456");
    c.login("Rita", "pw123456");
    c.createCharacter("Rie");
    c.send("usechar", {"1"});
    const Fields check = c.waitFor("checkformap");
    // Field 2 of checkformap is the revision, and field 3 of mapdata repeats it.
    EXPECT_EQ(Num(check, 2), seeded + 1);
    c.send("needmap", {"yes"});
    const Fields map = c.waitFor("mapdata");
    EXPECT_EQ(map.at(2), "New Town");
    EXPECT_EQ(Num(map, 3), seeded + 1);
}

TEST(ServerFlow, TheSampleWorldSeedsAndServesItsStartMap) {
    // The test runs only when CORVEL_BIN_DIR holds a generated world with a world.json.
    const QString bin = qEnvironmentVariable("CORVEL_BIN_DIR");
    const QString world = QDir(bin).filePath(QStringLiteral("world"));
    if (bin.isEmpty() || !QFile::exists(QDir(world).filePath(QStringLiteral("world.json"))))
        GTEST_SKIP() << "no generated sample world in CORVEL_BIN_DIR";
    QTemporaryDir data;
    ServerOptions options;
    options.dataDir = data.path();
    options.worldDir = world;
    options.hashCost = HashCost::Minimal();
    // Built directly rather than through ServerHarness, so it keeps its own clock and serves the
    // sample world.
    GameServer server(options);
    QString error;
    ASSERT_TRUE(server.start(error)) << error.toStdString();
    EXPECT_GE(server.world().classes.size(), 3u);
    EXPECT_GE(server.world().maps.size(), 4u);
    // Port 0 lets the system pick a free port; a returned 0 means listening failed.
    const quint16 port = server.listen(0, QHostAddress::LocalHost);
    ASSERT_NE(port, 0);
    RawClient c(port);
    c.createAccount("Olga", "pw123456");
    c.login("Olga", "pw123456");
    c.createCharacter("Olly");
    c.send("usechar", {"1"});
    const Fields check = c.waitFor("checkformap");
    ASSERT_EQ(check.size(), 3u);
    EXPECT_EQ(Num(check, 1), server.world().start.map);
    c.send("needmap", {"yes"});
    const Fields map = c.waitFor("mapdata");
    ASSERT_EQ(map.size(), 1555u);
    EXPECT_EQ(Num(map, 3), Num(check, 2)); // the revision announced is the one sent
    EXPECT_FALSE(c.waitFor("ingame").empty());
}

} // namespace
} // namespace corvel::server::testing
