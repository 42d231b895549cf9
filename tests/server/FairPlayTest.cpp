#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <algorithm>
#include <limits>

#include "net/wire/MessageBuilder.h"
#include "server/rules/Combat.h"
#include "server/rules/Drops.h"
#include "server/storage/GrantAccess.h"
#include "server/storage/LiftBan.h"
#include "tests/server/ServerHarness.h"

// What a hand-made client or an overreaching staff member tries, over the wire: the server
// holds, and the honest client's ways keep working.
namespace corvel::server::testing {
namespace {

struct FairPlay : ::testing::Test {
    ServerHarness h;
    RawClient a{h.port()};
    RawClient b{h.port()};
    int slotA = 0, slotB = 0;

    void SetUp() override {
        a.createAccount("Anna", "pw123456");
        a.login("Anna", "pw123456");
        a.createCharacter("Ann");
        b.createAccount("Benno", "pw123456");
        b.login("Benno", "pw123456");
        b.createCharacter("Ben");
        slotA = a.enterGame();
        slotB = b.enterGame();
        ASSERT_NE(slotA, 0);
        ASSERT_NE(slotB, 0);
        // Ann stands on the start point (7,6), Ben just above her at (7,5).
        a.drop();
        b.drop();
    }
    Session& ann() { return *h.server().player(slotA); }
    Session& ben() { return *h.server().player(slotB); }
    // Moves the clock past every pace.
    void later(int ms = 1100) { h.clock().advance(ms); }
    // The chat lines a client has been told so far (any chat kind), once the server is idle.
    static std::vector<std::string> Lines(RawClient& c) {
        EXPECT_TRUE(c.sync());
        std::vector<std::string> lines;
        for (const Fields& f : c.pending())
            if (f.size() > 1 && (f[0] == "playermsg" || f[0] == "mapmsg")) lines.push_back(f[1]);
        c.drop();
        return lines;
    }
    static bool Contains(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Ben strikes the cell below him, where Ann stands; Ann hears of it unless she is spared.
    bool benReachesAnn() {
        later();
        b.send("playerdir", {"1"});
        b.send("attack");
        EXPECT_TRUE(b.sync());
        return Contains(Lines(a), "Ben");
    }
};

// ---- Between maps ------------------------------------------------------------------------

TEST_F(FairPlay, ARefusedMapChangeLeavesThePlayerOnItsMapWithinReach) {
    // The hand-made client's loop: a refused map request, then "needmap", a blow, and again.
    a.send("requestnewmap", {"0"}); // (7,6) is on no edge
    EXPECT_EQ(a.waitFor("playerxy"), (Fields{"playerxy", "7", "6"}));
    EXPECT_FALSE(a.waitFor("checkformap").empty()); // ends the honest client's wait
    EXPECT_FALSE(ann().mapPending);
    EXPECT_TRUE(benReachesAnn());
    // A step onto a warp refused because Ben stands on it is the same.
    ann().character->x = 10;
    ann().character->y = 3;
    ben().character->x = 10;
    ben().character->y = 2;
    later();
    a.send("playermove", {"0", "1"});
    EXPECT_EQ(a.waitFor("playerxy"), (Fields{"playerxy", "10", "3"}));
    EXPECT_FALSE(a.waitFor("checkformap").empty());
    EXPECT_FALSE(ann().mapPending);
    EXPECT_TRUE(benReachesAnn());
}

TEST_F(FairPlay, NeedMapIsTakenOnlyAsTheAnswerToACheck) {
    a.send("needmap", {"no"});
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(std::count_if(a.pending().begin(), a.pending().end(),
                            [](const Fields& f) { return f[0] == "mapdone"; }),
              0);
    a.drop();
    a.send("requestnewmap", {"0"});
    a.waitFor("checkformap");
    a.send("needmap", {"no"});
    a.send("needmap", {"no"}); // a second answer to the one check
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(std::count_if(a.pending().begin(), a.pending().end(),
                            [](const Fields& f) { return f[0] == "mapdone"; }),
              1);
}

TEST_F(FairPlay, APlayerBetweenMapsIsSparedOnlyForAShortGrace) {
    // Ben waits on map 2 at (0,5); Ann crosses from map 1 to (0,6) below him, and her client
    // never answers the check.
    ben().character->map = 2;
    ben().character->x = 0;
    ben().character->y = 5;
    ann().character->x = 15;
    ann().character->y = 6;
    a.send("requestnewmap", {"3"});
    EXPECT_EQ(Num(a.waitFor("checkformap"), 1), 2);
    ASSERT_TRUE(ann().mapPending);
    ASSERT_EQ(ann().character->x, 0);
    ASSERT_EQ(ann().character->y, 6);
    // Meanwhile she can neither strike nor pick up...
    a.send("attack");
    a.send("mapgetitem");
    ASSERT_TRUE(a.sync());
    EXPECT_LT(ann().lastActionMs, 0);
    a.drop();
    // ...and blows pass her by while her map loads,
    b.send("playerdir", {"1"});
    b.send("attack");
    ASSERT_TRUE(b.sync());
    EXPECT_FALSE(Contains(Lines(a), "Ben"));
    // but not once the grace is over.
    h.clock().advance(MAP_CHANGE_GRACE_MS);
    EXPECT_TRUE(benReachesAnn());
}

// ---- Paces --------------------------------------------------------------------------------

TEST_F(FairPlay, PickUpsComeAtTheClientsPace) {
    MapState& st = h.server().mapStateOf(1);
    for (long i = 10; i < 20; ++i) st.items[i] = {1, 1, 0, 7, 6}; // ten single gold pieces under Ann
    QByteArray burst;
    for (int i = 0; i < 10; ++i) burst += QByteArray::fromStdString(MessageBuilder("mapgetitem").build());
    a.sendRaw(burst);
    const auto picked = [&] {
        const auto lines = Lines(a);
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("You picked up", 0) == 0; });
    };
    EXPECT_EQ(picked(), static_cast<long>(PICKUP_BURST));
    h.clock().advance(250);
    a.send("mapgetitem");
    EXPECT_EQ(picked(), 1);
}

TEST_F(FairPlay, AttacksAndCastsShareOnePace) {
    ann().character->spells[0] = 2; // Bolt
    a.send("playerdir", {"0"});     // Ann faces Ben
    later();
    a.send("attack");
    a.send("cast", {"1"});
    EXPECT_FALSE(Contains(Lines(a), "You cast Bolt")) << "cast in the second of the blow";
    h.clock().advance(1000);
    a.send("cast", {"1"});
    a.send("attack");
    const auto lines = Lines(a);
    EXPECT_TRUE(Contains(lines, "You cast Bolt on Ben."));
    EXPECT_FALSE(Contains(lines, "You hit Ben") || Contains(lines, "You miss Ben"));
}

// ---- Names as typed -----------------------------------------------------------------------

TEST_F(FairPlay, NamedRequestsTrimTheBlankAfterTheCommand) {
    const struct {
        const char* request;
        Fields fields;
        const char* heard;
    } cases[] = {
        {"playerinforequest", {" Ben"}, "Ben is a level 1"},
        {"playermsg", {" Ben ", "hi"}, "You tell Ben, \"hi\""},
        {"party", {" Ben"}, "You have invited Ben"},
    };
    for (const auto& c : cases) {
        a.send(c.request, c.fields);
        EXPECT_TRUE(Contains(Lines(a), c.heard)) << c.request;
    }
}

// ---- Marks --------------------------------------------------------------------------------

TEST_F(FairPlay, AHarmfulSpellMarksItsCasterAndTheMarkOutlastsAReconnect) {
    ann().character->spells[0] = 2; // Bolt
    a.send("playerdir", {"0"});
    later();
    a.send("cast", {"1"});
    ASSERT_TRUE(Contains(Lines(a), "You cast Bolt on Ben."));
    EXPECT_TRUE(ann().flagged);
    h.clock().advance(60'000);
    h.server().tick();
    a.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.server().playersInGame() == 1; }, 5000));
    const auto stored = h.server().database().findCharacter("Ann");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->markSeconds, MARK_MS / 1000 - 60);

    RawClient again(h.port());
    again.login("Anna", "pw123456");
    const int slot = again.enterGame();
    ASSERT_NE(slot, 0);
    EXPECT_TRUE(h.server().player(slot)->flagged) << "the mark came back with her";
    // It runs out after what was left of it.
    h.clock().advance(MARK_MS - 60'000 + 1000);
    h.server().tick();
    EXPECT_FALSE(h.server().player(slot)->flagged);
}

