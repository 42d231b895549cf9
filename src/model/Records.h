/*
 * Plain value records for players, items, NPCs, shops, spells, classes and maps, plus the two
 * fixed grids that make up a map. Numbered collections use Table, so lookups by a number from the
 * server go through find(). TileGrid and DoorGrid share one x-fastest layout and one bounds test.
 * The map file is described as a MapRecord packed field by field, so changing any field of
 * MapRecord or TileRecord changes that file's layout.
 */
#pragma once

#include <cstdint>

#include "model/FixedText.h"
#include "model/Limits.h"
#include "model/Table.h"

// The records that mirror the server's data. Field widths are those of the
// protocol; tick fields hold the 64-bit monotonic milliseconds of Clock.
namespace corvel {

using NameText = FixedText<NAME_LENGTH>;
using SayText = FixedText<SAY_LENGTH>;
using Tick = std::int64_t;

struct InventorySlot {
    std::uint8_t Num = 0;
    std::int32_t Value = 0;
    std::int16_t Dur = 0;
    bool operator==(const InventorySlot&) const = default;
};

// Unlike the other records, it has no defaulted ==, so whole players cannot be compared with ==.
struct PlayerRecord {
    NameText Name;
    std::int16_t Sprite = 0;
    std::uint8_t Access = 0;
    std::uint8_t Flagged = 0;
    std::int32_t HP = 0, MP = 0, SP = 0;
    std::uint8_t STR = 0, DEF = 0, SPEED = 0, MAGI = 0;
    Table<std::uint8_t, 1, WORN_SLOTS> WornEquipment;
    Table<InventorySlot, 1, LIMIT_INVENTORY> Inv;
    Table<std::uint8_t, 1, LIMIT_PLAYER_SPELLS> Spell;
    std::int16_t Map = 0;
    std::uint8_t X = 0, Y = 0;
    std::uint8_t Dir = 0;
    std::int32_t MaxHP = 0, MaxMP = 0, MaxSP = 0;
    std::int16_t XOffset = 0, YOffset = 0;
    std::uint8_t Moving = 0;
    std::uint8_t AttackPose = 0;
    Tick AttackTick = 0;
    Tick PickUpTick = 0;
    std::uint8_t CastLock = 0;
};

struct ItemRecord {
    NameText Name;
    std::int16_t Pic = 0;
    std::uint8_t Type = 0;
    std::int16_t Data1 = 0, Data2 = 0, Data3 = 0;
    bool operator==(const ItemRecord&) const = default;
};

struct NpcRecord {
    NameText Name;
    SayText AttackSay;
    std::int16_t Sprite = 0;
    std::int32_t SpawnSecs = 0;
    std::uint8_t Behavior = 0;
    std::uint8_t Range = 0;
    std::int16_t DropChance = 0;
    std::uint8_t DropNum = 0;
    std::int16_t DropValue = 0;
    std::uint8_t STR = 0, DEF = 0, SPEED = 0, MAGI = 0;
    bool operator==(const NpcRecord&) const = default;
};

struct TradeItemRecord {
    std::int32_t GiveItem = 0, GiveValue = 0, GetItem = 0, GetValue = 0;
    // An offer counts as empty when either side names item 0, so an offer with only a give item or
    // only a get item is treated as empty too.
    bool empty() const { return GiveItem == 0 || GetItem == 0; }
    bool operator==(const TradeItemRecord&) const = default;
};

struct ShopRecord {
    NameText Name;
    SayText JoinSay;
    SayText LeaveSay;
    std::uint8_t FixesItems = 0;
    Table<TradeItemRecord, 1, LIMIT_TRADES> TradeItem;
    bool operator==(const ShopRecord&) const = default;
};

struct SpellRecord {
    NameText Name;
    std::uint8_t ClassReq = 0;
    std::uint8_t LevelReq = 0;
    std::uint8_t Type = 0;
    std::int16_t Data1 = 0, Data2 = 0, Data3 = 0;
    bool operator==(const SpellRecord&) const = default;
};

struct ClassRecord {
    NameText Name;
    std::uint8_t STR = 0, DEF = 0, SPEED = 0, MAGI = 0;
    std::int32_t HP = 0, MP = 0, SP = 0;
    bool operator==(const ClassRecord&) const = default;
};

// Packed, its fields take 4 × 2 + 1 + 3 × 2 = 15 bytes, which is the width MAP_FILE_TILE_SIZE
// gives a tile in the map file.
struct TileRecord {
    std::int16_t Ground = 0, Mask = 0, Anim = 0, Fringe = 0;
    std::uint8_t Type = 0;
    std::int16_t Data1 = 0, Data2 = 0, Data3 = 0;
    bool operator==(const TileRecord&) const = default;
};

// Tiles of a map, x varying fastest: tile (x, y) is element x + 16 * y.
class TileGrid {
public:
    // The bounds test for both grids: negative or too-large coordinates fail before any index is
    // formed.
    static constexpr bool contains(long x, long y) {
        return x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS;
    }
    // Checked access for coordinates that come from outside: nullptr for any tile off the map.
    TileRecord* find(long x, long y) { return contains(x, y) ? &tiles_[index(x, y)] : nullptr; }
    const TileRecord* find(long x, long y) const { return contains(x, y) ? &tiles_[index(x, y)] : nullptr; }
    // Unchecked: the caller must already have tested contains(x, y).
    TileRecord& at(int x, int y) { return tiles_[index(x, y)]; }
    const TileRecord& at(int x, int y) const { return tiles_[index(x, y)]; }
    // Unchecked flat access, with i from 0 to MAP_TILE_COUNT - 1 in the same order that index()
    // uses.
    TileRecord& byIndex(int i) { return tiles_[static_cast<std::size_t>(i)]; }
    const TileRecord& byIndex(int i) const { return tiles_[static_cast<std::size_t>(i)]; }
    bool operator==(const TileGrid&) const = default;

private:
    // Row-major: tile (3, 2) is element 3 + 2 * MAP_COLUMNS; there is no bounds test here.
    static constexpr std::size_t index(long x, long y) {
        return static_cast<std::size_t>(x + MAP_COLUMNS * y);
    }
    std::array<TileRecord, MAP_TILE_COUNT> tiles_{};
};

struct MapRecord {
    NameText Name;
    std::int32_t Revision = 0;
    std::uint8_t Moral = 0;
    std::int16_t Up = 0, Down = 0, Left = 0, Right = 0;
    std::uint8_t Music = 0;
    std::int16_t BootMap = 0;
    std::uint8_t BootX = 0, BootY = 0;
    std::uint8_t Shop = 0;
    TileGrid Tile;
    // Numbered 1..LIMIT_MAP_NPCS; the defaulted == compares this table, every tile and every
    // header field.
    Table<std::uint8_t, 1, LIMIT_MAP_NPCS> Npc;
    bool operator==(const MapRecord&) const = default;
};

struct MapItemRecord {
    std::uint8_t Num = 0;
    std::int32_t Value = 0;
    std::int16_t Dur = 0;
    std::uint8_t X = 0, Y = 0;
    bool operator==(const MapItemRecord&) const = default;
};

struct MapNpcRecord {
    std::uint8_t Num = 0;
    std::uint8_t X = 0, Y = 0;
    std::uint8_t Dir = 0;
    std::int16_t XOffset = 0, YOffset = 0;
    std::uint8_t Moving = 0;
    std::uint8_t AttackPose = 0;
    Tick AttackTick = 0;
    bool operator==(const MapNpcRecord&) const = default;
};

// The door grid: not 0 where the door of a Key tile is open.
class DoorGrid {
public:
    static constexpr bool contains(long x, long y) { return TileGrid::contains(x, y); }
    // get and set use the TileGrid layout without a bounds check, so callers test contains()
    // first.
    std::uint8_t get(int x, int y) const { return cells_[static_cast<std::size_t>(x + MAP_COLUMNS * y)]; }
    void set(int x, int y, std::uint8_t v) { cells_[static_cast<std::size_t>(x + MAP_COLUMNS * y)] = v; }
    // Sets every cell back to 0, so no door counts as open.
    void clear() { cells_.fill(0); }

private:
    std::array<std::uint8_t, MAP_TILE_COUNT> cells_{};
};

} // namespace corvel
