/*
 * Party membership is read from each in-game session's party id, and the experience of a kill is
 * shared across the members standing on the killer's map, going through GrantExperience so that
 * level-ups and saving happen for each share.
 */
#include "server/game/PartyState.h"

#include "server/game/PlayerState.h"
#include "server/rules/Parties.h"

namespace corvel::server {

// Party 0 means no party, so it never collects the many sessions whose party field is 0.
std::vector<Session*> PartyMembers(ServerContext& ctx, std::uint64_t party) {
    std::vector<Session*> members;
    if (party == 0) return members;
    for (Session* p : ctx.players())
        if (p && p->inGame() && p->party == party) members.push_back(p);
    return members;
}

void GrantKillExperience(ServerContext& ctx, Session& killer, std::int64_t amount) {
    std::vector<Session*> present;
    for (Session* m : PartyMembers(ctx, killer.party))
        if (!m->mapPending && m->character->map == killer.character->map) present.push_back(m);
    // The killer has no party, or no member counts as present (the killer is between maps): the
    // killer gets it all.
    if (present.empty()) present.push_back(&killer);
    const ExperienceShares shares = ShareExperience(amount, static_cast<int>(present.size()));
    // With three present, each gets shares.each and only the killer adds shares.killerExtra.
    for (Session* m : present)
        GrantExperience(ctx, *m, shares.each + (m == &killer ? shares.killerExtra : 0));
}

} // namespace corvel::server
