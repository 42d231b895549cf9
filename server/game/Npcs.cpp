/*
 * Moves the NPCs of maps that have players on them, once per tick of ctx.every. tick groups the
 * players by map. actOnMap skips a map whose NPCs have nothing due; otherwise it builds a grid of
 * free cells and a list of foe candidates once for that map. act then lets each NPC pick a foe
 * (ChooseFoe) and an action (DecideNpc), updating the shared grid as it moves so NPCs later in the
 * pass see new positions. strike resolves one blow against a player. The member vectors are
 * cleared and reused on every tick.
 */
#include "server/game/Npcs.h"

#include <algorithm>

#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/Fighting.h"

namespace corvel::server {

Npcs::Npcs(ServerContext& ctx) : ctx_(ctx) {
    ctx.every(0, [this] { tick(); });
}

void Npcs::tick() {
    // Taken before anyone acts: a death moves its player to another map meanwhile.
    players_.clear();
    for (Session* p : ctx_.players())
        if (p) players_.push_back({p->character->map, p});
    // Sorting by map puts each map's players side by side, so the loop below takes one run per
    // map. std::sort is not stable, so the order within a map is unspecified.
    std::sort(players_.begin(), players_.end(), [](const OnMap& a, const OnMap& b) { return a.map < b.map; });
    for (std::size_t i = 0; i < players_.size();) {
        const int map = players_[i].map;
        here_.clear();
        // This inner loop advances i past one map's run, which is why the outer loop has no
        // increment of its own.
        for (; i < players_.size() && players_[i].map == map; ++i) here_.push_back(players_[i].session);
        actOnMap(map, here_);
    }
}

void Npcs::actOnMap(int map, const std::vector<Session*>& here) {
    const MapRecord* m = ctx_.world().map(map);
    if (!m) return;
    MapState& st = ctx_.mapState(map);
    const std::int64_t now = ctx_.now();
    // A map is worked only if some NPC has its step or attack time reached. E.g. with nextStepMs
    // 1200, nextAttackMs 900 and now 1000, the minimum 900 is due.
    bool due = false;
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n)
        due = due ||
              (st.npcs[n].Num != 0 && std::min(st.npcLife[n].nextStepMs, st.npcLife[n].nextAttackMs) <= now);
    if (!due) return;

    FreeCells free;
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x)
            free.set(x, y, NpcMayEnter(m->Tile.at(x, y), st.doors.get(x, y) != 0));
    candidates_.clear();
    for (const Session* p : here) {
        // A player moved to another map during this tick, by a death in an earlier map's pass, is
        // skipped: it neither blocks a cell nor becomes a foe.
        if (p->character->map != map) continue;
        free.set(p->character->x, p->character->y, false);
        // A spared player still blocks its cell but is not offered to ChooseFoe.
        if (!p->sparedAt(now, ctx_.options().mapChangeGraceMs))
            candidates_.push_back({p->id, {p->character->x, p->character->y}, p->flagged});
    }
    for (const MapNpcRecord& n : st.npcs)
        if (n.Num != 0) free.set(n.X, n.Y, false);
    for (long n = 1; n <= LIMIT_MAP_NPCS; ++n)
        if (st.npcs[n].Num != 0) act(map, n, here, free);
}

