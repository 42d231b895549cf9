/*
 * Round-trips map and definition records through the Append…Fields writers and Read…Fields
 * readers. The record's fields start at index 2, after the message name and number. A read gives
 * nothing when a field is missing or a value does not fit its type.
 */
#include <gtest/gtest.h>

#include "net/wire/DefinitionFields.h"
#include "net/wire/MapFields.h"

// Maps and definitions as their messages carry them, read back the way they were written.
namespace corvel::test {
namespace {

// The fields of a built message, as a receiver sees them.
MessageFields Split(const MessageBuilder& m, std::string& storage) {
    // The fields point into the string rather than own it, so the caller supplies storage that
    // must outlive them. The terminator is dropped first so it is not read as part of the last
    // field.
    storage = m.build();
    storage.pop_back(); // the terminator
    MessageFields f;
    f.split(storage);
    return f;
}

TEST(EditorFields, AMapTravelsWholeAndAShortOrWideOneReadsAsNothing) {
    MapRecord map;
    map.Name.set(" Quay ");
    map.Revision = -7;
    map.BootMap = 1000;
    map.Tile.at(15, 11) = TileRecord{-32768, 32767, 1, 2, 255, -1, 0, 9};
    map.Npc[5] = 255;
    MessageBuilder m("MAPDATA");
    m.number(3);
    AppendMapFields(m, map);
    std::string bytes;
    const MessageFields f = Split(m, bytes);
    // Field 0 is the name and field 1 the map number, then come MAP_FIELDS values and the empty
    // field after the last separator.
    ASSERT_EQ(f.size(), 2 + MAP_FIELDS + 1);
    EXPECT_EQ(f[2], "Quay") << "names travel trimmed";
    MapRecord expected = map;
    expected.Name.set("Quay");
    // Only the name differs from what was sent, because it was trimmed.
    EXPECT_EQ(ReadMapFields(f, 2), expected);

    // The last NPC number missing, or one too wide for its byte: nothing.
    std::string shortBytes = bytes.substr(0, bytes.rfind('\0', bytes.size() - 2) + 1);
    // The rfind starts before the trailing separator, so it finds the separator in front of the
    // last value, and the cut keeps everything up to it.
    MessageFields cut;
    cut.split(shortBytes);
    EXPECT_FALSE(ReadMapFields(cut, 2));
    map.Npc[5] = 0;
    MessageBuilder wide("MAPDATA");
    wide.number(3);
    AppendMapFields(wide, map);
    // build ends with the last value, a separator and the terminator. Inserting at size - 2
    // therefore widens the last value, and the terminator is then removed.
    std::string wideBytes = wide.build();
    wideBytes.insert(wideBytes.size() - 2, "999"); // the last field becomes 0999
    wideBytes.pop_back();
    MessageFields w;
    w.split(wideBytes);
    EXPECT_FALSE(ReadMapFields(w, 2));
}

TEST(EditorFields, DefinitionsTravelInTheirOrderAndComeBackEqual) {
    ItemRecord item{NameText("Long Sword"), 12, 1, 50, 5, 0};
    MessageBuilder mi("SAVEITEM");
    mi.number(7);
    AppendItemFields(mi, item);
    std::string bi;
    const MessageFields fi = Split(mi, bi);
    EXPECT_EQ(std::vector<std::string_view>({fi[0], fi[1], fi[2], fi[3], fi[4], fi[5], fi[6], fi[7]}),
              (std::vector<std::string_view>{"SAVEITEM", "7", "Long Sword", "12", "1", "50", "5", "0"}));
    EXPECT_EQ(ReadItemFields(fi, 2), item);

    NpcRecord npc;
    npc.Name.set("Wolf");
    npc.AttackSay.set(std::string(100, 'g'));
    // The lowest 32-bit spawn time, a 100-byte text and 255 in a byte field must all survive the
    // trip.
    npc.SpawnSecs = -2147483647 - 1;
    npc.MAGI = 255;
    MessageBuilder mn("editnpc");
    mn.number(9);
    AppendNpcFields(mn, npc);
    std::string bn;
    const MessageFields fn = Split(mn, bn);
    // Sizes count the name, the number, the record's fields and the trailing empty field: 13
    // record fields for an NPC, 36 for a shop.
    EXPECT_EQ(fn.size(), 2u + 13u + 1u);
    EXPECT_EQ(ReadNpcFields(fn, 2), npc);

    ShopRecord shop;
    shop.Name.set("Smithy");
    shop.FixesItems = 1;
    shop.TradeItem[8] = TradeItemRecord{1, -5, 2, 2147483647};
    MessageBuilder ms("editshop");
    ms.number(4);
    AppendShopFields(ms, shop);
    std::string bs;
    const MessageFields fs = Split(ms, bs);
    EXPECT_EQ(fs.size(), 2u + 36u + 1u);
    EXPECT_EQ(fs[34], "1");
    EXPECT_EQ(ReadShopFields(fs, 2), shop);

    SpellRecord spell{NameText("Heal"), 2, 5, 0, 20, 7, 0};
    MessageBuilder mp("editspell");
    mp.number(3);
    AppendSpellFields(mp, spell);
    std::string bp;
    const MessageFields fp = Split(mp, bp);
    EXPECT_EQ(ReadSpellFields(fp, 2), spell);
    // Starting one field late shifts every value and leaves one too few, so the read gives
    // nothing.
    EXPECT_FALSE(ReadSpellFields(fp, 3)) << "one field short";
}

} // namespace
} // namespace corvel::test
