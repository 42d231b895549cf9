#pragma once

#include <cstdint>

#include "model/Records.h"

namespace corvel {

// A shop's offers as the server sends them when the player asks to trade:
// the shop, whether it repairs, and its eight offers (empty ones included).
struct TradeOffer {
    std::int32_t Shop = 0;
    bool Repairs = false;
    Table<TradeItemRecord, 1, LIMIT_TRADES> Offers;
};

} // namespace corvel