// ---- What falls to the ground ------------------------------------------------------------

TEST_F(FairPlay, OnePlayersDropsCannotFillAMap) {
    ann().character->inv[1] = {1, 100, 0};
    for (int i = 0; i < MAP_DROPS_PER_PLAYER; ++i) a.send("mapdropitem", {"1", "1"});
    a.send("mapdropitem", {"1", "1"});
    const auto lines = Lines(a);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l == "You drop 1 Gold."; }),
              MAP_DROPS_PER_PLAYER);
    EXPECT_TRUE(Contains(lines, "pick one up first"));
    EXPECT_EQ(ann().character->inv[1].Value, 100 - MAP_DROPS_PER_PLAYER);
}

TEST_F(FairPlay, DyingCostsHalfTheGoldEvenOnAFullMap) {
    // Every place of map 1 holds something: its two item tiles, a pile of 10 gold at (3,3)
    // and sticks that others dropped.
    MapState& st = h.server().mapStateOf(1);
    for (long i = 1; i <= LIMIT_MAP_ITEMS; ++i)
        if (st.items[i].Num == 0) st.items[i] = {2, 0, 2, 0, 11};
    st.items[LIMIT_MAP_ITEMS] = {1, 10, 0, 3, 3};
    ann().character->inv[1] = {1, 100, 0};
    ann().character->hp = 1;
    ben().character->spells[0] = 2; // Bolt
    b.send("playerdir", {"1"});
    later();
    b.send("cast", {"1"});
    ASSERT_TRUE(Contains(Lines(a), "You have been killed by Ben."));
    EXPECT_EQ(ann().character->inv[1].Value, 50);
    EXPECT_EQ(h.server().database().findCharacter("Ann")->inv[1].Value, 50);
    // Her half joined the pile.
    EXPECT_EQ(st.items[LIMIT_MAP_ITEMS].Value, 60);
}

