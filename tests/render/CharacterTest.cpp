/*
 * Tests sprite frame choice and where characters appear in a composed frame. ChooseSpriteFrame
 * takes a direction, the walking offsets, an attack pose, the attack tick and the current time.
 * The table test pins which walking frame each direction shows, and the attack test pins the
 * 500-tick pose and the expiry after 1000 ticks. The fixture tests place players with AddPlayer,
 * compose a frame and read pixels inside cells to check the sheet cell drawn, the four-pixel lift,
 * the walking offset, which players are drawn, and what ExpireAttackPoses clears.
 */
#include "RenderFixture.h"
#include "render/SpriteFrame.h"

namespace corvel::test {
namespace {

// Moving up or left shows frame 0 while the offset is 16 or more and frame 1 below it, rest
// included. Moving down or right shows frame 1 at offsets of -20 or beyond and frame 0 from -16 to
// rest. Any direction outside 0 to 3 gives frame 0.
TEST(SpriteFrame, WalkingFramesFollowTheOffset) {
    const struct {
        int dir, xOffset, yOffset, frame;
    } cases[] = {
        {0, 0, 0, 1}, {0, 0, 32, 0},    {0, 0, 16, 0},  {0, 0, 12, 1},  // up: second half and rest
        {1, 0, 0, 0}, {1, 0, -32, 1},   {1, 0, -20, 1}, {1, 0, -16, 0}, // down: first half only
        {2, 0, 0, 1}, {2, 32, 0, 0},    {2, 16, 0, 0},  {2, 12, 0, 1},  // left
        {3, 0, 0, 0}, {3, -32, 0, 1},   {3, -20, 0, 1}, {3, -16, 0, 0}, // right
        {4, 0, 0, 0}, {255, -32, 0, 0},                                 // unknown direction
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "dir " << c.dir << " offsets " << c.xOffset << "," << c.yOffset);
        // A zero pose keeps the attack rule out of these cases.
        EXPECT_EQ(ChooseSpriteFrame(c.dir, c.xOffset, c.yOffset, 0, 0, 5000), c.frame);
    }
}

TEST(SpriteFrame, AttackFrameForHalfASecondThenFrameZeroUntilCleared) {
    const std::int64_t attack = 10'000;
    // Up at rest would be frame 1; the pose overrides the direction rule.
    EXPECT_EQ(ChooseSpriteFrame(0, 0, 0, 1, attack, attack + 499), 2);
    EXPECT_EQ(ChooseSpriteFrame(0, 0, 0, 1, attack, attack + 500), 0);
    EXPECT_EQ(ChooseSpriteFrame(0, 0, 0, 1, attack, attack + 600), 0);
    // The pose expires only once more than 1000 ticks have passed.
    EXPECT_FALSE(AttackPoseExpired(attack, attack + 1000));
    EXPECT_TRUE(AttackPoseExpired(attack, attack + 1001));
}

TEST_F(RenderTest, SpriteCellByRowDirectionAndFrame) {
    // The last argument is the sprite row; cell (5, 5) puts the sprite at x 160 and y 160 - 4 =
    // 156.
    PlayerRecord& p = AddPlayer(2, "Ann", 5, 5, 2);
    p.Dir = static_cast<std::uint8_t>(Direction::Left); // at rest facing left: frame 1
    // Sprite 2, left, frame 1: column 7, top 64.
    EXPECT_EQ(Px(Compose(), 160 + 20, 156 + 20), SpriteColour(7, 2));
    p.Dir = 0; // up at rest: column 1
    EXPECT_EQ(Px(Compose(), 160 + 20, 156 + 20), SpriteColour(1, 2));
    p.AttackPose = 1;
    // At 100 ticks old the attack frame shows; at the later compose the pose is 600 ticks old and
    // frame 0 shows.
    p.AttackTick = 100000 - 100;
    EXPECT_EQ(Px(Compose(100000), 160 + 20, 156 + 20), SpriteColour(2, 2));
    EXPECT_EQ(Px(Compose(100000 + 500), 160 + 20, 156 + 20), SpriteColour(0, 2));
    // The black patch of the sprite lets the ground through.
    EXPECT_EQ(Px(Compose(), 160 + 2, 156 + 10), TileColour(0, 0));
}

TEST_F(RenderTest, ItemPictureFromItsRow) {
    state.Items[9].Pic = 5;
    // The item sits at cell (2, 7), which is pixel (64, 224).
    state.MapItems[4] = {9, 1, 0, 2, 7};
    const QImage& frame = Compose();
    // Picture 5 is read from y 5 * 32 = 160, and items are drawn without the characters'
    // four-pixel lift.
    EXPECT_EQ(Px(frame, 64 + 20, 224 + 20), ItemColour(5)); // from (0, 160)
    EXPECT_EQ(Px(frame, 64 + 2, 224 + 10), TileColour(0, 0));
}

TEST_F(RenderTest, CharactersStandFourPixelsHighClampedAtTheTop) {
    // In row 0 the lift would start at y -4, so it is clamped to y 0.
    AddPlayer(2, "Top", 1, 0);
    // In row 1 the sprite starts at 32 - 4 = 28.
    AddPlayer(3, "Two", 3, 1);
    const QImage& frame = Compose();
    // Row 0: the whole cell at y 0..31.
    EXPECT_EQ(Px(frame, 32 + 20, 0), SpriteColour(3, 0));
    EXPECT_EQ(Px(frame, 32 + 20, 31), SpriteColour(3, 0));
    EXPECT_EQ(Px(frame, 32 + 20, 32), TileColour(0, 0));
    // Row 1: y 28..59.
    EXPECT_EQ(Px(frame, 96 + 20, 27), TileColour(0, 0));
    EXPECT_EQ(Px(frame, 96 + 20, 28), SpriteColour(3, 0));
    EXPECT_EQ(Px(frame, 96 + 20, 59), SpriteColour(3, 0));
    EXPECT_EQ(Px(frame, 96 + 20, 60), TileColour(0, 0));
}

TEST_F(RenderTest, WalkingOffsetMovesTheSprite) {
    PlayerRecord& p = AddPlayer(2, "Ann", 5, 5);
    p.Dir = static_cast<std::uint8_t>(Direction::Right);
    p.XOffset = -12; // 12 pixels short of the new cell
    const QImage& frame = Compose();
    // An offset of -12 draws the sprite 12 pixels left of its cell.
    EXPECT_EQ(Px(frame, 160 - 12 + 20, 156 + 20), SpriteColour(9, 0)); // right, second half: frame 0
    EXPECT_EQ(Px(frame, 160 + 20 + 12, 156 + 20), TileColour(0, 0));
}

TEST_F(RenderTest, OnlyPlayersInUseOnTheOwnMapAreDrawn) {
    // One player is on another map and the other has an empty name; neither is drawn.
    AddPlayer(2, "Far", 5, 5).Map = 2;
    AddPlayer(3, "", 7, 5);
    const QImage& frame = Compose();
    EXPECT_EQ(Px(frame, 160 + 20, 156 + 20), TileColour(0, 0));
    EXPECT_EQ(Px(frame, 224 + 20, 156 + 20), TileColour(0, 0));
}

TEST_F(RenderTest, ExpireAttackPosesClearsOnlyDrawnCharacters) {
    const std::int64_t now = 50'000;
    PlayerRecord& here = AddPlayer(2, "Ann", 5, 5);
    PlayerRecord& elsewhere = AddPlayer(3, "Bob", 5, 5);
    elsewhere.Map = 9;
    PlayerRecord& young = AddPlayer(4, "Cid", 6, 5);
    // 1001 ticks is past the limit and 1000 is not, so only young keeps its pose on age.
    for (PlayerRecord* p : {&here, &elsewhere}) p->AttackPose = 1, p->AttackTick = now - 1001;
    young.AttackPose = 1;
    young.AttackTick = now - 1000;
    state.MapNpcs[1] = {3, 1, 1, 0, 0, 0, 0, 1, now - 2000};
    // An empty NPC slot keeps its old pose even when it has expired.
    state.MapNpcs[2] = {0, 1, 1, 0, 0, 0, 0, 1, now - 2000}; // empty slot: untouched

    ExpireAttackPoses(state, now);
    // The pose and its tick are both reset to zero.
    EXPECT_EQ(here.AttackPose, 0);
    EXPECT_EQ(here.AttackTick, 0);
    // A player on another map keeps the pose even though it has expired.
    EXPECT_EQ(elsewhere.AttackPose, 1);
    EXPECT_EQ(young.AttackPose, 1);
    EXPECT_EQ(state.MapNpcs[1].AttackPose, 0);
    EXPECT_EQ(state.MapNpcs[1].AttackTick, 0);
    EXPECT_EQ(state.MapNpcs[2].AttackPose, 1);
}

} // namespace
} // namespace corvel::test
