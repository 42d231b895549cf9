/*
 * Tests how the client's player-message handlers update the shared ClientState and the game
 * window. Each test feeds wire messages through the fixture's Feed and then reads the player
 * tables, the held-key flags or the texts of named labels. Messages that are short, out of range
 * or wider than their field are expected to change nothing at all. The last two tests cover
 * "ingame": it either shows the window, creates the display and starts the loop, or, with a
 * graphics file gone, shows one dialog and asks the program to exit.
 */
#include <QLabel>

#include "game/GameLoop.h"
#include "tests/game/GameFixture.h"

namespace corvel::test {
namespace {

class PlayerMessages : public GameFixture {
protected:
    // Returns the current text of the window's label with the given object name, such as "lblHP";
    // the label has to exist.
    QString Label(const char* name) { return window().findChild<QLabel*>(QString::fromLatin1(name))->text(); }
};

TEST_F(PlayerMessages, VitalsStoreClampedAndShowTheFloorPercentage) {
    struct Case {
        const char* message;
        const char* label;
        long long maximum, current;
        std::int32_t storedMax, storedCurrent;
        const char* shown; // nullptr: label unchanged
    };
    // Worked cases: 100 of 80 is stored as 80 and shown as 100%; 1 of 3 shows 33% (33.3 floored);
    // 199 of 200 shows 99% (99.5 floored); a current of -5 is kept below zero and shows -50%; a
    // zero maximum clamps SP to 0 and leaves the label as it was.
    const Case cases[] = {
        {"playerhp", "lblHP", 80, 100, 80, 80, "100%"},   {"playerhp", "lblHP", 3, 1, 3, 1, "33%"},
        {"playerhp", "lblHP", 200, 199, 200, 199, "99%"}, {"playermp", "lblMP", 10, -5, 10, -5, "-50%"},
        {"playersp", "lblSP", 0, 7, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + std::to_string(c.maximum) + "/" +
                     std::to_string(c.current));
        // Taken before feeding, so the nullptr case can check that the label kept its earlier
        // text.
        const QString before = Label(c.label);
        Feed(NumMsg(c.message, {c.maximum, c.current}));
        const PlayerRecord& own = state().Players[kOwn];
        // The message name picks which field pair to read; anything other than playerhp or
        // playermp is read as SP.
        const bool hp = std::string_view(c.message) == "playerhp",
                   mp = std::string_view(c.message) == "playermp";
        EXPECT_EQ(hp ? own.MaxHP : mp ? own.MaxMP : own.MaxSP, c.storedMax);
        EXPECT_EQ(hp ? own.HP : mp ? own.MP : own.SP, c.storedCurrent);
        EXPECT_EQ(Label(c.label), c.shown ? QString::fromLatin1(c.shown) : before);
    }
}

TEST_F(PlayerMessages, VitalsWithoutOwnSlotOrFieldsAreIgnored) {
    // A valid message first, so the later ones can be seen to leave both the stored HP and the
    // label at 50.
    Feed(NumMsg("playerhp", {100, 50}));
    ASSERT_EQ(Label("lblHP"), QStringLiteral("50%"));
    Feed(NumMsg("playerhp", {100}));               // current missing
    Feed(NumMsg("playerhp", {100, 5000000000LL})); // wider than the field
    EXPECT_EQ(state().Players[kOwn].HP, 50);
    EXPECT_EQ(Label("lblHP"), QStringLiteral("50%"));
    // Slot 0 is no own player, so the next vitals message must not reach the label.
    state().OwnSlot = 0;
    Feed(NumMsg("playerhp", {100, 10}));
    EXPECT_EQ(Label("lblHP"), QStringLiteral("50%"));
}

TEST_F(PlayerMessages, PlayerMoveStartsTheSlideByDirection) {
    const struct {
        int dir;
        int xOffset, yOffset;
    } cases[] = {{0, 0, 32}, {1, 0, -32}, {2, 32, 0}, {3, -32, 0}};
    for (const auto& c : cases) {
        PlayerRecord& own = state().Players[kOwn];
        own.XOffset = 12; // whatever the offsets were
        own.YOffset = -20;
        Feed(NumMsg("playermove", {kOwn, 5, 6, c.dir, 1}));
        EXPECT_EQ(own.X, 5);
        EXPECT_EQ(own.Y, 6);
        EXPECT_EQ(own.Dir, c.dir);
        EXPECT_EQ(own.Moving, 1);
        EXPECT_EQ(own.XOffset, c.xOffset) << "dir " << c.dir;
        EXPECT_EQ(own.YOffset, c.yOffset) << "dir " << c.dir;
    }
}

// Only walking and running slides end: a relayed step at any other pace must not
// leave a player or an NPC drawn between two cells for good.
TEST_F(PlayerMessages, NoStepLeavesAWalkerBetweenCells) {
    // Puts an NPC in map slot 1 for the npcmove cases.
    Feed(NumMsg("spawnnpc", {1, 3, 5, 5, 0}));
    const MapNpcRecord& npc = state().MapNpcs[1];
    const PlayerRecord& other = state().Players[2];
    const struct {
        std::string message;
        int x, y, moving; // where the walker stands afterwards, and its pace
    } cases[] = {
        {NumMsg("playermove", {2, 4, 4, 3, 0}), 4, 4, 0}, // standing pace: there at once
        {NumMsg("npcmove", {1, 5, 4, 0, 0}), 5, 4, 0},
        {NumMsg("npcmove", {1, 6, 4, 3, 2}), 5, 4, 0}, // NPCs do not run: ignored whole
    };
    // The cases run in order against the same walkers, so the ignored npcmove is checked against
    // the cell that the case before it left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Feed(c.message);
        // The message name decides whether the NPC or player 2 is checked.
        const bool isNpc = c.message.starts_with("npc");
        EXPECT_EQ(isNpc ? npc.X : other.X, c.x);
        EXPECT_EQ(isNpc ? npc.Y : other.Y, c.y);
        EXPECT_EQ(isNpc ? npc.Moving : other.Moving, c.moving);
        EXPECT_EQ(isNpc ? npc.XOffset : other.XOffset, 0);
        EXPECT_EQ(isNpc ? npc.YOffset : other.YOffset, 0);
    }
}

TEST_F(PlayerMessages, OwnPlayerDataStopsAHeldWalkAndFillsTheSlot) {
    ClientState& s = state();
    s.Players[2].Moving = 1;
    s.Players[2].XOffset = 16;
    s.KeyLeftHeld = true;
    // The fields are slot, name, sprite, map, x, y, dir, access and flag; the name's leading
    // spaces are dropped when read back trimmed.
    Feed(Msg({"playerdata", "2", "  Ann", "4", "7", "3", "9", "1", "2", "0"}));
    EXPECT_TRUE(s.KeyLeftHeld) << "another player's data leaves the own keys alone";
    EXPECT_EQ(s.TrimmedPlayerName(2), "Ann");
    EXPECT_EQ(s.Players[2].Sprite, 4);
    EXPECT_EQ(s.Players[2].Map, 7);
    EXPECT_EQ(s.Players[2].X, 3);
    EXPECT_EQ(s.Players[2].Y, 9);
    EXPECT_EQ(s.Players[2].Dir, 1);
    EXPECT_EQ(s.Players[2].Access, 2);
    EXPECT_EQ(s.Players[2].Moving, 0);
    EXPECT_EQ(s.Players[2].XOffset, 0);

    // Only data for the own slot clears every held direction key, so that a walk is not continued
    // after the server has placed the player.
    s.KeyUpHeld = s.KeyDownHeld = s.KeyRightHeld = s.KeyLeftHeld = true;
    Feed(Msg({"playerdata", "1", "Bob", "1", "7", "0", "0", "0", "0", "1"}));
    EXPECT_FALSE(s.KeyUpHeld || s.KeyDownHeld || s.KeyLeftHeld || s.KeyRightHeld);
    EXPECT_EQ(s.Players[1].Flagged, 1);
}

TEST_F(PlayerMessages, DirXyAttackAndStats) {
    ClientState& s = state();
    PlayerRecord& own = s.Players[kOwn];
    own.Moving = 2;
    own.XOffset = -24;
    Feed(NumMsg("playerdir", {kOwn, 2}));
    EXPECT_EQ(own.Dir, 2);
    EXPECT_EQ(own.Moving, 0);
    EXPECT_EQ(own.XOffset, 0);

    own.Moving = 1;
    own.YOffset = 8;
    // playerxy has no slot field: it moves the own player and cancels its slide.
    Feed(NumMsg("playerxy", {15, 11}));
    EXPECT_EQ(own.X, 15);
    EXPECT_EQ(own.Y, 11);
    EXPECT_EQ(own.Dir, 2) << "position only, facing stays";
    EXPECT_EQ(own.Moving, 0);
    EXPECT_EQ(own.YOffset, 0);

    // Sets the manual clock so that the tick stored by the attack message can be compared exactly.
    tc.clock.set(123456);
    Feed(NumMsg("attack", {3}));
    EXPECT_EQ(s.Players[3].AttackPose, 1);
    EXPECT_EQ(s.Players[3].AttackTick, 123456);

    Feed(NumMsg("playerstats", {1, 2, 3, 4}));
    EXPECT_EQ(own.STR, 1);
    EXPECT_EQ(own.DEF, 2);
    EXPECT_EQ(own.SPEED, 3);
    EXPECT_EQ(own.MAGI, 4);
}

TEST_F(PlayerMessages, InventoryAndWornEquipment) {
    MessageBuilder inv("playerinv");
    // Three numbers per slot: slot n sends n, 10n and n, except slot 5, whose item number is 0;
    // slot 50 therefore stores Num 50 and Value 500.
    for (int slot = 1; slot <= LIMIT_INVENTORY; ++slot)
        inv.number(slot == 5 ? 0 : slot).number(slot * 10).number(slot);
    Feed(inv.build());
    const PlayerRecord& own = state().Players[kOwn];
    EXPECT_EQ(own.Inv[5].Num, 0);
    EXPECT_EQ(own.Inv[50].Num, 50);
    EXPECT_EQ(own.Inv[50].Value, 500);

    Feed(NumMsg("playerinvupdate", {5, 9, 1, 100}));
    EXPECT_EQ(own.Inv[5], (InventorySlot{9, 1, 100}));
    // The four values fill worn slots 1 to 4 in message order.
    Feed(NumMsg("playerworneq", {5, 0, 2, 3}));
    EXPECT_EQ(own.WornEquipment[1], 5);
    EXPECT_EQ(own.WornEquipment[4], 3);

    // A short inventory message would leave the list half old, half new: it is ignored.
    MessageBuilder shortInv("playerinv");
    // Thirty numbers are far fewer than three per slot, so every slot must keep what the full
    // message and the update stored.
    for (int i = 0; i < 30; ++i) shortInv.number(7);
    Feed(shortInv.build());
    EXPECT_EQ(own.Inv[1].Num, 1);
    EXPECT_EQ(own.Inv[5], (InventorySlot{9, 1, 100}));
}

TEST_F(PlayerMessages, MessagesOutOfRangeOrShortAreIgnoredWhole) {
    ClientState& s = state();
    // Ann in slot 2 is the baseline that every rejected message below must leave untouched.
    Feed(Msg({"playerdata", "2", "Ann", "4", "7", "3", "9", "1", "2", "0"}));
    // Rejected: player slots 0 and 71 (the table holds 1 to 70), x 16 and y 12 on the 16 by 12
    // map, directions outside 0 to 3, pace 3, missing fields, map 1001, sprite 70000, inventory
    // slots 0 and 51, item 256, attack slot 99, y 200 and a worn message one value short.
    const std::string bad[] = {
        NumMsg("playermove", {0, 1, 1, 1, 1}),
        NumMsg("playermove", {71, 1, 1, 1, 1}),
        NumMsg("playermove", {2, 16, 1, 1, 1}),
        NumMsg("playermove", {2, 1, 12, 1, 1}),
        NumMsg("playermove", {2, 1, 1, 4, 1}),
        NumMsg("playermove", {2, 1, 1, -1, 1}),
        NumMsg("playermove", {2, 1, 1, 1, 3}),
        NumMsg("playermove", {2, 1, 1, 1}),
        NumMsg("playerdir", {2, 9}),
        NumMsg("playerdir", {2}),
        NumMsg("playerdata", {2}),
        Msg({"playerdata", "2", "Zed", "4", "1001", "3", "9", "1", "2", "0"}),
        Msg({"playerdata", "2", "Zed", "70000", "7", "3", "9", "1", "2", "0"}),
        NumMsg("playerinvupdate", {51, 1, 1, 1}),
        NumMsg("playerinvupdate", {0, 1, 1, 1}),
        NumMsg("playerinvupdate", {1, 256, 1, 1}),
        NumMsg("attack", {99}),
        NumMsg("playerxy", {3, 200}),
        NumMsg("playerworneq", {1, 2, 3}),
        Msg({"playerdata"}),
        Msg({"playermove"}),
    };
    for (const std::string& m : bad) Feed(m);
    const PlayerRecord& p = s.Players[2];
    EXPECT_EQ(s.TrimmedPlayerName(2), "Ann");
    EXPECT_EQ(p.Map, 7);
    EXPECT_EQ(p.X, 3);
    EXPECT_EQ(p.Y, 9);
    EXPECT_EQ(p.Dir, 1);
    EXPECT_EQ(p.Moving, 0);
    EXPECT_EQ(p.XOffset, 0);
    EXPECT_EQ(p.YOffset, 0);
    // The own inventory and worn slots stay at their zero start, since the inventory update and
    // worn messages above were rejected.
    EXPECT_EQ(s.Players[kOwn].Inv[1].Num, 0);
    EXPECT_EQ(s.Players[kOwn].WornEquipment[1], 0);
}

TEST_F(PlayerMessages, InGameEntersTheGameOnceAndStartsTheLoop) {
    Feed(Msg({"ingame"}));
    EXPECT_TRUE(state().GameActive);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().display().IsCreated());
    EXPECT_TRUE(window().loop().Running());
    // Entering the game successfully shows no dialog.
    EXPECT_TRUE(tc.dialogs.texts.isEmpty());

    // A second announcement does not enter again (no second display, no second loop).
    const QImage* frame = &window().display().BackBuffer();
    Feed(Msg({"ingame"}));
    EXPECT_EQ(&window().display().BackBuffer(), frame);
    EXPECT_TRUE(window().loop().Running());
}

TEST_F(PlayerMessages, InGameWithoutGraphicsEndsTheProgramAndRunsNoLoop) {
    // Removing one bitmap from the test directory is enough to fail the graphics check.
    QFile::remove(tc.path(QStringLiteral("items.bmp")));
    Feed(Msg({"ingame"}));
    ASSERT_EQ(tc.dialogs.texts.size(), 1);
    EXPECT_EQ(tc.dialogs.texts[0],
              QStringLiteral("You dont have the graphics files in the same directory as this executable!"));
    // At least one exit request is expected; more than one is allowed.
    EXPECT_GE(tc.exit.calls, 1);
    EXPECT_FALSE(window().loop().Running());
}

} // namespace
} // namespace corvel::test
