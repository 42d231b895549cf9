/*
 * Checks the validators for items, NPCs, shops, spells, free text and maps. Each validator returns
 * a value that tests false when the record passes. Otherwise it compares equal to an English
 * phrase that names the first broken field and its allowed range. Each case breaks one field of a
 * passing or default record, so each message pins down one rule. Where two fields are broken at
 * once, the message shows which rule is checked first.
 */
#include <gtest/gtest.h>

#include "model/EditRules.h"

// What an edited definition or map may hold: the checks the server applies to
// what staff send, and the editors apply before they send.
namespace corvel {
namespace {

// Items are built as name, picture, type and three data values. The type decides what the first
// data value means: the same bad value is reported as durability for type 2, spell for type 13 and
// amount for type 5.
TEST(EditRules, EachFieldMustLieInItsRange) {
    ItemRecord item{NameText("Sword"), 12, 1, 50, 5, 0};
    EXPECT_FALSE(ItemProblem(item));
    const struct {
        ItemRecord item;
        const char* problem;
    } items[] = {{{NameText("x"), 256, 1, 0, 0, 0}, "the picture must be from 0 to 255"},
                 {{NameText("x"), 0, 14, 0, 0, 0}, "the type must be from 0 to 13"},
                 {{NameText("x"), 0, 2, -1, 0, 0}, "the durability must be from 0 to 255"},
                 {{NameText("x"), 0, 13, 0, 0, 0}, "the spell must be from 1 to 255"},
                 {{NameText("x"), 0, 5, 300, 0, 0}, "the amount must be from 0 to 255"}};
    for (const auto& c : items) EXPECT_EQ(ItemProblem(c.item), c.problem);
    // Type 12 passes with a negative, an oversized and a nonzero data value, so none of its data
    // is range-checked.
    EXPECT_FALSE(ItemProblem({NameText("Coin"), 0, 12, -5, 999, 7})) << "currency keeps whatever data it had";

    NpcRecord npc;
    npc.Name.set("Rat");
    EXPECT_FALSE(NpcProblem(npc));
    npc.SpawnSecs = -1;
    EXPECT_EQ(NpcProblem(npc), "the spawn time cannot be negative");
    npc.SpawnSecs = 0;
    // The spawn time is put back to 0 first, so the behavior is the only broken field.
    npc.Behavior = 5;
    EXPECT_EQ(NpcProblem(npc), "the behavior must be from 0 to 4");

    ShopRecord shop;
    shop.Name.set("Smithy");
    // Offers are named by their array index. A negative second value is reported as an amount, and
    // a first value of 256 as the item given.
    shop.TradeItem[3] = TradeItemRecord{1, -1, 2, 5};
    EXPECT_EQ(ShopProblem(shop), "the amounts of offer 3 cannot be negative");
    shop.TradeItem[3] = TradeItemRecord{256, 1, 2, 5};
    EXPECT_EQ(ShopProblem(shop), "the item given in offer 3 must be from 0 to 255");

    SpellRecord spell{NameText("Heal"), 2, 1, 0, 10, -7, 0};
    // The second argument of SpellProblem sets the top of the allowed class range, as the message
    // for 1 shows.
    EXPECT_FALSE(SpellProblem(spell, 2)) << "class 1 of two; a vital spell keeps any Data2";
    EXPECT_EQ(SpellProblem(spell, 1), "the class must be from 0 to 1");
    spell.Type = 6;
    EXPECT_EQ(SpellProblem(spell, 2), "the amount given must be from 0 to 32767") << "now Data2 counts";
    // Data2 is still -7 here, so the new message shows that the item given is checked before the
    // amount given.
    spell.Data1 = 0;
    EXPECT_EQ(SpellProblem(spell, 2), "the item given must be from 1 to 255");

    EXPECT_EQ(TextProblem(std::string(21, 'a'), 20, "the name"), "the name may hold at most 20 characters");
    EXPECT_EQ(TextProblem("a\tb", 20, "the name"), "the name holds a control character");
    // A single byte above 127 is accepted, so it does not count as a control character. A length
    // of 21 against a limit of 20 fails.
    EXPECT_FALSE(TextProblem("Caf\xE9", 20, "the name"));

    MapRecord map;
    EXPECT_FALSE(MapProblem(map));
    const struct {
        void (*change)(MapRecord&);
        const char* problem;
    } maps[] = {
        {[](MapRecord& m) { m.Up = 1001; }, "the map up must be 0 or a map from 1 to 1000"},
        {[](MapRecord& m) { m.BootY = 12; }, "the boot row must be from 0 to 11"},
        {[](MapRecord& m) { m.Moral = 2; }, "the moral must be from 0 to 1"},
        {[](MapRecord& m) { m.Tile.at(3, 4).Fringe = 1785; },
         "the tile numbers at 3, 4 must be from 0 to 1784"},
        {[](MapRecord& m) { m.Tile.at(3, 4) = TileRecord{0, 0, 0, 0, 2, 0, 0, 0}; },
         "the map of the warp at 3, 4 must be from 1 to 1000"},
        {[](MapRecord& m) { m.Tile.at(0, 0) = TileRecord{0, 0, 0, 0, 6, 16, 0, 0}; },
         "the column of the door opened at 0, 0 must be from 0 to 15"},
        {[](MapRecord& m) { m.Tile.at(0, 0).Type = 7; }, "the attribute at 0, 0 must be from 0 to 6"},
    };
    // Each change goes to a fresh default map, so one broken field is reported alone. Tile
    // positions appear in the order given to at. The fifth tile value is the attribute type: type
    // 2 makes the sixth value a warp map, and type 6 makes it a door column.
    for (const auto& c : maps) {
        MapRecord m;
        c.change(m);
        EXPECT_EQ(MapProblem(m), c.problem);
    }
    // Tile number 1784 is the top of the allowed range, and attribute type 1 leaves the three
    // values after it unchecked.
    map.Tile.at(1, 1) = TileRecord{1784, 0, 0, 0, 1, 2, 3, 4};
    EXPECT_FALSE(MapProblem(map)) << "a wall keeps the data of what it covers";
}

TEST(EditRules, EveryDefinitionNeedsANameAndTextsWithoutControlCharacters) {
    ItemRecord item{NameText("  "), 0, 0, 0, 0, 0};
    NpcRecord npc;
    ShopRecord shop;
    SpellRecord spell{NameText(""), 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(ItemProblem(item), "the name is empty") << "blanks alone are no name";
    EXPECT_EQ(NpcProblem(npc), "the name is empty");
    EXPECT_EQ(ShopProblem(shop), "the name is empty");
    EXPECT_EQ(SpellProblem(spell, 1), "the name is empty");

    // Once a name is set, the other texts are checked: a bell byte in the attack text and a
    // newline in the farewell are refused, and each message names its text.
    npc.Name.set("Rat");
    npc.AttackSay.set("Squeak\x07");
    EXPECT_EQ(NpcProblem(npc), "the attack text holds a control character");
    shop.Name.set("Smithy");
    shop.LeaveSay.set("Bye\n");
    EXPECT_EQ(ShopProblem(shop), "the farewell holds a control character");

    MapRecord map;
    EXPECT_FALSE(MapProblem(map)) << "a map may have no name";
    // A map name, though optional, is still checked for control bytes.
    map.Name.set("Town\t");
    EXPECT_EQ(MapProblem(map), "the name holds a control character");
}

} // namespace
} // namespace corvel
