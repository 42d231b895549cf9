/*
 * Checks that the short "updateitem", "updatenpc", "updateshop" and "updatespell" messages, fed
 * straight into the client's receive path, fill in ClientState's definition tables. Items and NPCs
 * have every other field reset, while shops and spells keep theirs. A message with an index
 * outside its table, a number too wide, a negative value or a missing field leaves all four tables
 * exactly as they were. The last test draws a frame to show that the sprite and picture numbers
 * carried this way choose what is drawn on the map.
 */
#include "render/FrameComposer.h"
#include "tests/game/GameFixture.h"

// The short definition updates the server sends at login and after edits.
namespace corvel::test {
namespace {

using DefinitionUpdates = GameFixture;

TEST_F(DefinitionUpdates, FillNamesAndPicturesAndResetWhatTheyDoNotCarry) {
    ItemRecord& item = state().Items[7];
    // Nonzero beforehand, so the checks below show that an item update zeroes Data1 and Data2
    // rather than leaving them.
    item.Data1 = 50;
    item.Data2 = 5;
    Feed(Msg({"updateitem", "7", "Long Sword", "12", "1"}));
    EXPECT_EQ(item.Name.trimmed(), "Long Sword");
    EXPECT_EQ(item.Pic, 12);
    EXPECT_EQ(item.Type, 1);
    EXPECT_EQ(item.Data1, 0);
    EXPECT_EQ(item.Data2, 0);

    NpcRecord& npc = state().Npcs[9];
    npc.AttackSay.set("Grr");
    npc.SpawnSecs = 30;
    npc.STR = 8;
    Feed(Msg({"updatenpc", "9", "Wolf", "3"}));
    // A default record with only the name and sprite set, compared whole, so any field left over
    // (AttackSay, SpawnSecs, STR) makes the comparison fail.
    NpcRecord expected;
    expected.Name.set("Wolf");
    expected.Sprite = 3;
    EXPECT_EQ(npc, expected) << "everything but the name and sprite starts afresh";

    ShopRecord& shop = state().Shops[4];
    shop.JoinSay.set("Welcome");
    shop.TradeItem[2] = TradeItemRecord{1, 100, 2, 1};
    // A copy taken before the update, given only the new name, so whole-record equality proves
    // that JoinSay and TradeItem survived.
    ShopRecord before = shop;
    Feed(Msg({"updateshop", "4", "Smithy"}));
    before.Name.set("Smithy");
    EXPECT_EQ(shop, before) << "only the name changes";

    SpellRecord& spell = state().Spells[255];
    spell.LevelReq = 3;
    // Index 255 is accepted, while 0 is rejected in the next test. The name is cut to 20
    // characters: "A name longer than t".
    Feed(Msg({"updatespell", "255", "A name longer than twenty"}));
    EXPECT_EQ(spell.Name.trimmed(), "A name longer than t");
    EXPECT_EQ(spell.LevelReq, 3);
}

TEST_F(DefinitionUpdates, NumbersOutsideTheirTablesOrTooWideAreIgnoredWhole) {
    // Each message below breaks exactly one rule, and the whole snapshot is compared afterwards,
    // so no partial write may happen before a later field is rejected.
    const ClientState before = state();
    Feed(Msg({"updateitem", "0", "Nothing", "1", "1"}));
    Feed(Msg({"updateitem", "256", "Nothing", "1", "1"}));
    Feed(Msg({"updateitem", "3", "Nothing", "40000", "1"}));
    Feed(Msg({"updateitem", "3", "Nothing", "1", "300"}));
    Feed(Msg({"updateitem", "3", "Nothing", "1"}));
    Feed(Msg({"updatenpc", "-1", "Nobody", "1"}));
    Feed(Msg({"updatenpc", "5", "Nobody", "-40000"}));
    Feed(Msg({"updateshop", "256", "Nowhere"}));
    Feed(Msg({"updateshop", "2"}));
    Feed(Msg({"updatespell", "0", "Nothing"}));
    EXPECT_EQ(state().Items, before.Items);
    EXPECT_EQ(state().Npcs, before.Npcs);
    EXPECT_EQ(state().Shops, before.Shops);
    EXPECT_EQ(state().Spells, before.Spells);
}

TEST_F(DefinitionUpdates, NpcsAndItemsOnTheMapAreDrawnWithTheirOwnPictures) {
    // Only the cell of sprite row 2 and item row 3 is coloured in the sheets.
    QImage sprites(384, 128, QImage::Format_RGB32);
    sprites.fill(QColor(1, 1, 1));
    // Rows 64–95 across the full width, which is sprite row 2 at 32-pixel cells (2*32 = 64).
    for (int y = 64; y < 96; ++y)
        for (int x = 0; x < 384; ++x) sprites.setPixelColor(x, y, QColor(30, 200, 90));
    sprites.save(tc.path(QStringLiteral("sprites.bmp")), "BMP");
    QImage items(32, 256, QImage::Format_RGB32);
    items.fill(QColor(1, 1, 1));
    // Rows 96–127, which is item picture 3 (3*32 = 96).
    for (int y = 96; y < 128; ++y)
        for (int x = 0; x < 32; ++x) items.setPixelColor(x, y, QColor(200, 30, 160));
    // Overwrites the sheet the fixture wrote in SetUp, and is saved before the game window is
    // entered.
    items.save(tc.path(QStringLiteral("items.bmp")), "BMP");
    client().EnterGameWindow();
    Display& display = window().display();
    ASSERT_TRUE(display.IsCreated());

    Feed(Msg({"updatenpc", "9", "Wolf", "2"}));
    Feed(Msg({"updateitem", "7", "Gem", "3", "0"}));
    // Map NPC slot 1 refers to definition 9, placed at cell (2,2), the cell the first pixel check
    // samples.
    state().CurrentMap.Npc[1] = 9;
    state().MapNpcs[1] = MapNpcRecord{9, 2, 2, 1, 0, 0, 0, 0, 0};
    state().MapItems[1] = MapItemRecord{7, 1, 0, 5, 5};
    ComposeFrame(display, state(), FrameContext::FromState(state(), 5000, 0));
    const QImage& frame = display.BackBuffer();
    // The centre of cell (2,2) is 2*32+16 = 80 on both axes. It is green only if sprite 2 from
    // definition 9 was drawn, because every other sheet row is (1,1,1).
    EXPECT_EQ(frame.pixelColor(2 * 32 + 16, 2 * 32 + 16), QColor(30, 200, 90)) << "the wolf's sprite row";
    EXPECT_EQ(frame.pixelColor(5 * 32 + 16, 5 * 32 + 16), QColor(200, 30, 160)) << "the gem's picture";
}

} // namespace
} // namespace corvel::test
