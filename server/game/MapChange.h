#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// The second half of a map change: the client has checked its cached copy and
// answers "needmap"; it gets the map (unless its copy is current), what lies
// and stands on it, its open doors and the players there, then may move.
class MapChange : public Feature {
public:
    explicit MapChange(ServerContext& ctx);

private:
    void onNeedMap(Session& s, const MessageFields& f);

    ServerContext& ctx_;
};

} // namespace corvel::server
