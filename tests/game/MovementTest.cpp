/*
 * Walks the own character through TryMove on a map set up with a wall, a key door and a warp tile,
 * and checks position, direction, drawing offsets and the messages sent to the server. Press and
 * Release go through UpdateKeyFlags as real key events do. Sent returns what went out since its
 * previous call. AdvancePlayerStep moves a step's offset toward zero one pass at a time.
 * MovementPasses instead runs the game loop's own passes against a hand-advanced clock, so step
 * lengths can be counted in passes.
 */
#include "game/Movement.h"
#include "game/GameActions.h"
#include "game/GameLoop.h"
#include "game/Walking.h"
#include "platform/Keyboard.h"
#include "tests/game/PlayFixture.h"

// Walking the own character on a small map: keys, edges, walls, doors, other
// characters, warps, pace and the lock after a cast.
namespace corvel::test {
namespace {

class Movement : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        MapRecord& map = state().CurrentMap;
        // Three tiles around (5, 5) give each blocking case its own neighbour: a wall to the left,
        // a key door below and a warp to the right.
        map.Tile.at(4, 5).Type = static_cast<std::uint8_t>(TileAttribute::Blocked);
        map.Tile.at(5, 6).Type = static_cast<std::uint8_t>(TileAttribute::Key);
        map.Tile.at(6, 5).Type = static_cast<std::uint8_t>(TileAttribute::Warp);
        map.Tile.at(6, 5).Data1 = 2;
        // Discards whatever was sent during setup, so each test's Sent() sees only its own
        // messages.
        Sent();
    }
    void Press(int key) { UpdateKeyFlags(client(), true, key); }
    void Release(int key) { UpdateKeyFlags(client(), false, key); }
    // Lets a step finish as the passes would.
    void FinishStep() {
        // At most eight advances, the length of a walking step; a running step ends sooner, and
        // the loop stops once Moving is 0.
        for (int i = 0; i < 8 && own().Moving != 0; ++i) AdvancePlayerStep(state(), kOwn);
    }
    void StandAt(int x, int y, Direction dir) {
        own().X = static_cast<std::uint8_t>(x);
        own().Y = static_cast<std::uint8_t>(y);
        own().Dir = static_cast<std::uint8_t>(dir);
    }
};

TEST_F(Movement, TheLastArrowPressedWinsAndReleasingItDoesNotResumeTheOther) {
    StandAt(8, 8, Direction::Up);
    Press(KEY_UP);
    Press(KEY_LEFT);
    // Pressing Left clears the held Up flag, so only the last arrow pressed counts.
    EXPECT_FALSE(state().KeyUpHeld);
    EXPECT_TRUE(state().KeyLeftHeld);
    TryMove(client());
    EXPECT_EQ(own().X, 7);
    EXPECT_EQ(own().Y, 8);
    EXPECT_EQ(own().Dir, static_cast<int>(Direction::Left));
    // A step to the left starts drawn a full tile (32) right of the new cell and moves toward 0.
    EXPECT_EQ(own().XOffset, 32);
    // The fields are direction 2 (left) and 1 (walking).
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"playermove", "2", "1"})});
    FinishStep();

    Release(KEY_LEFT);
    // The Up flag was cleared when Left was pressed, so releasing Left leaves no arrow held for
    // the game.
    EXPECT_FALSE(WantsToMove(client())) << "Up is still down, but not held for the game";
    TryMove(client());
    EXPECT_EQ(own().X, 7);
    EXPECT_EQ(own().Y, 8);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Movement, TheTopEdgeTurnsOnlyWithoutANeighbourAndAsksForTheMapAboveOnce) {
    StandAt(3, 0, Direction::Down);
    Press(KEY_UP);
    TryMove(client());
    EXPECT_EQ(own().Dir, static_cast<int>(Direction::Up));
    EXPECT_EQ(own().Y, 0);
    EXPECT_FALSE(state().AwaitingMap);
    // At the edge with no neighbour map (Up is 0), the character only turns.
    EXPECT_TRUE(Sent().empty()) << "no turn is sent at the edge";

    state().CurrentMap.Up = 12;
    // There are two tries, but the AwaitingMap set by the first keeps the second from asking
    // again, so only one request goes out.
    TryMove(client());
    TryMove(client());
    EXPECT_TRUE(state().AwaitingMap);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"requestnewmap", "0"})});
    // Until the map is complete, keys do nothing.
    Release(KEY_UP);
    Press(KEY_UP);
    // While AwaitingMap holds, neither a fresh arrow press nor Enter leads to a message or a step.
    Press(KEY_ENTER);
    TryMove(client());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(own().Y, 0);
}

