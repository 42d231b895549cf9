#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// Vitals come back by themselves: every REGEN_PERIOD_MS each player in the
// game regains what the Vitals rules say, and hears of it.
class Regeneration : public Feature {
public:
    explicit Regeneration(ServerContext& ctx);

private:
    void regenerate();

    ServerContext& ctx_;
};

} // namespace corvel::server
