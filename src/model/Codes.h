/*
 * Defines the numeric codes shared with the server as 8-bit enums, the caption tables shown for
 * them, and the colour helpers for text and names. Each caption array is indexed by the numeric
 * value of its enum, so its size is also one past the highest valid code, which the edit checks
 * use as their limit. PaletteColor and NameColor take plain integers as they arrive and fall back
 * to a fixed colour for values outside the known codes instead of failing.
 */
#pragma once

#include <array>
#include <cstdint>

// Numeric code sets shared with the server. Every code travels over the wire
// as a decimal number and is stored in an unsigned 8-bit field.
namespace corvel {

enum class Direction : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3 };
// Matches the four Direction values 0..3.
inline constexpr int DIRECTION_COUNT = 4;

enum class MovingState : std::uint8_t { Standing = 0, Walking = 1, Running = 2 };

enum class TileAttribute : std::uint8_t {
    None = 0,
    Blocked = 1,
    Warp = 2,
    Item = 3,
    NpcAvoid = 4,
    Key = 5,
    KeyOpen = 6,
};

enum class ItemType : std::uint8_t {
    None = 0,
    Weapon = 1,
    Armor = 2,
    Helmet = 3,
    Shield = 4,
    PotionAddHP = 5,
    PotionAddMP = 6,
    PotionAddSP = 7,
    PotionSubHP = 8,
    PotionSubMP = 9,
    PotionSubSP = 10,
    Key = 11,
    Currency = 12,
    Spell = 13,
};
// Entry k is the caption of ItemType value k, starting with None at 0.
inline constexpr std::array<const char*, 14> ITEM_TYPE_CAPTIONS = {
    "None",          "Weapon",        "Armor",         "Helmet",        "Shield",
    "Potion Add HP", "Potion Add MP", "Potion Add SP", "Potion Sub HP", "Potion Sub MP",
    "Potion Sub SP", "Key",           "Currency",      "Spell"};
// Weapon, Armor, Helmet and Shield: the four worn kinds.
inline constexpr bool IsEquipmentType(int type) {
    return type >= 1 && type <= 4;
}
// The six potion kinds, Add HP through Sub SP.
inline constexpr bool IsPotionType(int type) {
    return type >= 5 && type <= 10;
}

enum class NpcBehavior : std::uint8_t {
    AttackOnSight = 0,
    AttackWhenAttacked = 1,
    Friendly = 2,
    ShopKeeper = 3,
    Guard = 4,
};
// Indexed by NpcBehavior value.
inline constexpr std::array<const char*, 5> NPC_BEHAVIOR_CAPTIONS = {
    "Attack on sight", "Attack when attacked", "Friendly", "Shop keeper", "Guard"};

enum class SpellType : std::uint8_t {
    AddHP = 0,
    AddMP = 1,
    AddSP = 2,
    SubHP = 3,
    SubMP = 4,
    SubSP = 5,
    GiveItem = 6
};
// Indexed by SpellType value; Give Item is the last, at 6.
inline constexpr std::array<const char*, 7> SPELL_TYPE_CAPTIONS = {"Add HP", "Add MP", "Add SP",   "Sub HP",
                                                                   "Sub MP", "Sub SP", "Give Item"};

enum class MapMoral : std::uint8_t { None = 0, SafeZone = 1 };
// Indexed by MapMoral value.
inline constexpr std::array<const char*, 2> MAP_MORAL_CAPTIONS = {"None", "Safe Zone"};

enum class AccessLevel : std::uint8_t {
    Player = 0,
    Moderator = 1,
    MapMaker = 2,
    ContentMaker = 3,
    Administrator = 4
};

enum class Sex : std::uint8_t { Male = 0, Female = 1 };

enum class TrainableStat : std::uint8_t { Strength = 0, Defense = 1, Magic = 2, Speed = 3 };
// Indexed by TrainableStat value.
inline constexpr std::array<const char*, 4> TRAINABLE_STAT_CAPTIONS = {"Strength", "Defense", "Magic",
                                                                       "Speed"};

// The 16 text colours of chat lines and names.
enum class ColorCode : std::uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};
// One palette entry per ColorCode value.
inline constexpr int COLOR_COUNT = 16;

struct Rgb {
    std::uint8_t r, g, b;
};
// Entry k is the colour of ColorCode k, so the order must follow the enum.
inline constexpr std::array<Rgb, COLOR_COUNT> COLOR_PALETTE = {{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

// Colour of a colour code; codes outside the palette read as white.
inline constexpr Rgb PaletteColor(long code) {
    // e.g. code 20 or -1 both give entry 15, white.
    return (code >= 0 && code < COLOR_COUNT) ? COLOR_PALETTE[static_cast<std::size_t>(code)]
                                             : COLOR_PALETTE[15];
}

// Name colour on the map by access level (black above administrator); a flagged
// player is light red whatever the level.
inline constexpr ColorCode NameColor(int access, int flagged) {
    // Checked before the level, so a flag outranks every access level.
    if (flagged != 0) return ColorCode::LightRed;
    // The cases follow AccessLevel values; e.g. 4 (Administrator) gives LightMagenta, and 7 falls
    // to the default, Black.
    switch (access) {
    case 0:
        return ColorCode::Brown;
    case 1:
        return ColorCode::DarkGrey;
    case 2:
        return ColorCode::Cyan;
    case 3:
        return ColorCode::Blue;
    case 4:
        return ColorCode::LightMagenta;
    default:
        return ColorCode::Black;
    }
}

} // namespace corvel
