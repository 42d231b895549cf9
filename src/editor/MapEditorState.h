#pragma once

#include <cstdint>

#include "model/Codes.h"

// What the map editor remembers between openings: the panel's choices, the
// chosen cell of the tile sheet and the data the attribute dialogs last
// stored. Everything starts at 0 (the first option of each group) when the
// program starts and is never reset by opening or closing the editor.
namespace corvel {

enum class EditMode { Layers, Attributes };
enum class MapLayer { Ground, Mask, Anim, Fringe };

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
};

} // namespace corvel
