#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// A click on a cell of the map: the player is told who stands and what lies there.
class Search : public Feature {
public:
    explicit Search(ServerContext& ctx);

private:
    void onSearch(Session& s, const MessageFields& f);

    ServerContext& ctx_;
};

} // namespace corvel::server
