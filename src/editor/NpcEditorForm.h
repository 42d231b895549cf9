#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "model/Records.h"

// What the NPC editor shows and what its "Ok" writes into the NPC, apart
// from the widgets.
namespace corvel {

struct NpcEditorForm {
    static constexpr int SCROLL_MAX = 255;

    QString name;
    QString attackSay;
    QString spawnSecs;
    QString dropChance;
    int behavior = -1; // list position; -1 when the NPC's behaviour has no entry
    // Scroll bars, at their initial values until a stored value they can show replaces them.
    int sprite = 0;
    int range = 1;
    int dropNum = 1;
    int dropValue = 1;
    int str = 0, def = 0, speed = 0, magi = 0;
};

NpcEditorForm FillNpcEditor(const NpcRecord& npc);

// Every field in order; nothing is written when a text cannot travel, a
// typed number does not fit its field, or no behaviour is chosen.
std::optional<QString> ConfirmNpc(const NpcEditorForm& form, NpcRecord& npc);

// The derived labels "Start HP" and "Exp Given": shown, never stored.
inline std::int32_t StartHp(int str, int def) {
    return static_cast<std::int32_t>(str * def);
}
inline std::int32_t ExpGiven(int str, int def) {
    return static_cast<std::int32_t>(str * def * 2);
}

} // namespace corvel