void Npcs::act(int map, long slot, const std::vector<Session*>& here, FreeCells& free) {
    MapState& st = ctx_.mapState(map);
    MapNpcRecord& npc = st.npcs[slot];
    NpcLife& life = st.npcLife[slot];
    const NpcRecord* def = ctx_.world().npcs.find(npc.Num);
    if (!def) return;
    const std::int64_t now = ctx_.now();
    const Cell at{npc.X, npc.Y};
    // ChooseFoe gets the current foe so it can keep it. A new foe resets spoke, so the NPC's
    // attack line is said to the new foe.
    const std::uint64_t foe = ChooseFoe(def->Behavior, def->Range, at, life.foe, candidates_);
    if (foe != life.foe) {
        life.foe = foe;
        life.spoke = false;
    }
    Session* foeSession = nullptr;
    // The foe is looked up among this map's sessions. If it has left or is spared, foeSession
    // stays null and DecideNpc gets no foe cell.
    for (Session* p : here)
        if (p->id == foe && !p->sparedAt(now, ctx_.options().mapChangeGraceMs) && p->character->map == map)
            foeSession = p;
    std::optional<Cell> foeCell;
    if (foeSession) foeCell = Cell{foeSession->character->x, foeSession->character->y};

    const bool stepReady = now >= life.nextStepMs;
    const NpcDecision d =
        DecideNpc({at, def->Behavior, foeCell, stepReady, now >= life.nextAttackMs}, free, ctx_.random());
    switch (d.kind) {
    case NpcDecision::Kind::Wait:
        // Standing still takes a step's time too: one chance to move per step time, not per tick.
        if (stepReady) life.nextStepMs = now + NPC_STEP_MS;
        return;
    case NpcDecision::Kind::Step: {
        const auto next = StepTarget(at.x, at.y, d.dir);
        // With no target cell the NPC keeps its timers and tries again on a later tick.
        if (!next) return;
        // The old cell is freed and the new one taken at once, so NPCs acting later in this pass
        // never step onto it.
        free.set(at.x, at.y, true);
        free.set(next->x, next->y, false);
        npc.X = static_cast<std::uint8_t>(next->x);
        npc.Y = static_cast<std::uint8_t>(next->y);
        npc.Dir = static_cast<std::uint8_t>(d.dir);
        life.nextStepMs = now + NPC_STEP_MS;
        ctx_.sendToMap(map, MessageBuilder("npcmove")
                                .number(slot)
                                .number(npc.X)
                                .number(npc.Y)
                                .number(npc.Dir)
                                .number(static_cast<int>(MovingState::Walking))
                                .build());
        return;
    }
    case NpcDecision::Kind::Attack:
        if (npc.Dir != d.dir) {
            npc.Dir = static_cast<std::uint8_t>(d.dir);
            ctx_.sendToMap(map, MessageBuilder("npcdir").number(slot).number(npc.Dir).build());
        }
        life.nextAttackMs = now + NPC_ATTACK_MS;
        // Striking takes the time of a step too: no walking away in the middle of a blow.
        life.nextStepMs = std::max(life.nextStepMs, now + NPC_STEP_MS);
        // Without a session for the foe the timers still advance, but no blow lands.
        if (foeSession) strike(map, slot, *foeSession);
        return;
    }
}

void Npcs::strike(int map, long slot, Session& foe) {
    MapState& st = ctx_.mapState(map);
    // Only act calls this, and act has already returned when the definition is missing, so the
    // lookup finds it.
    const NpcRecord& def = *ctx_.world().npcs.find(st.npcs[slot].Num);
    NpcLife& life = st.npcLife[slot];
    const std::string name = def.Name.trimmed();
    ctx_.sendToMap(map, MessageBuilder("npcattack").number(slot).build());
    // The attack line is said once per foe: spoke stays set until act picks another foe.
    if (!life.spoke) {
        life.spoke = true;
        const std::string say = def.AttackSay.trimmed();
        if (!say.empty()) ctx_.sendChat(foe, "playermsg", name + ": " + say, kSayColor);
    }
    const Blow blow = Strike(NpcFighter(def), PlayerFighter(ctx_.world(), *foe.character), ctx_.random());
    // A miss ends here, and only the victim is told; armour wears only on a hit, before the damage
    // is applied.
    if (!blow.hit) return ctx_.sendChat(foe, "playermsg", "The " + name + " misses you.", kHurtColor);
    ctx_.sendChat(foe, "playermsg",
                  "The " + name + " hits you for " + std::to_string(blow.damage) + " damage.", kHurtColor);
    WearArmour(ctx_, foe);
    HurtPlayer(ctx_, foe, blow.damage, "the " + name);
}

} // namespace corvel::server
