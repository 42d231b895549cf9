/*
 * Pure map-geometry helpers for movement and a per-player step pacer. Directions are coded 0 up
 * (row minus 1), 1 down, 2 left and 3 right, and every helper here uses that same mapping.
 * StepPacer keeps a time credit between calls, so its calls must come in the order the steps
 * happen.
 */
#include "server/rules/Steps.h"

#include <algorithm>

#include "model/Codes.h"

namespace corvel::server {

std::optional<Cell> StepTarget(int x, int y, int dir) {
    switch (dir) {
    case 0:
        --y;
        break;
    case 1:
        ++y;
        break;
    case 2:
        --x;
        break;
    case 3:
        ++x;
        break;
    default:
        return std::nullopt;
    }
    // A step off the grid yields nullopt rather than a clamped cell.
    if (!TileGrid::contains(x, y)) return std::nullopt;
    return Cell{x, y};
}

bool TileEnterable(const MapRecord& map, int x, int y, bool doorOpen) {
    const TileRecord* tile = map.Tile.find(x, y);
    // A missing tile record counts as impassable.
    if (!tile) return false;
    if (tile->Type == static_cast<std::uint8_t>(TileAttribute::Blocked)) return false;
    // A Key tile passes only while its door is open.
    if (tile->Type == static_cast<std::uint8_t>(TileAttribute::Key) && !doorOpen) return false;
    return true;
}

Cell ArrivalCell(int x, int y, int dir) {
    switch (dir) {
    case 0:
        // Leaving upward lands on the bottom row in the same column; the column or row along the
        // edge is kept.
        return {x, MAP_ROWS - 1};
    case 1:
        return {x, 0};
    case 2:
        return {MAP_COLUMNS - 1, y};
    // Direction 3, and any unknown code, arrives on the left column.
    default:
        return {0, y};
    }
}

int NeighbourMap(const MapRecord& map, int dir) {
    switch (dir) {
    case 0:
        return map.Up;
    case 1:
        return map.Down;
    case 2:
        return map.Left;
    case 3:
        return map.Right;
    default:
        return 0;
    }
}

bool AtEdge(int x, int y, int dir) {
    switch (dir) {
    case 0:
        return y == 0;
    case 1:
        return y == MAP_ROWS - 1;
    case 2:
        return x == 0;
    case 3:
        return x == MAP_COLUMNS - 1;
    default:
        return false;
    }
}

std::optional<Cell> NearestOpenCell(Cell wanted, const std::function<bool(int x, int y)>& open) {
    // The search widens ring by ring in Manhattan distance. Within a ring it scans rows top to
    // bottom and columns left to right, which makes ties prefer the upper row, then the left
    // column. The largest possible distance is MAP_COLUMNS + MAP_ROWS − 2, so every cell is tried
    // before giving up.
    for (int distance = 0; distance < MAP_COLUMNS + MAP_ROWS; ++distance)
        for (int y = 0; y < MAP_ROWS; ++y)
            for (int x = 0; x < MAP_COLUMNS; ++x)
                if (std::abs(x - wanted.x) + std::abs(y - wanted.y) == distance && open(x, y))
                    return Cell{x, y};
    return std::nullopt;
}

bool StepPacer::allow(std::int64_t now, int moving) {
    // The credit grows by the elapsed time, up to RESERVE_MS.
    if (last_ >= 0 && now > last_) credit_ = std::min(RESERVE_MS, credit_ + (now - last_));
    last_ = std::max(last_, now);
    // Only moving == 2 is charged as a run; any other value costs a walk.
    const std::int64_t cost = moving == 2 ? RUN_MS : WALK_MS;
    // SLACK_MS lets a step through when the credit is just short, so the credit can fall as low as
    // −SLACK_MS. Example: after a walk from 600 the credit is 200, and a walk 100 ms later has 300
    // + 60 < 400, so it is refused.
    if (credit_ + SLACK_MS < cost) return false;
    credit_ -= cost;
    return true;
}

void StepPacer::reset(std::int64_t now) {
    // A full reserve is granted and now becomes the baseline, so the next call accrues from this
    // moment.
    credit_ = RESERVE_MS;
    last_ = now;
}

} // namespace corvel::server
