#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "editor/MapEditorState.h"
#include "model/ClientState.h"

// The map editor's work on the map, apart from its widgets: opening with a
// backup, choosing a cell of the tile sheet, painting and erasing tiles,
// clearing a layer or the attributes, cancelling.
namespace corvel {

// Mouse buttons as the editor reads them: a mask of the buttons involved.
inline constexpr int LEFT_BUTTON = 1;
inline constexpr int RIGHT_BUTTON = 2;

// Columns of the tile sheet and the rows the picker shows.
inline constexpr int PICKER_COLUMNS = 7;
inline constexpr int PICKER_ROWS = 255;

// Backs up the whole current map into the staging copy and starts editing.
void OpenMapEditor(ClientState& state);
// Puts the backup back over the current map and stops editing.
void CancelMapEdit(ClientState& state);
// Why the map being edited cannot be sent now (the server's own checks of a
// map, or a map change under way), as the message for the user; nullopt
// when it may go (Windows-1252).
std::optional<std::string> MapSendProblem(const ClientState& state);

// The tile number of the chosen sheet cell.
inline int PickedTile(const MapEditorState& editor) {
    return editor.PickedRow * PICKER_COLUMNS + editor.PickedColumn;
}

// A press or move over the tile sheet at sheet pixel (x, y): the left button
// alone chooses the cell under it. False when nothing changed.
bool PickTile(MapEditorState& editor, int buttons, double x, double y);
// Moves the chosen cell by whole cells, kept on the sheet (the keyboard's way).
void MovePickedTile(MapEditorState& editor, int columns, int rows);

// A press or move over the map view at map pixel (x, y): the left button alone
// places the chosen tile or attribute, the right button alone erases; any
// other mask and any point off the map change nothing. True when the tile
// (x, y) is on the map and the mask was left or right alone.
bool PaintAt(const MapEditorState& editor, MapRecord& map, bool editing, int buttons, double x, double y);

// The layer field of a tile.
std::int16_t& LayerField(TileRecord& tile, MapLayer layer);
inline std::int16_t LayerValue(TileRecord tile, MapLayer layer) {
    return LayerField(tile, layer);
}

// Sets the layer to 0 on every tile.
void ClearLayer(MapRecord& map, MapLayer layer);
// Sets every attribute code to 0; the data fields keep their values.
void ClearAttributes(MapRecord& map);

// The question asked before a layer is cleared.
std::string_view ClearLayerQuestion(MapLayer layer);
inline constexpr std::string_view CLEAR_ATTRIBUTES_QUESTION =
    "Are you sure you wish to clear the attributes on this map?";

} // namespace corvel
