#include "server/game/Movement.h"

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/PlayerState.h"
#include "server/rules/Steps.h"
#include "server/rules/Vitals.h"

namespace corvel::server {

Movement::Movement(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("playermove", When::OnMap, [this](Session& s, const MessageFields& f) { onPlayerMove(s, f); });
    ctx.on("playerdir", When::OnMap, [this](Session& s, const MessageFields& f) { onPlayerDir(s, f); });
    ctx.on("requestnewmap", When::OnMap,
           [this](Session& s, const MessageFields& f) { onRequestNewMap(s, f); });
}

void Movement::onPlayerMove(Session& s, const MessageFields& f) {
    CharacterRow& c = *s.character;
    const auto dir = f.numberAs<std::uint8_t>(1);
    const auto moving = f.numberAs<std::uint8_t>(2);
    const MapRecord& map = *ctx_.world().map(c.map);
    const auto target = dir && *dir <= 3 ? StepTarget(c.x, c.y, *dir) : std::nullopt;
    // A client that steps onto a warp waits for the map it leads to; when the step is refused,
    // checking its own map again ends that wait.
    const bool ontoWarp = target && IsType(map.Tile.at(target->x, target->y), TileAttribute::Warp);
    const auto refuse = [&] {
        ctx_.send(s, MessageBuilder("playerxy").number(c.x).number(c.y).build());
        if (ontoWarp) ctx_.recheckMap(s);
    };
    if (!target || !moving || (*moving != 1 && *moving != 2)) return refuse();
    // Running takes stamina; without it the step counts as a walk.
    const bool running = *moving == 2 && c.sp >= RUN_SP_COST;
    const int pace = running ? 2 : 1;
    MapState& st = ctx_.mapState(c.map);
    c.dir = *dir;
    if (!TileEnterable(map, target->x, target->y, st.doors.get(target->x, target->y) != 0) ||
        ctx_.cellTaken(&s, c.map, target->x, target->y) || !s.pacer.allow(ctx_.now(), pace))
        return refuse();
    c.x = target->x;
    c.y = target->y;
    if (running) AddVitals(ctx_, s, {0, 0, -RUN_SP_COST});
    ctx_.sendToMap(c.map,
                   MessageBuilder("playermove")
                       .number(s.slot)
                       .number(c.x)
                       .number(c.y)
                       .number(c.dir)
                       .number(pace)
                       .build(),
                   &s);
    const TileRecord& tile = map.Tile.at(c.x, c.y);
    if (IsType(tile, TileAttribute::KeyOpen)) ctx_.openDoor(c.map, tile.Data1, tile.Data2);
    if (IsType(tile, TileAttribute::Warp) && ctx_.world().map(tile.Data1) &&
        TileGrid::contains(tile.Data2, tile.Data3)) {
        const Cell arrival = ctx_.openCellNear(&s, tile.Data1, tile.Data2, tile.Data3);
        ctx_.changeMap(s, tile.Data1, arrival.x, arrival.y);
    } else if (IsType(tile, TileAttribute::Warp)) {
        ctx_.recheckMap(s); // a warp to nowhere: the client waits all the same
    }
}

void Movement::onPlayerDir(Session& s, const MessageFields& f) {
    const auto dir = f.numberAs<std::uint8_t>(1);
    if (!dir || *dir > 3) return;
    s.character->dir = *dir;
    ctx_.sendToMap(s.character->map, MessageBuilder("playerdir").number(s.slot).number(*dir).build(), &s);
}

void Movement::onRequestNewMap(Session& s, const MessageFields& f) {
    CharacterRow& c = *s.character;
    const auto dir = f.numberAs<std::uint8_t>(1);
    const int next = dir ? NeighbourMap(*ctx_.world().map(c.map), *dir) : 0;
    if (dir && *dir <= 3 && AtEdge(c.x, c.y, *dir) && ctx_.world().map(next)) {
        // Another player, or a wall of a map whose edge does not line up, may stand there.
        const Cell edge = ArrivalCell(c.x, c.y, *dir);
        const Cell arrival = ctx_.openCellNear(&s, next, edge.x, edge.y);
        c.dir = *dir;
        return ctx_.changeMap(s, next, arrival.x, arrival.y);
    }
    // Refused: the player stays where the server has it. The client waits for a map all the
    // same, so it is asked to check its own map again; no one else hears of it, and the
    // allowance for steps is not refilled.
    ctx_.send(s, MessageBuilder("playerxy").number(c.x).number(c.y).build());
    ctx_.recheckMap(s);
}

} // namespace corvel::server
