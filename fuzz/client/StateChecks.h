#pragma once

#include <string>

#include "model/ClientState.h"

namespace corvel::fuzzing {

// What the rest of the client relies on in its state, whatever a server sent:
// the own slot names a player while the game runs, the class table matches its
// highest index, and every position, direction, pace and walking offset of a
// player, NPC or map item lies in its range. Empty when all holds, otherwise
// the first thing found broken.
std::string Inconsistency(const ClientState& state);

} // namespace corvel::fuzzing
