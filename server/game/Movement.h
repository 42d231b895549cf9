#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// Steps, turns and leaving a map over its edge. Every step is checked against
// the map, the others standing there and the speed a client may move at.
class Movement : public Feature {
public:
    explicit Movement(ServerContext& ctx);

private:
    void onPlayerMove(Session& s, const MessageFields& f);
    void onPlayerDir(Session& s, const MessageFields& f);
    void onRequestNewMap(Session& s, const MessageFields& f);

    ServerContext& ctx_;
};

} // namespace corvel::server
