#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "model/Limits.h"
#include "server/game/ServerContext.h"

namespace corvel::server {

// A click on a cell of the map: the player is told who stands and what lies
// there. An empty cell gets no answer, and a cell is answered at most once a
// second, so a map maker painting over a crowded cell is not told again at
// every stroke.
class Search : public Feature {
public:
    explicit Search(ServerContext& ctx);
    void connectionClosing(Session& s) override;

private:
    void onSearch(Session& s, const MessageFields& f);

    // When each cell of the map a session last searched on was last answered.
    struct Answered {
        int map = 0;
        std::array<std::int64_t, MAP_COLUMNS * MAP_ROWS> atMs{};
    };

    ServerContext& ctx_;
    std::unordered_map<std::uint64_t, Answered> answered_;
};

} // namespace corvel::server
