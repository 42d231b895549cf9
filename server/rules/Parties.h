#pragma once

#include <cstdint>

// Parties: a few players who share the experience of their kills.
namespace corvel::server {

inline constexpr int MAX_PARTY_SIZE = 4;

// How a kill's experience is split among the party members on the killer's
// map (the killer counted): evenly, the remainder to the killer.
struct ExperienceShares {
    std::int64_t each = 0;
    std::int64_t killerExtra = 0;
};
ExperienceShares ShareExperience(std::int64_t amount, int membersPresent);

} // namespace corvel::server
