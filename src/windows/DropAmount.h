#pragma once

#include <cstdint>
#include <string>

#include "model/ClientState.h"

namespace corvel {

// What the Drop button does for an inventory slot of the own player.
enum class DropKind {
    Nothing,   // the slot is free
    AskAmount, // currency: the drop window asks how much
    Whole,     // anything else goes whole, at once
};
DropKind DropChoice(const ClientState& state, long slot);

// The amount chosen in the drop window: it starts at 1 and always stays
// between 1 and the amount held (1 even when the slot holds 0 or less).
class DropAmount {
public:
    // Moves the amount by one of the window's steps (+1 ... -1000), then clamps.
    void Add(long step, std::int32_t total);
    // Clamps against the amount held now.
    void Clamp(std::int32_t total);

    std::int32_t value() const { return value_; }
    // The label beside the buttons: the amount, "/", the amount held.
    static std::string Text(std::int32_t amount, std::int32_t total);

private:
    std::int32_t value_ = 1;
};

} // namespace corvel
