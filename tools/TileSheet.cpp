/*
 * Paints every tile of the atlas into one image. DrawTileSheet fills the whole image with KEY,
 * then gives each tile number its own Cell and passes it to DrawTile. DrawTile switches on the
 * number and stacks drawing calls from Pixels.h, so later calls paint over earlier ones. Helpers
 * such as WaterBase, Shore, Planks, Crown and Roof are shared by several tiles. All variation
 * comes from Hash and TiledNoise called with fixed seeds, and any pixel an overlay tile leaves
 * untouched keeps the KEY colour that marks transparency.
 */
#include "tools/TileSheet.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "tools/Pixels.h"

namespace corvel::worldgen {

namespace {

// Base palette. Tiles rarely use these colours directly; they mostly pass them to Shade with a
// signed offset to get highlights and shadows.
constexpr Color GRASS = Rgb(92, 156, 66);
constexpr Color GRASS_DARK = Rgb(74, 132, 54);
constexpr Color DIRT = Rgb(156, 118, 76);
constexpr Color WATER = Rgb(54, 108, 184);
constexpr Color FOAM = Rgb(196, 222, 240);
constexpr Color SAND = Rgb(216, 198, 142);
constexpr Color WOOD = Rgb(164, 114, 66);
constexpr Color WOOD_DARK = Rgb(108, 70, 38);
constexpr Color STONE = Rgb(142, 138, 130);
constexpr Color STONE_DARK = Rgb(92, 88, 84);
constexpr Color ROCK = Rgb(122, 110, 98);
constexpr Color PLASTER = Rgb(228, 214, 178);
constexpr Color BEAM = Rgb(112, 74, 42);
constexpr Color GLASS = Rgb(120, 176, 220);
constexpr Color OPENING = Rgb(34, 24, 18);
constexpr Color LEAF = Rgb(52, 122, 48);
constexpr Color BARK = Rgb(104, 72, 44);
constexpr Color IRON = Rgb(96, 100, 112);
constexpr Color GOLD = Rgb(226, 186, 60);
constexpr Color SHADOW = Rgb(52, 96, 40);

// Grass and GrassTufts both call this with seed 11, so they share one texture and differ only by
// the blades Tufts adds on top.
void GrassBase(Cell& c, int seed) {
    c.Texture(GRASS, 30, 8, seed);
}

// Little blades of grass scattered over a ground tile.
void Tufts(Cell& c, int seed, int count) {
    for (int k = 0; k < count; ++k) {
        // x falls in 2..29 and y in 3..29, so the pixels at x-1, x+1 and y+1 stay inside the
        // 32-pixel cell. For example, Hash % 28 = 27 gives x = 29, and its right neighbour lands
        // on 30.
        const int x = 2 + static_cast<int>(Hash(k, 1, seed) % 28);
        const int y = 3 + static_cast<int>(Hash(k, 2, seed) % 27);
        // Every blade uses the same colours: a bright tip, two half-bright pixels either side one
        // row lower, and a dark pixel beneath the tip.
        const Color blade = Shade(GRASS, 30);
        c.Px(x, y, blade);
        c.Px(x - 1, y + 1, Shade(GRASS, 18));
        c.Px(x + 1, y + 1, Shade(GRASS, 18));
        c.Px(x, y + 1, Shade(GRASS, -20));
    }
}

void WaterBase(Cell& c, int phase) {
    // The fixed seed 41 gives Water, WaterRipple, Shore and Bridge the same underlying water
    // texture, so only the crests differ between the two frames.
    c.Texture(WATER, 16, 16, 41);
    // Short wave crests; the second frame shifts them so the two alternate.
    for (int k = 0; k < 7; ++k) {
        // Phase 1 moves each crest 5 pixels right and 3 down, with wrap-around. A crest at Hash %
        // 32 = 30 moves to (30 + 5) % 32 = 3.
        const int x = static_cast<int>((Hash(k, 3, 5) % 32 + phase * 5) % 32);
        const int y = static_cast<int>((Hash(k, 4, 5) % 30 + phase * 3) % 30);
        const Color crest = Shade(WATER, 48);
        // The x coordinate wraps, so a crest that runs off the right edge continues at the left.
        // The two end pixels drop one row, giving a shallow arch.
        for (int i = 0; i < 5; ++i) c.Px((x + i) % 32, y + (i == 0 || i == 4 ? 1 : 0), crest);
        c.Px((x + 2) % 32, y + 1, Shade(WATER, 22));
    }
}

// Water with grass wherever `grass` says so, a sandy rim and foam on the water side.
void Shore(Cell& c, const std::function<double(int, int)>& land) {
    // The water is painted first and land then paints over it. Bands by signed distance d: grass
    // where d > 2, sand where 0 < d ≤ 2, foam where -1.5 < d ≤ 0, and plain water below that.
    WaterBase(c, 0);
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) {
            const double d = land(x, y); // > 0 inside land, in pixels
            if (d > 2) {
                c.Px(x, y, Shade(GRASS, static_cast<int>((TiledNoise(x, y, 8, 3) - 0.5) * 30)));
            } else if (d > 0) {
                c.Px(x, y, Shade(SAND, static_cast<int>((Hash(x, y, 9) & 15)) - 8));
            } else if (d > -1.5) {
                c.Px(x, y, FOAM);
            }
        }
}

// A sine with a period of 16 pixels and an amplitude of 1.5. It equals 0 at t = 0 and t = 32, so a
// wavy shore line meets its neighbour tile at the same height. At t = 4 it peaks at 1.5.
double Wobble(int t) {
    return 1.5 * std::sin(2 * std::numbers::pi * t / 16.0);
}

void Planks(Cell& c, bool vertical, Color base, int seed) {
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) {
            const int along = vertical ? y : x;
            const int across = vertical ? x : y;
            // Boards are 8 pixels wide across the grain; for example, across = 15 falls in board
            // 1.
            const int board = across / 8;
            Color col = Shade(base, static_cast<int>(Hash(board, 0, seed) % 20) - 10);
            // Each board first gets its own tint of ±10 from Hash(board). A grain variation of
            // -3..+4 is then added, changing every 3 pixels along the board.
            col = Shade(col, static_cast<int>((Hash(along / 3, board, seed) & 7)) - 3);
            // The last pixel of each board (across % 8 == 7) is the dark seam between boards.
            if (across % 8 == 7) col = Shade(base, -52);
            // Each board gets one butt joint, placed somewhere from 4 to 27 pixels along it.
            const int joint = static_cast<int>((Hash(board, 1, seed) % 24) + 4);
            if (along == joint) col = Shade(base, -40);
            c.Px(x, y, col);
        }
}

