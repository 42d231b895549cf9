#pragma once

namespace corvel {

class Client;

// The own character's actions, run once a pass by the game loop after the
// frame is shown: a step when an arrow key is held and the map allows it, and
// an attack while Control is held.
void TryMove(Client& client);
void TryAttack(Client& client);

} // namespace corvel
