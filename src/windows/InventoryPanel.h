#pragma once

#include "windows/PanelWidgets.h"

namespace corvel {

// The inventory panel's contents "picInv": the 50 slots and Use Item, Drop
// Item and Cancel.
class InventoryPanel final : public PanelFrame {
    Q_OBJECT
public:
    explicit InventoryPanel(QWidget* panel);

    QListWidget* lstInv;
    PanelLink* lblUseItem;
    PanelLink* lblDropItem;
    PanelLink* lblCancel;
};

// The spell panel's contents "picPlayerSpells": the 20 spell slots, Cast and Cancel.
class SpellPanel final : public PanelFrame {
    Q_OBJECT
public:
    explicit SpellPanel(QWidget* panel);

    QListWidget* lstSpells;
    PanelLink* lblCast;
    PanelLink* lblSpellsCancel;
};

} // namespace corvel
