#include "server/game/MapChange.h"

#include "net/wire/MapFields.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/PlayerData.h"
#include "server/rules/Names.h"

namespace corvel::server {

namespace {

std::string MapDataMessage(int num, const MapRecord& map) {
    MessageBuilder m("mapdata");
    m.number(num);
    AppendMapFields(m, map);
    return m.build();
}

} // namespace

MapChange::MapChange(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("needmap", When::InGame, [this](Session& s, const MessageFields& f) { onNeedMap(s, f); });
}

void MapChange::onNeedMap(Session& s, const MessageFields& f) {
    // Only the answer to a "checkformap" the server sent; any other would let a client take
    // itself out of being between maps, or ask for map data over and over.
    if (!s.mapCheckSent) return;
    const CharacterRow& c = *s.character;
    MapState& st = ctx_.mapState(c.map);
    // Anything but a plain "no" gets the map: a client never loses by receiving it.
    if (!SameName(f[1], "no")) {
        if (st.mapDataMessage.empty()) st.mapDataMessage = MapDataMessage(c.map, *ctx_.world().map(c.map));
        ctx_.send(s, st.mapDataMessage);
    }
    MessageBuilder items("mapitemdata");
    for (const MapItemRecord& r : st.items)
        items.number(r.Num).number(r.Value).number(r.Dur).number(r.X).number(r.Y);
    ctx_.send(s, items.build());
    MessageBuilder npcs("mapnpcdata");
    for (const MapNpcRecord& r : st.npcs) npcs.number(r.Num).number(r.X).number(r.Y).number(r.Dir);
    ctx_.send(s, npcs.build());
    ctx_.send(s, MessageBuilder("mapdone").build());
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x)
            if (st.doors.get(x, y) != 0)
                ctx_.send(s, MessageBuilder("mapkey").number(x).number(y).number(1).build());
    for (Session* p : ctx_.players())
        if (p && p != &s && p->character->map == c.map) ctx_.send(s, PlayerDataMessage(*p));
    // The allowance for steps runs on through a map change: refilling it here would let
    // a client buy speed with map requests.
    s.mapPending = false;
    s.mapCheckSent = false;
    if (!s.entered) {
        s.entered = true;
        ctx_.send(s, MessageBuilder("ingame").build());
        ctx_.playerEntered(s);
    }
}

} // namespace corvel::server
