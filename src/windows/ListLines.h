#pragma once

#include <string>
#include <vector>

#include "model/ClientState.h"
#include "model/TradeOffer.h"

// The lines of the in-game windows' lists, built from the client state. A
// list that leads to a request shows every slot, so a line's position plus 1
// is the slot the request names. Texts are Windows-1252, as the state holds them.
namespace corvel {

// The inventory panel: 50 lines, one per inventory slot of the own player.
std::vector<std::string> InventoryLines(const ClientState& state);

// The spell panel: 20 lines, one per spell slot of the own player.
std::vector<std::string> SpellLines(const ClientState& state);

// The repair window: 50 lines, one per inventory slot, worn or not.
std::vector<std::string> RepairLines(const ClientState& state);

// The trade window: one line per complete offer, in offer order; empty offers
// add none, so the deal request names a line position, not an offer number.
std::vector<std::string> TradeLines(const ClientState& state, const TradeOffer& offer);

// The training window's choices; a choice's position is the statistic's code.
std::vector<std::string> TrainingLines();

} // namespace corvel
