/*
 * Checks a client state against the ranges the rest of the client depends on and reports the first
 * broken one as text. Players and NPCs share the same position, direction, pace and offset checks
 * from WalkerFault, and NPCs must also not run. Map items are checked only for position.
 * Inconsistency looks at the own player, then the class table, then every player, and then the
 * live and staged NPCs and items. Each fault message names the record it comes from.
 */
#include "fuzz/client/StateChecks.h"

#include <cstdlib>

#include "model/Codes.h"

namespace corvel::fuzzing {

namespace {

template <typename Walker> std::string WalkerFault(const Walker& w) {
    // Only the upper bounds of position and direction are tested here.
    if (w.X >= MAP_COLUMNS || w.Y >= MAP_ROWS) return "position off the map";
    if (w.Dir >= DIRECTION_COUNT) return "direction out of range";
    if (w.Moving > static_cast<int>(MovingState::Running)) return "pace out of range";
    // An offset of exactly TILE_SIZE is allowed, and only a larger magnitude fails.
    if (std::abs(w.XOffset) > TILE_SIZE || std::abs(w.YOffset) > TILE_SIZE)
        return "walking offset beyond a tile";
    if (w.Moving == 0 && (w.XOffset != 0 || w.YOffset != 0)) return "standing with a walking offset";
    if (w.AttackPose > 1) return "attack pose out of range";
    return {};
}

// Every record in the table is checked, used or not, so an empty slot at (0, 0) passes.
template <typename Items> std::string ItemsFault(const Items& items, const char* which) {
    for (const MapItemRecord& item : items)
        if (item.X >= MAP_COLUMNS || item.Y >= MAP_ROWS) return std::string(which) + ": item off the map";
    return {};
}

template <typename Npcs> std::string NpcsFault(const Npcs& npcs, const char* which) {
    // The table's first() to last() range is inclusive. A fault reads, for example, "map NPC 3:
    // direction out of range".
    for (long i = Npcs::first(); i <= Npcs::last(); ++i) {
        std::string fault = WalkerFault(npcs[i]);
        // NPCs only walk: a running one would never finish its step.
        if (fault.empty() && npcs[i].Moving > static_cast<int>(MovingState::Walking)) fault = "NPC running";
        if (!fault.empty()) return std::string(which) + " " + std::to_string(i) + ": " + fault;
    }
    return {};
}

} // namespace

std::string Inconsistency(const ClientState& s) {
    if (s.GameActive && !s.Own())
        return "the game runs without an own player (slot " + std::to_string(s.OwnSlot) + ")";
    // An empty class table is allowed. Otherwise highest class 1, for example, requires exactly
    // two entries.
    if (s.Classes.size() != 0 && s.Classes.size() != std::size_t{s.HighestClass} + 1)
        return "class table of " + std::to_string(s.Classes.size()) + " for highest class " +
               std::to_string(s.HighestClass);
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i) {
        const PlayerRecord& p = s.Players[i];
        std::string fault = WalkerFault(p);
        // Map numbers 0 to LIMIT_MAPS are accepted, both ends included.
        if (fault.empty() && (p.Map < 0 || p.Map > LIMIT_MAPS)) fault = "map out of range";
        if (fault.empty() && (p.HP > p.MaxHP || p.MP > p.MaxMP || p.SP > p.MaxSP))
            fault = "a vital above its maximum";
        if (!fault.empty()) return "player " + std::to_string(i) + ": " + fault;
    }
    // All four results are computed before any is tested. When several fail, NPC faults are
    // reported before item faults.
    for (std::string fault :
         {NpcsFault(s.MapNpcs, "map NPC"), NpcsFault(s.StagedMapNpcs, "staged map NPC"),
          ItemsFault(s.MapItems, "map items"), ItemsFault(s.StagedMapItems, "staged map items")})
        if (!fault.empty()) return fault;
    return {};
}

} // namespace corvel::fuzzing
