/*
 * Converts item, NPC, shop and spell records to and from message fields. Each Append writes a
 * record's fields into a MessageBuilder in a fixed order. The matching Read walks the same order
 * with a FieldCursor starting at index `first` and fills a default-constructed record, and
 * Finished turns the cursor's ok() into that record or nullopt. An Append and its Read must list
 * the same fields in the same order, so a field added to one must be added to the other at the
 * same place.
 */
#include "net/wire/DefinitionFields.h"

#include "net/wire/FieldCursor.h"

namespace corvel {

namespace {
// Returns a copy of the filled record only when every read succeeded; after a failure the partly
// filled record is discarded.
template <typename R> std::optional<R> Finished(const FieldCursor& c, R& record) {
    if (!c.ok()) return std::nullopt;
    return record;
}
} // namespace

void AppendItemFields(MessageBuilder& m, const ItemRecord& item) {
    m.text(item.Name.trimmed()).number(item.Pic).number(item.Type);
    m.number(item.Data1).number(item.Data2).number(item.Data3);
}

// Six fields: with first = 2, Name is field 2 and Data3 is field 7.
std::optional<ItemRecord> ReadItemFields(const MessageFields& fields, std::size_t first) {
    ItemRecord item;
    FieldCursor c(fields, first);
    c.text(item.Name)
        .number(item.Pic)
        .number(item.Type)
        .number(item.Data1)
        .number(item.Data2)
        .number(item.Data3);
    return Finished(c, item);
}

void AppendNpcFields(MessageBuilder& m, const NpcRecord& npc) {
    m.text(npc.Name.trimmed()).text(npc.AttackSay.trimmed()).number(npc.Sprite).number(npc.SpawnSecs);
    m.number(npc.Behavior).number(npc.Range).number(npc.DropChance).number(npc.DropNum).number(npc.DropValue);
    m.number(npc.STR).number(npc.DEF).number(npc.SPEED).number(npc.MAGI);
}

std::optional<NpcRecord> ReadNpcFields(const MessageFields& fields, std::size_t first) {
    NpcRecord npc;
    FieldCursor c(fields, first);
    c.text(npc.Name).text(npc.AttackSay).number(npc.Sprite).number(npc.SpawnSecs);
    c.number(npc.Behavior).number(npc.Range).number(npc.DropChance).number(npc.DropNum).number(npc.DropValue);
    c.number(npc.STR).number(npc.DEF).number(npc.SPEED).number(npc.MAGI);
    return Finished(c, npc);
}

void AppendShopFields(MessageBuilder& m, const ShopRecord& shop) {
    m.text(shop.Name.trimmed()).text(shop.JoinSay.trimmed()).text(shop.LeaveSay.trimmed());
    m.number(shop.FixesItems);
    for (const TradeItemRecord& t : shop.TradeItem)
        m.number(t.GiveItem).number(t.GiveValue).number(t.GetItem).number(t.GetValue);
}

std::optional<ShopRecord> ReadShopFields(const MessageFields& fields, std::size_t first) {
    ShopRecord shop;
    FieldCursor c(fields, first);
    c.text(shop.Name).text(shop.JoinSay).text(shop.LeaveSay).number(shop.FixesItems);
    // Reads four fields per entry of TradeItem, as AppendShopFields writes them; once a read
    // fails, the remaining cursor calls do nothing and the cursor stays at the failed field.
    for (TradeItemRecord& t : shop.TradeItem)
        c.number(t.GiveItem).number(t.GiveValue).number(t.GetItem).number(t.GetValue);
    return Finished(c, shop);
}

void AppendSpellFields(MessageBuilder& m, const SpellRecord& spell) {
    m.text(spell.Name.trimmed()).number(spell.ClassReq).number(spell.LevelReq).number(spell.Type);
    m.number(spell.Data1).number(spell.Data2).number(spell.Data3);
}

std::optional<SpellRecord> ReadSpellFields(const MessageFields& fields, std::size_t first) {
    SpellRecord spell;
    FieldCursor c(fields, first);
    c.text(spell.Name).number(spell.ClassReq).number(spell.LevelReq).number(spell.Type);
    c.number(spell.Data1).number(spell.Data2).number(spell.Data3);
    return Finished(c, spell);
}

} // namespace corvel