void Cobbles(Cell& c) {
    c.Fill(STONE_DARK);
    for (int row = 0; row < 4; ++row) {
        // Odd rows shift by 5 pixels so the cobbles stagger. Stones are 9×7 on a 10×8 grid, which
        // leaves 1-pixel gaps of STONE_DARK.
        const int shift = (row % 2) * 5;
        // k starts at -1 so that a stone begins left of the cell, at x = -9 or -4. The shifted row
        // then still has stone reaching pixel 0.
        for (int k = -1; k < 4; ++k) {
            const int x = k * 10 + shift + 1, y = row * 8 + 1;
            const Color s = Shade(STONE, static_cast<int>(Hash(k, row, 17) % 30) - 15);
            c.Rect(x, y, 9, 7, s);
            // A light top edge, a dark bottom edge and two dark corner pixels give each stone a
            // rounded look.
            c.Rect(x, y, 9, 1, Shade(s, 22));
            c.Rect(x, y + 6, 9, 1, Shade(s, -22));
            c.Px(x, y, STONE_DARK);
            c.Px(x + 8, y + 6, STONE_DARK);
        }
    }
}

void Wall(Cell& c) {
    c.Texture(PLASTER, 14, 16, 23);
    c.Rect(0, 0, 32, 3, BEAM);
    c.Rect(0, 28, 32, 4, Shade(BEAM, -12));
    c.Rect(0, 0, 3, 32, BEAM);
    c.Rect(29, 0, 3, 32, BEAM);
    c.Rect(0, 3, 32, 1, Shade(BEAM, -30));
}

void Bricks(Cell& c, Color base, int seed) {
    // The fill is the mortar colour. Each brick is 15×6 inside a 16×8 slot, leaving 1 pixel of
    // mortar on each side.
    c.Fill(Shade(base, -46));
    for (int row = 0; row < 4; ++row) {
        // Odd rows shift by half a brick (8 pixels). The loop starts at k = -1 so the shifted rows
        // still cover the left edge.
        const int shift = (row % 2) * 8;
        for (int k = -1; k < 3; ++k) {
            const int x = k * 16 + shift, y = row * 8;
            const Color s = Shade(base, static_cast<int>(Hash(k + 5, row, seed) % 24) - 12);
            c.Rect(x + 1, y + 1, 15, 6, s);
            c.Rect(x + 1, y + 1, 15, 1, Shade(s, 20));
        }
    }
}

void Rock(Cell& c, int seed) {
    c.Texture(ROCK, 40, 8, seed);
    for (int k = 0; k < 4; ++k) {
        // Four dark cracks, each 9 pixels tall, start at hashed points in x 2..29 and y 0..19.
        // Each leans between -2 and +2 pixels.
        const int x = static_cast<int>(Hash(k, 0, seed) % 28) + 2;
        const int y = static_cast<int>(Hash(k, 1, seed) % 20);
        c.Line(x, y, x + static_cast<int>(Hash(k, 2, seed) % 5) - 2, y + 9, Shade(ROCK, -46));
    }
}

