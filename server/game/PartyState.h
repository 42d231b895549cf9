#pragma once

#include <cstdint>
#include <vector>

#include "server/game/ServerContext.h"

// Parties as the other features see them: who is in one, and the experience
// of a kill shared among its members.
namespace corvel::server {

// The members of a party in the game, in player slot order; none for party 0.
std::vector<Session*> PartyMembers(ServerContext& ctx, std::uint64_t party);

// Kill experience: shared evenly among the killer's party members on its map
// (the rest to the killer); all of it to a killer without a party.
void GrantKillExperience(ServerContext& ctx, Session& killer, std::int64_t amount);

} // namespace corvel::server
