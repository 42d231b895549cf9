#pragma once

#include <cstdint>
#include <random>

namespace corvel::server {

// The server's dice: one generator for every chance in the game, seeded once,
// so a test can fix every outcome by fixing the seed.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    // A whole number from lo to hi, both included; lo when hi is below it.
    int between(int lo, int hi);
    // True with a chance of `percent` out of 100.
    bool percent(int percent) { return between(1, 100) <= percent; }
    // True with a chance of 1 in n; never when n is below 1.
    bool oneIn(int n) { return n >= 1 && between(1, n) == 1; }

private:
    std::mt19937 engine_;
};

} // namespace corvel::server
