#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/MapEditorState.h"
#include "model/EditorView.h"
#include "model/Records.h"

// The map editor's tools beyond painting one cell, on the map record alone:
// fills, copy and paste of a region, and taking the tile under the pointer.
// Each acts as painting does: the left button places the chosen tile (on the
// chosen layer) or attribute, the right button erases it.
namespace corvel {

// Places (left) or erases (right) on one cell, exactly as a paint stroke does.
// False for a cell off the map or another button.
bool PaintCell(const MapEditorState& editor, MapRecord& map, int buttons, int x, int y);

// Flood fill from (x, y): every cell reached through its four neighbours that
// holds the same tile on the chosen layer (or, for attributes, the same
// attribute code) as the cell pressed. True when the map changed.
bool FloodFill(const MapEditorState& editor, MapRecord& map, int buttons, int x, int y);

// Places or erases on every cell of the rectangle (clipped to the map).
bool FillRect(const MapEditorState& editor, MapRecord& map, int buttons, const CellRect& cells);

// Every layer and attribute of the region (clipped to the map).
MapClipboard CopyRegion(const MapRecord& map, const CellRect& cells);
// The region's place when its top left corner goes to (x, y): clipped to the map.
std::optional<CellRect> PasteFootprint(const MapClipboard& clipboard, int x, int y);
// Puts the clipboard down with its top left corner at (x, y); what would run
// off the map is left out. True when the map changed.
bool PasteRegion(MapRecord& map, const MapClipboard& clipboard, int x, int y);

// The tile of the uppermost layer that holds one at (x, y) becomes the chosen
// tile, and its layer the chosen layer (painting layers from then on); a cell
// with no tile gives tile 0 of the ground. False off the map.
bool PickAt(MapEditorState& editor, const MapRecord& map, int x, int y);

// Where the warp at (x, y) leads, as the map view's hint says it: "Warp to
// map 3 (Cave), column 3, row 3", without the name when `mapName` knows none
// (Windows-1252). nullopt for a cell that is no warp.
std::optional<std::string> WarpDestination(const MapRecord& map, int x, int y,
                                           const std::function<std::string(long)>& mapName);

} // namespace corvel
