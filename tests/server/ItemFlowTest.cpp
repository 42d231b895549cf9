/*
 * Drives a running server through a raw client to check shop trades, drinking, equipping,
 * repairing, dropping and picking up items, learning and casting spells, and spending statistic
 * points. The Shopping fixture creates an account and character, edits the stored character to
 * hold 200 Gold, and only then enters the game. It drops the login traffic so each test reads only
 * its own replies. Replies are awaited in the order the server sends them, and the test edits the
 * live character through ann() to set hp, mp or durability directly. The refusal checks pair each
 * bad request with its message, then sync to show nothing more was said.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/server/ServerHarness.h"

// Shops, items and spells over the wire: buying, drinking, wearing, dropping,
// learning and casting, repairing, training, and every refusal changing nothing.
namespace corvel::server::testing {
namespace {

struct Shopping : ::testing::Test {
    ServerHarness h;
    RawClient a{h.port()};
    int slot = 0;

    void SetUp() override {
        a.createAccount("Anna", "pw123456");
        a.login("Anna", "pw123456");
        a.createCharacter("Ann");
        // The stored row is changed before enterGame, so the character enters the world already
        // carrying the Gold; index 0 is the account's only character.
        auto row = h.server().database().characters(h.server().database().findAccount("Anna")->id)[0];
        ASSERT_TRUE(row);
        // Slot fields are item number, value (a stack size for currency) and durability: 200 of
        // item 1.
        row->inv[1] = {1, 200, 0}; // 200 Gold
        ASSERT_TRUE(h.server().database().saveCharacter(*row));
        slot = a.enterGame();
        ASSERT_NE(slot, 0);
        // Discards everything received so far, so the first waitFor in a test sees that test's
        // replies.
        a.drop();
    }
    // The server-side character in this client's slot; writing to it changes the game state
    // without sending anything to the client.
    CharacterRow& ann() { return *h.server().player(slot)->character; }
    std::string Told() { return a.waitFor("playermsg").at(1); }
    Fields Inv() { return a.waitFor("playerinvupdate"); }
};

TEST_F(Shopping, BuyDrinkWearDropAndRepair) {
    a.send("trade");
    EXPECT_EQ(Told(), "Smithy: Hello");
    const Fields offers = a.waitFor("trade");
    // The trade listing carries 34 fields after its tag.
    ASSERT_EQ(offers.size(), 35u);
    EXPECT_EQ(offers[1], "1");
    EXPECT_EQ(offers[2], "1");

    a.send("traderequest", {"2"}); // 10 Gold for a Red Potion
    // Payment is reported before the goods: Gold in slot 1 falls from 200 to 190, then item 5
    // lands in slot 2.
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "1", "1", "190", "0"}));
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "2", "5", "0", "0"}));
    EXPECT_EQ(Told(), "You trade 10 Gold for 1 Red Potion.");
    EXPECT_EQ(Told(), "Smithy: Bye");

    a.send("USEITEM", {"2"});
    EXPECT_EQ(Told(), "You do not need the Red Potion now.");
    // A potion is refused at full health, so hp is lowered by hand to make it usable.
    ann().hp = 5;
    a.send("USEITEM", {"2"});
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "2", "0", "0", "0"}));
    EXPECT_EQ(Told(), "You drink the Red Potion.");
    // Field 2 of playerhp is the new hp: 5 plus the potion's 10 gives 15.
    EXPECT_EQ(a.waitFor("playerhp").at(2), "15");

    a.send("traderequest", {"3"}); // 30 Gold for a Sword, whole
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "1", "1", "160", "0"}));
    // The sword comes at full durability, 20.
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "2", "4", "0", "20"}));
    a.send("USEITEM", {"2"});
    EXPECT_EQ(a.waitFor("playerworneq"), (Fields{"playerworneq", "2", "0", "0", "0"}));
    EXPECT_EQ(Told(), "You equip the Sword.");
    a.send("getstats");
    // The first two lines of the stats reply are skipped; the third carries the sword's +4 beside
    // Strength.
    Told();
    Told();
    EXPECT_EQ(Told(),
              "Strength: " + std::to_string(ann().str) + " (+4)  Defense: " + std::to_string(ann().def) +
                  "  Speed: " + std::to_string(ann().speed) + "  Magic: " + std::to_string(ann().magi));

    // Durability is cut from 20 to 5 so the repair has something to charge for: Gold goes from 160
    // to 130.
    ann().inv[2].Dur = 5;
    a.send("fixitem", {"2"});
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "1", "1", "130", "0"}));
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "2", "4", "0", "20"}));
    EXPECT_EQ(Told(), "The Sword has been repaired for 30 Gold.");
    a.send("fixitem", {"2"});
    EXPECT_EQ(Told(), "The Sword does not need repairing.");
    a.send("fixitem", {"1"});
    EXPECT_EQ(Told(), "The Gold cannot be repaired.");

    // Amount 50 of the 130 Gold: 80 stay in slot 1, and field 2 of spawnitem is the dropped item
    // number.
    a.send("MAPDROPITEM", {"1", "50"});
    EXPECT_EQ(a.waitFor("spawnitem").at(2), "1");
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "1", "1", "80", "0"}));
    EXPECT_EQ(Told(), "You drop 50 Gold.");
    // Searching one's own cell names the character first, then what lies there.
    a.send("search", {std::to_string(ann().x), std::to_string(ann().y)});
    EXPECT_EQ(Told(), "You see Ann (level 1).");
    EXPECT_EQ(Told(), "You see 50 Gold.");
    // Picking up returns the 50 Gold to the same stack: 80 + 50 = 130.
    a.send("mapgetitem");
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "1", "1", "130", "0"}));

    // For a non-currency item an amount of 0 is accepted, unlike Gold, which refuses a drop of 0.
    a.send("MAPDROPITEM", {"2", "0"}); // a worn sword goes whole and comes off
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "2", "0", "0", "0"}));
    EXPECT_EQ(a.waitFor("playerworneq"), (Fields{"playerworneq", "0", "0", "0", "0"}));
    EXPECT_EQ(Told(), "You drop the Sword.");
}

TEST_F(Shopping, LearnCastAndTrain) {
    a.send("traderequest", {"4"}); // a Heal Scroll
    // The first update is the Gold payment; the second is the scroll arriving in slot 2.
    Inv();
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "2", "6", "0", "0"}));
    a.send("USEITEM", {"2"});
    EXPECT_EQ(Inv(), (Fields{"playerinvupdate", "2", "0", "0", "0"}));
    EXPECT_EQ(Told(), "You have learned Heal!");
    a.send("spells");
    const Fields spells = a.waitFor("spells");
    // Tag plus 20 spell slots: slot 1 holds spell 1 and the other 19 are empty.
    ASSERT_EQ(spells.size(), 21u);
    EXPECT_EQ(spells[1], "1");
    EXPECT_EQ(std::count(spells.begin() + 2, spells.end(), "0"), 19);

    ann().hp = 1;
    const int mp = ann().mp;
    // Heal costs 5 mana here, so at least 5 is needed for the cast to go through.
    ASSERT_GE(mp, 5);
    a.send("cast", {"1"});
    // hp 1 plus the 10 Heal restores gives 11.
    EXPECT_EQ(a.waitFor("playerhp").at(2), "11");
    EXPECT_EQ(Told(), "You cast Heal.");
    EXPECT_EQ(a.waitFor("playermp").at(2), std::to_string(mp - 5));
    a.send("cast", {"1"});
    EXPECT_EQ(Told(), "Heal is not ready yet.");
    // Moves the test clock past the cooldown, so the next refusal can only be about mana.
    h.clock().advance(1100);
    ann().mp = 4;
    a.send("cast", {"1"});
    EXPECT_EQ(Told(), "You do not have enough mana to cast Heal.");
    // A refused cast leaves both hp and mana as they were.
    EXPECT_EQ(ann().hp, 11);
    EXPECT_EQ(ann().mp, 4);
    a.send("cast", {"2"});
    EXPECT_EQ(Told(), "There is no spell in that slot.");

    a.send("traderequest", {"5"}); // a Bolt Scroll: it strikes whoever is faced
    // Gold update, then the scroll in slot 2.
    Inv();
    Inv();
    a.send("USEITEM", {"2"});
    Inv();
    EXPECT_EQ(Told(), "You have learned Bolt!");
    ann().mp = 50;
    a.send("cast", {"2"});
    // With nobody faced the cast is refused before any mana is spent.
    EXPECT_EQ(Told(), "There is nobody there to cast Bolt on.");
    EXPECT_EQ(ann().mp, 50);

    ann().points = 1;
    const int speed = ann().speed;
    // Statistic 3 is Speed; field 3 of playerstats carries its new value.
    a.send("usestatpoint", {"3"});
    EXPECT_EQ(a.waitFor("playerstats").at(3), std::to_string(speed + 1));
    EXPECT_EQ(Told(), "Your Speed rises to " + std::to_string(speed + 1) + ". Statistic points left: 0.");
    a.send("usestatpoint", {"3"});
    EXPECT_EQ(Told(), "You have no statistic points to spend.");
}

TEST_F(Shopping, RefusalsChangeNothing) {
    // 9 Gold is one short of the potion's price of 10.
    ann().inv[1].Value = 9;
    a.send("traderequest", {"2"});
    EXPECT_EQ(Told(), "You cannot afford that.");
    EXPECT_EQ(ann().inv[1].Value, 9);
    for (const char* line : {"0", "6", "-1", "99999999999", "x"}) {
        a.send("traderequest", {line});
        EXPECT_EQ(Told(), "The shop has no such offer.") << line;
    }
    // Slot 7 is empty here; the others are outside the inventory.
    for (const char* bad : {"7", "0", "51", "-3", "300"}) {
        a.send("USEITEM", {bad});
        EXPECT_EQ(Told(), "There is nothing in that slot.") << bad;
        a.send("MAPDROPITEM", {bad, "1"});
        EXPECT_EQ(Told(), "There is nothing in that slot.") << bad;
    }
    a.send("MAPDROPITEM", {"1", "0"});
    EXPECT_EQ(Told(), "You must drop at least 1 Gold.");
    a.send("USEITEM", {"1"});
    EXPECT_EQ(Told(), "You cannot use the Gold.");
    // Bad spell slots get no message at all, which the sync and the scan of pending messages
    // confirm.
    for (const char* bad : {"0", "21", "-1"}) a.send("cast", {bad});
    ASSERT_TRUE(a.sync());
    for (const Fields& f : a.pending()) EXPECT_NE(f.at(0), "playermsg") << f.at(1);
    // After every refusal the Gold stack is exactly as it was set.
    EXPECT_EQ(ann().inv[1], (InventorySlot{1, 9, 0}));
}

} // namespace
} // namespace corvel::server::testing