// Tree crown shared by the two halves of a tree: centre at y = 30 of the upper tile.
void Crown(Cell& c, int dy) {
    // One circle of radius 15.5 spans both tree tiles. With dy = 0 (TreeTop) its centre is at y =
    // 30, near the bottom. With dy = -32 (TreeTrunk) the centre is at y = -2, so the lower part of
    // the same circle continues into the tile below.
    const double cx = 16, cy = 30 + dy, r = 15.5;
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) {
            const double ux = x + 0.5 - cx, uy = y + 0.5 - cy;
            // Noise of up to 1.6 pixels is subtracted from the distance, so the crown's outline
            // bulges irregularly instead of staying round.
            const double wob = 1.6 * TiledNoise(x, (y - dy) & 31, 4, 61);
            // Scaling uy by 1.05 flattens the crown slightly in height.
            const double d = std::sqrt(ux * ux + uy * uy * 1.05) - wob;
            if (d > r) continue;
            // Light from the top left.
            const double light = (-ux - uy) / (2 * r);
            // Light is largest toward the top left. For ux = uy = -11, light = 22 / 31 ≈ 0.71,
            // which gives a shade of +42.
            int shade = static_cast<int>(light * 60);
            const double leaves = TiledNoise(x, (y - dy) & 31, 4, 77);
            shade += static_cast<int>((leaves - 0.5) * 36);
            // Pixels within 1.3 of the outline are darkened by 40 to draw the crown's rim.
            if (d > r - 1.3) shade -= 40;
            c.Px(x, y, Shade(LEAF, shade));
        }
}

void PineCrown(Cell& c, int dy) {
    // Three stacked tiers of a conifer, apex at y = 6 of the upper tile.
    for (int tier = 0; tier < 3; ++tier) {
        // The three tiers start 9 rows apart but are each 14 rows tall, so they overlap. With dy =
        // 0 they start at y = 6, 15 and 24. The lowest tier runs past row 31; PineTrunk draws
        // those rows with dy = -32.
        const int top = 6 + tier * 9 + dy, height = 14;
        for (int j = 0; j < height; ++j) {
            // The half-width grows down each tier. Tier 0 widens from 3 to 3 + 13·8/14 = 10. Tier
            // 2 widens from 3 to 3 + 13·12/14 = 14, so its widest row spans x 2..30.
            const int half = 3 + (j * (8 + tier * 2)) / height;
            for (int i = -half; i <= half; ++i) {
                const int x = 16 + i, y = top + j;
                // The left half is lighter (+14) and the right half darker (-16). The bottom row
                // of each tier loses another 26, and the outermost pixel of each row loses 30.
                int shade = (i < 0 ? 14 : -16) - (j == height - 1 ? 26 : 0);
                if (std::abs(i) == half) shade -= 30;
                c.Px(x, y, Shade(Rgb(40, 108, 60), shade + static_cast<int>(Hash(x, y, 3) % 10)));
            }
        }
    }
}

void Roof(Cell& c, Color base, bool top, int side) {
    // Rows of shingles; top tiles carry the ridge, bottom tiles the eave.
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) {
            // A bottom tile adds 32 to y, so its shingle rows, stagger and darkening continue from
            // the top tile as if the two were one 64-pixel roof.
            const int row = (y + (top ? 0 : 32)) / 6;
            const int sx = (x + (row % 2) * 4) % 8;
            // Brightness falls by 0.7 per row, from +20 at the ridge. For example, y = 10 on a
            // bottom tile gives int(42 × 0.7) = 29, so the shade is -9.
            int shade = -static_cast<int>((y + (top ? 0 : 32)) * 0.7) + 20;
            // The last row of each 6-row shingle course is dark, and the first column of each
            // 8-pixel shingle is also darkened (sx == 0).
            if ((y + (top ? 0 : 32)) % 6 == 5) shade -= 40;
            if (sx == 0) shade -= 22;
            c.Px(x, y, Shade(base, shade));
        }
    if (top) {
        // The top 3 rows are set back to KEY, so the ridge has transparent sky above it. A dark
        // ridge line and a highlight follow below.
        c.Rect(0, 0, 32, 3, KEY);
        c.Rect(0, 3, 32, 2, Shade(base, -70));
        c.Rect(0, 5, 32, 1, Shade(base, 40));
    } else {
        c.Rect(0, 27, 32, 3, Shade(base, -60));
        c.Rect(0, 30, 32, 2, Shade(base, -80));
    }
    if (side < 0) {
        // A left gable clears the outer 2 columns to KEY and darkens the next 2. On a top tile the
        // darkening starts at row 3, leaving the transparent ridge rows untouched. The right gable
        // below mirrors this.
        c.Rect(0, 0, 2, 32, KEY);
        c.Rect(2, top ? 3 : 0, 2, top ? 29 : 32, Shade(base, -70));
    } else if (side > 0) {
        c.Rect(30, 0, 2, 32, KEY);
        c.Rect(28, top ? 3 : 0, 2, top ? 29 : 32, Shade(base, -70));
    }
}

