/*
 * Registers the "trade", "traderequest" and "fixitem" requests and answers them from the shop of
 * the map the player stands on. Every handler starts with shopHere, which refuses when the map has
 * no usable shop. Deals and repairs are planned by the rule functions PlanDeal, QuoteRepair and
 * TakeCurrency, which return a problem or a set of slot changes. Only when no problem is reported
 * are the changes written, slot by slot, through Apply and SetInventorySlot, so a refused request
 * leaves the inventory as it was. The shop speaks its JoinSay line when its list is opened and its
 * LeaveSay line after a completed trade.
 */
#include "server/game/Shops.h"

#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/PlayerState.h"
#include "server/rules/Trading.h"

namespace corvel::server {

namespace {
// Numbers below 1 and numbers with no item record give an empty name, so the chat sentences still
// form without an item name.
std::string ItemName(const ServerContext& ctx, int n) {
    const ItemRecord* def = n >= 1 ? ctx.world().items.find(n) : nullptr;
    return def ? def->Name.trimmed() : std::string();
}

// Writes each planned change in the order the changes container yields them; nothing here checks
// or plans, that is done before.
void Apply(ServerContext& ctx, Session& s, const SlotChanges& changes) {
    for (const auto& [slot, item] : changes) SetInventorySlot(ctx, s, slot, item);
}
} // namespace

Shops::Shops(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("trade", When::InGame, [this](Session& s, const MessageFields&) { onTrade(s); });
    ctx.on("traderequest", When::OnMap, [this](Session& s, const MessageFields& f) { onTradeRequest(s, f); });
    ctx.on("fixitem", When::OnMap, [this](Session& s, const MessageFields& f) { onFixItem(s, f); });
}

// Dereferences the character and its map record without checks, so it is only reached from the
// handlers above, which are registered for players in the game or on a map.
const ShopRecord* Shops::shopHere(Session& s) {
    const MapRecord& map = *ctx_.world().map(s.character->map);
    const ShopRecord* shop = map.Shop != 0 ? ctx_.world().shops.find(map.Shop) : nullptr;
    // A shop number with no record, or a record whose name is blank, counts as no shop, and the
    // player is told so.
    if (!shop || shop->Name.blank()) {
        ctx_.sendChat(s, "playermsg", "There is no shop here.", kRefusalColor);
        return nullptr;
    }
    return shop;
}

// Blank lines are not sent; otherwise the chat reads "ShopName: text".
void Shops::say(Session& s, const ShopRecord& shop, const SayText& text) {
    if (!text.blank()) ctx_.sendChat(s, "playermsg", shop.Name.trimmed() + ": " + text.trimmed(), kSayColor);
}

void Shops::onTrade(Session& s) {
    const ShopRecord* shop = shopHere(s);
    if (!shop) return;
    say(s, *shop, shop->JoinSay);
    MessageBuilder m("trade");
    // After the shop number and the repair flag, each offer adds four numbers in the shop's order:
    // the item the player gives and how many, then the item the player gets and how many.
    m.number(ctx_.world().map(s.character->map)->Shop).number(shop->FixesItems);
    for (const TradeItemRecord& t : shop->TradeItem)
        m.number(t.GiveItem).number(t.GiveValue).number(t.GetItem).number(t.GetValue);
    ctx_.send(s, m.build());
}

void Shops::onTradeRequest(Session& s, const MessageFields& f) {
    const ShopRecord* shop = shopHere(s);
    if (!shop) return;
    // A missing or non-numeric line field and a line OfferAtLine does not accept both end in the
    // same "no such offer" refusal.
    const auto line = f.numberAs<std::int32_t>(1);
    const TradeItemRecord* offer = line ? OfferAtLine(*shop, *line) : nullptr;
    if (!offer) return ctx_.sendChat(s, "playermsg", "The shop has no such offer.", kRefusalColor);
    CharacterRow& c = *s.character;
    // PlanDeal only plans: the inventory is untouched until the switch below finds
    // DealProblem::None.
    const Deal deal = PlanDeal(c.inv, c.worn, *offer, ctx_.world().items);
    switch (deal.problem) {
    case DealProblem::None:
        break;
    case DealProblem::CannotPay:
        return ctx_.sendChat(s, "playermsg", "You cannot afford that.", kRefusalColor);
    case DealProblem::NoRoom:
        return ctx_.sendChat(s, "playermsg", "Your inventory is full.", kRefusalColor);
    case DealProblem::BadOffer:
        return ctx_.sendChat(s, "playermsg", "The shop has no such offer.", kRefusalColor);
    }
    Apply(ctx_, s, deal.changes);
    ctx_.sendChat(s, "playermsg",
                  "You trade " + std::to_string(offer->GiveValue) + " " + ItemName(ctx_, offer->GiveItem) +
                      " for " + std::to_string(offer->GetValue) + " " + ItemName(ctx_, offer->GetItem) + ".",
                  kInfoColor);
    say(s, *shop, shop->LeaveSay);
}

void Shops::onFixItem(Session& s, const MessageFields& f) {
    const ShopRecord* shop = shopHere(s);
    if (!shop) return;
    // Only a FixesItems value of exactly 1 repairs; every other value refuses.
    if (shop->FixesItems != 1)
        return ctx_.sendChat(s, "playermsg", "This shop does not repair items.", kRefusalColor);
    CharacterRow& c = *s.character;
    const auto slot = f.numberAs<std::int32_t>(1);
    // An absent slot number and an empty slot both become NothingThere before QuoteRepair is
    // asked, so QuoteRepair always gets a real item.
    const InventorySlot* item = slot ? c.inv.find(*slot) : nullptr;
    const RepairQuote quote =
        item ? QuoteRepair(*item, ctx_.world().items) : RepairQuote{RepairProblem::NothingThere};
    // Stays empty when there is no item; it is only used in the messages that follow the item
    // check.
    const std::string name = item ? ItemName(ctx_, item->Num) : std::string();
    switch (quote.problem) {
    case RepairProblem::None:
        break;
    case RepairProblem::NothingThere:
        return ctx_.sendChat(s, "playermsg", "There is nothing in that slot.", kRefusalColor);
    case RepairProblem::CannotRepair:
        return ctx_.sendChat(s, "playermsg", "The " + name + " cannot be repaired.", kRefusalColor);
    case RepairProblem::Perfect:
        return ctx_.sendChat(s, "playermsg", "The " + name + " does not need repairing.", kRefusalColor);
    }
    const int currency = ShopCurrency(*shop, ctx_.world().items);
    // TakeCurrency is asked only when the shop has a currency item; its changes are written below,
    // and only once pay.ok is true.
    const Payment pay = currency != 0 ? TakeCurrency(c.inv, currency, quote.cost) : Payment{};
    const std::string price = std::to_string(quote.cost) + " " + ItemName(ctx_, currency);
    if (!pay.ok)
        return ctx_.sendChat(s, "playermsg", "Repairing the " + name + " costs " + price + ".",
                             kRefusalColor);
    // The item is copied before the payment is applied, because applying it rewrites inventory
    // slots and the item pointer points into that inventory.
    InventorySlot repaired = *item;
    repaired.Dur = quote.restored;
    Apply(ctx_, s, pay.changes);
    // Written after the payment, so the repaired item lands in its own slot even if paying touched
    // other slots.
    SetInventorySlot(ctx_, s, *slot, repaired);
    ctx_.sendChat(s, "playermsg", "The " + name + " has been repaired for " + price + ".", kInfoColor);
}

} // namespace corvel::server
