#pragma once

#include <memory>
#include <vector>

#include "server/game/ServerContext.h"

namespace corvel::server {

// Every feature of the game, each registered with the server through `ctx`.
std::vector<std::unique_ptr<Feature>> CreateFeatures(ServerContext& ctx);

} // namespace corvel::server