TEST_F(Movement, EveryEdgeUsesItsOwnNeighbour) {
    const struct {
        int key, x, y;
        std::int16_t MapRecord::*neighbour;
        const char* dir;
    } edges[] = {{KEY_DOWN, 3, 11, &MapRecord::Down, "1"},
                 {KEY_LEFT, 0, 3, &MapRecord::Left, "2"},
                 {KEY_RIGHT, 15, 3, &MapRecord::Right, "3"}};
    for (const auto& e : edges) {
        SCOPED_TRACE(e.dir);
        // Reset each round, since the previous edge left the client waiting for a map.
        state().AwaitingMap = false;
        state().CurrentMap.*e.neighbour = 7;
        StandAt(e.x, e.y, Direction::Up);
        Press(e.key);
        TryMove(client());
        EXPECT_TRUE(state().AwaitingMap);
        // The direction strings are 1 for down, 2 for left and 3 for right; up was 0 in the
        // previous test.
        EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"requestnewmap", e.dir})});
        EXPECT_EQ(own().X, e.x);
        EXPECT_EQ(own().Y, e.y);
        // Cleared so the next edge finds only its own neighbour set.
        state().CurrentMap.*e.neighbour = 0;
    }
}

TEST_F(Movement, AWallTurnsTheCharacterWithOneDirectionMessage) {
    StandAt(5, 5, Direction::Down);
    Press(KEY_LEFT); // (4, 5) is blocked
    TryMove(client());
    // The second try finds the character already facing the wall and sends nothing more.
    TryMove(client());
    EXPECT_EQ(own().X, 5);
    EXPECT_EQ(own().Dir, static_cast<int>(Direction::Left));
    EXPECT_EQ(own().Moving, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"playerdir", "2"})});
    Release(KEY_LEFT);
    Press(KEY_LEFT);
    TryMove(client());
    EXPECT_TRUE(Sent().empty()) << "already facing the wall";
}

TEST_F(Movement, AClosedKeyDoorBlocksUntilItIsOpened) {
    StandAt(5, 5, Direction::Down);
    Press(KEY_DOWN); // (5, 6) is a key door
    TryMove(client());
    EXPECT_EQ(own().Y, 5);
    // StandAt left the character facing down, so the blocked step has no turn to send.
    EXPECT_TRUE(Sent().empty()) << "already facing the door";
    // Opening the door at (5, 6) makes that tile passable for the next try.
    Feed(NumMsg("mapkey", {5, 6, 1}));
    TryMove(client());
    EXPECT_EQ(own().Y, 6);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"playermove", "1", "1"})});
}

TEST_F(Movement, PlayersOnThisMapAndNpcsBlockPlayersElsewhereDoNot) {
    StandAt(8, 8, Direction::Right);
    Feed(Msg({"playerdata", "2", "Ann", "0", "2", "9", "8", "1", "0", "0"}));
    Press(KEY_RIGHT);
    TryMove(client());
    EXPECT_EQ(own().X, 9) << "Ann stands on another map";
    FinishStep();
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"playermove", "3", "1"})});

    Feed(Msg({"playerdata", "2", "Ann", "0", "1", "10", "8", "1", "0", "0"}));
    TryMove(client());
    EXPECT_EQ(own().X, 9) << "Ann now stands here";
    // An empty slot at that cell blocks nothing.
    Feed(Msg({"playerdata", "2", "", "0", "1", "10", "8", "1", "0", "0"}));
    TryMove(client());
    EXPECT_EQ(own().X, 10);
    FinishStep();

    // Puts NPC slot 3 at (11, 8), the next cell to the right.
    Feed(NumMsg("spawnnpc", {3, 4, 11, 8, 1}));
    TryMove(client());
    EXPECT_EQ(own().X, 10) << "an NPC stands there";
    Feed(NumMsg("npcdead", {3}));
    TryMove(client());
    EXPECT_EQ(own().X, 11);
}

