#pragma once

#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>
#include <vector>

#include "model/Records.h"

// The definitions and maps the server plays with, as read from the sample
// world folder (world.json and maps/mapN.dat) or from the database.
namespace corvel::server {

struct ClassDef {
    ClassRecord record;
    std::int16_t sprite = 0;
};

struct StartPoint {
    int map = 1, x = 7, y = 6;
};

struct World {
    StartPoint start;
    std::vector<ClassDef> classes;
    Table<ItemRecord, 1, LIMIT_ITEMS> items;
    Table<NpcRecord, 1, LIMIT_NPCS> npcs;
    Table<ShopRecord, 1, LIMIT_SHOPS> shops;
    Table<SpellRecord, 1, LIMIT_SPELLS> spells;
    std::map<int, MapRecord> maps;

    const MapRecord* map(int n) const {
        const auto it = maps.find(n);
        return it == maps.end() ? nullptr : &it->second;
    }
    // The class of that index, or nullptr when there is none.
    const ClassRecord* classRecord(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < classes.size()
                   ? &classes[static_cast<std::size_t>(index)].record
                   : nullptr;
    }
};

// One definition as it is written in world.json and stored in the database.
enum class DefinitionKind { Class, Item, Npc, Shop, Spell };
const char* KindName(DefinitionKind kind);

struct DefinitionSource {
    DefinitionKind kind;
    int num = 0; // class index from 0, other definitions from 1
    QJsonObject data;
};

// The world folder before it is seeded into the database.
struct WorldSource {
    QJsonObject start;
    std::string motd; // the message of the day a fresh server starts with (Windows-1252); may be empty
    std::vector<DefinitionSource> definitions;
    std::map<int, MapRecord> maps;
};

// Reads world.json and the map files it names. Returns nullopt and an error
// text naming the file and the entry when the folder cannot be used whole: an
// entry that is not an object, a number missing, out of range or given twice,
// a value wider than its field, a map file that cannot be read or is no map.
std::optional<WorldSource> ReadWorldFolder(const QString& folder, QString& error);
// The world such a folder describes, as the server plays it before any edit
// (for measuring a world without a server).
std::optional<World> WorldFromFolder(const QString& folder, QString& error);

// The stored form of a definition (what ApplyDefinition reads back).
DefinitionSource ItemSource(int num, const ItemRecord& item);
DefinitionSource NpcSource(int num, const NpcRecord& npc);
DefinitionSource ShopSource(int num, const ShopRecord& shop);
DefinitionSource SpellSource(int num, const SpellRecord& spell);

// Applies one definition to the world; false when it is out of range.
bool ApplyDefinition(World& world, const DefinitionSource& def);
void ApplyStart(World& world, const QJsonObject& start);

} // namespace corvel::server
