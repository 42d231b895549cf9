#pragma once

#include "model/Codes.h"

namespace corvel::server {

// The worn slot (0 to 3, in the order the client is told) an item type goes
// to: weapon, armour, helmet, shield; -1 for what is not worn.
inline constexpr int WornIndexFor(int itemType) {
    return IsEquipmentType(itemType) ? itemType - static_cast<int>(ItemType::Weapon) : -1;
}

} // namespace corvel::server
