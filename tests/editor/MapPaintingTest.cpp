/*
 * Tests the map editor's painting rules directly on MapRecord values. PaintAt takes the editor
 * state, the map, whether editing is on, the held buttons and a pixel point, and reports whether
 * it changed anything. PickTile and MovePickedTile choose the sheet cell that tile mode paints,
 * and the mode and attribute fields switch painting to tile codes. Cancel is checked against the
 * bytes the map encoded to before OpenMapEditor. Most checks compare whole records with
 * PatternedMap, so a stray write to any field fails.
 */
#include <gtest/gtest.h>

#include "editor/MapPainting.h"
#include "model/MapFile.h"

// The map editor's work on the map, without its widgets.
namespace corvel::test {
namespace {

// A map with something in every field, so that a change anywhere shows.
MapRecord PatternedMap() {
    MapRecord m;
    m.Name.set("Old Quarry");
    m.Revision = 41;
    m.Moral = 1;
    m.Up = 2;
    m.Down = 3;
    m.Left = 4;
    m.Right = 5;
    m.Music = 6;
    m.BootMap = 7;
    m.BootX = 8;
    m.BootY = 9;
    m.Shop = 10;
    for (int i = 0; i < MAP_TILE_COUNT; ++i) {
        TileRecord& t = m.Tile.byIndex(i);
        // Each tile's first value equals its index, so no two tiles match and a write to the wrong
        // tile shows. The fifth value, a byte, is the type code, and the last three are its data.
        t = TileRecord{static_cast<std::int16_t>(i),     static_cast<std::int16_t>(i + 1),
                       static_cast<std::int16_t>(i + 2), static_cast<std::int16_t>(i + 3),
                       static_cast<std::uint8_t>(i % 7), static_cast<std::int16_t>(i * 3),
                       static_cast<std::int16_t>(-i),    static_cast<std::int16_t>(i % 5)};
    }
    // NPC slots are numbered from 1, so index 0 keeps its default.
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n) m.Npc[n] = static_cast<std::uint8_t>(n * 11);
    return m;
}

// The pixel in the middle of tile (x, y).
double TileMiddle(int cell) {
    // Adding 16 to a tile's first pixel lands in the middle of a 32-pixel tile, so cell 3 gives
    // 112. The other tests' bounds fit that width: 511 is in the last column and 512 is off the
    // map.
    return cell * TILE_SIZE + 16;
}

TEST(MapPainting, CancelPutsTheMapBackByteForByte) {
    ClientState s;
    s.CurrentMap = PatternedMap();
    // The bytes are taken before the editor opens, so the final comparison also covers the name
    // and NPC edits made below.
    const MapFileBytes before = EncodeMap(s.CurrentMap);
    MapEditorState e;
    OpenMapEditor(s);
    EXPECT_TRUE(s.MapEditing);
    PaintAt(e, s.CurrentMap, true, LEFT_BUTTON, TileMiddle(3), TileMiddle(4));
    // Switching to attribute mode between the two paints makes the right click erase the tile code
    // at (0, 0) rather than a layer.
    e.mode = EditMode::Attributes;
    PaintAt(e, s.CurrentMap, true, RIGHT_BUTTON, TileMiddle(0), TileMiddle(0));
    ClearLayer(s.CurrentMap, MapLayer::Fringe);
    ClearAttributes(s.CurrentMap);
    s.CurrentMap.Name.set("Renamed");
    s.CurrentMap.Npc[3] = 0;
    // Guards against a vacuous pass: the edits must really change the encoding before Cancel is
    // judged.
    ASSERT_NE(EncodeMap(s.CurrentMap), before);

    CancelMapEdit(s);
    EXPECT_FALSE(s.MapEditing);
    EXPECT_EQ(EncodeMap(s.CurrentMap), before);
}

TEST(MapPainting, TheChosenSheetCellPaintsItsNumberIntoTheSelectedLayer) {
    MapEditorState e;
    // Column 3, row 10 of the sheet: the point is in sheet pixels, so scrolling is already in it.
    EXPECT_TRUE(PickTile(e, LEFT_BUTTON, 3 * 32 + 31, 10 * 32));
    // The sheet is seven cells wide, so row 10, column 3 gives 10 * 7 + 3 = 73. An x of 127 is the
    // last pixel of column 3 and a y of 320 the first pixel of row 10, so both cell edges are
    // exercised.
    EXPECT_EQ(PickedTile(e), 73);
    for (MapLayer layer : {MapLayer::Ground, MapLayer::Mask, MapLayer::Anim, MapLayer::Fringe}) {
        MapRecord m = PatternedMap();
        e.layer = layer;
        // Pixel (511, 383) is the last one on the map and falls in tile (15, 11), the bottom-right
        // corner.
        ASSERT_TRUE(PaintAt(e, m, true, LEFT_BUTTON, 511, 383));
        MapRecord expected = PatternedMap();
        LayerField(expected.Tile.at(15, 11), layer) = 73;
        EXPECT_EQ(m, expected) << "only the selected layer of the clicked tile changes";
        // Painting the same point with the right button sets that layer to 0, whatever cell is
        // picked.
        ASSERT_TRUE(PaintAt(e, m, true, RIGHT_BUTTON, 511, 383));
        LayerField(expected.Tile.at(15, 11), layer) = 0;
        EXPECT_EQ(m, expected) << "the right button erases that layer";
    }
}

TEST(MapPainting, OnlyTheLeftOrTheRightButtonAloneOnTheMapWhileEditingChangesAnything) {
    MapEditorState e;
    // With column 1 chosen, any paint that slipped through would write 1 and break the equality
    // check.
    e.PickedColumn = 1;
    const MapRecord original = PatternedMap();
    const struct {
        bool editing;
        int buttons;
        double x, y;
    } nothing[] = {
        {false, LEFT_BUTTON, TileMiddle(1), TileMiddle(1)}, // the editor is closed
        {true, LEFT_BUTTON | RIGHT_BUTTON, TileMiddle(1), TileMiddle(1)},
        {true, 4, TileMiddle(1), TileMiddle(1)},   // middle
        {true, 0, TileMiddle(1), TileMiddle(1)},   // a move without a button
        {true, LEFT_BUTTON, 512, TileMiddle(1)},   // right of the map
        {true, LEFT_BUTTON, TileMiddle(1), 384},   // below it
        {true, RIGHT_BUTTON, -0.5, TileMiddle(1)}, // just left of it
    };
    for (const auto& c : nothing) {
        MapRecord m = original;
        // Each case must report no change and leave the map as it was. 512 and 384 are one past
        // the last pixel of the map, and -0.5 is left of its first.
        EXPECT_FALSE(PaintAt(e, m, c.editing, c.buttons, c.x, c.y))
            << c.buttons << " at " << c.x << "," << c.y;
        EXPECT_EQ(m, original);
    }
    // A picker press with other buttons keeps the chosen cell, and so does one off the sheet.
    EXPECT_FALSE(PickTile(e, RIGHT_BUTTON, 5, 5));
    EXPECT_FALSE(PickTile(e, LEFT_BUTTON | RIGHT_BUTTON, 5, 5));
    // x = 224 is the first pixel of column 7, one past the seven-column sheet.
    EXPECT_FALSE(PickTile(e, LEFT_BUTTON, 7 * 32, 5));
    EXPECT_FALSE(PickTile(e, LEFT_BUTTON, 5, -1));
    // Still row 0, column 1: none of the refused presses moved the choice.
    EXPECT_EQ(PickedTile(e), 1);
}

TEST(MapPainting, AttributesWriteTheirDataAndAWallKeepsWhatWasUnderIt) {
    MapEditorState e;
    e.mode = EditMode::Attributes;
    e.WarpTargetMap = 12;
    e.WarpTargetX = 3;
    e.WarpTargetY = 4;
    e.ItemTileNum = 9;
    e.ItemTileValue = 250;
    e.KeyTileItem = 7;
    e.KeyTileTake = 1;
    e.DoorTargetX = 15;
    e.DoorTargetY = 11;
    const struct {
        TileAttribute attribute;
        // Type codes run from 1 to 6 in table order. Blocked keeps the data 1, 2, 3, and every
        // other attribute replaces all three data values with editor fields or zeros.
        TileRecord expected; // type and data, on a tile whose data were 1, 2, 3
    } cases[] = {
        {TileAttribute::Blocked, {0, 0, 0, 0, 1, 1, 2, 3}},
        {TileAttribute::Warp, {0, 0, 0, 0, 2, 12, 3, 4}},
        {TileAttribute::Item, {0, 0, 0, 0, 3, 9, 250, 0}},
        {TileAttribute::NpcAvoid, {0, 0, 0, 0, 4, 0, 0, 0}},
        {TileAttribute::Key, {0, 0, 0, 0, 5, 7, 1, 0}},
        {TileAttribute::KeyOpen, {0, 0, 0, 0, 6, 15, 11, 0}},
    };
    for (const auto& c : cases) {
        MapRecord m;
        m.Tile.at(2, 2) = TileRecord{0, 0, 0, 0, 2, 1, 2, 3};
        e.attribute = c.attribute;
        ASSERT_TRUE(PaintAt(e, m, true, LEFT_BUTTON, TileMiddle(2), TileMiddle(2)));
        EXPECT_EQ(m.Tile.at(2, 2), c.expected) << static_cast<int>(c.attribute);
    }

    // Right-clicking clears code and data whatever option is selected; the layers stay.
    MapRecord m;
    m.Tile.at(0, 11) = TileRecord{5, 6, 7, 8, 2, 1, 2, 3};
    e.attribute = TileAttribute::Blocked;
    ASSERT_TRUE(PaintAt(e, m, true, RIGHT_BUTTON, 0, 383));
    EXPECT_EQ(m.Tile.at(0, 11), (TileRecord{5, 6, 7, 8, 0, 0, 0, 0}));
}

TEST(MapPainting, AWarpNeverConfirmedLeadsToMapZeroAtZeroZero) {
    MapEditorState e;
    e.mode = EditMode::Attributes;
    e.attribute = TileAttribute::Warp;
    MapRecord m;
    m.Tile.at(1, 1) = TileRecord{0, 0, 0, 0, 1, 9, 9, 9};
    // The editor's warp fields are left at their defaults, so map 0 at 0, 0 replaces the old 9, 9,
    // 9.
    PaintAt(e, m, true, LEFT_BUTTON, TileMiddle(1), TileMiddle(1));
    EXPECT_EQ(m.Tile.at(1, 1), (TileRecord{0, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(MapPainting, ADragPaintsEveryCrossedTile) {
    MapEditorState e;
    e.PickedColumn = 4;
    e.PickedRow = 2;
    MapRecord m;
    // Samples are 7 pixels apart, fewer than a tile's 32, so every tile in row 6 gets at least one
    // point. The picked cell is row 2, column 4, which gives 2 * 7 + 4 = 18.
    for (int x = 0; x < 512; x += 7) PaintAt(e, m, true, LEFT_BUTTON, x, TileMiddle(6));
    for (int x = 0; x < MAP_COLUMNS; ++x) EXPECT_EQ(m.Tile.at(x, 6).Ground, 18) << x;
    for (int x = 100; x < 200; x += 5) PaintAt(e, m, true, RIGHT_BUTTON, x, TileMiddle(6));
    // The right drag covers x from 100 to 195, which is tiles 100 / 32 = 3 through 195 / 32 = 6,
    // so only those four are erased.
    for (int x = 0; x < MAP_COLUMNS; ++x) EXPECT_EQ(m.Tile.at(x, 6).Ground, x >= 3 && x <= 6 ? 0 : 18) << x;
}

TEST(MapPainting, ClearingTouchesOnlyItsLayerOrOnlyTheCodes) {
    const MapRecord original = PatternedMap();
    MapRecord m = original;
    ClearLayer(m, MapLayer::Anim);
    for (int i = 0; i < MAP_TILE_COUNT; ++i) {
        TileRecord expected = original.Tile.byIndex(i);
        expected.Anim = 0;
        ASSERT_EQ(m.Tile.byIndex(i), expected) << i;
    }
    m = original;
    ClearAttributes(m);
    for (int i = 0; i < MAP_TILE_COUNT; ++i) {
        TileRecord expected = original.Tile.byIndex(i);
        expected.Type = 0;
        ASSERT_EQ(m.Tile.byIndex(i), expected) << "the data stay: " << i;
    }
    EXPECT_EQ(ClearLayerQuestion(MapLayer::Anim), "Are you sure you wish to clear the animation layer?");
    EXPECT_EQ(ClearLayerQuestion(MapLayer::Ground), "Are you sure you wish to clear the ground layer?");
}

TEST(MapPainting, TheKeyboardMovesTheChosenCellWithinTheSheet) {
    MapEditorState e;
    // MovePickedTile clamps both coordinates. Moving up-left from (0, 0) stays put, and (9, 300)
    // stops at column 6 and row 254, which gives 254 * 7 + 6 = 1784.
    MovePickedTile(e, -1, -1);
    EXPECT_EQ(PickedTile(e), 0);
    MovePickedTile(e, 9, 300);
    EXPECT_EQ(e.PickedColumn, 6);
    EXPECT_EQ(e.PickedRow, 254);
    EXPECT_EQ(PickedTile(e), 1784);
}

} // namespace
} // namespace corvel::test
