/*
 * Sends the staff editor requests: bare requests to open an editor, the number of a picked
 * definition, and whole definitions or the current map for saving. The save functions read the
 * client's own tables through Outbox::state(), so the editor must have written its controls into
 * the table entry before a save function is called.
 */
#include "net/EditorSenders.h"

#include "net/Outbox.h"
#include "net/wire/DefinitionFields.h"
#include "net/wire/MapFields.h"

namespace corvel {

void SendRequestEditMap(Outbox& out) {
    out.Send(MessageBuilder("REQUESTEDITMAP"));
}
void SendRequestEditItem(Outbox& out) {
    out.Send(MessageBuilder("REQUESTEDITITEM"));
}
void SendRequestEditNpc(Outbox& out) {
    out.Send(MessageBuilder("REQUESTEDITNPC"));
}
void SendRequestEditShop(Outbox& out) {
    out.Send(MessageBuilder("REQUESTEDITSHOP"));
}
void SendRequestEditSpell(Outbox& out) {
    out.Send(MessageBuilder("REQUESTEDITSPELL"));
}

void SendEditItem(Outbox& out, long number) {
    out.Send(MessageBuilder("EDITITEM").number(number));
}
void SendEditNpc(Outbox& out, long number) {
    out.Send(MessageBuilder("EDITNPC").number(number));
}
void SendEditShop(Outbox& out, long number) {
    out.Send(MessageBuilder("EDITSHOP").number(number));
}
void SendEditSpell(Outbox& out, long number) {
    out.Send(MessageBuilder("EDITSPELL").number(number));
}

namespace {
template <typename TableT, typename Append>
void SendSave(Outbox& out, const char* name, const TableT& table, long number, Append append) {
    // find() is the bounds test: for a number outside the table, the function returns here and no
    // message is built.
    const auto* entry = table.find(number);
    if (!entry) return;
    MessageBuilder m(name);
    m.number(number);
    // The table's field helper appends the entry's fields after the number, so the message holds
    // the name, the number, then the definition.
    append(m, *entry);
    out.Send(m);
}
} // namespace

void SendSaveItem(Outbox& out, long number) {
    SendSave(out, "SAVEITEM", out.state().Items, number, AppendItemFields);
}
void SendSaveNpc(Outbox& out, long number) {
    SendSave(out, "SAVENPC", out.state().Npcs, number, AppendNpcFields);
}
void SendSaveShop(Outbox& out, long number) {
    SendSave(out, "SAVESHOP", out.state().Shops, number, AppendShopFields);
}
void SendSaveSpell(Outbox& out, long number) {
    SendSave(out, "SAVESPELL", out.state().Spells, number, AppendSpellFields);
}

void SendMapData(Outbox& out) {
    const ClientState& s = out.state();
    const PlayerRecord* own = s.Own();
    MessageBuilder m("MAPDATA");
    // The map number is 0 when no own player is known yet; the map's fields still follow.
    m.number(own ? own->Map : 0);
    AppendMapFields(m, s.CurrentMap);
    out.Send(m);
}

} // namespace corvel
