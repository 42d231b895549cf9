// The living world against the real server: fights with NPCs and players,
// deaths, experience, vitals, items coming and going, the world clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "ServerHarness.h"
#include "server/rules/Combat.h"
#include "server/rules/Drops.h"
#include "server/rules/Vitals.h"

namespace corvel::server::testing {
namespace {

constexpr int kArena = 4;
constexpr int kGarden = 5;
enum Npc { Slime = 2, Bat = 3, Guard = 4, Ogre = 5 };

int Join(RawClient& c, const std::string& account, const std::string& name) {
    c.createAccount(account, "password1");
    c.login(account, "password1");
    c.createCharacter(name);
    return c.enterGame();
}

int Count(const RawClient& c, const std::string& name) {
    return static_cast<int>(
        std::count_if(c.pending().begin(), c.pending().end(), [&](const Fields& f) { return f[0] == name; }));
}

bool HasLine(const RawClient& c, const std::string& text) {
    return std::any_of(c.pending().begin(), c.pending().end(),
                       [&](const Fields& f) { return f.size() > 1 && f[1] == text; });
}

// Waits for a chat line of that text and removes it and everything before it.
bool WaitForLine(RawClient& c, const std::string& text) {
    if (!QTest::qWaitFor([&] { return HasLine(c, text); }, 5000)) return false;
    while (!c.pending().empty() && !(c.pending().front().size() > 1 && c.pending().front()[1] == text))
        c.waitFor(c.pending().front()[0], 0);
    c.waitFor(c.pending().front()[0], 0);
    return true;
}

// Every chance fixed, and time-driven work only where a test says `later`: the
// tick's own timer would otherwise run it whenever the event loop turns after
// the hand-set clock moved, say regeneration between two steps.
ServerOptions Seeded() {
    ServerOptions o;
    o.randomSeed = 1234;
    o.tickMs = 24 * 60 * 60 * 1000;
    return o;
}

// Ann in the arena (7,6), facing down; the arena's NPCs taken away so each test
// brings in the ones it needs, where it needs them.
struct Living : ::testing::Test {
    explicit Living(int startMap = kArena) : h(Seeded(), startMap) {}
    ServerHarness h;
    RawClient a{h.port()};
    int slotA = 0;

