#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "model/Limits.h"

// Where a numbered cell lies in each of the three sheets. Every cell is a
// TILE_SIZE square; a number that can have no cell (negative, or a direction
// outside 0..3) has none, and a cell beyond the loaded sheet is not drawn.
namespace corvel {

enum class SheetKind : std::uint8_t { Tiles, Sprites, Items };

inline constexpr int TILE_SHEET_COLUMNS = 7;
inline constexpr int SPRITE_FRAMES_PER_DIRECTION = 3;
inline constexpr int SPRITE_SHEET_COLUMNS = 4 * SPRITE_FRAMES_PER_DIRECTION; // 12
inline constexpr int SPRITE_ATTACK_FRAME = 2;

struct CellOrigin {
    int left = 0;
    int top = 0;
    bool operator==(const CellOrigin&) const = default;
};

// A block within a cell, in pixels from the cell's top left.
struct CellBox {
    int left = 0, top = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    // The box round both; an empty one adds nothing.
    CellBox Joined(const CellBox& o) const {
        if (Empty()) return o;
        if (o.Empty()) return *this;
        const int l = std::min(left, o.left), t = std::min(top, o.top);
        return {l, t, std::max(left + width, o.left + o.width) - l,
                std::max(top + height, o.top + o.height) - t};
    }
};

// Tile n: column n mod 7, row n div 7.
inline std::optional<CellOrigin> TileCell(long n) {
    if (n < 0 || n > 0x7FFF) return std::nullopt;
    return CellOrigin{static_cast<int>(n % TILE_SHEET_COLUMNS) * TILE_SIZE,
                      static_cast<int>(n / TILE_SHEET_COLUMNS) * TILE_SIZE};
}

// Sprite row s; three frames per direction in the order up, down, left, right.
inline std::optional<CellOrigin> SpriteCell(long sprite, long dir, long frame) {
    if (sprite < 0 || sprite > 0x7FFF || dir < 0 || dir > 3 || frame < 0 ||
        frame >= SPRITE_FRAMES_PER_DIRECTION)
        return std::nullopt;
    return CellOrigin{static_cast<int>(dir * SPRITE_FRAMES_PER_DIRECTION + frame) * TILE_SIZE,
                      static_cast<int>(sprite) * TILE_SIZE};
}

// Item picture n: one column, row n.
inline std::optional<CellOrigin> ItemCell(long pic) {
    if (pic < 0 || pic > 0x7FFF) return std::nullopt;
    return CellOrigin{0, static_cast<int>(pic) * TILE_SIZE};
}

} // namespace corvel
