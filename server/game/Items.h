#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// Picking up what lies on the map and using items from the inventory (keys
// open the door the player faces).
class Items : public Feature {
public:
    explicit Items(ServerContext& ctx);

private:
    void onMapGetItem(Session& s);
    void onUseItem(Session& s, const MessageFields& f);

    ServerContext& ctx_;
};

} // namespace corvel::server
