#pragma once

#include <cstddef>
#include <optional>

#include "model/Records.h"
#include "net/wire/MessageBuilder.h"
#include "net/wire/MessageFields.h"

// Item, NPC, shop and spell definitions as they travel after their number:
// the server's "edititem", "editnpc", "editshop", "editspell" and the editors'
// "SAVEITEM", "SAVENPC", "SAVESHOP", "SAVESPELL" carry the same fields in the
// same order. Texts travel trimmed. A reader gives nullopt when a field is
// missing or a number does not fit the width of its field; texts are cut or
// padded to their fixed width.
namespace corvel {

// Name, picture, type, data 1 to 3.
void AppendItemFields(MessageBuilder& message, const ItemRecord& item);
std::optional<ItemRecord> ReadItemFields(const MessageFields& fields, std::size_t first);

// Name, attack text, sprite, spawn seconds, behaviour, range, drop chance,
// drop item, drop amount, strength, defense, speed, magic.
void AppendNpcFields(MessageBuilder& message, const NpcRecord& npc);
std::optional<NpcRecord> ReadNpcFields(const MessageFields& fields, std::size_t first);

// Name, greeting, farewell, repairs flag, then for offers 1 to 8 the give
// item, give amount, get item and get amount.
void AppendShopFields(MessageBuilder& message, const ShopRecord& shop);
std::optional<ShopRecord> ReadShopFields(const MessageFields& fields, std::size_t first);

// Name, class requirement, level requirement, type, data 1 to 3.
void AppendSpellFields(MessageBuilder& message, const SpellRecord& spell);
std::optional<SpellRecord> ReadSpellFields(const MessageFields& fields, std::size_t first);

} // namespace corvel
