#include "server/game/Shops.h"

#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"

namespace corvel::server {

Shops::Shops(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("trade", When::InGame, [this](Session& s, const MessageFields&) { onTrade(s); });
}

void Shops::onTrade(Session& s) {
    const MapRecord& map = *ctx_.world().map(s.character->map);
    const ShopRecord* shop = ctx_.world().shops.find(map.Shop);
    if (map.Shop == 0 || !shop || shop->Name.blank())
        return ctx_.sendChat(s, "playermsg", "There is no shop here.", kRefusalColor);
    MessageBuilder m("trade");
    m.number(map.Shop).number(shop->FixesItems);
    for (const TradeItemRecord& t : shop->TradeItem)
        m.number(t.GiveItem).number(t.GiveValue).number(t.GetItem).number(t.GetValue);
    ctx_.send(s, m.build());
}

} // namespace corvel::server
