/*
 * Unit tests of the model on its own: fixed-width text, checked table lookups, the starting
 * ClientState, player names and slots, clamping of vitals, doors, the class table, and the name
 * and palette colour codes.
 */
#include <gtest/gtest.h>

#include "model/ClientState.h"
#include "model/Codes.h"

namespace corvel {

TEST(FixedText, PadsCutsAndTrims) {
    NameText name;
    name.set("Bob");
    // A name is always 20 characters: shorter text is padded with spaces and longer text is cut.
    EXPECT_EQ(name.raw(), std::string("Bob") + std::string(17, ' '));
    EXPECT_EQ(name.trimmed(), "Bob");
    name.set("ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25 characters
    EXPECT_EQ(name.raw(), "ABCDEFGHIJKLMNOPQRST");
    name.set(" Bob ");
    EXPECT_EQ(name.trimmed(), "Bob");
    name.set(std::string(20, ' '));
    EXPECT_TRUE(name.blank());
}

TEST(Table, CheckedAccessTellsOutOfRangeApart) {
    ClientState s;
    // Checked lookups return null outside the valid ranges: players 1 to 70, items below 256, map
    // items to 20, map NPCs to 5, tiles 0 to 15 by 0 to 11.
    EXPECT_EQ(s.Players.find(0), nullptr);
    EXPECT_EQ(s.Players.find(71), nullptr);
    EXPECT_NE(s.Players.find(1), nullptr);
    EXPECT_NE(s.Players.find(70), nullptr);
    EXPECT_EQ(s.Items.find(256), nullptr);
    EXPECT_EQ(s.MapItems.find(21), nullptr);
    EXPECT_EQ(s.MapNpcs.find(6), nullptr);
    EXPECT_EQ(s.CurrentMap.Tile.find(16, 0), nullptr);
    EXPECT_EQ(s.CurrentMap.Tile.find(0, 12), nullptr);
    EXPECT_EQ(s.CurrentMap.Tile.find(-1, 0), nullptr);
    // Distinct slots are distinct records.
    s.Players[1].X = 5;
    EXPECT_EQ(s.Players.find(2)->X, 0);
}

TEST(ClientState, StartsAsTheClientExpects) {
    ClientState s;
    EXPECT_FALSE(s.GameActive);
    EXPECT_TRUE(s.AwaitingMap);
    EXPECT_FALSE(s.MapEditing);
    // A slot counts as in use only once it holds a non-blank name.
    for (long i = 1; i <= LIMIT_PLAYERS; ++i) EXPECT_FALSE(s.SlotInUse(i));
    EXPECT_FALSE(s.SlotInUse(0));
    EXPECT_FALSE(s.SlotInUse(71));
}

TEST(ClientState, PlayerNamesAndSlots) {
    ClientState s;
    s.StorePlayerName(3, " Bob ");
    EXPECT_EQ(s.TrimmedPlayerName(3), "Bob");
    EXPECT_TRUE(s.SlotInUse(3));
    s.StorePlayerName(3, std::string(20, ' '));
    EXPECT_FALSE(s.SlotInUse(3));
    s.StorePlayerName(99, "Nobody"); // ignored, no write outside the table
    EXPECT_EQ(s.TrimmedPlayerName(99), "");

    s.StorePlayerName(2, "Ann");
    s.Players[2].Inv[50].Num = 7;
    s.Players[2].HP = 9;
    // Resetting a slot clears its name, inventory and vitals together.
    s.ResetPlayerSlot(2);
    EXPECT_FALSE(s.SlotInUse(2));
    EXPECT_EQ(s.Players[2].Inv[50].Num, 0);
    EXPECT_EQ(s.Players[2].HP, 0);
}

TEST(ClientState, VitalsClampAboveButNotBelow) {
    ClientState s;
    s.Players[1].MaxHP = 100;
    // A current above the maximum is cut to the maximum; below zero it is kept, and a zero maximum
    // forces 0.
    s.StoreHP(1, 120);
    EXPECT_EQ(s.Players[1].HP, 100);
    s.StoreHP(1, -5);
    EXPECT_EQ(s.Players[1].HP, -5);
    s.Players[1].MaxMP = 10;
    s.StoreMP(1, 11);
    EXPECT_EQ(s.Players[1].MP, 10);
    s.Players[1].MaxSP = 0;
    s.StoreSP(1, 3);
    EXPECT_EQ(s.Players[1].SP, 0);
    s.StoreHP(0, 5); // out of range: ignored
}

TEST(ClientState, DoorsAndClasses) {
    ClientState s;
    s.DoorState.set(15, 11, 1);
    s.CloseAllDoors();
    EXPECT_EQ(s.DoorState.get(15, 11), 0);

    // reset(n) sizes the table to n + 1 entries, indices 0 to n, whether it grows or shrinks.
    s.Classes.reset(4);
    EXPECT_EQ(s.Classes.size(), 5u);
    s.Classes.reset(2);
    EXPECT_EQ(s.Classes.size(), 3u);
    EXPECT_TRUE(s.Classes.contains(2));
    EXPECT_FALSE(s.Classes.contains(3));
    EXPECT_EQ(s.Classes.find(-1), nullptr);
}

TEST(Codes, NameColoursByAccessAndFlag) {
    // Access levels 0 to 4 each have their own colour, while a flagged name takes a colour of its
    // own instead.
    EXPECT_EQ(NameColor(0, 0), ColorCode::Brown);
    EXPECT_EQ(NameColor(1, 0), ColorCode::DarkGrey);
    EXPECT_EQ(NameColor(2, 0), ColorCode::Cyan);
    EXPECT_EQ(NameColor(3, 0), ColorCode::Blue);
    EXPECT_EQ(NameColor(4, 0), ColorCode::LightMagenta);
    EXPECT_EQ(NameColor(5, 0), ColorCode::Black); // levels above administrator have no colour of their own
    EXPECT_EQ(NameColor(4, 1), ColorCode::LightRed);
    // Palette index 12 has full red; an index outside the palette falls back to white.
    EXPECT_EQ(PaletteColor(12).r, 255);
    EXPECT_EQ(PaletteColor(99).g, 255); // outside the palette: white
}

} // namespace corvel
