#pragma once

#include <cstdint>
#include <vector>

#include "model/Codes.h"
#include "model/EditorView.h"
#include "model/Records.h"

// What the map editor remembers between openings: the panel's choices, the
// chosen cell of the tile sheet and the data the attribute dialogs last
// stored. Everything starts at 0 (the first option of each group) when the
// program starts and is never reset by opening or closing the editor.
namespace corvel {

enum class EditMode { Layers, Attributes };

// What a press on the map does: paint (a drag paints every cell it crosses),
// flood fill, pick the tile under the pointer, mark a region, or paste the
// clipboard there.
enum class MapTool { Paint, Fill, Pick, Select, Paste };

// A copied region of a map: every layer and attribute of its cells, row by row.
struct MapClipboard {
    int columns = 0, rows = 0;
    std::vector<TileRecord> tiles;

    bool empty() const { return tiles.empty(); }
    const TileRecord& at(int x, int y) const { return tiles[static_cast<std::size_t>(y * columns + x)]; }
};

struct MapEditorState {
    EditMode mode = EditMode::Layers;
    MapLayer layer = MapLayer::Ground;
    TileAttribute attribute = TileAttribute::Blocked;

    std::int32_t PickedColumn = 0; // 0..6
    std::int32_t PickedRow = 0;    // 0..254
    std::int32_t WarpTargetMap = 0, WarpTargetX = 0, WarpTargetY = 0;
    std::int32_t ItemTileNum = 0, ItemTileValue = 0;
    std::int32_t KeyTileItem = 0, KeyTileTake = 0;
    std::int32_t DoorTargetX = 0, DoorTargetY = 0;

    MapTool tool = MapTool::Paint;
    // Survives closing the editor, so a region copied on one map can be pasted on another.
    MapClipboard clipboard;
};

} // namespace corvel
