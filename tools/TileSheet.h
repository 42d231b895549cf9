#pragma once

#include <QImage>

// The tile set of the sample world. A tile number n sits at column n mod 7,
// row n div 7 of tiles.bmp. Ground tiles are opaque; the overlay tiles (mask,
// animation and fringe layers) use pure black where the layer below shows.
namespace corvel::worldgen {

inline constexpr int TILE_SHEET_COLUMNS = 7;

enum Tile : int {
    // Ground.
    Grass = 0,
    GrassDark,
    GrassTufts,
    Dirt,
    Cobble,
    Sand,
    WoodFloor,
    Water,
    WaterRipple, // second water frame, used on the animation layer
    ShoreN,      // water with grass along the top edge
    ShoreS,
    ShoreW,
    ShoreE,
    ShoreNW,
    ShoreNE,
    ShoreSW,
    ShoreSE,
    Bridge,
    StoneFloor,
    CaveFloor,
    RockWall,
    RockTop,
    Carpet,
    HouseWall,
    HouseWindow,
    Doorway,
    BrickWall,
    StairsDown,
    CaveMouth,
    ShopSign, // wall with a hanging potion sign
    // Overlays (black = transparent).
    DoorClosed,
    IronGate,
    TreeTrunk, // mask: lower crown and trunk
    TreeTop,   // fringe: upper crown, drawn over characters
    PineTrunk,
    PineTop,
    Bush,
    Boulder,
    Flowers,
    FenceH,
    FenceV,
    Signpost,
    Well,
    Barrel,
    Crate,
    Table,
    Bed,
    Counter,
    Chest,
    TorchLit,  // mask frame
    TorchGlow, // animation frame
    RoofRedTL,
    RoofRedT,
    RoofRedTR,
    RoofRedBL,
    RoofRedB,
    RoofRedBR,
    RoofBlueTL,
    RoofBlueT,
    RoofBlueTR,
    RoofBlueBL,
    RoofBlueB,
    RoofBlueBR,
    Mushrooms,
    Bones,
    Pillar,
    Reeds,
    Shelf,
    Lever, // floor plate that opens a door
    StairsUp,
    Darkness, // outside the walls of an interior
    TILE_COUNT
};

// Draws every tile into a new image 224 pixels wide.
QImage DrawTileSheet();

} // namespace corvel::worldgen
