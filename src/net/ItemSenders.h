#pragma once

#include <string_view>

namespace corvel {

class Client;

// Requests about items, spells, shops, statistics and parties. Each sends one
// message; nothing is sent while the connection is down. A text holding a
// byte the wire cannot carry is not sent (the function returns false).

void SendGetStats(Client& client);
void SendTrade(Client& client);
bool SendParty(Client& client, std::string_view name);
void SendJoinParty(Client& client);
void SendLeaveParty(Client& client);
// What stands or lies on a cell of the current map.
void SendSearch(Client& client, int column, int row);

} // namespace corvel
