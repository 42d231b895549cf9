#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// Using items from the inventory (keys open the door the player faces).
class Items : public Feature {
public:
    explicit Items(ServerContext& ctx);

private:
    void onUseItem(Session& s, const MessageFields& f);

    ServerContext& ctx_;
};

} // namespace corvel::server