TEST_F(FairPlay, AnNpcsDropLandsOnAFullMap) {
    MapState& st = h.server().mapStateOf(4);
    for (long i = 1; i <= LIMIT_MAP_ITEMS; ++i)
        if (st.items[i].Num == 0) st.items[i] = {2, 0, 2, 0, 11};
    long npc = 0;
    for (long n = 1; n <= LIMIT_MAP_NPCS && npc == 0; ++n)
        if (st.npcs[n].Num == 3) npc = n; // the Bat, which fights only when attacked
    ASSERT_NE(npc, 0);
    // Ann stands below the Bat on map 4 and strikes until it falls.
    const int x = st.npcs[npc].X, y = st.npcs[npc].Y;
    ASSERT_LT(y, MAP_ROWS - 1);
    ann().character->map = 4;
    ann().character->x = x;
    ann().character->y = y + 1;
    ann().character->dir = 0;
    ann().character->str = 50;
    for (int i = 0; i < 20 && st.npcs[npc].Num != 0; ++i) {
        later();
        a.send("attack");
        ASSERT_TRUE(a.sync());
    }
    ASSERT_EQ(st.npcs[npc].Num, 0) << "the Bat never fell";
    long gold = 0;
    for (long i = 1; i <= LIMIT_MAP_ITEMS; ++i)
        if (st.items[i].Num == 1 && st.items[i].X == x && st.items[i].Y == y) gold += st.items[i].Value;
    EXPECT_EQ(gold, 5);
}

