#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "model/Limits.h"

// What the map view shows of the map editor's work beyond the map itself.
namespace corvel {

// A rectangle of map cells, both corners included.
struct CellRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    // The rectangle two cells span, whichever corners they are.
    static CellRect Spanning(int x1, int y1, int x2, int y2) {
        return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    int columns() const { return right - left + 1; }
    int rows() const { return bottom - top + 1; }
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    // The part on the map; nullopt when none of it is.
    std::optional<CellRect> onMap() const {
        const CellRect r{std::max(left, 0), std::max(top, 0), std::min(right, MAP_COLUMNS - 1),
                         std::min(bottom, MAP_ROWS - 1)};
        if (r.left > r.right || r.top > r.bottom) return std::nullopt;
        return r;
    }
    bool operator==(const CellRect&) const = default;
};

// The map layers in the order the editor names them.
enum class MapLayer { Ground, Mask, Anim, Fringe };
inline constexpr int MAP_LAYER_COUNT = 4;

// Kept while the program runs, so the editor opens as it was left.
struct EditorView {
    bool grid = false;
    // Indexed by MapLayer: a hidden layer is not drawn while the editor is open.
    std::array<bool, MAP_LAYER_COUNT> layerShown{true, true, true, true};
    // The region marked for copying, on the map being edited.
    std::optional<CellRect> marked;
    // Where a paste or a rectangle fill under way would land.
    std::optional<CellRect> outline;

    bool shows(MapLayer layer) const { return layerShown[static_cast<std::size_t>(layer)]; }
};

} // namespace corvel
