#pragma once

#include <cstdint>

#include "server/rules/Random.h"

// What falls to the ground when something dies.
namespace corvel::server {

// An NPC drops its item with a chance of 1 in its drop chance; a drop chance
// below 1 means it never drops anything.
bool NpcDrops(int dropChance, Random& random);

// A player who dies leaves half of each currency stack it carries (rounded
// down) where it fell; everything else stays with it.
std::int32_t CurrencyLostOnDeath(std::int32_t amount);

// Dropped items (by NPCs and dead players) lie this long before they vanish;
// items of item tiles come back this long after they were picked up, unless
// the server is set otherwise.
inline constexpr int DROPPED_ITEM_SECONDS = 300;
inline constexpr int ITEM_RESPAWN_SECONDS = 60;

} // namespace corvel::server
