#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/Records.h"

// Deals with a shop and repairs, worked out on the inventory before anything
// changes: either the whole deal fits, or nothing happens.
namespace corvel::server {

using Inventory = Table<InventorySlot, 1, LIMIT_INVENTORY>;
using ItemDefinitions = Table<ItemRecord, 1, LIMIT_ITEMS>;
using WornSlots = std::array<std::uint8_t, WORN_SLOTS>;
// Inventory slots to replace, in order.
using SlotChanges = std::vector<std::pair<long, InventorySlot>>;

// A repair costs this much currency per point of durability restored.
inline constexpr std::int32_t REPAIR_COST_PER_POINT = 2;

// The offer a line of the player's offer list stands for: the list shows the
// complete offers in order, so line n is the n-th complete offer. Null when
// there is no such line.
const TradeItemRecord* OfferAtLine(const ShopRecord& shop, long line);

enum class DealProblem {
    None,
    BadOffer,  // an item of the offer is not defined
    CannotPay, // the player lacks what the shop asks
    NoRoom,    // what the shop gives does not fit in the inventory
};
struct Deal {
    DealProblem problem = DealProblem::None;
    SlotChanges changes;
};

// The price leaves first (unworn pieces before worn ones), then the goods
// arrive: currency onto its stack or into a free slot, other items one slot
// each at full durability. A currency price of 0 or less costs nothing; other
// amounts below 1 count as 1.
Deal PlanDeal(const Inventory& inv, const WornSlots& worn, const TradeItemRecord& offer,
              const ItemDefinitions& items);

// Takes `amount` of a currency out of the inventory, over several stacks if
// need be; `ok` is false (and nothing changes) when it does not hold that much.
struct Payment {
    bool ok = false;
    SlotChanges changes;
};
Payment TakeCurrency(const Inventory& inv, int currency, std::int32_t amount);

// The currency a shop deals in: the first currency its offers ask for, else
// the first currency item defined; 0 when there is none.
int ShopCurrency(const ShopRecord& shop, const ItemDefinitions& items);

enum class RepairProblem {
    None,
    NothingThere, // an empty slot
    CannotRepair, // not equipment, or equipment without durability
    Perfect,      // nothing to restore; a piece at 0 never wears, so it needs none
};
struct RepairQuote {
    RepairProblem problem = RepairProblem::None;
    std::int32_t cost = 0;     // in the shop's currency
    std::int16_t restored = 0; // the durability after the repair
};
RepairQuote QuoteRepair(const InventorySlot& slot, const ItemDefinitions& items);

} // namespace corvel::server
