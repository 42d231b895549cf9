#pragma once

#include <QJsonObject>
#include <string>
#include <utility>
#include <vector>

#include "model/Records.h"

// The starting world: its maps and the definitions the server seeds from.
namespace corvel::worldgen {

// Item numbers of the sample world.
enum WorldItem : int {
    ItemGold = 1,
    ItemShortSword,
    ItemLeatherArmor,
    ItemIronHelmet,
    ItemWoodenShield,
    ItemRedPotion,
    ItemBluePotion,
    ItemGreenPotion,
    ItemRustyKey,
    ItemHealScroll,
    ItemBattleAxe,
    ItemPoisonFlask,
    ItemFireScroll,
    ItemOakStaff,
    ItemBread,
    ItemHuntingBow,
};

// NPC numbers.
enum WorldNpc : int {
    NpcSlime = 1,
    NpcGoblin,
    NpcTownGuard,
    NpcShopkeeper,
    NpcVillager,
    NpcSkeleton,
    NpcCaveBat,
    NpcFisherwoman,
    NpcTrainer,
};

// Map numbers.
enum WorldMap : int {
    MapTown = 1,
    MapFields,
    MapLake,
    MapForest,
    MapStore,
    MapCave,
    WORLD_MAP_COUNT = MapCave
};

inline constexpr int START_MAP = MapTown;
inline constexpr int START_X = 7;
inline constexpr int START_Y = 6;

struct GeneratedMap {
    int num = 0;
    MapRecord record;
};

// On maps where fighting is allowed, no NPC spawns or walks this close (in
// columns or rows) to a cell where players arrive, and no hostile NPC sees
// farther: a player who stands still on arrival is never attacked.
inline constexpr int ARRIVAL_CLEARANCE = 3;

std::vector<GeneratedMap> BuildMaps();

// The definitions document (start, classes, items, npcs, shops, spells, maps).
QJsonObject BuildDefinitions();

// Picture row of an item number in items.bmp, or -1 for an unknown item.
int ItemPicture(int item);

} // namespace corvel::worldgen