void Flame(Cell& c, int cx, int cy, int size) {
    // Three nested ellipses, each smaller and set lower than the last: orange, then yellow, then a
    // pale core. Each one paints over part of the one before.
    c.Ellipse(cx, cy, size * 0.6, size, Rgb(232, 96, 28));
    c.Ellipse(cx, cy + size * 0.25, size * 0.4, size * 0.65, Rgb(250, 180, 40));
    c.Ellipse(cx, cy + size * 0.4, size * 0.2, size * 0.35, Rgb(255, 244, 170));
}

void DrawTile(Cell& c, int t) {
    // Each case draws one tile number from TileSheet.h. Numbers not listed here fall to default
    // and keep the KEY fill.
    switch (t) {
    case Grass:
        GrassBase(c, 11);
        break;
    case GrassDark:
        c.Texture(GRASS_DARK, 30, 8, 12);
        Tufts(c, 5, 6);
        break;
    case GrassTufts:
        GrassBase(c, 11);
        Tufts(c, 13, 9);
        break;
    case Dirt:
        c.Texture(DIRT, 28, 8, 14);
        // Six dark specks at hashed positions anywhere in the cell.
        for (int k = 0; k < 6; ++k)
            c.Px(static_cast<int>(Hash(k, 0, 15) % 32), static_cast<int>(Hash(k, 1, 15) % 32),
                 Shade(DIRT, -40));
        break;
    case Cobble:
        Cobbles(c);
        break;
    case Sand:
        c.Texture(SAND, 22, 8, 16);
        break;
    case WoodFloor:
        Planks(c, false, WOOD, 18);
        break;
    case Water:
        WaterBase(c, 0);
        break;
    case WaterRipple:
        WaterBase(c, 1);
        break;
    case ShoreN:
        // Land lies where y < 9 + Wobble(x). At x = 0, d = 9 - y: rows 0..6 are grass, 7..8 sand,
        // 9..10 foam, and water starts at row 11. The S, W and E tiles mirror this with 9-pixel
        // land bands.
        Shore(c, [](int x, int y) { return 9 + Wobble(x) - y; });
        break;
    case ShoreS:
        Shore(c, [](int x, int y) { return y - (22 + Wobble(x)); });
        break;
    case ShoreW:
        Shore(c, [](int x, int y) { return 9 + Wobble(y) - x; });
        break;
    case ShoreE:
        Shore(c, [](int x, int y) { return x - (22 + Wobble(y)); });
        break;
    case ShoreNW:
        // Land lies more than 23 pixels from the cell's bottom-right corner, so water forms a
        // quarter circle at the lake-side corner. Since 32 - 23 = 9, the arc meets the straight
        // shores at the same 9-pixel depth.
        Shore(c, [](int x, int y) { return std::hypot(x + 0.5 - 32, y + 0.5 - 32) - 23; });
        break;
    case ShoreNE:
        Shore(c, [](int x, int y) { return std::hypot(x + 0.5, y + 0.5 - 32) - 23; });
        break;
    case ShoreSW:
        Shore(c, [](int x, int y) { return std::hypot(x + 0.5 - 32, y + 0.5) - 23; });
        break;
    case ShoreSE:
        Shore(c, [](int x, int y) { return std::hypot(x + 0.5, y + 0.5) - 23; });
        break;
    case Bridge:
        WaterBase(c, 0);
        // The vertical planks paint every pixel, so the deck covers the whole cell. The rails and
        // posts below follow the deck's top and bottom edges.
        Planks(c, true, Rgb(150, 104, 60), 19);
        c.Rect(0, 2, 32, 3, WOOD_DARK);
        c.Rect(0, 27, 32, 3, WOOD_DARK);
        c.Rect(0, 2, 32, 1, Shade(WOOD_DARK, 40));
        // Posts at x = 3 and x = 19 run off the top and bottom edges of the cell.
        for (int x : {3, 19}) {
            c.Rect(x, 0, 3, 6, Shade(WOOD_DARK, -20));
            c.Rect(x, 26, 3, 6, Shade(WOOD_DARK, -20));
        }
        break;
    case StoneFloor:
        c.Texture(STONE, 20, 16, 20);
        c.Rect(0, 15, 32, 1, STONE_DARK);
        c.Rect(15, 0, 1, 15, STONE_DARK);
        c.Rect(7, 16, 1, 16, STONE_DARK);
        c.Rect(0, 31, 32, 1, Shade(STONE, -28));
        c.Rect(31, 0, 1, 15, Shade(STONE, -28));
        c.Rect(23, 16, 1, 16, Shade(STONE, -28));
        break;
    case CaveFloor:
        c.Texture(Rgb(104, 92, 80), 26, 8, 21);
        for (int k = 0; k < 5; ++k) {
            const int x = static_cast<int>(Hash(k, 0, 22) % 30), y = static_cast<int>(Hash(k, 1, 22) % 30);
            c.Rect(x, y, 2, 2, Rgb(132, 120, 106));
            c.Px(x + 1, y + 1, Rgb(70, 62, 54));
        }
        break;
    case RockWall:
        Rock(c, 24);
        c.Rect(0, 0, 32, 2, Shade(ROCK, 36));
        c.Rect(0, 29, 32, 3, Shade(ROCK, -50));
        break;
    case RockTop:
        c.Texture(Shade(ROCK, -58), 26, 8, 25);
        break;
    case Carpet:
        c.Fill(Rgb(150, 36, 44));
        c.Frame(2, 2, 28, 28, GOLD);
        // Four diagonal runs from (16, 6) and (16, 26) toward the sides trace a gold diamond
        // around the centre.
        for (int k = 0; k < 10; ++k) {
            c.Px(16 + k, 16 - (10 - k), Rgb(200, 150, 60));
            c.Px(16 - k, 16 + (10 - k), Rgb(200, 150, 60));
            c.Px(16 + k, 16 + (10 - k), Rgb(200, 150, 60));
            c.Px(16 - k, 16 - (10 - k), Rgb(200, 150, 60));
        }
        break;
    case HouseWall:
        Wall(c);
        break;
    case HouseWindow:
        Wall(c);
        c.Rect(8, 8, 16, 14, BEAM);
        c.Rect(10, 10, 12, 10, GLASS);
        c.Rect(10, 10, 5, 3, Shade(GLASS, 50));
        c.Rect(15, 10, 2, 10, BEAM);
        c.Rect(10, 14, 12, 2, BEAM);
        c.Rect(7, 22, 18, 2, Shade(BEAM, 30));
        break;
    case Doorway:
        Wall(c);
        c.Rect(6, 4, 20, 28, BEAM);
        // OPENING is a dark hole framed by beams. The 4-row band at its foot is a wooden
        // threshold.
        c.Rect(8, 6, 16, 26, OPENING);
        c.Rect(8, 28, 16, 4, Shade(WOOD, -20));
        break;
    case BrickWall:
        Bricks(c, Rgb(128, 124, 120), 26);
        break;
    case StairsDown:
        c.Fill(STONE_DARK);
        // Each lower step is 2 pixels narrower and 22 darker, so the stairs appear to descend away
        // from the viewer.
        for (int k = 0; k < 5; ++k) {
            const Color s = Shade(STONE, -k * 22);
            c.Rect(3 + k, 3 + k * 6, 26 - 2 * k, 5, s);
            c.Rect(3 + k, 3 + k * 6, 26 - 2 * k, 1, Shade(s, 30));
        }
        break;
    case CaveMouth:
        Rock(c, 27);
        c.Rect(0, 0, 32, 2, Shade(ROCK, 36));
        // Both ellipses are centred on or below the bottom edge, so only their upper halves fall
        // inside the cell. This makes an arch that opens onto the tile below.
        c.Ellipse(16, 32, 11, 24, Shade(ROCK, -60));
        c.Ellipse(16, 33, 9, 22, Rgb(18, 14, 12));
        break;
    case ShopSign:
        Wall(c);
        c.Rect(9, 4, 1, 6, IRON);
        c.Rect(22, 4, 1, 6, IRON);
        c.Rect(5, 10, 22, 16, WOOD_DARK);
        c.Rect(6, 11, 20, 14, Rgb(196, 160, 104));
        c.Ellipse(16, 20, 4.5, 4, Rgb(200, 40, 40));
        c.Rect(14, 12, 4, 5, Rgb(160, 190, 210));
        c.Rect(15, 19, 2, 2, Rgb(255, 140, 140));
        break;
    case DoorClosed:
        Planks(c, true, Rgb(140, 92, 50), 30);
        // KEY cuts away the top 6 rows and 8-pixel side strips, leaving a 16×26 door with
        // transparency around it for the ground to show through.
        c.Rect(0, 0, 32, 6, KEY);
        c.Rect(0, 0, 8, 32, KEY);
        c.Rect(24, 0, 8, 32, KEY);
        c.Rect(8, 10, 16, 2, IRON);
        c.Rect(8, 24, 16, 2, IRON);
        c.Rect(20, 17, 2, 3, GOLD);
        break;
    case IronGate:
        // Bars at x = 2, 8, 14, 20 and 26, each with a lighter left pixel.
        for (int x = 2; x < 32; x += 6) {
            c.Rect(x, 0, 2, 32, IRON);
            c.Rect(x, 0, 1, 32, Shade(IRON, 40));
        }
        c.Rect(0, 6, 32, 2, Shade(IRON, -20));
        c.Rect(0, 24, 32, 2, Shade(IRON, -20));
        c.Rect(13, 14, 6, 5, GOLD);
        c.Rect(15, 16, 2, 2, Rgb(40, 30, 10));
        break;
    case TreeTrunk:
        // The shadow and trunk are drawn before the crown, so the crown's lower part covers the
        // top of the trunk.
        c.Ellipse(16, 29, 9, 3, SHADOW);
        c.Rect(13, 10, 6, 19, BARK);
        c.Rect(13, 10, 2, 19, Shade(BARK, 26));
        c.Rect(17, 10, 2, 19, Shade(BARK, -26));
        c.Rect(11, 26, 10, 3, Shade(BARK, -10));
        Crown(c, -32);
        break;
    case TreeTop:
        Crown(c, 0);
        break;
    case PineTrunk:
        c.Ellipse(16, 29, 8, 3, SHADOW);
        c.Rect(14, 12, 4, 17, BARK);
        c.Rect(14, 12, 1, 17, Shade(BARK, 26));
        PineCrown(c, -32);
        break;
    case PineTop:
        PineCrown(c, 0);
        break;
    case Bush:
        c.Ellipse(16, 27, 13, 4, SHADOW);
        for (auto [x, y, r] : {std::tuple{10.0, 20.0, 7.5}, {22.0, 20.0, 7.5}, {16.0, 14.0, 8.5}}) {
            c.Ellipse(x, y, r, r, Shade(LEAF, -14));
            c.Ellipse(x - 1.5, y - 1.5, r - 2, r - 2, Shade(LEAF, 12));
        }
        c.Px(12, 13, Rgb(220, 60, 60));
        c.Px(20, 17, Rgb(220, 60, 60));
        c.Px(15, 21, Rgb(220, 60, 60));
        break;
    case Boulder:
        c.Ellipse(16, 26, 13, 4, SHADOW);
        c.Ellipse(16, 18, 12, 10, Shade(STONE, -30));
        c.Ellipse(14, 16, 9, 7, STONE);
        c.Ellipse(12, 13, 4, 3, Shade(STONE, 40));
        break;
    case Flowers:
        for (int k = 0; k < 6; ++k) {
            // Positions stay within 4..27, so the petals, the gold centre and the 2-pixel stem
            // below all fit inside the cell.
            const int x = 4 + static_cast<int>(Hash(k, 0, 31) % 24),
                      y = 4 + static_cast<int>(Hash(k, 1, 31) % 24);
            constexpr Color petals[] = {Rgb(236, 72, 72), Rgb(250, 220, 80), Rgb(244, 244, 250),
                                        Rgb(190, 110, 230)};
            const Color p = petals[Hash(k, 2, 31) % 4];
            c.Px(x, y + 2, Shade(LEAF, -10));
            c.Px(x, y + 3, Shade(LEAF, -10));
            c.Px(x - 1, y, p);
            c.Px(x + 1, y, p);
            c.Px(x, y - 1, p);
            c.Px(x, y + 1, p);
            c.Px(x, y, GOLD);
        }
        break;
    case FenceH:
        for (int x : {3, 19}) {
            c.Rect(x, 10, 4, 18, WOOD_DARK);
            c.Rect(x, 10, 4, 2, Shade(WOOD, 20));
        }
        c.Rect(0, 14, 32, 3, WOOD);
        c.Rect(0, 21, 32, 3, WOOD);
        c.Rect(0, 14, 32, 1, Shade(WOOD, 30));
        c.Rect(0, 21, 32, 1, Shade(WOOD, 30));
        break;
    case FenceV:
        c.Rect(14, 0, 4, 32, WOOD);
        c.Rect(14, 0, 1, 32, Shade(WOOD, 30));
        c.Rect(13, 4, 6, 6, WOOD_DARK);
        c.Rect(13, 20, 6, 6, WOOD_DARK);
        break;
    case Signpost:
        c.Rect(15, 12, 3, 18, WOOD_DARK);
        c.Rect(5, 6, 22, 10, WOOD);
        c.Frame(5, 6, 22, 10, WOOD_DARK);
        c.Rect(8, 9, 12, 1, WOOD_DARK);
        c.Rect(8, 12, 9, 1, WOOD_DARK);
        break;
    case Well:
        c.Ellipse(16, 20, 13, 10, STONE_DARK);
        c.Ellipse(16, 19, 12, 9, STONE);
        c.Ellipse(16, 19, 8, 6, Rgb(30, 60, 110));
        c.Rect(3, 4, 2, 18, WOOD_DARK);
        c.Rect(27, 4, 2, 18, WOOD_DARK);
        c.Rect(3, 4, 26, 2, WOOD);
        c.Rect(15, 6, 2, 8, Rgb(170, 150, 110));
        c.Rect(13, 13, 6, 4, WOOD);
        break;
    case Barrel:
        c.Ellipse(16, 17, 10, 12, WOOD);
        c.Ellipse(13, 17, 4, 10, Shade(WOOD, 20));
        c.Rect(6, 9, 20, 2, IRON);
        c.Rect(6, 23, 20, 2, IRON);
        c.Ellipse(16, 7, 8, 3, Shade(WOOD, -30));
        break;
    case Crate:
        c.Rect(5, 6, 22, 22, WOOD);
        c.Frame(5, 6, 22, 22, WOOD_DARK);
        c.Frame(6, 7, 20, 20, Shade(WOOD, -20));
        c.Line(6, 7, 25, 26, WOOD_DARK);
        c.Line(25, 7, 6, 26, WOOD_DARK);
        break;
    case Table:
        c.Rect(4, 22, 3, 8, WOOD_DARK);
        c.Rect(25, 22, 3, 8, WOOD_DARK);
        c.Rect(2, 8, 28, 15, WOOD);
        c.Rect(2, 8, 28, 2, Shade(WOOD, 30));
        c.Rect(2, 21, 28, 2, Shade(WOOD, -40));
        c.Ellipse(11, 14, 4, 3, Rgb(236, 236, 230));
        c.Rect(19, 11, 4, 6, Rgb(180, 60, 40));
        break;
    case Bed:
        c.Rect(4, 2, 24, 28, WOOD_DARK);
        c.Rect(6, 4, 20, 24, Rgb(236, 236, 228));
        c.Rect(8, 5, 16, 6, Rgb(250, 250, 250));
        c.Rect(6, 13, 20, 15, Rgb(70, 110, 170));
        c.Rect(6, 13, 20, 2, Rgb(110, 150, 210));
        break;
    case Counter:
        c.Rect(0, 8, 32, 22, Shade(WOOD, -20));
        c.Rect(0, 8, 32, 8, WOOD);
        c.Rect(0, 8, 32, 1, Shade(WOOD, 40));
        c.Rect(0, 16, 32, 1, WOOD_DARK);
        // Dark panel lines at x = 3, 11, 19 and 27 on the front of the counter.
        for (int x = 3; x < 32; x += 8) c.Rect(x, 18, 1, 12, WOOD_DARK);
        break;
    case Chest:
        c.Rect(4, 10, 24, 18, WOOD);
        c.Rect(4, 10, 24, 6, Shade(WOOD, 20));
        c.Frame(4, 10, 24, 18, WOOD_DARK);
        c.Rect(4, 16, 24, 2, GOLD);
        c.Rect(8, 10, 2, 18, GOLD);
        c.Rect(22, 10, 2, 18, GOLD);
        c.Rect(14, 15, 4, 5, Shade(GOLD, 20));
        break;
    case TorchLit:
        c.Rect(14, 14, 4, 12, WOOD_DARK);
        c.Rect(12, 13, 8, 3, IRON);
        Flame(c, 16, 9, 5);
        break;
    case TorchGlow:
        c.Rect(14, 14, 4, 12, WOOD_DARK);
        c.Rect(12, 13, 8, 3, IRON);
        // The glow frame has a larger, higher flame and two sparks. A map alternates TorchLit and
        // TorchGlow on the same cell to make the torch flicker.
        Flame(c, 16, 8, 6);
        c.Px(13, 2, Rgb(250, 180, 40));
        c.Px(19, 4, Rgb(250, 180, 40));
        break;
    case RoofRedTL:
        // Each roof colour is drawn in the order TL, T, TR, BL, B, BR. World.cpp relies on this
        // order when it adds 0..2 and 3..5 to the TL tile.
        Roof(c, Rgb(182, 66, 50), true, -1);
        break;
    case RoofRedT:
        Roof(c, Rgb(182, 66, 50), true, 0);
        break;
    case RoofRedTR:
        Roof(c, Rgb(182, 66, 50), true, 1);
        break;
    case RoofRedBL:
        Roof(c, Rgb(182, 66, 50), false, -1);
        break;
    case RoofRedB:
        Roof(c, Rgb(182, 66, 50), false, 0);
        break;
    case RoofRedBR:
        Roof(c, Rgb(182, 66, 50), false, 1);
        break;
    case RoofBlueTL:
        Roof(c, Rgb(64, 96, 176), true, -1);
        break;
    case RoofBlueT:
        Roof(c, Rgb(64, 96, 176), true, 0);
        break;
    case RoofBlueTR:
        Roof(c, Rgb(64, 96, 176), true, 1);
        break;
    case RoofBlueBL:
        Roof(c, Rgb(64, 96, 176), false, -1);
        break;
    case RoofBlueB:
        Roof(c, Rgb(64, 96, 176), false, 0);
        break;
    case RoofBlueBR:
        Roof(c, Rgb(64, 96, 176), false, 1);
        break;
    case Mushrooms:
        for (auto [x, y, r] : {std::tuple{10, 20, 4}, {20, 14, 3}, {22, 24, 5}}) {
            c.Rect(x - 1, y, 3, r + 2, Rgb(236, 226, 200));
            // The cap is centred half a pixel right, over the middle of the 3-pixel stem.
            c.Ellipse(x + 0.5, y, r, r * 0.7, Rgb(200, 50, 40));
            c.Px(x - 1, y - 1, Rgb(250, 250, 250));
            c.Px(x + 1, y, Rgb(250, 250, 250));
        }
        break;
    case Bones:
        c.Ellipse(12, 14, 5, 4.5, Rgb(226, 222, 204));
        c.Rect(9, 13, 2, 2, Rgb(40, 36, 30));
        c.Rect(13, 13, 2, 2, Rgb(40, 36, 30));
        c.Line(16, 22, 27, 18, Rgb(214, 210, 190));
        c.Line(16, 23, 27, 19, Rgb(214, 210, 190));
        c.Line(8, 26, 18, 28, Rgb(214, 210, 190));
        break;
    case Pillar:
        c.Ellipse(16, 28, 11, 3, Rgb(60, 56, 52));
        c.Rect(8, 4, 16, 24, STONE);
        c.Rect(8, 4, 4, 24, Shade(STONE, 30));
        c.Rect(20, 4, 4, 24, Shade(STONE, -30));
        c.Rect(6, 2, 20, 4, Shade(STONE, 10));
        c.Rect(6, 25, 20, 4, Shade(STONE, -10));
        break;
    case Reeds:
        for (int k = 0; k < 7; ++k) {
            const int x = 4 + k * 4 + static_cast<int>(Hash(k, 0, 51) % 3);
            const int h = 12 + static_cast<int>(Hash(k, 1, 51) % 10);
            // Odd reeds lean right and even reeds lean left. A brown 2×4 head sits at each tip.
            c.Line(x, 30, x + (k % 2 ? 1 : -1), 30 - h, Rgb(96, 150, 60));
            c.Rect(x + (k % 2 ? 1 : -1), 30 - h, 2, 4, Rgb(120, 84, 50));
        }
        break;
    case Shelf:
        c.Rect(2, 2, 28, 28, WOOD_DARK);
        for (int s = 0; s < 3; ++s) {
            const int y = 4 + s * 9;
            c.Rect(4, y, 24, 7, Rgb(70, 46, 26));
            for (int k = 0; k < 5; ++k) {
                constexpr Color jars[] = {Rgb(200, 50, 50), Rgb(60, 90, 200), Rgb(60, 170, 80),
                                          Rgb(210, 190, 120)};
                const Color col = jars[Hash(k, s, 53) % 4];
                c.Rect(5 + k * 5, y + 2, 3, 5, col);
                c.Px(5 + k * 5, y + 2, Shade(col, 60));
            }
            c.Rect(4, y + 7, 24, 2, WOOD);
        }
        break;
    case Lever:
        c.Rect(6, 6, 20, 20, STONE_DARK);
        c.Rect(7, 7, 18, 18, Shade(STONE, 10));
        c.Rect(7, 7, 18, 1, Shade(STONE, 50));
        c.Ellipse(16, 16, 4, 4, GOLD);
        c.Ellipse(15, 15, 1.5, 1.5, Shade(GOLD, 50));
        break;
    case StairsUp:
        c.Fill(Rgb(70, 62, 54));
        for (int k = 0; k < 5; ++k) {
            // This is StairsDown reversed: the bottom step is widest and brightest (+40) and the
            // top step narrowest and darkest (-48). A pale band at the top edge shows light coming
            // from above.
            const Color s = Shade(STONE, 40 - (4 - k) * 22);
            c.Rect(3 + (4 - k), 3 + k * 6, 26 - 2 * (4 - k), 5, s);
            c.Rect(3 + (4 - k), 3 + k * 6, 26 - 2 * (4 - k), 1, Shade(s, 30));
        }
        c.Rect(9, 0, 14, 3, Rgb(250, 236, 190));
        break;
    case Darkness:
        c.Texture(Rgb(30, 26, 34), 10, 16, 57);
        break;
    default:
        break;
    }
}

} // namespace

QImage DrawTileSheet() {
    // Ceiling division. With 71 tiles and 7 columns this gives 11 rows; the last row holds only
    // tile 70, and its other 6 cells stay KEY.
    const int rows = (TILE_COUNT + TILE_SHEET_COLUMNS - 1) / TILE_SHEET_COLUMNS;
    QImage image(TILE_SHEET_COLUMNS * CELL, rows * CELL, QImage::Format_RGB32);
    // This fill supplies the transparent background of every overlay tile and of the unused cells.
    image.fill(KEY);
    for (int t = 0; t < TILE_COUNT; ++t) {
        // Tile t goes to column t % 7 and row t / 7, the same placement TileSheet.h states for
        // tiles.bmp.
        Cell cell(image, t % TILE_SHEET_COLUMNS, t / TILE_SHEET_COLUMNS);
        DrawTile(cell, t);
    }
    return image;
}

} // namespace corvel::worldgen
