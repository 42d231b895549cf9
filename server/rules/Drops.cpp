/*
 * Decides NPC drops by chance and how much currency a dying player loses.
 */
#include "server/rules/Drops.h"

namespace corvel::server {

bool NpcDrops(int dropChance, Random& random) {
    return random.oneIn(dropChance);
}

std::int32_t CurrencyLostOnDeath(std::int32_t amount) {
    return amount > 0 ? amount / 2 : 0;
}

} // namespace corvel::server
