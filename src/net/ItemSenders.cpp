#include "net/ItemSenders.h"

#include "shell/Client.h"

namespace corvel {

void SendGetStats(Client& client) {
    client.Send(MessageBuilder("getstats"));
}
void SendTrade(Client& client) {
    client.Send(MessageBuilder("trade"));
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
