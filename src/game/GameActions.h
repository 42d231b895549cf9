#pragma once

#include <cstdint>

namespace corvel {

class Client;

inline constexpr std::int64_t ATTACK_INTERVAL_MS = 1000;
inline constexpr std::int64_t PICKUP_INTERVAL_MS = 250;

// The own character's actions besides walking. Each only asks: the server
// decides what is picked up, hit or found.

// Enter going down with nothing typed: pick up what lies here, at most once
// every 250 ms. A line of blanks counts as nothing typed.
void TryPickUp(Client& client);

// Once a pass: while Control is held, attack when more than a second has
// passed since the last attack or cast and the attack pose has ended.
void TryAttack(Client& client);

// A mouse press at map pixel (x, y): ask what is on that cell.
void SearchAt(Client& client, int x, int y);

} // namespace corvel
