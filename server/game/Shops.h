#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// The shop of the map the player stands on.
class Shops : public Feature {
public:
    explicit Shops(ServerContext& ctx);

private:
    void onTrade(Session& s);

    ServerContext& ctx_;
};

} // namespace corvel::server
