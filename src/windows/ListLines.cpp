/*
 * Turns the client state into the text lines of the in-game lists. Each slot loop runs from 1 to
 * its limit and emits a line for every slot, with a placeholder text for a missing player, item or
 * spell, so a line's position plus 1 stays the slot number. Trade lines differ: offers that lack
 * an item are skipped rather than shown.
 */
#include "windows/ListLines.h"

#include "model/Codes.h"

namespace corvel {

namespace {

// Item numbers below 1 mean an empty slot and are never looked up.
const ItemRecord* Item(const ClientState& state, long number) {
    return number >= 1 ? state.Items.find(number) : nullptr;
}

std::string Numbered(long slot, const std::string& name) {
    return std::to_string(slot) + ": " + name;
}

// True when any worn-equipment entry names this inventory slot.
bool Worn(const PlayerRecord& own, long slot) {
    for (std::uint8_t worn : own.WornEquipment)
        if (worn == slot) return true;
    return false;
}

} // namespace

std::vector<std::string> InventoryLines(const ClientState& state) {
    // With no own player a default record is read instead, so the loop still yields one line per
    // slot.
    static const PlayerRecord kNobody;
    const PlayerRecord& own = state.Own() ? *state.Own() : kNobody;
    std::vector<std::string> lines;
    lines.reserve(LIMIT_INVENTORY);
    for (long s = 1; s <= LIMIT_INVENTORY; ++s) {
        // Slots are read from index 1 up to the limit.
        const InventorySlot& slot = own.Inv[s];
        const ItemRecord* item = Item(state, slot.Num);
        if (!item) {
            lines.emplace_back("<free inventory slot>");
        } else if (item->Type == static_cast<std::uint8_t>(ItemType::Currency)) {
            // Currency shows its amount and never the worn mark.
            lines.push_back(Numbered(s, item->Name.trimmed()) + " (" + std::to_string(slot.Value) + ")");
        } else if (Worn(own, s)) {
            lines.push_back(Numbered(s, item->Name.trimmed()) + " (worn)");
        } else {
            lines.push_back(Numbered(s, item->Name.trimmed()));
        }
    }
    return lines;
}

std::vector<std::string> SpellLines(const ClientState& state) {
    std::vector<std::string> lines;
    lines.reserve(LIMIT_PLAYER_SPELLS);
    const PlayerRecord* own = state.Own();
    for (long i = 1; i <= LIMIT_PLAYER_SPELLS; ++i) {
        // Spell 0, or no own player, means an empty slot.
        const std::uint8_t spell = own ? own->Spell[i] : 0;
        const SpellRecord* record = spell != 0 ? state.Spells.find(spell) : nullptr;
        lines.push_back(record ? Numbered(i, record->Name.trimmed()) : "<free spells slot>");
    }
    return lines;
}

std::vector<std::string> RepairLines(const ClientState& state) {
    std::vector<std::string> lines;
    lines.reserve(LIMIT_INVENTORY);
    const PlayerRecord* own = state.Own();
    for (long s = 1; s <= LIMIT_INVENTORY; ++s) {
        const ItemRecord* item = own ? Item(state, own->Inv[s].Num) : nullptr;
        lines.push_back(item ? Numbered(s, item->Name.trimmed()) : "Unused Slot");
    }
    return lines;
}

std::vector<std::string> TradeLines(const ClientState& state, const TradeOffer& offer) {
    std::vector<std::string> lines;
    const ShopRecord* shop = state.Shops.find(offer.Shop);
    const std::string shopName = shop ? shop->Name.trimmed() : std::string();
    for (const TradeItemRecord& t : offer.Offers) {
        // An offer missing either item gives no line, so every later line moves up one position.
        if (t.GiveItem <= 0 || t.GetItem <= 0) continue;
        const ItemRecord* give = Item(state, t.GiveItem);
        const ItemRecord* get = Item(state, t.GetItem);
        // A missing shop or item leaves its name empty but keeps the line; for example "Give
        // Smithy 5 Gold for 1 Sword".
        lines.push_back("Give " + shopName + " " + std::to_string(t.GiveValue) + " " +
                        (give ? give->Name.trimmed() : std::string()) + " for " + std::to_string(t.GetValue) +
                        " " + (get ? get->Name.trimmed() : std::string()));
    }
    return lines;
}

std::vector<std::string> TrainingLines() {
    // The captions are copied in their order, which keeps position equal to the statistic's code.
    return {TRAINABLE_STAT_CAPTIONS.begin(), TRAINABLE_STAT_CAPTIONS.end()};
}

} // namespace corvel