TEST_F(FairPlay, ARespawnNeverRefillsATileItemBeforeItsTime) {
    QString message;
    ASSERT_TRUE(GrantAccess(h.dataDir(), QStringLiteral("Ann"), 2, message)); // a map maker
    ann().character->x = 2;
    ann().character->y = 2; // the 25 gold tile
    const auto gold = [&] {
        std::int64_t n = 0;
        for (const InventorySlot& i : ann().character->inv)
            if (i.Num == 1) n += i.Value;
        return n;
    };
    const auto pickUpAndRespawn = [&] {
        later(300);
        a.send("mapgetitem");
        a.send("maprespawn");
        ASSERT_TRUE(a.sync());
        a.drop();
    };
    for (int i = 0; i < 5; ++i) pickUpAndRespawn();
    EXPECT_EQ(gold(), 25);
    // Once its time has come the tile holds its gold again, respawn or not.
    h.clock().advance(std::int64_t{ITEM_RESPAWN_SECONDS} * 1000);
    h.server().tick();
    pickUpAndRespawn();
    EXPECT_EQ(gold(), 50);
}

// ---- Currency that would not fit ----------------------------------------------------------

TEST_F(FairPlay, AGoldSpellThatWouldOverflowIsRefusedBeforeItsMana) {
    SpellRecord& give = h.server().worldToEdit().spells[3];
    give.Name = "Midas";
    give.Type = static_cast<std::uint8_t>(SpellType::GiveItem);
    give.Data1 = 1; // Gold
    give.Data2 = 100;
    give.LevelReq = 1;
    ann().character->spells[0] = 3;
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    ann().character->inv[1] = {1, most - 50, 0};
    const std::int32_t mana = ann().character->mp;
    later();
    a.send("cast", {"1"});
    EXPECT_TRUE(Contains(Lines(a), "You cannot carry any more Gold."));
    EXPECT_EQ(ann().character->mp, mana);
    EXPECT_EQ(ann().character->inv[1].Value, most - 50);
    // Picking up is refused the same way, and the gold stays on the ground.
    h.server().mapStateOf(1).items[19] = {1, 100, 0, 7, 6};
    a.send("mapgetitem");
    EXPECT_TRUE(Contains(Lines(a), "You cannot carry any more Gold."));
    EXPECT_EQ(h.server().mapStateOf(1).items[19].Num, 1);
}

// ---- Saved together -----------------------------------------------------------------------

TEST_F(FairPlay, APotionAndWhatItDidAreSavedTogether) {
    ann().character->inv[2] = {5, 0, 0}; // a Red Potion
    ann().character->hp = 5;
    ASSERT_TRUE(h.server().database().saveCharacter(*ann().character));
    a.send("useitem", {"2"});
    ASSERT_TRUE(Contains(Lines(a), "You drink the Red Potion."));
    // What a crash would leave: the file as another reader sees it, long before any autosave.
    Database file;
    std::string error;
    ASSERT_TRUE(file.open(QDir(h.dataDir()).filePath("corvel.db").toStdString(), error)) << error;
    const auto stored = file.findCharacter("Ann");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->inv[2].Num, 0);
    EXPECT_EQ(stored->hp, 15);
}

// ---- Staff ranks -------------------------------------------------------------------------

TEST_F(FairPlay, ABanIsMeasuredByTheAccountsHighestCharacterAndTheOperatorCanLiftOne) {
    QString message;
    ASSERT_TRUE(GrantAccess(h.dataDir(), QStringLiteral("Ann"), 4, message));
    ASSERT_TRUE(GrantAccess(h.dataDir(), QStringLiteral("Ben"), 2, message)); // a map maker
    CharacterRow alt = *h.server().database().findCharacter("Ann");
    alt.name = "Alt";
    alt.slot = 2;
    alt.access = 0;
    ASSERT_NE(h.server().database().createCharacter(alt), 0);

    b.send("banplayer", {"Alt"}); // a level-0 character of the administrator's account
    EXPECT_TRUE(Contains(Lines(b), "You cannot ban someone above you."));
    EXPECT_FALSE(h.server().database().accountBanned(alt.accountId));

    // The administrator bans the map maker; the operator lifts it from the command line,
    // while the server runs.
    a.send("banplayer", {"Ben"});
    ASSERT_TRUE(b.waitForDisconnect());
    const std::int64_t benno = h.server().database().findAccount("Benno")->id;
    ASSERT_TRUE(h.server().database().accountBanned(benno));
    QProcess unban;
    unban.start(qEnvironmentVariable("CORVEL_BIN_DIR") + "/corvel-server",
                {"--data", h.dataDir(), "--unban", "benno"});
    ASSERT_TRUE(unban.waitForFinished(20000));
    EXPECT_EQ(unban.exitCode(), 0) << unban.readAllStandardError().toStdString();
    EXPECT_FALSE(h.server().database().accountBanned(benno));
    EXPECT_FALSE(LiftBan(h.dataDir(), QStringLiteral("Benno"), message)) << "no longer banned";
    EXPECT_FALSE(LiftBan(h.dataDir(), QStringLiteral("Nobody"), message));
    RawClient back(h.port());
    back.login("Benno", "pw123456");
    EXPECT_NE(back.enterGame(), 0);
}

