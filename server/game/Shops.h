#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// The shop of the map the player stands on: its offers, the deals and, for
// shops that repair, repairs paid in the shop's currency.
class Shops : public Feature {
public:
    explicit Shops(ServerContext& ctx);

private:
    void onTrade(Session& s);
    void onTradeRequest(Session& s, const MessageFields& f);
    void onFixItem(Session& s, const MessageFields& f);
    // The shop of the player's map, or null (and the player told so).
    const ShopRecord* shopHere(Session& s);
    void say(Session& s, const ShopRecord& shop, const SayText& text);

    ServerContext& ctx_;
};

} // namespace corvel::server
