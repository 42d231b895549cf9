/*
 * Builds the editor's larger tools on PaintAt and TileGrid: single cells, flood fill, rectangle
 * fill, copy and paste of regions, picking a tile from the map, and describing a warp. Cell
 * coordinates are turned back into pixel centres, so each tool places and erases exactly as a
 * mouse stroke does. The region tools report whether any tile actually changed. FloodFill finds
 * this by comparing the whole map with a copy taken before it starts.
 */
#include "editor/MapTools.h"

#include <array>
#include <vector>

#include "editor/MapPainting.h"
#include "model/Codes.h"
#include "model/MapFile.h"

namespace corvel {

namespace {

bool OnMap(int x, int y) {
    return TileGrid::contains(x, y);
}

// What makes two cells "the same" for a flood fill.
bool Alike(const MapEditorState& editor, const TileRecord& a, const TileRecord& b) {
    if (editor.mode == EditMode::Layers) {
        // In layer mode only the chosen layer's number matters; in attribute mode only the type
        // code counts, not its data.
        return LayerValue(a, editor.layer) == LayerValue(b, editor.layer);
    }
    return a.Type == b.Type;
}

} // namespace

bool PaintCell(const MapEditorState& editor, MapRecord& map, int buttons, int x, int y) {
    if (!OnMap(x, y)) return false;
    // The centre of the cell, in map pixels: the same placing and erasing as a stroke.
    return PaintAt(editor, map, true, buttons, x * TILE_SIZE + TILE_SIZE / 2, y * TILE_SIZE + TILE_SIZE / 2);
}

bool FloodFill(const MapEditorState& editor, MapRecord& map, int buttons, int x, int y) {
    if (!OnMap(x, y) || (buttons != LEFT_BUTTON && buttons != RIGHT_BUTTON)) return false;
    // One full copy serves as the seed source, the reference for neighbour comparisons, and the
    // final change test.
    const MapRecord before = map;
    const TileRecord seed = before.Tile.at(x, y);
    std::array<bool, MAP_TILE_COUNT> seen{};
    std::vector<std::pair<int, int>> todo{{x, y}};
    // The seed is marked before the loop so no neighbour pushes it again.
    seen[static_cast<std::size_t>(y * MAP_COLUMNS + x)] = true;
    // Cells are compared as they were before the fill, so a fill with the tile it replaces ends.
    while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        // Depth-first with an explicit stack, so a large region does not recurse.
        todo.pop_back();
        // The cell was checked to be on the map and the mask checked above, so this paint always
        // applies.
        PaintCell(editor, map, buttons, cx, cy);
        const std::pair<int, int> next[] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
        for (const auto& [nx, ny] : next) {
            if (!OnMap(nx, ny)) continue;
            bool& s = seen[static_cast<std::size_t>(ny * MAP_COLUMNS + nx)];
            if (s || !Alike(editor, before.Tile.at(nx, ny), seed)) continue;
            // Cells are marked when pushed rather than when popped, so each cell enters the stack
            // at most once.
            s = true;
            todo.emplace_back(nx, ny);
        }
    }
    // Example: filling ground 5 with picked tile 5 visits the whole region yet returns false, as
    // the map equals its copy.
    return !(map == before);
}

bool FillRect(const MapEditorState& editor, MapRecord& map, int buttons, const CellRect& cells) {
    const std::optional<CellRect> r = cells.onMap();
    if (!r) return false;
    bool changed = false;
    for (int y = r->top; y <= r->bottom; ++y)
        for (int x = r->left; x <= r->right; ++x) {
            const TileRecord was = map.Tile.at(x, y);
            // PaintCell's true only means the press was accepted; the tile comparison reports a
            // real change.
            if (PaintCell(editor, map, buttons, x, y) && !(map.Tile.at(x, y) == was)) changed = true;
        }
    return changed;
}

MapClipboard CopyRegion(const MapRecord& map, const CellRect& cells) {
    MapClipboard clip;
    const std::optional<CellRect> r = cells.onMap();
    // An off-map rectangle gives an empty clipboard with 0 columns and 0 rows.
    if (!r) return clip;
    clip.columns = r->columns();
    clip.rows = r->rows();
    for (int y = r->top; y <= r->bottom; ++y)
        for (int x = r->left; x <= r->right; ++x) clip.tiles.push_back(map.Tile.at(x, y));
    return clip;
}

std::optional<CellRect> PasteFootprint(const MapClipboard& clipboard, int x, int y) {
    if (clipboard.empty() || !OnMap(x, y)) return std::nullopt;
    // Because (x, y) is on the map, the rectangle keeps its top-left at (x, y); the clipboard
    // offsets below rely on this.
    return CellRect{x, y, x + clipboard.columns - 1, y + clipboard.rows - 1}.onMap();
}

bool PasteRegion(MapRecord& map, const MapClipboard& clipboard, int x, int y) {
    const std::optional<CellRect> r = PasteFootprint(clipboard, x, y);
    if (!r) return false;
    bool changed = false;
    for (int ty = r->top; ty <= r->bottom; ++ty)
        for (int tx = r->left; tx <= r->right; ++tx) {
            TileRecord& tile = map.Tile.at(tx, ty);
            // Example: pasting at (10, 4), map cell (12, 5) takes clipboard cell (2, 1).
            const TileRecord& copied = clipboard.at(tx - x, ty - y);
            if (!(tile == copied)) changed = true;
            tile = copied;
        }
    return changed;
}

bool PickAt(MapEditorState& editor, const MapRecord& map, int x, int y) {
    if (!OnMap(x, y)) return false;
    const TileRecord& tile = map.Tile.at(x, y);
    MapLayer layer = MapLayer::Ground;
    // Layers are searched from Fringe down to Mask, so the first non-zero one wins; a cell with
    // all three at 0 picks Ground, even when Ground is 0.
    for (const MapLayer l : {MapLayer::Fringe, MapLayer::Anim, MapLayer::Mask})
        if (LayerValue(tile, l) > 0) {
            layer = l;
            break;
        }
    const int number = LayerValue(tile, layer);
    // A number the sheet's picker cannot show picks nothing.
    if (number < 0 || number >= PICKER_COLUMNS * PICKER_ROWS) return false;
    editor.mode = EditMode::Layers;
    editor.layer = layer;
    // Example: tile 17 gives column 3 and row 2, the inverse of PickedTile.
    editor.PickedColumn = number % PICKER_COLUMNS;
    editor.PickedRow = number / PICKER_COLUMNS;
    return true;
}

std::optional<std::string> WarpDestination(const MapRecord& map, int x, int y,
                                           const std::function<std::string(long)>& mapName) {
    const TileRecord* tile = map.Tile.find(x, y);
    if (!tile || tile->Type != static_cast<std::uint8_t>(TileAttribute::Warp)) return std::nullopt;
    std::string text = "Warp to map " + std::to_string(tile->Data1);
    // The name is looked up only for a valid map number, and an empty name adds no brackets.
    const std::string name = ValidMapNumber(tile->Data1) ? mapName(tile->Data1) : std::string();
    if (!name.empty()) text += " (" + name + ")";
    // Example: Data1 3, Data2 7 and Data3 9 with the name Town read "Warp to map 3 (Town), column
    // 7, row 9".
    return text + ", column " + std::to_string(tile->Data2) + ", row " + std::to_string(tile->Data3);
}

} // namespace corvel
