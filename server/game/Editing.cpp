/*
 * Handles staff editing of items, NPCs, shops, spells and the map the editor stands on. The
 * constructor registers each request through staff() or save(), which wrap it in a permission
 * check based on StoredAccess, and a refusal is logged and answered in chat. Requests to edit send
 * the full stored fields of one definition. Saves read the sent fields, run the checks in order,
 * store the result, and only then update the world and send the short summary to everyone in the
 * game. When a save fails, the sender gets the stored copy back. A saved map gets a new revision,
 * its objects respawn, and everyone on it goes through a map change again.
 */
#include "server/game/Editing.h"

#include <QString>

#include "model/EditRules.h"
#include "net/wire/DefinitionFields.h"
#include "net/wire/MapFields.h"
#include "server/game/ChatColors.h"
#include "server/game/Log.h"
#include "server/game/MapObjects.h"
#include "server/game/PlayerState.h"

namespace corvel::server {

namespace {

using F = const MessageFields&;

// The message has a name and no fields.
std::string Message(const char* name) {
    return MessageBuilder(name).build();
}

// "Item 7 was not saved: the picture must be from 0 to 255."
std::string NotSaved(std::string_view what, std::string_view why) {
    return std::string(what) + " was not saved: " + std::string(why) + ".";
}

// For example, Named("Item", 7) gives "Item 7".
std::string Named(std::string_view kind, int n) {
    return std::string(kind) + " " + std::to_string(n);
}

// What every client in the game holds of a definition: its name and picture.
std::string ItemSummary(int n, const ItemRecord& item) {
    return MessageBuilder("updateitem")
        .number(n)
        .text(item.Name.trimmed())
        .number(item.Pic)
        .number(item.Type)
        .build();
}
std::string NpcSummary(int n, const NpcRecord& npc) {
    return MessageBuilder("updatenpc").number(n).text(npc.Name.trimmed()).number(npc.Sprite).build();
}
std::string ShopSummary(int n, const ShopRecord& shop) {
    return MessageBuilder("updateshop").number(n).text(shop.Name.trimmed()).build();
}
std::string SpellSummary(int n, const SpellRecord& spell) {
    return MessageBuilder("updatespell").number(n).text(spell.Name.trimmed()).build();
}

} // namespace

Editing::Editing(ServerContext& ctx) : ctx_(ctx) {
    // answer makes a handler that only replies with a message carrying no fields. The name is a
    // string literal held by pointer.
    const auto answer = [this](const char* message) {
        return [this, message](Session& s, F) { ctx_.send(s, Message(message)); };
    };
    // Map editing needs the player on a map. Definition editors need only the game.
    staff("requesteditmap", When::OnMap, StaffRequest::EditMap, answer("editmap"));
    staff("requestedititem", When::InGame, StaffRequest::EditDefinitions, answer("itemeditor"));
    staff("requesteditnpc", When::InGame, StaffRequest::EditDefinitions, answer("npceditor"));
    staff("requesteditshop", When::InGame, StaffRequest::EditDefinitions, answer("shopeditor"));
    staff("requesteditspell", When::InGame, StaffRequest::EditDefinitions, answer("spelleditor"));
    staff("edititem", When::InGame, StaffRequest::EditDefinitions,
          [this](Session& s, F f) { onEditItem(s, f); });
    staff("editnpc", When::InGame, StaffRequest::EditDefinitions,
          [this](Session& s, F f) { onEditNpc(s, f); });
    staff("editshop", When::InGame, StaffRequest::EditDefinitions,
          [this](Session& s, F f) { onEditShop(s, f); });
    staff("editspell", When::InGame, StaffRequest::EditDefinitions,
          [this](Session& s, F f) { onEditSpell(s, f); });
    save("saveitem", DefinitionKind::Item, [this](Session& s, F f) { onSaveItem(s, f); });
    save("savenpc", DefinitionKind::Npc, [this](Session& s, F f) { onSaveNpc(s, f); });
    save("saveshop", DefinitionKind::Shop, [this](Session& s, F f) { onSaveShop(s, f); });
    save("savespell", DefinitionKind::Spell, [this](Session& s, F f) { onSaveSpell(s, f); });
    // Heard between maps too, so that a map sent then is refused aloud rather than dropped.
    staff("mapdata", When::InGame, StaffRequest::EditMap, [this](Session& s, F f) { onMapData(s, f); });
}

void Editing::staff(const char* request, When when, StaffRequest kind,
                    std::function<void(Session&, const MessageFields&)> handler) {
    ctx_.on(request, when, [this, request, kind, handler = std::move(handler)](Session& s, F f) {
        // Permission is judged from StoredAccess. The log line shows the character's access field.
        if (MayUse(StoredAccess(ctx_, s), kind)) return handler(s, f);
        // Who asked and for what; never what the request carried.
        qCInfo(lcGame) << "Refused" << request << "from" << Q(s.character->name) << "at access level"
                       << s.character->access;
        refuse(s, "You are not allowed to do that.");
    });
}

void Editing::save(const char* request, DefinitionKind kind,
                   std::function<void(Session&, const MessageFields&)> handler) {
    ctx_.on(request, When::InGame, [this, request, kind, handler = std::move(handler)](Session& s, F f) {
        // Every save request, whatever its kind, needs the right to edit definitions.
        if (MayUse(StoredAccess(ctx_, s), StaffRequest::EditDefinitions)) return handler(s, f);
        qCInfo(lcGame) << "Refused" << request << "from" << Q(s.character->name) << "at access level"
                       << s.character->access;
        refuse(s, "You are not allowed to do that.");
        // An editor left open when its owner lost the right to save wrote into its own copy: what
        // every player holds of that definition takes its place (no editor opens for it).
        const auto n = WholeNumber(f[1]);
        // Only a number from 1 to LIMIT_ITEMS in field 1 gets a summary back; otherwise the
        // refusal stands alone.
        if (n && *n >= 1 && *n <= LIMIT_ITEMS) sendStoredSummary(s, kind, *n);
    });
}

void Editing::refuse(Session& s, std::string_view why) {
    ctx_.sendChat(s, "playermsg", why, kRefusalColor);
}

void Editing::tell(Session& s, std::string_view what) {
    ctx_.sendChat(s, "playermsg", what, kInfoColor);
}

// The number is valid from 1 to LIMIT_ITEMS for every kind. It returns 0 after a refusal, and
// callers treat 0 as "stop".
int Editing::definitionNumber(Session& s, F f, std::string_view kind) {
    const auto n = WholeNumber(f[1]);
    if (n && *n >= 1 && *n <= LIMIT_ITEMS) return *n;
    refuse(s, "There is no " + std::string(kind) + " of that number.");
    return 0;
}

void Editing::onEditItem(Session& s, F f) {
    if (const int n = definitionNumber(s, f, "item")) sendStored(s, DefinitionKind::Item, n);
}

void Editing::onEditNpc(Session& s, F f) {
    if (const int n = definitionNumber(s, f, "NPC")) sendStored(s, DefinitionKind::Npc, n);
}

void Editing::onEditShop(Session& s, F f) {
    if (const int n = definitionNumber(s, f, "shop")) sendStored(s, DefinitionKind::Shop, n);
}

void Editing::onEditSpell(Session& s, F f) {
    if (const int n = definitionNumber(s, f, "spell")) sendStored(s, DefinitionKind::Spell, n);
}

void Editing::sendStored(Session& s, DefinitionKind kind, int n) {
    const World& w = ctx_.world();
    // append is one of the Append...Fields functions. It adds the record's fields after the
    // definition number.
    const auto send = [&](const char* name, auto append, const auto& record) {
        MessageBuilder m(name);
        append(m.number(n), record);
        ctx_.send(s, m.build());
    };
    switch (kind) {
    case DefinitionKind::Item:
        return send("edititem", AppendItemFields, w.items[n]);
    case DefinitionKind::Npc:
        return send("editnpc", AppendNpcFields, w.npcs[n]);
    case DefinitionKind::Shop:
        return send("editshop", AppendShopFields, w.shops[n]);
    case DefinitionKind::Spell:
        return send("editspell", AppendSpellFields, w.spells[n]);
    // Classes are not sent by this path.
    case DefinitionKind::Class:
        return;
    }
}

void Editing::sendStoredSummary(Session& s, DefinitionKind kind, int n) {
    const World& w = ctx_.world();
    switch (kind) {
    case DefinitionKind::Item:
        return ctx_.send(s, ItemSummary(n, w.items[n]));
    case DefinitionKind::Npc:
        return ctx_.send(s, NpcSummary(n, w.npcs[n]));
    case DefinitionKind::Shop:
        return ctx_.send(s, ShopSummary(n, w.shops[n]));
    case DefinitionKind::Spell:
        return ctx_.send(s, SpellSummary(n, w.spells[n]));
    case DefinitionKind::Class:
        return;
    }
}

void Editing::refuseDefinition(Session& s, DefinitionKind kind, int n, std::string_view what,
                               std::string_view why) {
    // The refusal line goes first, then the stored copy, which replaces what the editor holds.
    refuse(s, NotSaved(what, why));
    // The sender's editor wrote what it sent into its own copy before sending;
    // the stored definition takes its place, so nothing unsaved stays behind.
    sendStored(s, kind, n);
}

void Editing::onSaveItem(Session& s, F f) {
    const int n = definitionNumber(s, f, "item");
    if (n == 0) return;
    const std::string what = Named("Item", n);
    // The definition's fields start at field 2, because field 1 is its number.
    const auto item = ReadItemFields(f, 2);
    std::optional<std::string> problem;
    // Each check runs only while no problem has been found, so the first problem is the one
    // reported. Storing comes last, so nothing is written when any check fails.
    if (!item) problem = "a field is missing or too wide";
    if (!problem) problem = TextProblem(f[2], NAME_LENGTH, "the name");
    if (!problem) problem = ItemProblem(*item);
    if (!problem && !ctx_.storage().saveDefinition(ItemSource(n, *item))) problem = "it could not be stored";
    if (problem) return refuseDefinition(s, DefinitionKind::Item, n, what, *problem);
    // The world in memory changes only after storage succeeds, so the two stay in step.
    ctx_.worldToEdit().items[n] = *item;
    // Everyone in the game gets the new name and picture, not the full fields.
    ctx_.sendToGame(ItemSummary(n, *item));
    qCInfo(lcGame) << "Item" << n << "saved by" << Q(s.character->name);
    tell(s, what + " saved.");
}

void Editing::onSaveNpc(Session& s, F f) {
    const int n = definitionNumber(s, f, "NPC");
    if (n == 0) return;
    const std::string what = Named("NPC", n);
    const auto npc = ReadNpcFields(f, 2);
    std::optional<std::string> problem;
    if (!npc) problem = "a field is missing or too wide";
    if (!problem) problem = TextProblem(f[2], NAME_LENGTH, "the name");
    // For NPCs, field 3 is the attack text, checked against SAY_LENGTH.
    if (!problem) problem = TextProblem(f[3], SAY_LENGTH, "the attack text");
    if (!problem) problem = NpcProblem(*npc);
    if (!problem && !ctx_.storage().saveDefinition(NpcSource(n, *npc))) problem = "it could not be stored";
    if (problem) return refuseDefinition(s, DefinitionKind::Npc, n, what, *problem);
    ctx_.worldToEdit().npcs[n] = *npc;
    ctx_.sendToGame(NpcSummary(n, *npc));
    qCInfo(lcGame) << "NPC" << n << "saved by" << Q(s.character->name);
    tell(s, what + " saved.");
}

void Editing::onSaveShop(Session& s, F f) {
    const int n = definitionNumber(s, f, "shop");
    if (n == 0) return;
    const std::string what = Named("Shop", n);
    const auto shop = ReadShopFields(f, 2);
    std::optional<std::string> problem;
    if (!shop) problem = "a field is missing or too wide";
    if (!problem) problem = TextProblem(f[2], NAME_LENGTH, "the name");
    // For shops, the greeting is field 3 and the farewell is field 4, both limited to SAY_LENGTH.
    if (!problem) problem = TextProblem(f[3], SAY_LENGTH, "the greeting");
    if (!problem) problem = TextProblem(f[4], SAY_LENGTH, "the farewell");
    if (!problem) problem = ShopProblem(*shop);
    if (!problem && !ctx_.storage().saveDefinition(ShopSource(n, *shop))) problem = "it could not be stored";
    if (problem) return refuseDefinition(s, DefinitionKind::Shop, n, what, *problem);
    ctx_.worldToEdit().shops[n] = *shop;
    ctx_.sendToGame(ShopSummary(n, *shop));
    qCInfo(lcGame) << "Shop" << n << "saved by" << Q(s.character->name);
    tell(s, what + " saved.");
}

void Editing::onSaveSpell(Session& s, F f) {
    const int n = definitionNumber(s, f, "spell");
    if (n == 0) return;
    const std::string what = Named("Spell", n);
    const auto spell = ReadSpellFields(f, 2);
    std::optional<std::string> problem;
    if (!spell) problem = "a field is missing or too wide";
    if (!problem) problem = TextProblem(f[2], NAME_LENGTH, "the name");
    // The spell check is given the number of classes in the world.
    if (!problem) problem = SpellProblem(*spell, ctx_.world().classes.size());
    if (!problem && !ctx_.storage().saveDefinition(SpellSource(n, *spell)))
        problem = "it could not be stored";
    if (problem) return refuseDefinition(s, DefinitionKind::Spell, n, what, *problem);
    ctx_.worldToEdit().spells[n] = *spell;
    ctx_.sendToGame(SpellSummary(n, *spell));
    qCInfo(lcGame) << "Spell" << n << "saved by" << Q(s.character->name);
    tell(s, what + " saved.");
}

void Editing::onMapData(Session& s, F f) {
    // A map sent while its sender is between maps is refused with a reply rather than saved.
    if (s.mapPending) return refuse(s, NotSaved("The map", "you are between maps"));
    const int num = s.character->map;
    const std::string what = "Map " + std::to_string(num);
    const auto sent = WholeNumber(f[1]);
    // The number sent must be the sender's current map. Standing on map 4 and sending 5 is
    // refused.
    if (!sent || *sent != num) return refuse(s, NotSaved("The map", "it is not the map you stand on"));
    auto map = ReadMapFields(f, 2);
    if (!map) return refuse(s, NotSaved(what, "a field is missing or too wide"));
    std::optional<std::string> problem = TextProblem(f[2], NAME_LENGTH, "the name");
    if (!problem) problem = MapProblem(*map);
    if (problem) return refuse(s, NotSaved(what, *problem));
    // saveMap returns the new revision, and 0 means the save failed. The revision is copied into
    // the map before the world takes it.
    const std::int32_t revision = ctx_.storage().saveMap(num, *map);
    if (revision == 0) return refuse(s, NotSaved(what, "it could not be stored"));
    map->Revision = revision;
    ctx_.worldToEdit().maps[num] = *map;
    // The map's stored message is cleared, so the old version is not sent again.
    ctx_.mapState(num).mapDataMessage.clear();
    qCInfo(lcGame) << "Map" << num << "saved as revision" << revision << "by" << Q(s.character->name);
    // What lies and stands on the map starts again from the new map, and
    // everyone there gets it by the usual map change.
    RespawnMap(ctx_, num);
    // Everyone on the map, the sender included, goes through a map change at their current cell
    // and so receives the new map.
    for (Session* p : ctx_.players())
        if (p && p->character->map == num) ctx_.changeMap(*p, num, p->character->x, p->character->y);
    tell(s, what + " saved as revision " + std::to_string(revision) + ".");
}

} // namespace corvel::server
