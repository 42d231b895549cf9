#pragma once

#include <QString>
#include <array>
#include <optional>

#include "model/Records.h"

// What the map properties dialog shows and what its "Ok" writes back into
// the map, apart from the widgets.
namespace corvel {

struct MapPropertiesForm {
    QString name;
    QString up, down, left, right;
    int moral = -1; // list position; -1 when the map's moral has no entry
    int music = 0;  // 0..255
    QString bootMap, bootX, bootY;
    int shop = 0;                           // 0 "No Shop", else the shop number
    std::array<int, LIMIT_MAP_NPCS> npcs{}; // 0 "No NPC", else the NPC number
};

MapPropertiesForm FillMapProperties(const MapRecord& map);

// Writes name, neighbours, moral, music, boot map and position, shop and NPCs.
// When a value cannot be stored (a number wider than its field, a name the
// wire cannot carry, no moral chosen) nothing is written and the message for
// the user comes back.
std::optional<QString> ApplyMapProperties(const MapPropertiesForm& form, MapRecord& map);

// The warp dialog's map box holds a map number: a text whose leading number
// is not within 1..1000 is replaced by "1".
QString KeptWarpMapText(const QString& text);

} // namespace corvel