    void SetUp() override {
        slotA = Join(a, "Anna", "Ann");
        ASSERT_NE(slotA, 0);
        for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) state().npcs[n].Num = 0;
        a.drop();
    }
    MapState& state(int map = kArena) { return h.server().mapStateOf(map); }
    CharacterRow& ann() { return *h.server().player(slotA)->character; }
    // An NPC of a definition on a cell, at full hit points and without a foe.
    void place(long slot, int npc, int x, int y) {
        MapNpcRecord& r = state().npcs[slot];
        r = MapNpcRecord{};
        r.Num = static_cast<std::uint8_t>(npc);
        r.X = static_cast<std::uint8_t>(x);
        r.Y = static_cast<std::uint8_t>(y);
        NpcLife& life = state().npcLife[slot];
        life = NpcLife{NpcMaxHp(*h.server().world().npcs.find(npc)), 0, false, 0, 0, life.life + 1};
    }
    // The clock moves on and the tick runs, as its timer would.
    void later(std::int64_t ms) {
        h.clock().advance(ms);
        h.server().tick();
    }
    void step(RawClient& c, int dir, int moving = 1) {
        h.clock().advance(500);
        c.send("playermove", {std::to_string(dir), std::to_string(moving)});
        ASSERT_TRUE(c.sync());
    }
    // Attacks, then lets a second pass, until `until` arrives; false when it takes more than `blows`.
    bool attackUntil(RawClient& c, const std::string& until, int blows = 60) {
        for (int i = 0; i < blows; ++i) {
            c.send("attack");
            if (!c.sync()) return false;
            if (Count(c, until) > 0) return true;
            later(1000);
        }
        return false;
    }
};

TEST_F(Living, AnNpcBeatenToDeathGivesItsExperienceAndDropAndComesBackLater) {
    RawClient b(h.port());
    const int slotB = Join(b, "Benno", "Ben");
    ASSERT_NE(slotB, 0);
    place(1, Slime, 7, 7); // right below Ann
    b.drop();
    ASSERT_TRUE(attackUntil(a, "npcdead"));
    EXPECT_TRUE(HasLine(a, "You have killed the Slime."));
    EXPECT_TRUE(HasLine(a, "You gain 24 experience."));
    EXPECT_EQ(a.waitFor("spawnitem"),
              (Fields{"spawnitem", "2", "1", "5", "0", "7", "7"})); // slot 1 is the tile's
    EXPECT_EQ(ann().exp, 24);
    // Ben saw every swing, and the Slime fall.
    ASSERT_TRUE(b.sync());
    EXPECT_GE(Count(b, "attack"), 2);
    EXPECT_EQ(b.waitFor("attack").at(1), std::to_string(slotA));
    EXPECT_EQ(b.waitFor("npcdead"), (Fields{"npcdead", "1"}));
    EXPECT_EQ(state().npcs[1].Num, 0);

    // Back after its spawn time, on a free cell, at full strength.
    later(9000);
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(Count(a, "spawnnpc"), 0);
    later(1000);
    const Fields spawn = a.waitFor("spawnnpc");
    ASSERT_EQ(spawn.size(), 6u);
    EXPECT_EQ(spawn[1], "1");
    EXPECT_EQ(spawn[2], std::to_string(Slime));
    EXPECT_EQ(state().npcLife[1].hp, 12);
}

TEST_F(Living, AttacksComeNoFasterThanTheServersPaceAndStrikeOnlyTheCellFaced) {
    RawClient b(h.port());
    ASSERT_NE(Join(b, "Benno", "Ben"), 0);
    place(1, Bat, 8, 6); // beside Ann, not in front of her
    b.drop();
    later(1000);
    a.send("attack");
    a.send("attack"); // at once: refused
    ASSERT_TRUE(a.sync());
    h.clock().advance(849);
    a.send("attack"); // too early still
    ASSERT_TRUE(a.sync());
    ASSERT_TRUE(b.sync());
    EXPECT_EQ(Count(b, "attack"), 1);
    h.clock().advance(1);
    a.send("attack");
    ASSERT_TRUE(a.sync());
    ASSERT_TRUE(b.sync());
    EXPECT_EQ(Count(b, "attack"), 2);
    // Nothing stood below Ann: the Bat was not touched and stays peaceful.
    EXPECT_EQ(state().npcLife[1].hp, NpcMaxHp(*h.server().world().npcs.find(Bat)));
    EXPECT_EQ(state().npcLife[1].foe, 0u);
    EXPECT_EQ(Count(a, "playerhp"), 0);
}

TEST_F(Living, AnNpcThatAttacksOnSightHurtsAPlayerWhoseHpComesBackAfterwards) {
    place(1, Slime, 7, 9); // three cells below Ann: in sight
    int hp = ann().hp;
    for (int i = 0; i < 40 && ann().hp == hp; ++i) later(400);
    ASSERT_LT(ann().hp, hp);
    ASSERT_TRUE(a.sync());
    EXPECT_GE(Count(a, "npcmove"), 1); // it came over
    EXPECT_GE(Count(a, "npcattack"), 1);
    EXPECT_TRUE(HasLine(a, "Slime: Blub!"));
    const Fields hurt = a.waitFor("playerhp");
    EXPECT_EQ(hurt.at(1), "30");
    EXPECT_LT(Num(hurt, 2), 30);

    state().npcs[1].Num = 0; // gone; Ann heals
    hp = ann().hp;
    a.drop();
    later(REGEN_PERIOD_MS);
    const Fields healed = a.waitFor("playerhp");
    EXPECT_EQ(Num(healed, 2), hp + 1); // a twentieth of 30, at least 1
}

TEST_F(Living, APlayerWhoDiesDropsHalfItsGoldAndWakesAtTheBootPointWithFullVitals) {
    for (int i = 0; i < 6; ++i) step(a, 2);
    for (int i = 0; i < 5; ++i) step(a, 0); // (1,1): the gold
    a.send("mapgetitem");
    EXPECT_EQ(a.waitFor("playerinvupdate"), (Fields{"playerinvupdate", "1", "1", "40", "0"}));
    place(1, Ogre, 1, 2);
    a.drop();
    for (int i = 0; i < 20 && Count(a, "checkformap") == 0; ++i) {
        later(1000);
        ASSERT_TRUE(a.sync());
    }
    EXPECT_TRUE(HasLine(a, "You have been killed by the Ogre."));
    EXPECT_EQ(a.waitFor("spawnitem"), (Fields{"spawnitem", "2", "1", "20", "0", "1", "1"}));
    EXPECT_EQ(a.waitFor("playerinvupdate"), (Fields{"playerinvupdate", "1", "1", "20", "0"}));
    EXPECT_EQ(a.waitFor("playerhp"), (Fields{"playerhp", "30", "30"}));
    const Fields seen = a.waitFor("playerdata");
    EXPECT_EQ(Num(seen, 4), 1); // the arena's boot point: map 1 at (12,9)
    EXPECT_EQ(Num(seen, 5), 12);
    EXPECT_EQ(Num(seen, 6), 9);
    EXPECT_EQ(Num(a.waitFor("checkformap"), 1), 1);
    // Saved at once: the death survives a restart.
    const auto saved = h.server().database().characters(h.server().player(slotA)->accountId)[0];
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->map, 1);
    EXPECT_EQ(saved->hp, 30);
    EXPECT_EQ(saved->inv[1].Value, 20);
}

