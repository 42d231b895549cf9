#include "RenderFixture.h"

// What the map view shows of the map editor's work: hidden layers, the grid,
// the marked region and the outline of a paste.
namespace corvel::test {
namespace {

TEST_F(RenderTest, TheEditorHidesLayersAndDrawsItsGridAndFramesOnlyWhileOpen) {
    TileRecord& tile = state.CurrentMap.Tile.at(2, 1);
    tile = TileRecord{3, 5, 0, 8, 0, 0, 0, 0};
    state.MapEditorView.layerShown = {false, true, true, false};
    const QPoint cell(64 + kPlain, 32 + kPlain);
    EXPECT_EQ(Px(Compose(), cell.x(), cell.y()), TileColour(1, 1)) << "not editing: the fringe shows";

    state.MapEditing = true;
    EXPECT_EQ(Px(Compose(), cell.x(), cell.y()), TileColour(5, 0)) << "fringe hidden: the mask shows";
    EXPECT_EQ(Px(Compose(), 64 + 2, 32 + 10), kBlack) << "ground hidden: black under the mask's key patch";
    state.MapEditorView.layerShown = {true, false, true, true};
    tile.Fringe = 0;
    EXPECT_EQ(Px(Compose(), cell.x(), cell.y()), TileColour(3, 0)) << "mask hidden: the ground shows";

    // The grid lightens the first column of each cell, and nothing else.
    EXPECT_EQ(Px(Compose(), 32, 100), TileColour(0, 0));
    state.MapEditorView.grid = true;
    const QColor line = QColor::fromRgb(Px(Compose(), 32, 100));
    const QColor beside = QColor::fromRgb(Px(Compose(), 33, 100));
    EXPECT_GT(line.lightness(), beside.lightness());
    EXPECT_EQ(beside.rgb() | 0xFF000000u, TileColour(0, 0));

    // A marked region is framed in yellow, a paste's outline in light cyan, inside their cells.
    state.MapEditorView.marked = CellRect{1, 1, 2, 2};
    state.MapEditorView.outline = CellRect{5, 5, 5, 5};
    const QImage& framed = Compose();
    EXPECT_EQ(Px(framed, 32, 50), ToQRgb(PaletteColor(static_cast<int>(ColorCode::Yellow))));
    EXPECT_EQ(Px(framed, 95, 50), ToQRgb(PaletteColor(static_cast<int>(ColorCode::Yellow))));
    EXPECT_EQ(Px(framed, 160 + 16, 160), ToQRgb(PaletteColor(static_cast<int>(ColorCode::LightCyan))));

    state.MapEditing = false;
    EXPECT_EQ(Px(Compose(), 32, 50), TileColour(0, 0)) << "closed: no frames, no grid";
}

} // namespace
} // namespace corvel::test
