#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// Spending statistic points: one point raises one statistic by one.
class Training : public Feature {
public:
    explicit Training(ServerContext& ctx);

private:
    void onUseStatPoint(Session& s, const MessageFields& f);

    ServerContext& ctx_;
};

} // namespace corvel::server
