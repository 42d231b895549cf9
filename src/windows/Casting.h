#pragma once

#include <cstdint>

#include "model/Records.h"

namespace corvel {

class Client;

// What the client itself says about a cast before asking the server.
enum class CastCheck {
    NoSpell, // nothing known in that slot: "No spell here."
    TooSoon, // within a second of the last attack or cast: nothing happens
    Walking, // the character is on its way: "Cannot cast while walking!"
    Allowed,
};

// `slot` is the spell slot (1 to 20); any other number (no line selected) is a free slot.
CastCheck CheckCast(const PlayerRecord& own, long slot, std::int64_t nowMs);

// The Cast button: checks, then asks the server and starts the cast pose, the
// attack pause and the one-second stand-still.
void CastSpell(Client& client, long slot);

} // namespace corvel
