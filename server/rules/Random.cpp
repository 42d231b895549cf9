/*
 * Draws bounded uniform integers from the server's single seeded engine.
 */
#include "server/rules/Random.h"

namespace corvel::server {

int Random::between(int lo, int hi) {
    // An empty or reversed range returns lo without drawing, so the engine's sequence does not
    // advance.
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

} // namespace corvel::server