TEST_F(Movement, AWarpTileEndsInAWaitForTheNextMap) {
    StandAt(5, 5, Direction::Right);
    Press(KEY_RIGHT);
    TryMove(client());
    EXPECT_EQ(own().X, 6);
    // Stepping onto the warp tile sends the move and then waits for the new map.
    EXPECT_TRUE(state().AwaitingMap);
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"playermove", "3", "1"})});
    FinishStep();

    // Arrows, Enter and Control do nothing meanwhile; typing still goes on.
    Release(KEY_RIGHT);
    Press(KEY_RIGHT);
    Press(KEY_ENTER);
    Press(KEY_CONTROL);
    // Control is not recorded as held while the map is awaited.
    EXPECT_FALSE(state().ControlHeld);
    TryMove(client());
    EXPECT_EQ(own().X, 6);
    EXPECT_TRUE(Sent().empty());

    // mapdone ends the wait, and the next arrow press moves the character again.
    Feed(Msg({"mapdone"}));
    EXPECT_FALSE(state().AwaitingMap);
    Press(KEY_RIGHT);
    TryMove(client());
    EXPECT_EQ(own().X, 7);
}

TEST_F(Movement, ShiftRunsAndTheOffsetsShrinkByEightButNotWithoutStamina) {
    StandAt(8, 8, Direction::Up);
    Press(KEY_SHIFT);
    Press(KEY_UP);
    TryMove(client());
    EXPECT_EQ(own().Moving, static_cast<int>(MovingState::Running));
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"playermove", "0", "2"})});
    std::vector<int> offsets = {own().YOffset};
    while (own().Moving != 0 && offsets.size() < 10) {
        AdvancePlayerStep(state(), kOwn);
        offsets.push_back(own().YOffset);
    }
    // A running step starts at 32 and loses 8 on each advance, so it reaches 0 after four.
    EXPECT_EQ(offsets, (std::vector<int>{32, 24, 16, 8, 0}));
    // No new step while one is still drawn.
    own().Moving = 1;
    TryMove(client());
    EXPECT_EQ(own().Y, 7);

    // Out of stamina, Shift walks.
    own().Moving = 0;
    own().MaxSP = 20;
    own().SP = 0;
    // With SP at 0, Shift is ignored and the step walks, sending 1 instead of 2.
    TryMove(client());
    EXPECT_EQ(own().Moving, static_cast<int>(MovingState::Walking));
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"playermove", "0", "1"})});
}

TEST_F(Movement, NoStepForASecondAfterACast) {
    StandAt(8, 8, Direction::Up);
    own().CastLock = 1;
    own().AttackTick = tc.clock.NowMs();
    Press(KEY_UP);
    tc.clock.advance(1000);
    // At exactly 1000 ms after the cast the lock still holds; one more millisecond clears it and
    // allows the step.
    TryMove(client());
    EXPECT_EQ(own().Y, 8);
    EXPECT_EQ(own().CastLock, 1);
    tc.clock.advance(1);
    TryMove(client());
    EXPECT_EQ(own().Y, 7);
    EXPECT_EQ(own().CastLock, 0);
}

// Through the game loop's passes, 50 ms each.
class MovementPasses : public Movement {
protected:
    void Pass() {
        // The clock moves before the pass, so timing checks inside the pass see 50 ms more each
        // time.
        tc.clock.advance(50);
        window().loop().RunPass();
    }
    void SetUp() override {
        Movement::SetUp();
        Feed(Msg({"ingame"}));
        ASSERT_TRUE(window().loop().Running());
        // Stopped so that only Pass() runs passes and the loop's own timer runs none.
        window().loop().Stop(); // passes by hand only
    }
};

TEST_F(MovementPasses, AStepLastsEightPassesWalkingAndFourRunning) {
    // The loop's release check asks the keyboard, so the keys are really held.
    window().keyboard().NotePress(Qt::Key_Down);
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "walking");
        if (running) {
            window().keyboard().NotePress(Qt::Key_Shift);
            Press(KEY_SHIFT);
        }
        StandAt(8, 1, Direction::Down);
        Press(KEY_DOWN);
        // The first pass starts the step, so Y is already 2 and that pass counts as one.
        Pass();
        ASSERT_EQ(own().Y, 2);
        int passes = 1;
        while (own().Moving != 0 && passes < 20) {
            Pass();
            ++passes;
        }
        // Eight passes walking are 400 ms of clock; four running are 200 ms.
        EXPECT_EQ(passes, running ? 4 : 8);
        Pass();
        EXPECT_EQ(own().Y, 3) << "the next step starts in the following pass";
        while (own().Moving != 0) Pass();
    }
}

} // namespace
} // namespace corvel::test
