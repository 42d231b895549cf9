#pragma once

#include <QString>
#include <optional>

#include "model/Records.h"

// What the item editor shows and what its "Ok" writes into the item, apart
// from the widgets.
namespace corvel {

enum class ItemDataFrame { None, Equipment, Vitals, Spell };
// The data frame a type shows: equipment for 1 to 4, vitals for 5 to 10, spell for 13.
ItemDataFrame ItemFrameFor(int type);

struct ItemEditorForm {
    static constexpr int PIC_MAX = 255;
    static constexpr int DATA_MAX = 255;
    static constexpr int SPELL_MIN = 1;

    QString name;
    int type = -1; // list position; -1 when the item's type has no entry
    // Scroll bars, at their initial values until a stored value they can show replaces them.
    int pic = 0;
    int durability = 1;
    int strength = 1;
    int vitalMod = 1;
    int spell = 1;
};

ItemEditorForm FillItemEditor(const ItemRecord& item);

// Writes name, picture, type and the data of the type; for "None", "Key" and
// "Currency" the data fields keep their values. When no type is chosen or the
// name cannot travel, nothing is written and the message for the user comes back.
std::optional<QString> ConfirmItem(const ItemEditorForm& form, ItemRecord& item);

} // namespace corvel
