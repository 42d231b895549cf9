#pragma once

#include <vector>

#include "server/game/ServerContext.h"
#include "server/rules/NpcMind.h"

namespace corvel::server {

// NPCs at play: on every tick, each NPC of a map with players on it wanders,
// chases its foe or strikes it, as its behaviour and the rules of NpcMind
// decide. Maps nobody is on stand still and cost nothing.
class Npcs : public Feature {
public:
    explicit Npcs(ServerContext& ctx);

private:
    void tick();
    void actOnMap(int map, const std::vector<Session*>& here);
    void act(int map, long slot, const std::vector<Session*>& here, FreeCells& free);
    void strike(int map, long slot, Session& foe);

    struct OnMap {
        int map;
        Session* session;
    };
    ServerContext& ctx_;
    std::vector<OnMap> players_; // by map, rebuilt every tick
    std::vector<Session*> here_; // those of one map
    std::vector<Candidate> candidates_;
};

} // namespace corvel::server
