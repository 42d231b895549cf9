#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "model/ClientState.h"

// What the spell editor shows and what its "Ok" writes into the spell, apart
// from the widgets.
namespace corvel {

enum class SpellDataFrame { Vitals, GiveItem };
// "Give Item" (code 6) shows the give-item frame; every other code the vitals frame.
SpellDataFrame SpellFrameFor(int type);

struct SpellEditorForm {
    static constexpr int LEVEL_MIN = 1;
    static constexpr int LEVEL_MAX = 255;
    static constexpr int VITAL_MAX = 255;
    static constexpr int ITEM_VALUE_MAX = 32767;

    QString name;
    int classReq = -1; // list position: 0 all classes, c + 1 class c; -1 none
    int type = -1;     // list position; -1 when the spell's type has no entry
    // Scroll bars, at their initial values until a stored value they can show replaces them.
    int levelReq = 1;
    int vitalMod = 1;
    int itemNum = 1;
    int itemValue = 1;
};

// "All Classes", then the trimmed name of every class the server sent (Windows-1252).
std::vector<std::string> SpellClassEntries(const ClientState& state);

SpellEditorForm FillSpellEditor(const SpellRecord& spell, std::size_t classEntries);

// Name, class, level, type; for "Give Item" the item and amount, otherwise the
// vital amount with Data2 kept; Data3 0. Nothing is written when the name
// cannot travel or the class or type list has no entry chosen.
std::optional<QString> ConfirmSpell(const SpellEditorForm& form, std::size_t classEntries,
                                    SpellRecord& spell);

} // namespace corvel
