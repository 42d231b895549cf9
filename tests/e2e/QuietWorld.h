#pragma once

#include "server/net/GameServer.h"

namespace corvel::test {

// Takes every NPC off every map, for tests about walking and talking whose
// paths a wandering villager or an attacking slime must not cross.
inline void SendNpcsAway(server::GameServer& server) {
    for (const auto& [num, map] : server.world().maps)
        for (MapNpcRecord& npc : server.mapStateOf(num).npcs) npc.Num = 0;
}

} // namespace corvel::test
