/*
 * Performs the map editor's edits directly on the map records. Opening copies CurrentMap into
 * StagedMap and sets MapEditing, and cancelling copies it back. Pixel positions from the map view
 * or tile sheet become cells by dividing by TILE_SIZE with floor. PickTile and MovePickedTile keep
 * the chosen sheet cell within PICKER_COLUMNS by PICKER_ROWS. PaintAt writes either the chosen
 * tile number into one layer field, or the stored attribute data into the tile's type and data
 * fields.
 */
#include "editor/MapPainting.h"

#include <algorithm>
#include <cmath>

#include "model/EditRules.h"

namespace corvel {

void OpenMapEditor(ClientState& state) {
    state.StagedMap = state.CurrentMap;
    state.MapEditing = true;
}

void CancelMapEdit(ClientState& state) {
    state.CurrentMap = state.StagedMap;
    state.MapEditing = false;
}

// The between-maps check comes first, so MapProblem is consulted only when no map change is
// pending; both messages get the same wrapper.
std::optional<std::string> MapSendProblem(const ClientState& state) {
    std::optional<std::string> problem;
    if (state.AwaitingMap) problem = "you are between maps";
    if (!problem) problem = MapProblem(state.CurrentMap);
    if (!problem) return std::nullopt;
    return "The map was not sent: " + *problem + ".";
}

namespace {
// The cell under a pixel; floor, so that a point just left of or above the
// area is never taken for cell 0.
int CellOf(double pixel) {
    return static_cast<int>(std::floor(pixel / TILE_SIZE));
}
} // namespace

bool PickTile(MapEditorState& editor, int buttons, double x, double y) {
    // Only the exact mask LEFT_BUTTON counts; left and right together (3) are refused.
    if (buttons != LEFT_BUTTON) return false;
    const int column = CellOf(x);
    const int row = CellOf(y);
    if (column < 0 || column >= PICKER_COLUMNS || row < 0 || row >= PICKER_ROWS) return false;
    // A drag that stays inside the already chosen cell reports no change.
    if (column == editor.PickedColumn && row == editor.PickedRow) return false;
    editor.PickedColumn = column;
    editor.PickedRow = row;
    return true;
}

void MovePickedTile(MapEditorState& editor, int columns, int rows) {
    // Example: column 6 moved by +1 stays 6, and row 0 moved by -1 stays 0.
    editor.PickedColumn = std::clamp(editor.PickedColumn + columns, 0, PICKER_COLUMNS - 1);
    editor.PickedRow = std::clamp(editor.PickedRow + rows, 0, PICKER_ROWS - 1);
}

std::int16_t& LayerField(TileRecord& tile, MapLayer layer) {
    // Ground is the fallback after the switch, so any value outside the other three enumerators
    // also lands on Ground.
    switch (layer) {
    case MapLayer::Mask:
        return tile.Mask;
    case MapLayer::Anim:
        return tile.Anim;
    case MapLayer::Fringe:
        return tile.Fringe;
    case MapLayer::Ground:
        break;
    }
    return tile.Ground;
}

namespace {

void PlaceAttribute(const MapEditorState& e, TileRecord& tile) {
    // The three data values are narrowed to 16 bits when stored, and the type to one byte.
    const auto set = [&tile](TileAttribute a, std::int32_t d1, std::int32_t d2, std::int32_t d3) {
        tile.Type = static_cast<std::uint8_t>(a);
        tile.Data1 = static_cast<std::int16_t>(d1);
        tile.Data2 = static_cast<std::int16_t>(d2);
        tile.Data3 = static_cast<std::int16_t>(d3);
    };
    switch (e.attribute) {
    case TileAttribute::Warp:
        return set(TileAttribute::Warp, e.WarpTargetMap, e.WarpTargetX, e.WarpTargetY);
    case TileAttribute::Item:
        return set(TileAttribute::Item, e.ItemTileNum, e.ItemTileValue, 0);
    case TileAttribute::NpcAvoid:
        return set(TileAttribute::NpcAvoid, 0, 0, 0);
    case TileAttribute::Key:
        return set(TileAttribute::Key, e.KeyTileItem, e.KeyTileTake, 0);
    case TileAttribute::KeyOpen:
        return set(TileAttribute::KeyOpen, e.DoorTargetX, e.DoorTargetY, 0);
    case TileAttribute::None:
    case TileAttribute::Blocked:
        break;
    }
    // A wall keeps whatever data the tile had, so a warp walled off stays a warp underneath.
    tile.Type = static_cast<std::uint8_t>(TileAttribute::Blocked);
}

} // namespace

bool PaintAt(const MapEditorState& editor, MapRecord& map, bool editing, int buttons, double x, double y) {
    if (!editing || (buttons != LEFT_BUTTON && buttons != RIGHT_BUTTON)) return false;
    TileRecord* tile = map.Tile.find(CellOf(x), CellOf(y));
    if (!tile) return false;
    const bool place = buttons == LEFT_BUTTON;
    // In attribute mode, right-button erasing rebuilds the record from its four layer values
    // followed by four zeros, so the attribute code and data go while the layers stay.
    if (editor.mode == EditMode::Layers) {
        // Example: row 2, column 3 gives tile 2*7+3 = 17; the right button writes 0 into this one
        // layer, leaving the others untouched.
        LayerField(*tile, editor.layer) = place ? static_cast<std::int16_t>(PickedTile(editor)) : 0;
    } else if (place) {
        PlaceAttribute(editor, *tile);
    } else {
        *tile = TileRecord{tile->Ground, tile->Mask, tile->Anim, tile->Fringe, 0, 0, 0, 0};
    }
    return true;
}

void ClearLayer(MapRecord& map, MapLayer layer) {
    // Walks every tile by flat index, 0 to MAP_TILE_COUNT - 1.
    for (int i = 0; i < MAP_TILE_COUNT; ++i) LayerField(map.Tile.byIndex(i), layer) = 0;
}

void ClearAttributes(MapRecord& map) {
    // Only Type is zeroed, so a tile later marked Blocked still carries the data it held before.
    for (int i = 0; i < MAP_TILE_COUNT; ++i) map.Tile.byIndex(i).Type = 0;
}

std::string_view ClearLayerQuestion(MapLayer layer) {
    switch (layer) {
    case MapLayer::Mask:
        return "Are you sure you wish to clear the mask layer?";
    case MapLayer::Anim:
        return "Are you sure you wish to clear the animation layer?";
    case MapLayer::Fringe:
        return "Are you sure you wish to clear the fringe layer?";
    case MapLayer::Ground:
        break;
    }
    // Ground and any unlisted value share this question, matching LayerField's fallback.
    return "Are you sure you wish to clear the ground layer?";
}

} // namespace corvel
