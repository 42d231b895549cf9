#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// Picking up what lies under the player. The item goes into the inventory
// (currency onto its stack); a full inventory is refused with a chat line. An
// item tile's item comes back a while later (MapObjects).
class MapItems : public Feature {
public:
    explicit MapItems(ServerContext& ctx);

private:
    void onMapGetItem(Session& s);

    ServerContext& ctx_;
};

} // namespace corvel::server
