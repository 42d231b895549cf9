#include "RenderFixture.h"

namespace corvel::test {
namespace {

// Pixel (2, 10) of a cell lies in the black key patch.
constexpr int kPatchX = 2, kPatchY = 10;

TEST_F(RenderTest, GroundIsOpaqueSoItsBlackPixelsDrawBlack) {
    state.CurrentMap.Tile.at(2, 1).Ground = 3;
    const QImage& frame = Compose();
    EXPECT_EQ(Px(frame, 64 + kPatchX, 32 + kPatchY), kBlack);
    EXPECT_EQ(Px(frame, 64 + kPlain, 32 + kPlain), TileColour(3, 0));
    EXPECT_EQ(Px(frame, 32 + kPlain, 32 + kPlain), TileColour(0, 0)); // its neighbour: tile 0
}

TEST_F(RenderTest, MaskAnimAndFringeAreKeyedOverTheGround) {
    struct Case {
        const char* layer;
        std::int16_t TileRecord::*field;
        int phase;
    };
    for (const Case& c : {Case{"mask", &TileRecord::Mask, 0}, Case{"anim", &TileRecord::Anim, 1},
                          Case{"fringe", &TileRecord::Fringe, 0}}) {
        SCOPED_TRACE(c.layer);
        state.CurrentMap.Tile.at(2, 1) = TileRecord{};
        state.CurrentMap.Tile.at(2, 1).*c.field = 3;
        const QImage& frame = Compose(100000, c.phase);
        EXPECT_EQ(Px(frame, 64 + kPatchX, 32 + kPatchY), TileColour(0, 0)); // ground shows through
        EXPECT_EQ(Px(frame, 64 + kPlain, 32 + kPlain), TileColour(3, 0));
    }
}

TEST_F(RenderTest, TileNumbersAddressSevenCellsPerRow) {
    const struct { int tile, col, row; } cases[] = {{0, 0, 0}, {6, 6, 0}, {7, 0, 1}, {8, 1, 1}, {20, 6, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        state.CurrentMap.Tile.at(5, 5).Ground = static_cast<std::int16_t>(c.tile);
        EXPECT_EQ(Px(Compose(), 160 + kPlain, 160 + kPlain), TileColour(c.col, c.row));
    }
}

TEST_F(RenderTest, MaskAndAnimAlternateWithThePhase) {
    TileRecord& tile = state.CurrentMap.Tile.at(4, 4);
    tile.Mask = 5;
    tile.Anim = 7;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Px(Compose(100000, 0), 128 + kPlain, 128 + kPlain), TileColour(5, 0));
        EXPECT_EQ(Px(Compose(100000, 1), 128 + kPlain, 128 + kPlain), TileColour(0, 1));
    }
    // Animation phase without an animation cell keeps the mask.
    tile.Anim = 0;
    EXPECT_EQ(Px(Compose(100000, 1), 128 + kPlain, 128 + kPlain), TileColour(5, 0));
}

TEST_F(RenderTest, OpenKeyDoorHidesItsMaskButNotAnimOrFringe) {
    TileRecord& tile = state.CurrentMap.Tile.at(6, 2);
    tile.Type = static_cast<std::uint8_t>(TileAttribute::Key);
    tile.Mask = 5;
    const int px = 192 + kPlain, py = 64 + kPlain;
    EXPECT_EQ(Px(Compose(), px, py), TileColour(5, 0)); // closed
    state.DoorState.set(6, 2, 1);
    EXPECT_EQ(Px(Compose(), px, py), TileColour(0, 0)); // open: ground only
    tile.Anim = 7;
    EXPECT_EQ(Px(Compose(100000, 1), px, py), TileColour(0, 1));
    tile.Fringe = 8;
    EXPECT_EQ(Px(Compose(), px, py), TileColour(1, 1));
}

// Fringe goes over characters and items; items under NPCs under players.
TEST_F(RenderTest, LayersStackInOrder) {
    state.Items[1].Pic = 2;
    state.MapItems[1] = {1, 0, 0, 3, 3};
    const QPoint probe(96 + kPlain, 96 + kPlain);
    EXPECT_EQ(Px(Compose(), probe.x(), probe.y()), ItemColour(2));

    state.Npcs[4].Sprite = 1;
    state.MapNpcs[1].Num = 4;
    state.MapNpcs[1].X = 3;
    state.MapNpcs[1].Y = 3;
    state.MapNpcs[1].Dir = 1; // down at rest: frame 0, column 3
    EXPECT_EQ(Px(Compose(), probe.x(), probe.y()), SpriteColour(3, 1));

    AddPlayer(2, "Ann", 3, 3, 2).Dir = 1;
    EXPECT_EQ(Px(Compose(), probe.x(), probe.y()), SpriteColour(3, 2));
    AddPlayer(3, "Bea", 3, 3, 0).Dir = 1; // a higher slot is drawn over a lower one
    EXPECT_EQ(Px(Compose(), probe.x(), probe.y()), SpriteColour(3, 0));

    state.CurrentMap.Tile.at(3, 3).Fringe = 6;
    EXPECT_EQ(Px(Compose(), probe.x(), probe.y()), TileColour(6, 0));
}

// A character half way into the next cell, across or down, is under that cell's fringe too.
TEST_F(RenderTest, FringeCoversTheCharacterPartInTheNextCell) {
    struct Case {
        const char* what;
        int xOffset, yOffset, fringeX, fringeY;
        QPoint probe; // inside the sprite's part in the fringe's cell, off every key patch
    };
    for (const Case& c :
         {Case{"across", 16, 0, 4, 3, {128 + 2, 96 + 20}}, Case{"down", 0, 20, 3, 4, {96 + 20, 128 + 2}},
          Case{"up", 0, -20, 3, 2, {96 + 20, 64 + 20}}}) {
        SCOPED_TRACE(c.what);
        state.CurrentMap.Tile.at(c.fringeX, c.fringeY).Fringe = 6;
        PlayerRecord& p = AddPlayer(2, "Ann", 3, 3, 2);
        p.XOffset = static_cast<std::int16_t>(c.xOffset);
        p.YOffset = static_cast<std::int16_t>(c.yOffset);
        EXPECT_EQ(Px(Compose(), c.probe.x(), c.probe.y()), TileColour(6, 0));
        state.CurrentMap.Tile.at(c.fringeX, c.fringeY).Fringe = 0;
        EXPECT_NE(Px(Compose(), c.probe.x(), c.probe.y()), TileColour(0, 0)) << "the sprite is there";
    }
}

// Whatever stands across tiles, at any walking offset, each tile's fringe is
// over it exactly as if every fringe were drawn last: the fringe's colour
// wherever the fringe cell is not key, the frame without fringes elsewhere.
TEST_F(RenderTest, FringeLiesOverWhateverStandsOnItAtAnyOffset) {
    for (int i = 0; i < MAP_TILE_COUNT; ++i) {
        TileRecord& t = state.CurrentMap.Tile.byIndex(i);
        t.Ground = static_cast<std::int16_t>(1 + i % 5);
        t.Mask = static_cast<std::int16_t>(i % 3 == 0 ? 7 + i % 4 : 0);
    }
    state.Npcs[1].Sprite = 1;
    state.Items[1].Pic = 2;
    const int offsets[][2] = {{0, 0}, {16, 0}, {-20, 0}, {5, 9}, {-7, -25}, {31, 31}, {-31, 12}, {12, -4}};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (std::size_t n = 1; n <= std::size(offsets) && n <= LIMIT_MAP_NPCS; ++n) {
            const auto& o = offsets[(n + static_cast<std::size_t>(round) * 3) % std::size(offsets)];
            state.MapNpcs[static_cast<long>(n)] = {
                1, static_cast<std::uint8_t>(2 * n + round), 5,
                1, static_cast<std::int16_t>(o[0]),          static_cast<std::int16_t>(o[1])};
        }
        state.MapItems[1] = {1, 1, 0, static_cast<std::uint8_t>(4 + round), 5};
        for (int i = 0; i < MAP_TILE_COUNT; ++i) state.CurrentMap.Tile.byIndex(i).Fringe = 0;
        const QImage without = Compose().copy();
        for (int i = 0; i < MAP_TILE_COUNT; ++i)
            state.CurrentMap.Tile.byIndex(i).Fringe = static_cast<std::int16_t>(i % 2 == 0 ? 11 + i % 3 : 0);
        const QImage& with = Compose();
        for (int y = 0; y < MAP_VIEW_HEIGHT; ++y) {
            for (int x = 0; x < MAP_VIEW_WIDTH; ++x) {
                const int fringe = state.CurrentMap.Tile.at(x / TILE_SIZE, y / TILE_SIZE).Fringe;
                const bool shows = fringe > 0 && !InKeyPatch(x % TILE_SIZE, y % TILE_SIZE);
                ASSERT_EQ(Px(with, x, y), shows ? TileColour(fringe % 7, fringe / 7) : Px(without, x, y))
                    << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace corvel::test
