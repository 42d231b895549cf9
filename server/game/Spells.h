#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// The spells a player knows.
class Spells : public Feature {
public:
    explicit Spells(ServerContext& ctx);

private:
    void onSpells(Session& s);

    ServerContext& ctx_;
};

} // namespace corvel::server
