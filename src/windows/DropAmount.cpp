/*
 * Decides whether dropping a slot needs an amount, and keeps the chosen amount in range as the
 * window's steps move it.
 */
#include "windows/DropAmount.h"

#include <algorithm>
#include <limits>

#include "model/Codes.h"

namespace corvel {

DropKind DropChoice(const ClientState& state, long slot) {
    const PlayerRecord* own = state.Own();
    const InventorySlot* inv = own ? own->Inv.find(slot) : nullptr;
    // Item numbers below 1 mean an empty slot and are not looked up.
    const ItemRecord* item = inv && inv->Num >= 1 ? state.Items.find(inv->Num) : nullptr;
    if (!item) return DropKind::Nothing;
    return item->Type == static_cast<std::uint8_t>(ItemType::Currency) ? DropKind::AskAmount
                                                                       : DropKind::Whole;
}

void DropAmount::Add(long step, std::int32_t total) {
    // Wide arithmetic: a step near the top of the range must not wrap round.
    const long long moved = static_cast<long long>(value_) + step;
    value_ = static_cast<std::int32_t>(std::clamp<long long>(moved, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
    Clamp(total);
}

void DropAmount::Clamp(std::int32_t total) {
    // The upper bound comes first and the floor of 1 wins: with total 0 the amount becomes 1, and
    // with total 250 and value -999 after a -1000 step it also becomes 1.
    if (total < value_) value_ = total;
    if (value_ < 1) value_ = 1;
}

std::string DropAmount::Text(std::int32_t amount, std::int32_t total) {
    return std::to_string(amount) + "/" + std::to_string(total);
}

} // namespace corvel
