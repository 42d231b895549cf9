#include "editor/Editors.h"
#include "editor/IndexActions.h"
#include "game/GameWindow.h"
#include "handlers/FieldReading.h"
#include "handlers/MessageGroups.h"
#include "net/wire/DefinitionFields.h"
#include "shell/Client.h"

// Definitions kept up to date by the server: names and pictures of items,
// NPCs, shops and spells, sent at login and whenever staff change one; and the
// staff's editing: an index of one kind to pick from, one whole definition to
// edit, the map editor. A message naming a definition outside its table,
// holding a value too wide for its field, or lacking a field is ignored whole.
namespace corvel {

namespace {

using F = const MessageFields&;
using fields::Value;

template <typename TableT> std::optional<long> Number(F f) {
    return fields::InRange<long>(f, 1, TableT::first(), TableT::last());
}

void OnUpdateItem(Client& client, F f) {
    auto n = Number<ItemTable>(f);
    auto pic = Value<std::int16_t>(f, 3);
    auto type = Value<std::uint8_t>(f, 4);
    if (!n || !fields::Present(f, 2) || !pic || !type) return;
    ItemRecord& item = client.state().Items[*n];
    item = ItemRecord{};
    item.Name.set(f[2]);
    item.Pic = *pic;
    item.Type = *type;
}

void OnUpdateNpc(Client& client, F f) {
    auto n = Number<NpcTable>(f);
    auto sprite = Value<std::int16_t>(f, 3);
    if (!n || !fields::Present(f, 2) || !sprite) return;
    // Only the name and the picture are known here; everything else starts afresh.
    NpcRecord& npc = client.state().Npcs[*n];
    npc = NpcRecord{};
    npc.Name.set(f[2]);
    npc.Sprite = *sprite;
}

void OnUpdateShop(Client& client, F f) {
    auto n = Number<ShopTable>(f);
    if (!n || !fields::Present(f, 2)) return;
    client.state().Shops[*n].Name.set(f[2]);
}

void OnUpdateSpell(Client& client, F f) {
    auto n = Number<SpellTable>(f);
    if (!n || !fields::Present(f, 2)) return;
    client.state().Spells[*n].Name.set(f[2]);
}

void OnIndex(Client& client, EditorKind kind) {
    ListingFlag(client.state(), kind) = true;
    client.gameWindow().editors().ShowIndex(kind);
}

// A whole definition is stored under the number it carries; the editor then
// opens on the number the staff member picked, which the server answers with.
template <typename TableT, typename Read, typename Open>
void OnEditDefinition(Client& client, F f, TableT& table, Read read, Open open) {
    auto n = Number<TableT>(f);
    auto record = read(f, 2);
    if (!n || !record) return;
    table[*n] = *record;
    open(client.gameWindow().editors());
}

} // namespace

void RegisterEditorMessages(Client& client) {
    Dispatcher& d = client.dispatcher();
    Client* c = &client;
    d.on("updateitem", [c](F f) { OnUpdateItem(*c, f); });
    d.on("updatenpc", [c](F f) { OnUpdateNpc(*c, f); });
    d.on("updateshop", [c](F f) { OnUpdateShop(*c, f); });
    d.on("updatespell", [c](F f) { OnUpdateSpell(*c, f); });

    d.on("itemeditor", [c](F) { OnIndex(*c, EditorKind::Item); });
    d.on("npceditor", [c](F) { OnIndex(*c, EditorKind::Npc); });
    d.on("shopeditor", [c](F) { OnIndex(*c, EditorKind::Shop); });
    d.on("spelleditor", [c](F) { OnIndex(*c, EditorKind::Spell); });
    d.on("edititem", [c](F f) {
        OnEditDefinition(*c, f, c->state().Items, ReadItemFields, [](Editors& e) { e.OpenItemEditor(); });
    });
    d.on("editnpc", [c](F f) {
        OnEditDefinition(*c, f, c->state().Npcs, ReadNpcFields, [](Editors& e) { e.OpenNpcEditor(); });
    });
    d.on("editshop", [c](F f) {
        OnEditDefinition(*c, f, c->state().Shops, ReadShopFields, [](Editors& e) { e.OpenShopEditor(); });
    });
    d.on("editspell", [c](F f) {
        OnEditDefinition(*c, f, c->state().Spells, ReadSpellFields, [](Editors& e) { e.OpenSpellEditor(); });
    });
    d.on("editmap", [c](F) { c->gameWindow().editors().OpenMapEditor(); });
}

} // namespace corvel
