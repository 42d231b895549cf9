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

// Items one player may have lying on a map at once (of its 20 places): one player's drops
// cannot fill a map, so what falls from the dead always finds room.
inline constexpr int MAP_DROPS_PER_PLAYER = 5;

// Picking up: the client waits 250 ms between pick-ups; two may come bunched by the network.
inline constexpr double PICKUP_PER_SECOND = 4;
inline constexpr double PICKUP_BURST = 2;

// Dropped items (by NPCs and dead players) lie this long before they vanish;
// items of item tiles come back this long after they were picked up, unless
// the server is set otherwise.
inline constexpr int DROPPED_ITEM_SECONDS = 300;
inline constexpr int ITEM_RESPAWN_SECONDS = 60;

} // namespace corvel::server
