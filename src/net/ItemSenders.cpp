#include "net/ItemSenders.h"

#include "shell/Client.h"

namespace corvel {

void SendUseItem(Client& client, int slot) {
    client.Send(MessageBuilder("USEITEM").number(slot));
}
void SendMapDropItem(Client& client, int slot, std::int32_t amount) {
    client.Send(MessageBuilder("MAPDROPITEM").number(slot).number(amount));
}
void SendSpells(Client& client) {
    client.Send(MessageBuilder("spells"));
}
void SendCast(Client& client, int spellSlot) {
    client.Send(MessageBuilder("cast").number(spellSlot));
}
void SendGetStats(Client& client) {
    client.Send(MessageBuilder("getstats"));
}
void SendUseStatPoint(Client& client, int stat) {
    client.Send(MessageBuilder("usestatpoint").number(stat));
}
void SendTrade(Client& client) {
    client.Send(MessageBuilder("trade"));
}
void SendTradeRequest(Client& client, int line) {
    client.Send(MessageBuilder("traderequest").number(line));
}
void SendFixItem(Client& client, int slot) {
    client.Send(MessageBuilder("fixitem").number(slot));
}
bool SendParty(Client& client, std::string_view name) {
    return client.Send(MessageBuilder("PARTY").text(name));
}
void SendJoinParty(Client& client) {
    client.Send(MessageBuilder("JOINPARTY"));
}
void SendLeaveParty(Client& client) {
    client.Send(MessageBuilder("LEAVEPARTY"));
}
void SendSearch(Client& client, int column, int row) {
    client.Send(MessageBuilder("search").number(column).number(row));
}

} // namespace corvel
