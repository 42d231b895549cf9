/*
 * Plans shop trades, currency payments and repair quotes as lists of slot replacements, computed
 * on copies so that the caller's inventory stays unchanged. PlanDeal first takes the price, then
 * places the goods on a working inventory that already reflects the payment, and it clears its
 * change list whenever any step fails. ShopCurrency and QuoteRepair are standalone lookups that
 * use the same item-definition filter.
 */
#include "server/rules/Trading.h"

#include <algorithm>
#include <limits>

#include "model/Codes.h"

namespace corvel::server {

namespace {

const ItemRecord* Definition(const ItemDefinitions& items, long n) {
    // Indices below 1 never reach find, and a record with a blank name counts as undefined.
    const ItemRecord* def = n >= 1 ? items.find(n) : nullptr;
    return def && !def->Name.blank() ? def : nullptr;
}

bool IsCurrency(const ItemRecord& def) {
    return def.Type == static_cast<std::uint8_t>(ItemType::Currency);
}

bool Worn(const WornSlots& worn, long slot) {
    // The worn array holds inventory slot numbers, so a slot counts as worn when any entry equals
    // it.
    return std::find(worn.begin(), worn.end(), slot) != worn.end();
}

// Applies changes to a copy, so later steps of a plan see earlier ones.
void Apply(Inventory& inv, const SlotChanges& changes) {
    for (const auto& [slot, item] : changes) inv[slot] = item;
}

// A new piece of an item as a shop hands it out: equipment at full durability.
InventorySlot NewPiece(int num, const ItemRecord& def) {
    // Equipment starts at its Data1 durability, clamped to at least 0; other items get durability
    // 0, and currency callers set the amount afterwards.
    const std::int16_t dur = IsEquipmentType(def.Type) ? std::max<std::int16_t>(def.Data1, 0) : 0;
    return InventorySlot{static_cast<std::uint8_t>(num), 0, dur};
}

} // namespace

const TradeItemRecord* OfferAtLine(const ShopRecord& shop, long line) {
    long seen = 0;
    for (const TradeItemRecord& t : shop.TradeItem) {
        if (t.GiveItem <= 0 || t.GetItem <= 0) continue;
        if (++seen == line) return &t;
    }
    return nullptr;
}

Payment TakeCurrency(const Inventory& inv, int currency, std::int32_t amount) {
    Payment pay;
    // A negative amount is owed as 0, so it succeeds with no changes.
    std::int64_t owed = std::max<std::int32_t>(amount, 0);
    // Stacks are drained in slot order. Example: stacks of 30 and 50 paying 60 leave the first
    // slot empty and 20 in the second.
    for (long s = 1; s <= LIMIT_INVENTORY && owed > 0; ++s) {
        if (inv[s].Num != currency || inv[s].Value <= 0) continue;
        const std::int64_t taken = std::min<std::int64_t>(owed, inv[s].Value);
        InventorySlot left = inv[s];
        left.Value = static_cast<std::int32_t>(left.Value - taken);
        // A stack that is used up becomes an empty slot instead of holding zero currency.
        if (left.Value == 0) left = InventorySlot{};
        pay.changes.emplace_back(s, left);
        owed -= taken;
    }
    pay.ok = owed == 0;
    // On a shortfall the partial changes are dropped, so the caller sees all or nothing.
    if (!pay.ok) pay.changes.clear();
    return pay;
}

Deal PlanDeal(const Inventory& inv, const WornSlots& worn, const TradeItemRecord& offer,
              const ItemDefinitions& items) {
    Deal deal;
    const ItemRecord* give = Definition(items, offer.GiveItem);
    const ItemRecord* get = Definition(items, offer.GetItem);
    if (!give || !get) {
        deal.problem = DealProblem::BadOffer;
        return deal;
    }
    Inventory after = inv;

    // The price.
    if (IsCurrency(*give)) {
        Payment pay = TakeCurrency(after, offer.GiveItem, offer.GiveValue);
        if (!pay.ok) {
            deal.problem = DealProblem::CannotPay;
            return deal;
        }
        deal.changes = std::move(pay.changes);
    } else {
        // An item price is counted in slots, one piece per slot whatever its Value, and an amount
        // below 1 counts as 1.
        long owed = std::max<std::int32_t>(offer.GiveValue, 1);
        // All unworn matches go before any worn one. Example: a price of 2 with an unworn slot 3
        // and a worn slot 7 empties both.
        for (const bool wornPass : {false, true}) {
            for (long s = 1; s <= LIMIT_INVENTORY && owed > 0; ++s) {
                if (after[s].Num != offer.GiveItem || Worn(worn, s) != wornPass) continue;
                deal.changes.emplace_back(s, InventorySlot{});
                after[s] = InventorySlot{};
                --owed;
            }
        }
        if (owed > 0) {
            deal.changes.clear();
            deal.problem = DealProblem::CannotPay;
            return deal;
        }
    }
    // After a currency payment only the change list holds it, so it is applied here so that
    // placing the goods sees freed slots. Slots emptied by an item payment are already empty, and
    // reapplying them changes nothing.
    Apply(after, deal.changes);

    // The goods.
    if (IsCurrency(*get)) {
        // An amount below 1 is raised to 1.
        const std::int32_t amount = std::max<std::int32_t>(offer.GetValue, 1);
        long slot = 0;
        // An existing stack of the same currency is preferred; only without one is the first empty
        // slot taken.
        for (long s = 1; s <= LIMIT_INVENTORY && slot == 0; ++s)
            if (after[s].Num == offer.GetItem) slot = s;
        for (long s = 1; s <= LIMIT_INVENTORY && slot == 0; ++s)
            if (after[s].Num == 0) slot = s;
        const std::int64_t total = std::int64_t{slot ? after[slot].Value : 0} + amount;
        // The trade fails when there is no stack and no free slot, or when adding to an existing
        // stack would exceed the 32-bit maximum.
        if (slot == 0 || (after[slot].Num != 0 && total > std::numeric_limits<std::int32_t>::max())) {
            deal.changes.clear();
            deal.problem = DealProblem::NoRoom;
            return deal;
        }
        // A new stack starts from a fresh piece, and its amount is then set to exactly what the
        // shop gives.
        InventorySlot stack = after[slot].Num != 0 ? after[slot] : NewPiece(offer.GetItem, *get);
        stack.Value = static_cast<std::int32_t>(after[slot].Num != 0 ? total : amount);
        deal.changes.emplace_back(slot, stack);
    } else {
        // The piece count is clamped between 1 and the inventory size, and each piece takes one
        // empty slot.
        long pieces = std::clamp<std::int32_t>(offer.GetValue, 1, LIMIT_INVENTORY);
        for (long s = 1; s <= LIMIT_INVENTORY && pieces > 0; ++s) {
            if (after[s].Num != 0) continue;
            after[s] = NewPiece(offer.GetItem, *get);
            deal.changes.emplace_back(s, after[s]);
            --pieces;
        }
        // If the pieces do not all fit, every planned change, including the payment, is discarded.
        if (pieces > 0) {
            deal.changes.clear();
            deal.problem = DealProblem::NoRoom;
        }
    }
    return deal;
}

int ShopCurrency(const ShopRecord& shop, const ItemDefinitions& items) {
    for (const TradeItemRecord& t : shop.TradeItem) {
        // Only offers that give something are considered. Definition rejects a give item below 1,
        // and its currency type decides the match.
        const ItemRecord* def = t.GetItem > 0 ? Definition(items, t.GiveItem) : nullptr;
        if (def && IsCurrency(*def)) return t.GiveItem;
    }
    // As a fallback, the lowest-numbered defined currency item is used.
    for (long n = 1; n <= LIMIT_ITEMS; ++n) {
        const ItemRecord* def = Definition(items, n);
        if (def && IsCurrency(*def)) return static_cast<int>(n);
    }
    return 0;
}

RepairQuote QuoteRepair(const InventorySlot& slot, const ItemDefinitions& items) {
    RepairQuote quote;
    const ItemRecord* def = slot.Num != 0 ? Definition(items, slot.Num) : nullptr;
    if (!def) {
        quote.problem = RepairProblem::NothingThere;
    } else if (!IsEquipmentType(def->Type) || def->Data1 <= 0) {
        quote.problem = RepairProblem::CannotRepair;
    } else if (slot.Dur <= 0 || slot.Dur >= def->Data1) {
        quote.problem = RepairProblem::Perfect;
    } else {
        // Example: Data1 50 and Dur 30 leave 20 points missing, which cost 40 and restore the
        // durability to 50.
        const std::int32_t missing = def->Data1 - slot.Dur;
        quote.cost = missing * REPAIR_COST_PER_POINT;
        quote.restored = def->Data1;
    }
    return quote;
}

} // namespace corvel::server
