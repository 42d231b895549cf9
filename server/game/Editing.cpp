#include "server/game/Editing.h"

#include <QString>

#include "net/wire/DefinitionFields.h"
#include "net/wire/MapFields.h"
#include "server/game/ChatColors.h"
#include "server/game/Log.h"
#include "server/game/MapObjects.h"
#include "server/rules/EditRules.h"

namespace corvel::server {

namespace {

using F = const MessageFields&;

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Message(const char* name) {
    return MessageBuilder(name).build();
}

// "Item 7 was not saved: the picture must be from 0 to 255."
std::string NotSaved(std::string_view what, std::string_view why) {
    return std::string(what) + " was not saved: " + std::string(why) + ".";
}

std::string Named(std::string_view kind, int n) {
    return std::string(kind) + " " + std::to_string(n);
}

} // namespace

Editing::Editing(ServerContext& ctx) : ctx_(ctx) {
    const auto answer = [this](const char* message) {
        return [this, message](Session& s, F) { ctx_.send(s, Message(message)); };
    };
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
    staff("saveitem", When::InGame, StaffRequest::EditDefinitions,
          [this](Session& s, F f) { onSaveItem(s, f); });
    staff("savenpc", When::InGame, StaffRequest::EditDefinitions,
          [this](Session& s, F f) { onSaveNpc(s, f); });
    staff("saveshop", When::InGame, StaffRequest::EditDefinitions,
          [this](Session& s, F f) { onSaveShop(s, f); });
    staff("savespell", When::InGame, StaffRequest::EditDefinitions,
          [this](Session& s, F f) { onSaveSpell(s, f); });
    staff("mapdata", When::OnMap, StaffRequest::EditMap, [this](Session& s, F f) { onMapData(s, f); });
}

void Editing::staff(const char* request, When when, StaffRequest kind,
                    std::function<void(Session&, const MessageFields&)> handler) {
    ctx_.on(request, when, [this, request, kind, handler = std::move(handler)](Session& s, F f) {
        if (MayUse(s.character->access, kind)) return handler(s, f);
        // Who asked and for what; never what the request carried.
        qCInfo(lcGame) << "Refused" << request << "from" << Q(s.character->name) << "at access level"
                       << s.character->access;
        refuse(s, "You are not allowed to do that.");
    });
}

void Editing::refuse(Session& s, std::string_view why) {
    ctx_.sendChat(s, "playermsg", why, kRefusalColor);
}

void Editing::tell(Session& s, std::string_view what) {
    ctx_.sendChat(s, "playermsg", what, kInfoColor);
}

int Editing::definitionNumber(Session& s, F f, std::string_view kind) {
    const auto n = WholeNumber(f[1]);
    if (n && *n >= 1 && *n <= LIMIT_ITEMS) return *n;
    refuse(s, "There is no " + std::string(kind) + " of that number.");
    return 0;
}

void Editing::onEditItem(Session& s, F f) {
    if (const int n = definitionNumber(s, f, "item")) {
        MessageBuilder m("edititem");
        AppendItemFields(m.number(n), ctx_.world().items[n]);
        ctx_.send(s, m.build());
    }
}

void Editing::onEditNpc(Session& s, F f) {
    if (const int n = definitionNumber(s, f, "NPC")) {
        MessageBuilder m("editnpc");
        AppendNpcFields(m.number(n), ctx_.world().npcs[n]);
        ctx_.send(s, m.build());
    }
}

void Editing::onEditShop(Session& s, F f) {
    if (const int n = definitionNumber(s, f, "shop")) {
        MessageBuilder m("editshop");
        AppendShopFields(m.number(n), ctx_.world().shops[n]);
        ctx_.send(s, m.build());
    }
}

void Editing::onEditSpell(Session& s, F f) {
    if (const int n = definitionNumber(s, f, "spell")) {
        MessageBuilder m("editspell");
        AppendSpellFields(m.number(n), ctx_.world().spells[n]);
        ctx_.send(s, m.build());
    }
}

void Editing::onSaveItem(Session& s, F f) {
    const int n = definitionNumber(s, f, "item");
    if (n == 0) return;
    const std::string what = Named("Item", n);
    const auto item = ReadItemFields(f, 2);
    if (!item) return refuse(s, NotSaved(what, "a field is missing or too wide"));
    std::optional<std::string> problem = TextProblem(f[2], NAME_LENGTH, "the name");
    if (!problem) problem = ItemProblem(*item);
    if (problem) return refuse(s, NotSaved(what, *problem));
    if (!ctx_.storage().saveDefinition(ItemSource(n, *item)))
        return refuse(s, NotSaved(what, "it could not be stored"));
    ctx_.worldToEdit().items[n] = *item;
    ctx_.sendToGame(MessageBuilder("updateitem")
                        .number(n)
                        .text(item->Name.trimmed())
                        .number(item->Pic)
                        .number(item->Type)
                        .build());
    qCInfo(lcGame) << "Item" << n << "saved by" << Q(s.character->name);
    tell(s, what + " saved.");
}

void Editing::onSaveNpc(Session& s, F f) {
    const int n = definitionNumber(s, f, "NPC");
    if (n == 0) return;
    const std::string what = Named("NPC", n);
    const auto npc = ReadNpcFields(f, 2);
    if (!npc) return refuse(s, NotSaved(what, "a field is missing or too wide"));
    std::optional<std::string> problem = TextProblem(f[2], NAME_LENGTH, "the name");
    if (!problem) problem = TextProblem(f[3], SAY_LENGTH, "the attack text");
    if (!problem) problem = NpcProblem(*npc);
    if (problem) return refuse(s, NotSaved(what, *problem));
    if (!ctx_.storage().saveDefinition(NpcSource(n, *npc)))
        return refuse(s, NotSaved(what, "it could not be stored"));
    ctx_.worldToEdit().npcs[n] = *npc;
    ctx_.sendToGame(
        MessageBuilder("updatenpc").number(n).text(npc->Name.trimmed()).number(npc->Sprite).build());
    qCInfo(lcGame) << "NPC" << n << "saved by" << Q(s.character->name);
    tell(s, what + " saved.");
}

void Editing::onSaveShop(Session& s, F f) {
    const int n = definitionNumber(s, f, "shop");
    if (n == 0) return;
    const std::string what = Named("Shop", n);
    const auto shop = ReadShopFields(f, 2);
    if (!shop) return refuse(s, NotSaved(what, "a field is missing or too wide"));
    std::optional<std::string> problem = TextProblem(f[2], NAME_LENGTH, "the name");
    if (!problem) problem = TextProblem(f[3], SAY_LENGTH, "the greeting");
    if (!problem) problem = TextProblem(f[4], SAY_LENGTH, "the farewell");
    if (!problem) problem = ShopProblem(*shop);
    if (problem) return refuse(s, NotSaved(what, *problem));
    if (!ctx_.storage().saveDefinition(ShopSource(n, *shop)))
        return refuse(s, NotSaved(what, "it could not be stored"));
    ctx_.worldToEdit().shops[n] = *shop;
    ctx_.sendToGame(MessageBuilder("updateshop").number(n).text(shop->Name.trimmed()).build());
    qCInfo(lcGame) << "Shop" << n << "saved by" << Q(s.character->name);
    tell(s, what + " saved.");
}

void Editing::onSaveSpell(Session& s, F f) {
    const int n = definitionNumber(s, f, "spell");
    if (n == 0) return;
    const std::string what = Named("Spell", n);
    const auto spell = ReadSpellFields(f, 2);
    if (!spell) return refuse(s, NotSaved(what, "a field is missing or too wide"));
    std::optional<std::string> problem = TextProblem(f[2], NAME_LENGTH, "the name");
    if (!problem) problem = SpellProblem(*spell, ctx_.world().classes.size());
    if (problem) return refuse(s, NotSaved(what, *problem));
    if (!ctx_.storage().saveDefinition(SpellSource(n, *spell)))
        return refuse(s, NotSaved(what, "it could not be stored"));
    ctx_.worldToEdit().spells[n] = *spell;
    ctx_.sendToGame(MessageBuilder("updatespell").number(n).text(spell->Name.trimmed()).build());
    qCInfo(lcGame) << "Spell" << n << "saved by" << Q(s.character->name);
    tell(s, what + " saved.");
}

void Editing::onMapData(Session& s, F f) {
    const int num = s.character->map;
    const std::string what = "Map " + std::to_string(num);
    const auto sent = WholeNumber(f[1]);
    if (!sent || *sent != num) return refuse(s, NotSaved("The map", "it is not the map you stand on"));
    auto map = ReadMapFields(f, 2);
    if (!map) return refuse(s, NotSaved(what, "a field is missing or too wide"));
    std::optional<std::string> problem = TextProblem(f[2], NAME_LENGTH, "the name");
    if (!problem) problem = MapProblem(*map);
    if (problem) return refuse(s, NotSaved(what, *problem));
    const std::int32_t revision = ctx_.storage().saveMap(num, *map);
    if (revision == 0) return refuse(s, NotSaved(what, "it could not be stored"));
    map->Revision = revision;
    ctx_.worldToEdit().maps[num] = *map;
    ctx_.mapState(num).mapDataMessage.clear();
    qCInfo(lcGame) << "Map" << num << "saved as revision" << revision << "by" << Q(s.character->name);
    // What lies and stands on the map starts again from the new map, and
    // everyone there gets it by the usual map change.
    RespawnMap(ctx_, num);
    for (Session* p : ctx_.players())
        if (p && p->character->map == num) ctx_.changeMap(*p, num, p->character->x, p->character->y);
    tell(s, what + " saved as revision " + std::to_string(revision) + ".");
}

} // namespace corvel::server
