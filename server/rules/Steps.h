#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include "model/Records.h"

// Where a step leads and how fast steps may come. Qt-free, so they can be
// tested and reused without a socket.
namespace corvel::server {

// The cell one step from (x, y) in a direction; nullopt off the map or for an unknown direction.
struct Cell {
    int x = 0, y = 0;
    bool operator==(const Cell&) const = default;
};
std::optional<Cell> StepTarget(int x, int y, int dir);

// Whether the tile itself lets a player in: not blocked, and not a closed door.
bool TileEnterable(const MapRecord& map, int x, int y, bool doorOpen);

// Where a player arrives on the neighbouring map when leaving over an edge.
Cell ArrivalCell(int x, int y, int dir);
// The neighbouring map number over the edge a player faces; 0 when there is none.
int NeighbourMap(const MapRecord& map, int dir);
// Whether (x, y) lies on the edge that direction leads over.
bool AtEdge(int x, int y, int dir);

// The cell nearest to `wanted` (fewest steps, then the upper row, then the left column) for
// which `open` holds; nullopt when it holds nowhere on the map.
std::optional<Cell> NearestOpenCell(Cell wanted, const std::function<bool(int x, int y)>& open);

// Movement pacing: a client moves one cell in 400 ms walking and 200 ms
// running. Time not spent moving is banked up to a small reserve, so steps
// bunched by the network pass while a sustained speed above running does not.
class StepPacer {
public:
    static constexpr std::int64_t WALK_MS = 400;
    static constexpr std::int64_t RUN_MS = 200;
    static constexpr std::int64_t RESERVE_MS = 600;
    static constexpr std::int64_t SLACK_MS = 60;

    // True when a step of the given moving state (1 walking, 2 running) may start at `now`.
    bool allow(std::int64_t now, int moving);
    void reset(std::int64_t now);

private:
    std::int64_t credit_ = RESERVE_MS;
    std::int64_t last_ = -1;
};

} // namespace corvel::server
