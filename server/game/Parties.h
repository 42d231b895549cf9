#pragma once

#include <cstdint>

#include "server/game/ServerContext.h"

namespace corvel::server {

// Parties: "/party NAME" invites, "/join" accepts, "/leave" leaves (or turns
// an invitation down). Members hear the party's news; leaving the game leaves
// the party, and a party of one is no party.
class Parties : public Feature {
public:
    explicit Parties(ServerContext& ctx);
    void playerLeaving(Session& s) override;

private:
    void onInvite(Session& s, const MessageFields& f);
    void onJoin(Session& s);
    void onLeave(Session& s);
    // Takes a member out; tells `s` nothing, the others that it left.
    void leave(Session& s);

    ServerContext& ctx_;
    std::uint64_t nextParty_ = 1; // the id the next party formed gets
};

} // namespace corvel::server
