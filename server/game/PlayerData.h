#pragma once

#include <string>

#include "server/game/Session.h"

// The "playerdata" message every client keeps its picture of a player by.
namespace corvel::server {

// Slot, name, sprite, map, position, direction, access and mark of a player in the game.
std::string PlayerDataMessage(const Session& s);
// An empty name: the slot is free again on every client.
std::string PlayerGoneMessage(int slot);

} // namespace corvel::server
