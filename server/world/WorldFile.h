#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>
#include <utility>
#include <vector>

#include "server/world/World.h"

// The world folder as the server writes it (`--export-world`) and seeds from
// (`--world`): world.json with the start point and the definitions, and one
// map file per map under maps/. The definitions file is written in one fixed
// form: keys in the order of the game's records, one definition per line,
// so that a change of one definition is a change of one line.
namespace corvel::server {

// A definition that exists in the world (stored once, even if all its values are 0).
using DefinedEntry = std::pair<DefinitionKind, int>;

// The text of world.json: the start point, the message of the day (Windows-1252;
// left out when empty), every class, the item, NPC, shop and spell definitions
// named in `defined` (in that order), and a line naming the map file of every map.
QByteArray WorldFileText(const World& world, const std::vector<DefinedEntry>& defined, std::string_view motd);

// The map file name inside the world folder ("maps/map7.dat").
QString MapFileName(int num);

} // namespace corvel::server