TEST_F(Living, ExperienceFromKillsRaisesTheLevelTheVitalsAndGivesStatPoints) {
    // Two Slimes of 24 each (twice their 4 x 3 hit points): 48, past the 40 of level 2.
    for (int kill = 0; kill < 2; ++kill) {
        place(1, Slime, 7, 7);
        ASSERT_TRUE(attackUntil(a, "npcdead")) << kill;
        if (kill < 1) a.drop();
    }
    ASSERT_TRUE(WaitForLine(a, "You have reached level 2! You have 3 statistic points to spend."));
    ASSERT_TRUE(WaitForLine(a, "Spend them with the Train button; 72 more experience brings level 3."));
    EXPECT_EQ(a.waitFor("playerhp"), (Fields{"playerhp", "40", "40"}));
    EXPECT_EQ(a.waitFor("playermp"), (Fields{"playermp", "10", "10"}));
    EXPECT_EQ(a.waitFor("playersp"), (Fields{"playersp", "25", "25"}));
    EXPECT_EQ(a.waitFor("playerstats"), (Fields{"playerstats", "8", "6", "4", "2"}));
    EXPECT_EQ(ann().level, 2);
    EXPECT_EQ(ann().points, 3);
    EXPECT_EQ(ann().exp, 48);
}

TEST_F(Living, WornWeaponsWearOutWithEveryBlowThatLandsAndBreak) {
    // Ann holds a Stick (2 blows of durability) before she enters.
    RawClient c(h.port());
    c.createAccount("Cara", "password1");
    c.login("Cara", "password1");
    c.createCharacter("Cat");
    auto row = h.server().database().characters(h.server().database().findAccount("Cara")->id)[0];
    ASSERT_TRUE(row);
    row->inv[1] = {2, 1, 2};
    row->worn[0] = 1;
    row->x = 3;
    row->y = 3;
    ASSERT_TRUE(h.server().database().saveCharacter(*row));
    ASSERT_NE(c.enterGame(), 0);
    place(1, Bat, 3, 4); // below Cat, who faces down
    c.drop();
    ASSERT_TRUE(attackUntil(c, "playerworneq", 30)) << ::testing::PrintToString(c.pendingNames());
    EXPECT_TRUE(HasLine(c, "Your Stick has broken."));
    EXPECT_EQ(c.waitFor("playerinvupdate"), (Fields{"playerinvupdate", "1", "2", "1", "1"}));
    EXPECT_EQ(c.waitFor("playerinvupdate"), (Fields{"playerinvupdate", "1", "0", "0", "0"}));
    EXPECT_EQ(c.waitFor("playerworneq"), (Fields{"playerworneq", "0", "0", "0", "0"}));
}

TEST_F(Living, AFullInventoryRefusesWhatLiesThereAndLeavesItOnTheGround) {
    for (long slot = 1; slot <= LIMIT_INVENTORY; ++slot) ann().inv[slot] = {2, 0, 2}; // Sticks, no gold
    for (int i = 0; i < 6; ++i) step(a, 2);
    for (int i = 0; i < 5; ++i) step(a, 0); // (1,1): the gold
    a.drop();
    a.send("mapgetitem");
    ASSERT_TRUE(WaitForLine(a, "Your inventory is full."));
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(Count(a, "playerinvupdate"), 0);
    EXPECT_EQ(Count(a, "spawnitem"), 0);
    EXPECT_EQ(state().items[1].Num, 1);
    EXPECT_EQ(state().items[1].Value, 40);
}

TEST_F(Living, PickedUpTileItemsComeBackAndDroppedOnesVanish) {
    for (int i = 0; i < 6; ++i) step(a, 2);
    for (int i = 0; i < 5; ++i) step(a, 0);
    a.send("mapgetitem");
    EXPECT_EQ(a.waitFor("spawnitem"), (Fields{"spawnitem", "1", "0", "0", "0", "0", "0"}));
    a.send("mapgetitem"); // nothing left under Ann
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(Count(a, "playerinvupdate"), 0);
    later(ITEM_RESPAWN_SECONDS * 1000 - 1000);
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(Count(a, "spawnitem"), 0);
    later(1000);
    EXPECT_EQ(a.waitFor("spawnitem"), (Fields{"spawnitem", "1", "1", "40", "0", "1", "1"}));

    // A Slime's gold lies beside Ann until its time is up.
    place(1, Slime, 1, 2);
    step(a, 1); // (1,2) is taken: Ann only turns down
    a.drop();
    ASSERT_TRUE(attackUntil(a, "npcdead"));
    const Fields dropped = a.waitFor("spawnitem");
    EXPECT_EQ(dropped, (Fields{"spawnitem", "2", "1", "5", "0", "1", "2"}));
    later(DROPPED_ITEM_SECONDS * 1000);
    EXPECT_EQ(a.waitFor("spawnitem"), (Fields{"spawnitem", "2", "0", "0", "0", "0", "0"}));
}

