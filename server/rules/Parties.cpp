/*
 * Splits a kill's experience evenly among the party members present and gives the remainder to the
 * killer.
 */
#include "server/rules/Parties.h"

namespace corvel::server {

ExperienceShares ShareExperience(std::int64_t amount, int membersPresent) {
    if (amount <= 0) return {};
    // A count below one is treated as one, so the killer alone receives everything and the
    // division by zero is avoided.
    if (membersPresent < 1) membersPresent = 1;
    // Example: 10 experience among 3 members gives 3 each and 1 extra for the killer.
    return {amount / membersPresent, amount % membersPresent};
}

} // namespace corvel::server
