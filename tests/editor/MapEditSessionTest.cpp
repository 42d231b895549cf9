#include <gtest/gtest.h>

#include "editor/MapEditSession.h"
#include "editor/MapPainting.h"
#include "editor/MapTools.h"

// The map editor's tools over the map record alone: strokes and their undo,
// fills, copy and paste, the picker.
namespace corvel::test {
namespace {

// The middle of a cell, in map pixels.
double CellMiddle(int cell) {
    return cell * TILE_SIZE + TILE_SIZE / 2.0;
}

class MapEditSessionTest : public ::testing::Test {
protected:
    MapEditorState editor;
    EditorView view;
    MapEditSession session{editor, view};
    MapRecord map;

    void SetUp() override {
        session.Start();
        editor.PickedRow = 1;
        editor.PickedColumn = 2; // tile 9
    }
    // A left or right drag from one cell to another through the cells between, as a pointer crosses them.
    void Drag(int button, std::pair<int, int> from, std::pair<int, int> to, bool shift = false) {
        session.Press(map, button, CellMiddle(from.first), CellMiddle(from.second), shift);
        int x = from.first, y = from.second;
        while (x != to.first || y != to.second) {
            x += (to.first > x) - (to.first < x);
            y += (to.second > y) - (to.second < y);
            session.Move(map, button, CellMiddle(x), CellMiddle(y));
        }
        session.Release(map);
    }
    int Ground(int x, int y) const { return map.Tile.at(x, y).Ground; }
};

TEST_F(MapEditSessionTest, AStrokeIsOneStepAndUndoPastTheFirstDoesNothing) {
    const MapRecord blank = map;
    Drag(LEFT_BUTTON, {0, 0}, {5, 0});
    for (int x = 0; x <= 5; ++x) EXPECT_EQ(Ground(x, 0), 9) << x;
    const MapRecord stroke1 = map;
    editor.PickedColumn = 3;
    Drag(LEFT_BUTTON, {0, 1}, {0, 4});
    const MapRecord stroke2 = map;
    EXPECT_EQ(session.history().UndoSteps(), 2u);

    EXPECT_TRUE(session.Undo(map));
    EXPECT_EQ(map, stroke1);
    EXPECT_TRUE(session.Undo(map));
    EXPECT_EQ(map, blank);
    EXPECT_FALSE(session.Undo(map)) << "nothing before the first step";
    EXPECT_EQ(map, blank);
    EXPECT_TRUE(session.Redo(map));
    EXPECT_TRUE(session.Redo(map));
    EXPECT_EQ(map, stroke2);
    EXPECT_FALSE(session.Redo(map));

    // A new change after an undo forgets what could be redone.
    session.Undo(map);
    Drag(RIGHT_BUTTON, {2, 0}, {3, 0});
    EXPECT_EQ(Ground(2, 0), 0);
    EXPECT_FALSE(session.CanRedo());

    // A press that changes nothing (the same tile again) is no step; neither is a hover.
    const std::size_t steps = session.history().UndoSteps();
    editor.PickedColumn = 2; // tile 9, which (0, 0) and (1, 0) hold
    Drag(LEFT_BUTTON, {0, 0}, {1, 0});
    session.Move(map, 0, CellMiddle(9), CellMiddle(9));
    EXPECT_EQ(session.history().UndoSteps(), steps);
}

TEST_F(MapEditSessionTest, TheHistoryKeepsItsLastTwoHundredSteps) {
    for (int i = 1; i <= 250; ++i) {
        editor.PickedColumn = i % 7;
        editor.PickedRow = i / 7;
        Drag(LEFT_BUTTON, {0, 0}, {0, 0});
    }
    EXPECT_EQ(session.history().UndoSteps(), MapHistory::STEPS);
    int undone = 0;
    while (session.Undo(map)) ++undone;
    EXPECT_EQ(undone, 200);
    EXPECT_EQ(Ground(0, 0), 50) << "as it was after step 50";

    session.Start();
    EXPECT_FALSE(session.CanUndo()) << "a new opening starts a new history";
}

TEST_F(MapEditSessionTest, ADragWithShiftFillsTheRectangleItSpansAsOneStep) {
    map.Tile.at(9, 9).Ground = 4;
    session.Press(map, LEFT_BUTTON, CellMiddle(2), CellMiddle(2), true);
    session.Move(map, LEFT_BUTTON, CellMiddle(6), CellMiddle(5));
    EXPECT_EQ(view.outline, (CellRect{2, 2, 6, 5}));
    session.Move(map, LEFT_BUTTON, CellMiddle(4), CellMiddle(3)); // and back: the rectangle shrinks
    session.Release(map);
    EXPECT_FALSE(view.outline);
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
            EXPECT_EQ(Ground(x, y), inside ? 9 : (x == 9 && y == 9 ? 4 : 0)) << x << "," << y;
        }
    EXPECT_EQ(session.history().UndoSteps(), 1u);

