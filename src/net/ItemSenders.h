#pragma once

#include <cstdint>
#include <string_view>

namespace corvel {

class Outbox;

// Requests about items, spells, shops, statistics and parties. Each sends one
// message; nothing is sent while the connection is down. A text holding a
// byte the wire cannot carry is not sent (the function returns false).

void SendUseItem(Outbox& out, int slot);
// Amount 0 drops the whole slot; currency names the amount to drop.
void SendMapDropItem(Outbox& out, int slot, std::int32_t amount);
void SendSpells(Outbox& out);
void SendCast(Outbox& out, int spellSlot);
void SendGetStats(Outbox& out);
void SendUseStatPoint(Outbox& out, int stat);
void SendTrade(Outbox& out);
// The position (from 1) of the chosen line in the shop's offer list.
void SendTradeRequest(Outbox& out, int line);
void SendFixItem(Outbox& out, int slot);
bool SendParty(Outbox& out, std::string_view name);
void SendJoinParty(Outbox& out);
void SendLeaveParty(Outbox& out);
// What stands or lies on a cell of the current map.
void SendSearch(Outbox& out, int column, int row);

} // namespace corvel