TEST_F(FairPlay, TheOperatorsLevelChangesApplyAtOnceAndStaffRightsFollowTheStoredLevel) {
    QString message;
    ASSERT_TRUE(GrantAccess(h.dataDir(), QStringLiteral("Ann"), 4, message));
    later();
    h.server().tick();
    EXPECT_TRUE(Contains(Lines(a), "Your access level is now 4."));
    EXPECT_EQ(ann().character->access, 4);

    // Demoted while she plays, she tries to give her level back at once.
    ASSERT_TRUE(GrantAccess(h.dataDir(), QStringLiteral("Ann"), 0, message));
    a.send("setaccess", {"Ann", "4"});
    const auto lines = Lines(a);
    EXPECT_TRUE(Contains(lines, "Your access level is now 0."));
    EXPECT_TRUE(Contains(lines, "You are not allowed to do that."));
    EXPECT_EQ(h.server().database().findCharacter("Ann")->access, 0);
}

// ---- Parties ------------------------------------------------------------------------------

TEST(FairParties, APartyKeepsItsOwnIdentityAndSize) {
    ServerHarness h;
    std::vector<std::unique_ptr<RawClient>> c;
    const char* names[] = {"Ann", "Ben", "Cat", "Dan", "Eve"};
    for (int i = 0; i < 5; ++i) {
        c.push_back(std::make_unique<RawClient>(h.port()));
        const std::string account = std::string(names[i]) + "acct";
        c[i]->createAccount(account, "pw123456");
        c[i]->login(account, "pw123456");
        c[i]->createCharacter(names[i]);
        ASSERT_NE(c[i]->enterGame(), 0);
    }
    const auto invite = [&](int host, int guest) {
        c[host]->send("party", {names[guest]});
        ASSERT_TRUE(c[host]->sync());
        c[guest]->send("joinparty");
        ASSERT_TRUE(c[guest]->sync());
    };
    const auto told = [](RawClient& x) {
        std::vector<std::string> lines;
        EXPECT_TRUE(x.sync());
        for (const Fields& f : x.pending())
            if (f[0] == "playermsg") lines.push_back(f[1]);
        x.drop();
        return lines;
    };
    invite(0, 1);
    invite(0, 2);
    invite(0, 3); // Ann, Ben, Cat and Dan: full
    c[0]->send("leaveparty");
    ASSERT_TRUE(c[0]->sync());
    for (auto& x : c) x->drop();
    // Ann founds a new party with Eve: she does not take the old one back, which stays three.
    invite(0, 4);
    for (int i = 1; i <= 3; ++i)
        for (const std::string& l : told(*c[i])) EXPECT_EQ(l.find("has joined"), std::string::npos) << l;
    const std::vector<std::string> founded{"You have invited Eve to join your party.",
                                           "Eve has joined the party."};
    EXPECT_EQ(told(*c[0]), founded);
    // An invitation is to the party its sender was in: once Ann is in another, it is void.
    c[0]->send("leaveparty"); // Eve alone: no party
    c[0]->send("party", {"Eve"});
    ASSERT_TRUE(c[0]->sync());
    invite(1, 0); // Ann joins the old party again, invited
    for (auto& x : c) x->drop();
    c[4]->send("joinparty");
    EXPECT_EQ(told(*c[4]), (std::vector<std::string>{"That invitation is no longer open."}));
}

} // namespace
} // namespace corvel::server::testing
