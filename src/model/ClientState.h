#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/EditorView.h"
#include "model/Records.h"
#include "model/SoundSettings.h"

namespace corvel {

using PlayerTable = Table<PlayerRecord, 1, LIMIT_PLAYERS>;
using ItemTable = Table<ItemRecord, 1, LIMIT_ITEMS>;
using NpcTable = Table<NpcRecord, 1, LIMIT_NPCS>;
using ShopTable = Table<ShopRecord, 1, LIMIT_SHOPS>;
using SpellTable = Table<SpellRecord, 1, LIMIT_SPELLS>;
using MapItemTable = Table<MapItemRecord, 1, LIMIT_MAP_ITEMS>;
using MapNpcTable = Table<MapNpcRecord, 1, LIMIT_MAP_NPCS>;

// Classes are numbered from 0 and the server says how many there are.
class ClassTable {
public:
    // Recreates the table, empty, with indexes 0..highest.
    void reset(int highest) { classes_.assign(static_cast<std::size_t>(highest) + 1, ClassRecord{}); }
    void clear() { classes_.clear(); }
    bool contains(long n) const { return n >= 0 && n < static_cast<long>(classes_.size()); }
    ClassRecord* find(long n) { return contains(n) ? &classes_[static_cast<std::size_t>(n)] : nullptr; }
    const ClassRecord* find(long n) const {
        return contains(n) ? &classes_[static_cast<std::size_t>(n)] : nullptr;
    }
    std::size_t size() const { return classes_.size(); }
    auto begin() const { return classes_.begin(); }
    auto end() const { return classes_.end(); }

private:
    std::vector<ClassRecord> classes_;
};

// Everything the client knows. One object; the application owns it and a test
// may build as many as it likes.
struct ClientState {
    ClientState();

    PlayerTable Players;
    ItemTable Items;
    NpcTable Npcs;
    ShopTable Shops;
    SpellTable Spells;
    ClassTable Classes;
    std::uint8_t HighestClass = 0;

    MapRecord CurrentMap;
    MapRecord StagedMap;
    MapItemTable MapItems;
    MapItemTable StagedMapItems;
    MapNpcTable MapNpcs;
    MapNpcTable StagedMapNpcs;
    DoorGrid DoorState;

    std::int32_t OwnSlot = 0;
    bool GameActive = false;
    bool AwaitingMap = true;
    bool MapEditing = false;
    // The map editor's grid, hidden layers and marked regions, as the map view shows them.
    EditorView MapEditorView;
    bool ListingItems = false;
    bool ListingNpcs = false;
    bool ListingShops = false;
    bool ListingSpells = false;
    std::int32_t ChosenNumber = 0;

    bool KeyUpHeld = false;
    bool KeyDownHeld = false;
    bool KeyLeftHeld = false;
    bool KeyRightHeld = false;
    bool ShiftHeld = false;
    bool ControlHeld = false;

    std::string TypedLine;
    // A typed character was refused because the line is full; cleared when the line shrinks.
    bool TypedLineFull = false;
    std::int32_t WeatherCode = 0;
    std::int32_t TimeCode = 0;
    // Music and effects volumes and mute, from the settings file.
    SoundSettings Sound;

    // Start-up form of the client-wide state.
    void ResetForStart();

    void ResetPlayerSlot(long index);
    void CloseAllDoors() { DoorState.clear(); }
    std::string TrimmedPlayerName(long index) const;
    bool SlotInUse(long index) const;
    void StorePlayerName(long index, std::string_view text);
    void StoreHP(long index, std::int32_t value);
    void StoreMP(long index, std::int32_t value);
    void StoreSP(long index, std::int32_t value);

    PlayerRecord* Player(long index) { return Players.find(index); }
    const PlayerRecord* Player(long index) const { return Players.find(index); }
    // The own player's record, or nullptr before the login answer named a valid slot.
    PlayerRecord* Own() { return Players.find(OwnSlot); }
    const PlayerRecord* Own() const { return Players.find(OwnSlot); }
};

} // namespace corvel
