#pragma once

#include <Qt>

#include "model/TradeOffer.h"

namespace corvel {

// What the game window asks of the in-game windows (the editors have their own
// object, `Editors`, which paints before these hooks hear of a press). The game
// window owns one GameHooks; it is this empty one until the windows are made,
// and tests install one that records the calls.
class GameHooks {
public:
    virtual ~GameHooks() = default;

    // "/inv" and the Inventory button: rebuild the inventory list and show the
    // inventory panel.
    virtual void ShowInventory() {}
    // "/train" and the Train button: the training window, modal (the game
    // stands still while it is open).
    virtual void ShowTraining() {}
    // The own inventory or worn equipment changed: rebuild the inventory list.
    virtual void InventoryChanged() {}
    // The spell list arrived: fill the spell panel and show it.
    virtual void ShowSpells() {}
    // A shop's offers arrived: the trade window, modal.
    virtual void ShowTrade(const TradeOffer& offer) { (void)offer; }
    // F10: the sound options window, beside the map; the game goes on while it is open.
    virtual void ShowOptions() {}
    // A mouse press on the map view (`buttons` is the button pressed) or a move
    // over it (`buttons` are those held), at map pixel (x, y), after the game
    // window's map editor has painted with it; a press then searches the cell.
    virtual void PaintAt(Qt::MouseButtons buttons, int x, int y) {
        (void)buttons;
        (void)x;
        (void)y;
    }
};

} // namespace corvel
