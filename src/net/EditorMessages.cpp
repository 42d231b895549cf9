#include "net/FieldReading.h"
#include "net/MessageGroups.h"
#include "shell/Client.h"

// Definitions kept up to date by the server: names and pictures of items,
// NPCs, shops and spells, sent at login and whenever staff change one. A
// message naming a definition outside its table, holding a value too wide for
// its field, or lacking a field is ignored whole.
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

} // namespace

void RegisterEditorMessages(Client& client) {
    Dispatcher& d = client.dispatcher();
    Client* c = &client;
    d.on("updateitem", [c](F f) { OnUpdateItem(*c, f); });
    d.on("updatenpc", [c](F f) { OnUpdateNpc(*c, f); });
    d.on("updateshop", [c](F f) { OnUpdateShop(*c, f); });
    d.on("updatespell", [c](F f) { OnUpdateSpell(*c, f); });
}

} // namespace corvel
