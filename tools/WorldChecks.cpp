/*
 * Validates a generated set of maps before it is written, and computes where players enter each
 * map. Arrivals collects entry cells from every map whose edge joins the given map and from every
 * warp aimed at it. CheckWorld reports edges onto blocked cells, bad warp targets, unknown item
 * numbers, door switches without a door, and, on maps whose Moral is None, NPC-reachable cells
 * near an arrival. Each problem is a text line built with Where, and cells are indexed row-major
 * as x + y * W.
 */
#include "tools/WorldChecks.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "model/Codes.h"

namespace corvel::worldgen {

namespace {

constexpr int W = MAP_COLUMNS;
constexpr int H = MAP_ROWS;

// Only Blocked stops a player; warp, key, item and every other attribute count as open.
bool Walkable(const MapRecord& m, int x, int y) {
    const auto type = static_cast<TileAttribute>(m.Tile.at(x, y).Type);
    return type != TileAttribute::Blocked;
}

bool IsAttr(const TileRecord& t, TileAttribute a) {
    return t.Type == static_cast<std::uint8_t>(a);
}

// Where an NPC may stand: where it spawns (plain cells) and every cell it can walk to from there.
std::array<bool, MAP_TILE_COUNT> NpcReach(const MapRecord& m) {
    // Blocked, NpcAvoid, Warp and Key cells stop the flood; any other attribute, such as Item, can
    // be entered even though seeds are only None cells.
    const auto enterable = [&m](int x, int y) {
        const TileRecord& t = m.Tile.at(x, y);
        return !IsAttr(t, TileAttribute::Blocked) && !IsAttr(t, TileAttribute::NpcAvoid) &&
               !IsAttr(t, TileAttribute::Warp) && !IsAttr(t, TileAttribute::Key);
    };
    std::array<bool, MAP_TILE_COUNT> reach{};
    std::vector<int> todo;
    for (int i = 0; i < MAP_TILE_COUNT; ++i)
        if (IsAttr(m.Tile.byIndex(i), TileAttribute::None)) {
            reach[static_cast<std::size_t>(i)] = true;
            todo.push_back(i);
        }
    // Depth-first via the stack; a cell is marked when pushed, so each is pushed at most once and
    // the loop ends after at most MAP_TILE_COUNT pops.
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const int x = i % W, y = i / W;
        for (auto [dx, dy] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}}) {
            const int nx = x + dx, ny = y + dy;
            if (!TileGrid::contains(nx, ny) || reach[static_cast<std::size_t>(nx + ny * W)] ||
                !enterable(nx, ny))
                continue;
            reach[static_cast<std::size_t>(nx + ny * W)] = true;
            todo.push_back(nx + ny * W);
        }
    }
    return reach;
}

} // namespace

// Returns an empty list when no map carries number num. A cell is kept once, and only if it is
// inside the grid and walkable on map num itself, so a warp target on a blocked cell is dropped
// here rather than reported.
std::vector<std::pair<int, int>> Arrivals(const std::vector<GeneratedMap>& maps, int num) {
    std::vector<std::pair<int, int>> cells;
    const MapRecord* here = nullptr;
    for (const GeneratedMap& g : maps)
        if (g.num == num) here = &g.record;
    if (here == nullptr) return cells;
    const auto add = [&](int x, int y) {
        if (TileGrid::contains(x, y) && Walkable(*here, x, y) &&
            std::find(cells.begin(), cells.end(), std::pair{x, y}) == cells.end())
            cells.emplace_back(x, y);
    };
    for (const GeneratedMap& g : maps) {
        const MapRecord& m = g.record;
        // Crossing an edge keeps the other coordinate.
        for (int k = 0; k < W; ++k) {
            // Example: if map 2's Up is 1 and its top-row cell (5,0) is open, a player leaving
            // there enters map 1 at (5, H-1). Map num itself is scanned too.
            if (m.Up == num && Walkable(m, k, 0)) add(k, H - 1);
            if (m.Down == num && Walkable(m, k, H - 1)) add(k, 0);
        }
        for (int k = 0; k < H; ++k) {
            if (m.Left == num && Walkable(m, 0, k)) add(W - 1, k);
            if (m.Right == num && Walkable(m, W - 1, k)) add(0, k);
        }
        for (int i = 0; i < MAP_TILE_COUNT; ++i) {
            const TileRecord& t = m.Tile.byIndex(i);
            // Data1 is the destination map, Data2 and Data3 its column and row.
            if (IsAttr(t, TileAttribute::Warp) && t.Data1 == num) add(t.Data2, t.Data3);
        }
    }
    return cells;
}

