#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// A player's attack: it strikes whoever stands on the cell it faces, player
// or NPC, at most once a second. Those on the map see the swing; on a safe map
// players cannot hurt each other, and friendly NPCs and shop keepers cannot be
// hurt at all.
class Combat : public Feature {
public:
    explicit Combat(ServerContext& ctx);

private:
    void onAttack(Session& s);
    void attackPlayer(Session& s, Session& target);
    void attackNpc(Session& s, long slot);
    void clearOldMarks();

    ServerContext& ctx_;
};

} // namespace corvel::server
