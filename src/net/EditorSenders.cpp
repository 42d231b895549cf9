#include "net/EditorSenders.h"

#include "net/wire/DefinitionFields.h"
#include "net/wire/MapFields.h"
#include "shell/Client.h"

namespace corvel {

void SendRequestEditMap(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITMAP"));
}
void SendRequestEditItem(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITITEM"));
}
void SendRequestEditNpc(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITNPC"));
}
void SendRequestEditShop(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITSHOP"));
}
void SendRequestEditSpell(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITSPELL"));
}

void SendEditItem(Client& client, long number) {
    client.Send(MessageBuilder("EDITITEM").number(number));
}
void SendEditNpc(Client& client, long number) {
    client.Send(MessageBuilder("EDITNPC").number(number));
}
void SendEditShop(Client& client, long number) {
    client.Send(MessageBuilder("EDITSHOP").number(number));
}
void SendEditSpell(Client& client, long number) {
    client.Send(MessageBuilder("EDITSPELL").number(number));
}

namespace {
template <typename TableT, typename Append>
void SendSave(Client& client, const char* name, const TableT& table, long number, Append append) {
    const auto* entry = table.find(number);
    if (!entry) return;
    MessageBuilder m(name);
    m.number(number);
    append(m, *entry);
    client.Send(m);
}
} // namespace

void SendSaveItem(Client& client, long number) {
    SendSave(client, "SAVEITEM", client.state().Items, number, AppendItemFields);
}
void SendSaveNpc(Client& client, long number) {
    SendSave(client, "SAVENPC", client.state().Npcs, number, AppendNpcFields);
}
void SendSaveShop(Client& client, long number) {
    SendSave(client, "SAVESHOP", client.state().Shops, number, AppendShopFields);
}
void SendSaveSpell(Client& client, long number) {
    SendSave(client, "SAVESPELL", client.state().Spells, number, AppendSpellFields);
}

void SendMapData(Client& client) {
    const ClientState& s = client.state();
    const PlayerRecord* own = s.Own();
    MessageBuilder m("MAPDATA");
    m.number(own ? own->Map : 0);
    AppendMapFields(m, s.CurrentMap);
    client.Send(m);
}

} // namespace corvel
