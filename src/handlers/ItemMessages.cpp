#include "game/GameWindow.h"
#include "handlers/FieldReading.h"
#include "handlers/MessageGroups.h"
#include "model/TradeOffer.h"
#include "shell/Client.h"

// The two answers of their own among the item, spell and shop requests: the
// spell list and a shop's offers. A message with a number outside its table
// (a spell number above 255, a shop or the item of a complete offer outside
// 1..255), a value too wide for its field, or a missing field is ignored
// whole: no list changes and no window opens.
namespace corvel {

namespace {

using F = const MessageFields&;
using fields::Value;

void OnSpells(Client& client, F f) {
    PlayerRecord* own = client.state().Own();
    if (!own) return;
    Table<std::uint8_t, 1, LIMIT_PLAYER_SPELLS> spells;
    for (long i = 1; i <= LIMIT_PLAYER_SPELLS; ++i) {
        auto spell = Value<std::uint8_t>(f, static_cast<std::size_t>(i));
        if (!spell) return;
        spells[i] = *spell;
    }
    own->Spell = spells;
    client.gameWindow().ShowSpells();
}

void OnTrade(Client& client, F f) {
    TradeOffer offer;
    auto shop = fields::InRange<std::int32_t>(f, 1, ShopTable::first(), ShopTable::last());
    auto repairs = Value<std::int32_t>(f, 2);
    if (!shop || !repairs) return;
    offer.Shop = *shop;
    offer.Repairs = *repairs == 1;
    for (long k = 1; k <= LIMIT_TRADES; ++k) {
        const auto at = static_cast<std::size_t>(4 * k - 1);
        auto giveItem = Value<std::int32_t>(f, at);
        auto giveValue = Value<std::int32_t>(f, at + 1);
        auto getItem = Value<std::int32_t>(f, at + 2);
        auto getValue = Value<std::int32_t>(f, at + 3);
        if (!giveItem || !giveValue || !getItem || !getValue) return;
        const TradeItemRecord t{*giveItem, *giveValue, *getItem, *getValue};
        const bool complete = t.GiveItem > 0 && t.GetItem > 0;
        if (complete && (!ItemTable::contains(t.GiveItem) || !ItemTable::contains(t.GetItem))) return;
        offer.Offers[k] = t;
    }
    client.gameWindow().ShowTrade(offer);
}

} // namespace

void RegisterItemMessages(Client& client) {
    Dispatcher& d = client.dispatcher();
    Client* c = &client;
    d.on("spells", [c](F f) { OnSpells(*c, f); });
    d.on("trade", [c](F f) { OnTrade(*c, f); });
}

} // namespace corvel