namespace {

// Formats a cell for messages: map 3, column 4, row 5 gives "map 3 (4,5)".
std::string Where(int map, int x, int y) {
    return "map " + std::to_string(map) + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

} // namespace

std::vector<std::string> CheckWorld(const std::vector<GeneratedMap>& maps) {
    std::vector<std::string> problems;
    auto find = [&maps](int num) -> const MapRecord* {
        for (const GeneratedMap& g : maps)
            if (g.num == num) return &g.record;
        return nullptr;
    };
    for (const GeneratedMap& g : maps) {
        const MapRecord& m = g.record;
        // Crossing an edge keeps the other coordinate, so both sides must agree on what is open.
        const struct {
            int neighbour;
            bool horizontal;
            int here, there;
        } edges[] = {{m.Up, true, 0, H - 1},
                     {m.Down, true, H - 1, 0},
                     {m.Left, false, 0, W - 1},
                     {m.Right, false, W - 1, 0}};
        for (const auto& e : edges) {
            // A neighbour of 0 means the edge joins nothing.
            if (e.neighbour == 0) continue;
            const MapRecord* other = find(e.neighbour);
            if (other == nullptr) {
                problems.push_back("map " + std::to_string(g.num) + " joins missing map " +
                                   std::to_string(e.neighbour));
                continue;
            }
            for (int k = 0; k < (e.horizontal ? W : H); ++k) {
                const int x = e.horizontal ? k : e.here, y = e.horizontal ? e.here : k;
                const int ox = e.horizontal ? k : e.there, oy = e.horizontal ? e.there : k;
                // Only an open cell facing a blocked one is reported; the reverse is checked from
                // the neighbour's own edge, if it points back.
                if (Walkable(m, x, y) && !Walkable(*other, ox, oy))
                    problems.push_back(Where(g.num, x, y) + " leads onto blocked " +
                                       Where(e.neighbour, ox, oy));
            }
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const TileRecord& t = m.Tile.at(x, y);
                switch (static_cast<TileAttribute>(t.Type)) {
                case TileAttribute::Warp: {
                    const MapRecord* dest = find(t.Data1);
                    // A warp must land inside the grid on a walkable cell of an existing map that
                    // is not itself a warp tile.
                    if (dest == nullptr || !TileGrid::contains(t.Data2, t.Data3))
                        problems.push_back(Where(g.num, x, y) + " warps nowhere");
                    else if (!Walkable(*dest, t.Data2, t.Data3) ||
                             dest->Tile.at(t.Data2, t.Data3).Type == static_cast<int>(TileAttribute::Warp))
                        problems.push_back(Where(g.num, x, y) + " warps onto a blocked or warp tile");
                    break;
                }
                case TileAttribute::Item:
                case TileAttribute::Key:
                    // ItemPicture returns -1 for item numbers it does not know.
                    if (ItemPicture(t.Data1) < 0)
                        problems.push_back(Where(g.num, x, y) + " names a missing item");
                    break;
                case TileAttribute::KeyOpen:
                    // Data1 and Data2 name a cell on the same map that must hold a Key tile.
                    if (!TileGrid::contains(t.Data1, t.Data2) ||
                        m.Tile.at(t.Data1, t.Data2).Type != static_cast<int>(TileAttribute::Key))
                        problems.push_back(Where(g.num, x, y) + " opens no door");
                    break;
                default:
                    break;
                }
            }
        // Maps with any Moral other than None skip the arrival-clearance check.
        if (m.Moral != static_cast<std::uint8_t>(MapMoral::None)) continue;
        const auto reach = NpcReach(m);
        for (const auto& [ax, ay] : Arrivals(maps, g.num))
            for (int i = 0; i < MAP_TILE_COUNT; ++i) {
                const int x = i % W, y = i / W;
                // The area is a square: with ARRIVAL_CLEARANCE 3 and an arrival at (7,6), each
                // reachable cell with x in 4..10 and y in 3..9 is reported, once per arrival.
                if (reach[static_cast<std::size_t>(i)] && std::abs(x - ax) <= ARRIVAL_CLEARANCE &&
                    std::abs(y - ay) <= ARRIVAL_CLEARANCE)
                    problems.push_back(Where(g.num, x, y) + " lets NPCs near the arrival at " +
                                       Where(g.num, ax, ay));
            }
    }
    return problems;
}

} // namespace corvel::worldgen
