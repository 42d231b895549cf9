#include "game/PlayerControl.h"

#include "shell/Client.h"

namespace corvel {

// Steps and attacks of the own character come with keyboard control; until
// then the character stands where the server puts it.
void TryMove(Client& /*client*/) {}

void TryAttack(Client& /*client*/) {}

} // namespace corvel