TEST_F(Living, RunningSpendsStaminaAndWithoutItAStepIsAWalk) {
    RawClient b(h.port());
    ASSERT_NE(Join(b, "Benno", "Ben"), 0);
    b.drop();
    step(a, 1, 2); // down: Ben arrived above Ann
    EXPECT_EQ(a.waitFor("playersp"), (Fields{"playersp", "20", "19"}));
    for (int i = 0; i < 80 && ann().sp > 0; ++i) step(a, i % 2 == 0 ? 1 : 0, 2);
    ASSERT_EQ(ann().sp, 0);
    a.drop();
    b.drop();
    // Running claimed, walked.
    a.send("playermove", {ann().y > 6 ? "0" : "1", "2"});
    ASSERT_TRUE(a.sync());
    EXPECT_EQ(Count(a, "playerxy"), 0);
    EXPECT_EQ(Num(b.waitFor("playermove"), 5), 1);
    EXPECT_EQ(ann().sp, 0);
}

TEST_F(Living, HittingAPlayerMarksTheStrikerAndGuardsGoForTheMarked) {
    RawClient b(h.port());
    const int slotB = Join(b, "Benno", "Ben");
    ASSERT_NE(slotB, 0);
    a.send("playerdir", {"0"}); // Ben arrived above Ann, on (7,5): she faces him
    place(1, Guard, 11, 6);     // four cells from Ann: just in sight
    b.drop();
    a.drop();
    later(1000);
    a.send("attack");
    ASSERT_TRUE(a.sync());
    const Fields marked = b.waitFor("playerdata");
    EXPECT_EQ(Num(marked, 1), slotA);
    EXPECT_EQ(Num(marked, 9), 1);
    EXPECT_TRUE(h.server().player(slotA)->flagged);
    // The Guard sees the mark within its range and comes for Ann, not Ben.
    for (int i = 0; i < 30 && state().npcLife[1].foe == 0; ++i) later(400);
    EXPECT_EQ(state().npcLife[1].foe, h.server().player(slotA)->id);
    for (int i = 0; i < 30 && !HasLine(a, "Guard: Halt!"); ++i) {
        later(400);
        ASSERT_TRUE(a.sync());
    }
    EXPECT_TRUE(HasLine(a, "Guard: Halt!"));
    // The mark fades after five minutes.
    state().npcs[1].Num = 0;
    b.drop();
    later(5 * 60 * 1000);
    const Fields cleared = b.waitFor("playerdata");
    EXPECT_EQ(Num(cleared, 9), 0);
}

struct Garden : Living {
    Garden() : Living(kGarden) {}
};

TEST_F(Garden, PlayersCannotHurtEachOtherOnASafeMap) {
    RawClient b(h.port());
    const int slotB = Join(b, "Benno", "Ben");
    ASSERT_NE(slotB, 0);
    a.send("playerdir", {"0"}); // Ben arrived above Ann, on (7,5): she faces him
    b.drop();
    for (int i = 0; i < 5; ++i) {
        later(1000);
        a.send("attack");
    }
    ASSERT_TRUE(a.sync());
    ASSERT_TRUE(b.sync());
    EXPECT_TRUE(HasLine(a, "This is a safe place: you cannot attack other players here."));
    EXPECT_EQ(Count(b, "playerhp"), 0);
    EXPECT_EQ(Count(b, "playerdata"), 0); // no mark
    EXPECT_EQ(h.server().player(slotB)->character->hp, 30);
    EXPECT_FALSE(h.server().player(slotA)->flagged);
}

TEST_F(Living, TimeAndWeatherAreToldOnEntryAndWhenTheyChange) {
    RawClient b(h.port());
    b.createAccount("Benno", "password1");
    b.login("Benno", "password1");
    b.createCharacter("Ben");
    ASSERT_NE(b.enterGame(), 0);
    EXPECT_EQ(b.waitFor("time"), (Fields{"time", "0"}));
    EXPECT_FALSE(b.waitFor("weather").empty());
    later(20 * 60 * 1000);
    EXPECT_EQ(b.waitFor("time"), (Fields{"time", "1"}));
    EXPECT_EQ(a.waitFor("time"), (Fields{"time", "1"}));
}

} // namespace
} // namespace corvel::server::testing
