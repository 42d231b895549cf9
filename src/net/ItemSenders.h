#pragma once

#include <cstdint>
#include <string_view>

namespace corvel {

class Client;

// Requests about items, spells, shops, statistics and parties. Each sends one
// message; nothing is sent while the connection is down. A text holding a
// byte the wire cannot carry is not sent (the function returns false).

void SendUseItem(Client& client, int slot);
// Amount 0 drops the whole slot; currency names the amount to drop.
void SendMapDropItem(Client& client, int slot, std::int32_t amount);
void SendSpells(Client& client);
void SendCast(Client& client, int spellSlot);
void SendGetStats(Client& client);
void SendUseStatPoint(Client& client, int stat);
void SendTrade(Client& client);
// The position (from 1) of the chosen line in the shop's offer list.
void SendTradeRequest(Client& client, int line);
void SendFixItem(Client& client, int slot);
bool SendParty(Client& client, std::string_view name);
void SendJoinParty(Client& client);
void SendLeaveParty(Client& client);
// What stands or lies on a cell of the current map.
void SendSearch(Client& client, int column, int row);

} // namespace corvel