    // In attribute mode the right button clears the rectangle's attributes.
    editor.mode = EditMode::Attributes;
    map.Tile.at(3, 3) = TileRecord{9, 0, 0, 0, 2, 4, 5, 6};
    session.Press(map, RIGHT_BUTTON, CellMiddle(3), CellMiddle(3), true);
    session.Move(map, RIGHT_BUTTON, CellMiddle(4), CellMiddle(4));
    session.Release(map);
    EXPECT_EQ(map.Tile.at(3, 3), (TileRecord{9, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(MapEditSessionTest, FloodFillFollowsTheFourNeighboursOfTheSameTile) {
    // A ring of tile 5 around (2..4, 2..4) with a gap only at a corner, which does not let a fill through.
    for (int i = 1; i <= 5; ++i) {
        map.Tile.at(i, 1).Ground = map.Tile.at(i, 5).Ground = 5;
        map.Tile.at(1, i).Ground = map.Tile.at(5, i).Ground = 5;
    }
    map.Tile.at(5, 5).Ground = 0;
    editor.tool = MapTool::Fill;
    session.Press(map, LEFT_BUTTON, CellMiddle(3), CellMiddle(3), false);
    session.Release(map);
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            const bool ring = !inside && x >= 1 && x <= 5 && y >= 1 && y <= 5 && !(x == 5 && y == 5);
            EXPECT_EQ(Ground(x, y), inside ? 9 : ring ? 5 : 0) << x << "," << y;
        }

    // The ring's own tile, filled with the right button, empties the whole ring and no more.
    session.Press(map, RIGHT_BUTTON, CellMiddle(1), CellMiddle(1), false);
    session.Release(map);
    EXPECT_EQ(Ground(1, 3), 0);
    EXPECT_EQ(Ground(3, 3), 9);
    EXPECT_EQ(session.history().UndoSteps(), 2u);

    // Filling a region with the tile it already holds changes nothing and ends.
    session.Press(map, LEFT_BUTTON, CellMiddle(3), CellMiddle(3), false);
    EXPECT_EQ(session.history().UndoSteps(), 2u);

    // Attributes fill by their code: the blocked cells joined to (0, 11) become warps.
    editor.mode = EditMode::Attributes;
    editor.attribute = TileAttribute::Warp;
    editor.WarpTargetMap = 7;
    for (int x = 0; x < 4; ++x) map.Tile.at(x, 11).Type = 1;
    map.Tile.at(5, 11).Type = 1;
    session.Press(map, LEFT_BUTTON, CellMiddle(0), CellMiddle(11), false);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(map.Tile.at(x, 11).Data1, 7) << x;
    EXPECT_EQ(map.Tile.at(4, 11).Type, 0) << "not the same attribute: the fill stops";
    EXPECT_EQ(map.Tile.at(5, 11).Type, 1);
}

TEST_F(MapEditSessionTest, ARegionIsCopiedWithEveryLayerAndPastedClippedOnAnotherMap) {
    map.Tile.at(1, 1) = TileRecord{1, 2, 3, 4, 2, 9, 3, 3};
    map.Tile.at(2, 2) = TileRecord{5, 0, 0, 6, 1, 0, 0, 0};
    editor.tool = MapTool::Select;
    EXPECT_FALSE(session.Copy(map)) << "nothing marked";
    Drag(LEFT_BUTTON, {2, 2}, {1, 1});
    EXPECT_EQ(view.marked, (CellRect{1, 1, 2, 2}));
    EXPECT_EQ(session.history().UndoSteps(), 0u) << "marking changes nothing";
    ASSERT_TRUE(session.Copy(map));

    // The editor closes; another map is opened; the clipboard is still there.
    session.Start();
    EXPECT_FALSE(view.marked);
    MapRecord other;
    for (int i = 0; i < MAP_TILE_COUNT; ++i) other.Tile.byIndex(i).Ground = 8;
    ASSERT_TRUE(session.StartPasting());
    session.Move(other, 0, CellMiddle(15), CellMiddle(11));
    EXPECT_EQ(view.outline, (CellRect{15, 11, 15, 11})) << "the outline follows the pointer, clipped";
    session.Press(other, LEFT_BUTTON, CellMiddle(15), CellMiddle(11), false);
    session.Release(other);
    EXPECT_EQ(other.Tile.at(15, 11), (TileRecord{1, 2, 3, 4, 2, 9, 3, 3})) << "what fits lands";
    EXPECT_EQ(other.Tile.at(14, 11).Ground, 8);
    session.Press(other, LEFT_BUTTON, CellMiddle(0), CellMiddle(0), false);
    EXPECT_EQ(other.Tile.at(0, 0), (TileRecord{1, 2, 3, 4, 2, 9, 3, 3}));
    EXPECT_EQ(other.Tile.at(1, 1), (TileRecord{5, 0, 0, 6, 1, 0, 0, 0}));
    EXPECT_EQ(other.Tile.at(1, 0).Ground, 0) << "the copied cell's empty ground comes too";
    EXPECT_EQ(session.history().UndoSteps(), 2u) << "each paste is a step";
    session.Undo(other);
    session.Undo(other);
    for (int i = 0; i < MAP_TILE_COUNT; ++i) EXPECT_EQ(other.Tile.byIndex(i).Ground, 8);

    // The right button leaves pasting.
    session.Press(other, RIGHT_BUTTON, CellMiddle(3), CellMiddle(3), false);
    EXPECT_EQ(editor.tool, MapTool::Paint);
    EXPECT_FALSE(view.outline);
}

TEST_F(MapEditSessionTest, ThePickerTakesTheUppermostTileAndItsLayer) {
    map.Tile.at(4, 4) = TileRecord{12, 30, 0, 0, 0, 0, 0, 0};
    map.Tile.at(5, 5) = TileRecord{12, 30, 0, 73, 0, 0, 0, 0};
    editor.mode = EditMode::Attributes;
    editor.tool = MapTool::Pick;
    EXPECT_TRUE(session.Press(map, LEFT_BUTTON, CellMiddle(4), CellMiddle(4), false).choice);
    EXPECT_EQ(editor.mode, EditMode::Layers);
    EXPECT_EQ(editor.layer, MapLayer::Mask);
    EXPECT_EQ(PickedTile(editor), 30);
    EXPECT_EQ(editor.tool, MapTool::Paint) << "back to painting with what was picked";
    editor.tool = MapTool::Pick;
    session.Press(map, LEFT_BUTTON, CellMiddle(5), CellMiddle(5), false);
    EXPECT_EQ(editor.layer, MapLayer::Fringe);
    EXPECT_EQ(editor.PickedRow, 10);
    EXPECT_EQ(editor.PickedColumn, 3);
    EXPECT_EQ(session.history().UndoSteps(), 0u);
}

} // namespace
} // namespace corvel::test
