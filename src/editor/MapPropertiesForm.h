#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// What the dialog offers by name: the maps whose files the client keeps
// (number and name, Windows-1252) and the pieces of music it can play.
struct MapChoices {
    std::vector<std::pair<long, std::string>> maps;
    std::vector<std::pair<int, QString>> tunes;
};

// The list of a map number's box: "0: No map", then "n: name" for each map known.
QStringList MapNumberEntries(const MapChoices& choices);
// A map number as its box shows it: " 3: Town" for a map known by name, else
// " 3". Either reads back as the number.
QString MapNumberText(long n, const MapChoices& choices);
// The list of the music: "n: title" for each piece there is.
QStringList MusicEntries(const MapChoices& choices);
// The entry of music number n in that list; -1 when there is no such piece.
int MusicEntryOf(int n, const MapChoices& choices);

MapPropertiesForm FillMapProperties(const MapRecord& map, const MapChoices& choices = {});

// Writes name, neighbours, moral, music, boot map and position, shop and NPCs.
// When a value cannot be stored (a number wider than its field, a name the
// wire cannot carry, no moral chosen) nothing is written and the message for
// the user comes back.
std::optional<QString> ApplyMapProperties(const MapPropertiesForm& form, MapRecord& map);

// The warp dialog's map box holds a map number: a text whose leading number
// is not within 1..1000 is replaced by "1".
QString KeptWarpMapText(const QString& text);

} // namespace corvel
