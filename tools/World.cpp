/*
 * Defines the sample world as data, then turns it into map records and a JSON definitions object.
 * Constant tables hold the items, classes, NPCs, spells and store trades. Each map function
 * creates a MapBuilder and paints ground, overlays and tile attributes in order; later calls
 * overwrite earlier ones on the same cell, so call order matters. BuildMaps collects the six maps
 * and marks NpcAvoid around the arrival points of maps that allow fighting. BuildDefinitions
 * writes the tables to JSON and calls BuildMaps again only to list map numbers, files and names.
 */
#include "tools/World.h"

#include <QJsonArray>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "model/Codes.h"
#include "tools/ItemSheet.h"
#include "tools/Pixels.h"
#include "tools/SpriteSheet.h"
#include "tools/TileSheet.h"
#include "tools/WorldChecks.h"

namespace corvel::worldgen {

namespace {

// ---------------------------------------------------------------- definitions

struct ItemDef {
    int num;
    const char* name;
    int pic;
    ItemType type;
    int data1, data2, data3;
};

// The two Spell items carry data1 values 1 and 2, which match the nums of Heal and Fireball in
// SPELLS.
constexpr std::array ITEMS = {
    ItemDef{ItemGold, "Gold", PicGold, ItemType::Currency, 0, 0, 0},
    ItemDef{ItemShortSword, "Short Sword", PicSword, ItemType::Weapon, 500, 3, 0},
    ItemDef{ItemLeatherArmor, "Leather Armor", PicArmor, ItemType::Armor, 600, 2, 0},
    ItemDef{ItemIronHelmet, "Iron Helmet", PicHelmet, ItemType::Helmet, 400, 2, 0},
    ItemDef{ItemWoodenShield, "Wooden Shield", PicShield, ItemType::Shield, 400, 1, 0},
    ItemDef{ItemRedPotion, "Red Potion", PicRedPotion, ItemType::PotionAddHP, 20, 0, 0},
    ItemDef{ItemBluePotion, "Blue Potion", PicBluePotion, ItemType::PotionAddMP, 20, 0, 0},
    ItemDef{ItemGreenPotion, "Green Potion", PicGreenPotion, ItemType::PotionAddSP, 20, 0, 0},
    ItemDef{ItemRustyKey, "Rusty Key", PicKey, ItemType::Key, 0, 0, 0},
    ItemDef{ItemHealScroll, "Scroll of Healing", PicScroll, ItemType::Spell, 1, 0, 0},
    ItemDef{ItemBattleAxe, "Battle Axe", PicAxe, ItemType::Weapon, 800, 6, 0},
    ItemDef{ItemPoisonFlask, "Poison Flask", PicPoison, ItemType::PotionSubHP, 10, 0, 0},
    ItemDef{ItemFireScroll, "Scroll of Fire", PicScroll, ItemType::Spell, 2, 0, 0},
    ItemDef{ItemOakStaff, "Oak Staff", PicStaff, ItemType::Weapon, 500, 2, 0},
    ItemDef{ItemBread, "Bread", PicBread, ItemType::PotionAddSP, 10, 0, 0},
    ItemDef{ItemHuntingBow, "Hunting Bow", PicBow, ItemType::Weapon, 500, 3, 0},
};

// Starting stats for one playable class. sprite is a row of the sprite sheet.
struct ClassDef {
    const char* name;
    int str, def, speed, magi, hp, mp, sp, sprite;
};

// The order here is the class index: Warrior 0, Mage 1, Archer 2. SPELLS' classReq depends on it.
constexpr std::array CLASSES = {
    ClassDef{"Warrior", 8, 6, 4, 2, 30, 10, 20, SpriteWarrior},
    ClassDef{"Mage", 3, 3, 5, 9, 20, 30, 15, SpriteMage},
    ClassDef{"Archer", 5, 4, 8, 3, 25, 15, 25, SpriteArcher},
};

// Fields follow the order of the NPCS initialisers. For the slime: range 2, dropChance 2, drop 5
// Gold, STR 2 and DEF 6, which gives 12 hit points and 24 experience. A goblin has 5 × 4 = 20 hit
// points and a skeleton 7 × 5 = 35.
struct NpcDef {
    int num;
    const char* name;
    const char* attackSay;
    int sprite, spawnSecs;
    NpcBehavior behavior;
    int range, dropChance, dropNum, dropValue, str, def, speed, magi;
};

// An NPC has STR x DEF hit points (at least 1) and gives twice that in
// experience. The first map's slimes are weak and short-sighted; each map
// further from the village is a step up (goblins, then skeletons), and no
// hostile NPC sees farther than the three cells kept clear around every place
// a player arrives.
constexpr std::array NPCS = {
    NpcDef{NpcSlime, "Slime", "Blub!", SpriteSlime, 20, NpcBehavior::AttackOnSight, 2, 2, ItemGold, 5, 2, 6,
           2, 0},
    NpcDef{NpcGoblin, "Goblin", "Shiny things! Mine!", SpriteGoblin, 30, NpcBehavior::AttackOnSight, 3, 3,
           ItemGold, 15, 5, 4, 4, 0},
    NpcDef{NpcTownGuard, "Town Guard", "Halt, troublemaker!", SpriteGuard, 30, NpcBehavior::Guard, 4, 0, 0, 0,
           12, 10, 5, 0},
    NpcDef{NpcShopkeeper, "Shopkeeper", "No fighting in my store!", SpriteShopkeeper, 30,
           NpcBehavior::ShopKeeper, 0, 0, 0, 0, 8, 8, 3, 0},
    // Friendly NPCs say their line to whoever strikes at them: the village teaches the keys.
    NpcDef{NpcVillager, "Villager", "Hi! Arrows walk, Shift runs, Ctrl fights, Enter picks up.",
           SpriteVillager, 30, NpcBehavior::Friendly, 0, 0, 0, 0, 3, 3, 3, 0},
    NpcDef{NpcSkeleton, "Skeleton", "Clatter clatter...", SpriteSkeleton, 40, NpcBehavior::AttackOnSight, 3,
           2, ItemRedPotion, 1, 7, 5, 4, 0},
    NpcDef{NpcCaveBat, "Cave Bat", "Screech!", SpriteBat, 20, NpcBehavior::AttackWhenAttacked, 3, 4, ItemGold,
           3, 3, 5, 7, 0},
    NpcDef{NpcFisherwoman, "Fisherwoman", "Mind my lines!", SpriteVillagerWoman, 30, NpcBehavior::Friendly, 0,
           0, 0, 0, 3, 3, 3, 0},
    NpcDef{NpcTrainer, "Old Trainer", "Each level brings points: spend them with /train!", SpriteTrainer, 30,
           NpcBehavior::Friendly, 0, 0, 0, 0, 6, 6, 3, 0},
};

// Fireball and Mana Drain have classReq 2, which is class index 1 (Mage). Crippling Shot has 3,
// which is index 2 (Archer). Conjure Bread gives one Bread through data1 and data2.
struct SpellDef {
    int num;
    const char* name;
    int classReq, levelReq;
    SpellType type;
    int data1, data2, data3;
};

// classReq: 0 for every class, else the class index plus 1.
constexpr std::array SPELLS = {
    SpellDef{1, "Heal", 0, 1, SpellType::AddHP, 15, 0, 0},
    SpellDef{2, "Fireball", 2, 2, SpellType::SubHP, 12, 0, 0},
    SpellDef{3, "Second Wind", 0, 3, SpellType::AddSP, 20, 0, 0},
    SpellDef{4, "Mana Drain", 2, 4, SpellType::SubMP, 10, 0, 0},
    SpellDef{5, "Conjure Bread", 0, 2, SpellType::GiveItem, ItemBread, 1, 0},
    SpellDef{6, "Crippling Shot", 3, 2, SpellType::SubSP, 15, 0, 0},
};

// Each row pairs an item and amount on one side with an item and amount on the other. Every row in
// STORE_TRADES sets 1 of an item against Gold, for example 10 Gold against 1 Red Potion.
struct TradeDef {
    int giveItem, giveValue, getItem, getValue;
};

constexpr std::array<TradeDef, 8> STORE_TRADES = {{
    {ItemGold, 10, ItemRedPotion, 1},
    {ItemGold, 10, ItemBluePotion, 1},
    {ItemGold, 8, ItemGreenPotion, 1},
    {ItemGold, 30, ItemHealScroll, 1},
    {ItemGold, 50, ItemShortSword, 1},
    {ItemGold, 60, ItemLeatherArmor, 1},
    {ItemGold, 40, ItemIronHelmet, 1},
    {ItemGold, 35, ItemWoodenShield, 1},
}};

// The Store map's Shop field and the num of the single shop in the JSON both use this value, so
// the two stay linked.
constexpr int STORE_SHOP = 1;

// The message of the day a fresh server greets everyone with: the keys and the side panel.
constexpr const char* WELCOME =
    "Welcome to Oakvale! Arrows walk, Shift runs, Ctrl fights, Enter picks up, typing chats. "
    "The buttons on the right show your items, spells and stats. /help lists commands. Slimes wait east.";

// ----------------------------------------------------------------------- maps

constexpr int W = MAP_COLUMNS;
constexpr int H = MAP_ROWS;

// Holds one MapRecord and offers painting operations on it. Every operation except at() checks the
// coordinates with inside() and quietly skips cells off the map.
class MapBuilder {
public:
    // Every map starts with Revision 1 and with its boot position set to the world's start point.
    MapBuilder(std::string_view name, int music, MapMoral moral) {
        map_.Name = name;
        map_.Revision = 1;
        map_.Music = static_cast<std::uint8_t>(music);
        map_.Moral = static_cast<std::uint8_t>(moral);
        map_.BootMap = START_MAP;
        map_.BootX = START_X;
        map_.BootY = START_Y;
    }

    MapRecord& map() { return map_; }
    TileRecord& at(int x, int y) { return map_.Tile.at(x, y); }
    bool inside(int x, int y) const { return TileGrid::contains(x, y); }

    // Numbers of the maps beyond each edge. The maps here pass 0 on sides they close off with
    // trees, rocks or walls.
    void Edges(int up, int down, int left, int right) {
        map_.Up = static_cast<std::int16_t>(up);
        map_.Down = static_cast<std::int16_t>(down);
        map_.Left = static_cast<std::int16_t>(left);
        map_.Right = static_cast<std::int16_t>(right);
    }
    void Npcs(std::initializer_list<int> npcs) {
        // Slots are filled in list order starting at index 1; index 0 is not written.
        int slot = 1;
        for (int n : npcs) map_.Npc[slot++] = static_cast<std::uint8_t>(n);
    }

    // Grass with a sprinkling of its variants, the same every run.
    void Meadow(int seed, bool dark = false) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // On average about one cell in four gets GrassTufts. With dark set, every cell is
                // GrassDark and the tufts test is ignored.
                const bool tufts = Hash(x, y, seed) % 4 == 0;
                at(x, y).Ground = static_cast<std::int16_t>(dark ? GrassDark : tufts ? GrassTufts : Grass);
            }
    }
    // The rectangle includes both corners, so FillGround(1, 6, 15, 6, ...) paints 15 cells.
    void FillGround(int x0, int y0, int x1, int y1, Tile t) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (inside(x, y)) at(x, y).Ground = static_cast<std::int16_t>(t);
    }
    void Ground(int x, int y, Tile t) { FillGround(x, y, x, y, t); }
    // Overlays block movement unless block is false. Walkable decorations such as flowers, bones,
    // reeds, mushrooms, the lever and the iron gate pass false.
    void Mask(int x, int y, Tile t, bool block = true) {
        if (!inside(x, y)) return;
        at(x, y).Mask = static_cast<std::int16_t>(t);
        if (block) Block(x, y);
    }
    void Fringe(int x, int y, Tile t) {
        if (inside(x, y)) at(x, y).Fringe = static_cast<std::int16_t>(t);
    }
    void Block(int x, int y) { Attr(x, y, TileAttribute::Blocked); }
    // Overwrites the type and all three data fields together. Any later Block, Warp, Item or
    // blocking Mask on the same cell replaces what was set before.
    void Attr(int x, int y, TileAttribute a, int d1 = 0, int d2 = 0, int d3 = 0) {
        if (!inside(x, y)) return;
        TileRecord& t = at(x, y);
        t.Type = static_cast<std::uint8_t>(a);
        t.Data1 = static_cast<std::int16_t>(d1);
        t.Data2 = static_cast<std::int16_t>(d2);
        t.Data3 = static_cast<std::int16_t>(d3);
    }
    // Data1 is the target map and data2 and data3 are the arrival cell.
    void Warp(int x, int y, int map, int tx, int ty) { Attr(x, y, TileAttribute::Warp, map, tx, ty); }
    void Item(int x, int y, int item, int amount) { Attr(x, y, TileAttribute::Item, item, amount); }

    // A tree whose crown reaches into the tile above, drawn over characters there.
    void Tree(int x, int y, bool pine = false) {
        // Only the trunk cell is blocked. The crown is placed on the fringe layer of the cell
        // above, which stays walkable, so characters pass behind it. At y = 0 the crown falls off
        // the map and is skipped.
        Mask(x, y, pine ? PineTrunk : TreeTrunk);
        Fringe(x, y - 1, pine ? PineTop : TreeTop);
    }
    // A belt of trees along a rectangle; every other row shifts so the crowns interlock.
    void Woods(int x0, int y0, int x1, int y1, int seed, bool pines = false) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // In a pine belt about three trees in four are pines; otherwise about one in five
                // is. Every cell of the rectangle gets a tree.
                const bool pine = pines ? (Hash(x, y, seed) % 4 != 0) : (Hash(x, y, seed) % 5 == 0);
                Tree(x, y, pine);
            }
    }

    // A building: two rows of roof over one row of front wall with windows and a doorway.
    void House(int x0, int y0, int w, bool blue, int doorX, int seed) {
        // Relies on the tile order TL, T, TR, BL, B, BR. base + side chooses the top roof tile and
        // base + 3 + side the lower one.
        const int base = blue ? RoofBlueTL : RoofRedTL;
        for (int i = 0; i < w; ++i) {
            const int x = x0 + i;
            // For w = 4, i = 0 uses the left piece, i = 1..2 the middle and i = 3 the right.
            const int side = i == 0 ? 0 : i == w - 1 ? 2 : 1;
            Mask(x, y0, static_cast<Tile>(base + side));
            Mask(x, y0 + 1, static_cast<Tile>(base + 3 + side));
            // Both end walls are plain. Inner cells become plain walls where (i + seed) % 4 == 0
            // and windows otherwise. For House(9, 2, 5, true, 11, 5) the front row is wall,
            // window, doorway, wall, wall.
            Tile wall = (i == 0 || i == w - 1 || (i + seed) % 4 == 0) ? HouseWall : HouseWindow;
            if (x == doorX) wall = Doorway;
            Ground(x, y0 + 2, wall);
            // Every front-wall cell is blocked except the doorway, and the roof rows are blocked
            // by Mask.
            if (x != doorX) Block(x, y0 + 2);
        }
    }
    // A door that stays shut.
    void ClosedDoor(int x, int y) { Mask(x, y, DoorClosed); }
    void ClearFringe(int x, int y) {
        if (inside(x, y)) at(x, y).Fringe = 0;
    }

    // A pond: shore tiles around open water. All of it is blocked.
    void Lake(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const bool top = y == y0, bottom = y == y1, left = x == x0, right = x == x1;
                Tile t = Water;
                if (top && left)
                    t = ShoreNW;
                else if (top && right)
                    t = ShoreNE;
                else if (bottom && left)
                    t = ShoreSW;
                else if (bottom && right)
                    t = ShoreSE;
                else if (top)
                    t = ShoreN;
                else if (bottom)
                    t = ShoreS;
                else if (left)
                    t = ShoreW;
                else if (right)
                    t = ShoreE;
                Ground(x, y, t);
                // Only open water gets WaterRipple as its animation tile, so it alternates between
                // the two water frames. Shore tiles stay still. Every cell of the pond, shore
                // included, is blocked.
                if (t == Water) at(x, y).Anim = WaterRipple;
                Block(x, y);
            }
    }

    void Rocks(int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                // Only the bottom row shows the cliff face (RockWall); the rows above are dark
                // rock tops. All of them are blocked.
                Ground(x, y, y == y1 ? RockWall : RockTop);
                Block(x, y);
            }
    }

private:
    MapRecord map_;
};

// Town's right edge leads to Fields and its bottom edge to the lake. The cobbled road on row 6
// reaches the east edge at x = 15, and the woods leave x = 7..8 open on row 11 for the way south.
MapRecord Town() {
    MapBuilder b("Oakvale", 1, MapMoral::SafeZone);
    b.Edges(0, MapLake, 0, MapFields);
    b.Meadow(101);
    // Roads: east to the fields, south to the lake, lanes to the doors.
    b.FillGround(1, 6, 15, 6, Cobble);
    b.FillGround(1, 5, 14, 5, Dirt);
    b.FillGround(7, 7, 8, 11, Cobble);
    b.FillGround(7, 5, 8, 5, Cobble);
    b.Ground(11, 5, Cobble);
    b.Ground(3, 10, Dirt);
    // Woods around the village, open at the road exits.
    b.Woods(0, 1, 15, 1, 7);
    b.Woods(0, 2, 0, 11, 8);
    b.Woods(1, 11, 6, 11, 9);
    b.Woods(9, 11, 15, 11, 10);
    b.Woods(15, 2, 15, 4, 11);
    b.Woods(15, 8, 15, 10, 12);
    // The top row shows the crowns of the trees below it, pine or round as their trunks are.
    for (int x = 0; x < W; ++x) {
        // Also blocks row 0, so nobody walks under the crowns along the top edge.
        b.Fringe(x, 0, b.at(x, 1).Mask == PineTrunk ? PineTop : TreeTop);
        b.Block(x, 0);
    }
    // Two houses and the store.
    b.House(2, 2, 4, false, 4, 0);
    // The closed door covers the house's doorway and blocks it, so this house cannot be entered.
    b.ClosedDoor(4, 4);
    b.House(9, 2, 5, true, 11, 5);
    // The sign replaces a window cell that House already blocked.
    b.Ground(10, 4, ShopSign);
    // The store door sends players to (7, 10), one cell inside the store's exit at (7, 11). The
    // store's exit returns them to (11, 5), one step below this door, so neither arrival lands on
    // a warp.
    b.Warp(11, 4, MapStore, 7, 10);
    b.House(2, 7, 4, false, 3, 4);
    b.ClosedDoor(3, 9);
    // Village green: well, flowers, a fenced garden, a signpost.
    b.Mask(10, 8, Well);
    for (auto [x, y] : {std::pair{9, 8}, {11, 8}, {10, 9}, {12, 9}, {6, 9}, {5, 10}, {12, 7}})
        b.Mask(x, y, Flowers, false);
    for (int x = 11; x <= 14; ++x) b.Mask(x, 10, FenceH);
    b.Mask(13, 9, Bush);
    b.Mask(14, 7, Signpost);
    b.Mask(6, 7, Barrel);
    b.Mask(1, 4, Crate);
    b.Mask(6, 4, Barrel);
    b.Mask(14, 4, Crate);
    // Keep wandering villagers off the doorsteps.
    for (auto [x, y] : {std::pair{11, 5}, {4, 5}, {3, 10}}) b.Attr(x, y, TileAttribute::NpcAvoid);
    // Town is a SafeZone, so BuildMaps adds no arrival clearance here. The doorstep cells above
    // are kept clear by hand.
    b.Npcs({NpcTownGuard, NpcVillager, NpcTrainer});
    return b.map();
}

MapRecord Fields() {
    MapBuilder b("East Fields", 2, MapMoral::None);
    b.Edges(0, MapForest, MapTown, 0);
    b.Meadow(202);
    // The road from the village bends south towards the forest.
    b.FillGround(0, 6, 11, 6, Dirt);
    // The road turns south along x = 11..12 to the bottom edge. There the woods (x 0..10 and 13)
    // leave a gap that lines up with the forest's road at x = 11..12.
    b.FillGround(11, 6, 12, 11, Dirt);
    b.FillGround(12, 6, 12, 6, Dirt);
    // Hills to the north, pines to the east.
    b.Rocks(0, 0, 15, 0);
    // The hill deepens to two rows in the middle (x 5..10).
    b.Rocks(5, 0, 10, 1);
    b.Woods(0, 2, 2, 2, 13);
    // Row 1 at x 0..2 holds the crowns of the row-2 trees and stays walkable unless blocked, so it
    // is blocked here.
    for (int x = 0; x <= 2; ++x) b.Block(x, 1);
    b.Woods(0, 3, 0, 4, 26);
    b.Woods(0, 8, 0, 10, 27);
    // A pine belt closes the east side, whose edge number is 0.
    b.Woods(14, 1, 15, 11, 14, true);
    b.Woods(0, 11, 10, 11, 15);
    b.Woods(13, 11, 13, 11, 28);
    // A fenced field with boulders and bushes about.
    for (int x = 2; x <= 8; ++x) {
        b.Mask(x, 8, FenceH);
        b.Ground(x, 9, Dirt);
        b.Ground(x, 10, Dirt);
    }
    for (int x = 3; x <= 8; x += 2) b.Mask(x, 9, Flowers, false);
    b.Mask(4, 3, Boulder);
    b.Mask(12, 2, Boulder);
    b.Mask(8, 3, Bush);
    b.Mask(9, 4, Bush);
    b.Mask(13, 9, Bush);
    b.Tree(6, 4);
    b.Tree(10, 9);
    for (auto [x, y] : {std::pair{2, 4}, {10, 3}, {6, 2}, {13, 4}}) b.Mask(x, y, Flowers, false);
    b.Item(12, 3, ItemGold, 25);
    b.Item(4, 10, ItemGreenPotion, 1);
    b.Item(9, 9, ItemFireScroll, 1);
    // A potion by the way in, for a first fight that went badly.
    b.Item(1, 4, ItemRedPotion, 1);
    b.Npcs({NpcSlime, NpcSlime, NpcSlime});
    return b.map();
}

MapRecord LakeSide() {
    MapBuilder b("Mirror Lake", 2, MapMoral::None);
    b.Edges(MapTown, 0, 0, MapForest);
    b.Meadow(303);
    b.FillGround(7, 0, 8, 7, Dirt);
    b.FillGround(9, 6, 15, 7, Dirt);
    // The pond covers x 1..6 and y 2..10, with shore tiles on its outer ring.
    b.Lake(1, 2, 6, 10);
    // The fisherwoman's pier; someone lost a key at its end.
    for (int x = 3; x <= 6; ++x) {
        b.Ground(x, 6, Bridge);
        // The pier runs over open water from the east shore at x = 6 out to x = 3. Anim is cleared
        // there so no ripple frame is drawn over the boards.
        b.at(x, 6).Anim = 0;
        // Replaces the Blocked attribute the pond set, so the pier can be walked on.
        b.Attr(x, 6, TileAttribute::None);
    }
    // Placed after the pier is unblocked, because Item also sets the attribute. This key opens the
    // vault gate in the cave.
    b.Item(3, 6, ItemRustyKey, 1);
    b.Woods(0, 0, 0, 11, 16);
    b.Woods(1, 11, 15, 11, 17);
    b.Woods(1, 0, 6, 0, 18);
    b.Woods(9, 0, 15, 0, 19);
    b.Woods(15, 1, 15, 5, 20);
    b.Woods(15, 8, 15, 10, 21);
    b.Tree(12, 3);
    b.Tree(10, 2);
    b.Tree(13, 9);
    b.Mask(7, 9, Reeds, false);
    b.Mask(7, 10, Reeds, false);
    b.Mask(10, 9, Mushrooms, false);
    b.Mask(12, 5, Flowers, false);
    b.Mask(9, 4, Flowers, false);
    b.Mask(11, 9, Boulder);
    b.Mask(9, 8, Signpost);
    b.Npcs({NpcSlime, NpcFisherwoman, NpcSlime});
    return b.map();
}

MapRecord Forest() {
    MapBuilder b("Darkwood", 2, MapMoral::None);
    // Fields is above and the lake to the left. This map's road rows 6..7 line up with the lake
    // map's east road on the same rows.
    b.Edges(MapFields, 0, MapLake, 0);
    b.Meadow(404, true);
    b.FillGround(0, 6, 12, 7, Dirt);
    b.FillGround(11, 0, 12, 7, Dirt);
    b.FillGround(4, 3, 4, 5, Dirt);
    // The cliff with the cave mouth.
    b.Rocks(1, 0, 7, 2);
    // The cave mouth replaces the rock face at the cliff's bottom row. The warp that follows
    // replaces Blocked, so players can enter.
    b.Ground(4, 2, CaveMouth);
    // Players arrive at (2, 9), one cell above the cave's stairs at (2, 10). Those stairs lead
    // back to (4, 3), just below this mouth.
    b.Warp(4, 2, MapCave, 2, 9);
    b.Mask(3, 3, Bones, false);
    // Dense woods everywhere else.
    b.Woods(0, 0, 0, 5, 22, true);
    b.Woods(8, 0, 10, 5, 23, true);
    b.Woods(13, 0, 15, 11, 24, true);
    b.Woods(0, 8, 12, 11, 25, true);
    // Clearings along the path.
    for (auto [x, y] : {std::pair{5, 9}, {6, 9}, {9, 10}, {2, 9}}) {
        // Wipes the whole cell, trunk and blocking included, before repainting it as dark grass.
        b.at(x, y) = TileRecord{};
        b.Ground(x, y, GrassDark);
        // The removed tree's crown hung into the cell above, so it is removed too.
        b.ClearFringe(x, y - 1);
    }
    b.Mask(5, 9, Mushrooms, false);
    b.Mask(9, 10, Flowers, false);
    b.Mask(2, 4, Bush);
    b.Mask(6, 4, Boulder);
    b.Mask(7, 5, Mushrooms, false);
    b.Item(6, 9, ItemRedPotion, 1);
    b.Npcs({NpcGoblin, NpcGoblin, NpcSlime, NpcCaveBat});
    return b.map();
}

MapRecord Store() {
    MapBuilder b("General Store", 1, MapMoral::SafeZone);
    // Links this map to the shop entry that BuildDefinitions writes under the same number.
    b.map().Shop = STORE_SHOP;
    b.FillGround(0, 0, 15, 11, WoodFloor);
    // Walls around a room of x 2..13, y 2..10.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            if (x < 2 || x > 13 || y < 2 || y > 10) {
                b.Ground(x, y, Darkness);
                b.Block(x, y);
            }
    // The top wall row is shown as a house wall. The cells stay blocked from the loop above
    // because Ground does not change attributes.
    for (int x = 2; x <= 13; ++x) {
        b.Ground(x, 1, HouseWall);
    }
    for (int x = 3; x <= 12; x += 3) b.Mask(x, 2, Shelf);
    b.Mask(2, 2, Barrel);
    b.Mask(13, 2, Crate);
    // Together with the barrels and crates at x 2, 3, 12 and 13, the counter blocks all of row 5
    // inside the room. This splits it into a back area (rows 2..4) and the customer area (rows
    // 6..10).
    for (int x = 4; x <= 11; ++x) b.Mask(x, 5, Counter);
    b.Mask(3, 5, Barrel);
    b.Mask(12, 5, Barrel);
    b.Mask(2, 5, Crate);
    b.Mask(13, 5, Crate);
    b.FillGround(5, 7, 10, 9, Carpet);
    b.Mask(2, 9, Table);
    b.Mask(13, 9, Chest);
    b.Mask(2, 7, Crate);
    // The shopkeeper keeps behind the counter.
    for (int y = 6; y <= 10; ++y)
        for (int x = 2; x <= 13; ++x)
            if (b.at(x, y).Type == 0) b.Attr(x, y, TileAttribute::NpcAvoid);
    // The way out.
    b.Ground(7, 11, Doorway);
    // The warp replaces the Blocked attribute on this Darkness-row cell, making it the only way
    // out.
    b.Warp(7, 11, MapTown, 11, 5);
    b.Npcs({NpcShopkeeper});
    return b.map();
}

MapRecord Cave() {
    MapBuilder b("Old Cave", 3, MapMoral::None);
    // Starts as solid rock. Passages are carved out next.
    b.Rocks(0, 0, 15, 11);
    // The bottom row shows rock tops instead of a cliff face.
    b.FillGround(0, 11, 15, 11, RockTop);
    // Carve the passages: a winding tunnel up from the entrance to a hall and the vault.
    auto carve = [&b](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) b.at(x, y) = TileRecord{CaveFloor, 0, 0, 0, 0, 0, 0, 0};
    };
    // Each carve replaces whole records, which also drops the Blocked attribute Rocks set.
    carve(1, 8, 4, 10);
    carve(3, 5, 4, 7);
    carve(3, 4, 13, 6);
    carve(6, 7, 9, 10);
    carve(11, 1, 14, 3);
    // Walls facing the player show their rock face.
    for (int y = 0; y + 1 < H; ++y)
        for (int x = 0; x < W; ++x)
            if (b.at(x, y).Ground == RockTop && b.at(x, y + 1).Ground == CaveFloor) b.Ground(x, y, RockWall);
    // Torches flicker on the walls.
    for (auto [x, y] : {std::pair{5, 3}, {9, 3}, {2, 7}, {14, 3}}) {
        b.Mask(x, y, TorchLit);
        // With the mask tile and the animation tile on the same cell, the two torch frames
        // alternate.
        b.at(x, y).Anim = TorchGlow;
    }
    b.Mask(6, 5, Pillar);
    b.Mask(10, 5, Pillar);
    b.Mask(2, 9, Bones, false);
    b.Mask(8, 9, Bones, false);
    b.Mask(4, 6, Mushrooms, false);
    // The vault behind its iron gate; a plate inside opens the gate again.
    b.at(12, 3) = TileRecord{CaveFloor, 0, 0, 0, 0, 0, 0, 0};
    b.Ground(12, 3, StoneFloor);
    // The gate is drawn without blocking. Passage is governed by the Key attribute set next, which
    // names the Rusty Key from the lake pier.
    b.Mask(12, 3, IronGate, false);
    b.Attr(12, 3, TileAttribute::Key, ItemRustyKey, 1);
    b.FillGround(11, 1, 14, 2, StoneFloor);
    // Rock walls at x = 11, 13 and 14 on row 3 leave the gate cell as the only opening between the
    // hall below and the vault.
    b.Ground(11, 3, RockWall);
    b.Block(11, 3);
    b.Ground(13, 3, RockWall);
    b.Block(13, 3);
    b.Ground(14, 3, RockWall);
    b.Block(14, 3);
    b.Mask(14, 1, Chest);
    b.Mask(11, 2, Lever, false);
    // Data1 and data2 give the gate's cell (12, 3).
    b.Attr(11, 2, TileAttribute::KeyOpen, 12, 3);
    b.Item(13, 1, ItemGold, 100);
    b.Item(12, 1, ItemBattleAxe, 1);
    // The way out.
    b.at(2, 10) = TileRecord{StairsUp, 0, 0, 0, 0, 0, 0, 0};
    // Players arrive at (4, 3) in the forest, one cell below the cave mouth.
    b.Warp(2, 10, MapForest, 4, 3);
    b.Npcs({NpcSkeleton, NpcSkeleton, NpcCaveBat, NpcCaveBat});
    return b.map();
}

} // namespace

std::vector<GeneratedMap> BuildMaps() {
    std::vector<GeneratedMap> maps = {{MapTown, Town()},     {MapFields, Fields()}, {MapLake, LakeSide()},
                                      {MapForest, Forest()}, {MapStore, Store()},   {MapCave, Cave()}};
    // Where fighting is allowed, nothing spawns or walks within ARRIVAL_CLEARANCE cells of a way in,
    // so a player who has just come in is never set upon.
    for (GeneratedMap& g : maps) {
        // Only maps with MapMoral::None get the clearance, so the two SafeZone maps (Town and
        // Store) are skipped.
        if (g.record.Moral != static_cast<std::uint8_t>(MapMoral::None)) continue;
        // Marks a square of side 2 × ARRIVAL_CLEARANCE + 1 around each arrival. Only cells whose
        // type is still None change, so warps, items, keys and blocks keep their attributes.
        for (const auto& [ax, ay] : Arrivals(maps, g.num))
            for (int y = ay - ARRIVAL_CLEARANCE; y <= ay + ARRIVAL_CLEARANCE; ++y)
                for (int x = ax - ARRIVAL_CLEARANCE; x <= ax + ARRIVAL_CLEARANCE; ++x)
                    if (TileGrid::contains(x, y) &&
                        g.record.Tile.at(x, y).Type == static_cast<std::uint8_t>(TileAttribute::None))
                        g.record.Tile.at(x, y).Type = static_cast<std::uint8_t>(TileAttribute::NpcAvoid);
    }
    return maps;
}

// Linear search of ITEMS. Returns -1 for an item number that is not in the table.
int ItemPicture(int item) {
    for (const ItemDef& d : ITEMS)
        if (d.num == item) return d.pic;
    return -1;
}

// Class entries keep the CLASSES order, so a spell's classReq refers to the same classes in the
// JSON.
QJsonObject BuildDefinitions() {
    QJsonObject root;
    root["start"] = QJsonObject{{"map", START_MAP}, {"x", START_X}, {"y", START_Y}};
    root["motd"] = QString::fromUtf8(WELCOME);

    QJsonArray classes;
    for (const ClassDef& c : CLASSES)
        classes.append(QJsonObject{{"name", c.name},
                                   {"str", c.str},
                                   {"def", c.def},
                                   {"speed", c.speed},
                                   {"magi", c.magi},
                                   {"hp", c.hp},
                                   {"mp", c.mp},
                                   {"sp", c.sp},
                                   {"sprite", c.sprite}});
    root["classes"] = classes;

    QJsonArray items;
    for (const ItemDef& d : ITEMS)
        items.append(QJsonObject{{"num", d.num},
                                 {"name", d.name},
                                 {"pic", d.pic},
                                 {"type", static_cast<int>(d.type)},
                                 {"data1", d.data1},
                                 {"data2", d.data2},
                                 {"data3", d.data3}});
    root["items"] = items;

    QJsonArray npcs;
    for (const NpcDef& n : NPCS)
        npcs.append(QJsonObject{{"num", n.num},
                                {"name", n.name},
                                {"attackSay", n.attackSay},
                                {"sprite", n.sprite},
                                {"spawnSecs", n.spawnSecs},
                                {"behavior", static_cast<int>(n.behavior)},
                                {"range", n.range},
                                {"dropChance", n.dropChance},
                                {"dropNum", n.dropNum},
                                {"dropValue", n.dropValue},
                                {"str", n.str},
                                {"def", n.def},
                                {"speed", n.speed},
                                {"magi", n.magi}});
    root["npcs"] = npcs;

    QJsonArray trades;
    for (const TradeDef& t : STORE_TRADES)
        trades.append(QJsonObject{{"giveItem", t.giveItem},
                                  {"giveValue", t.giveValue},
                                  {"getItem", t.getItem},
                                  {"getValue", t.getValue}});
    // A single shop whose num is STORE_SHOP, matching the Store map's Shop field.
    root["shops"] = QJsonArray{QJsonObject{{"num", STORE_SHOP},
                                           {"name", "General Store"},
                                           {"joinSay", "Welcome to the Oakvale General Store!"},
                                           {"leaveSay", "Come again, traveller."},
                                           {"fixesItems", 1},
                                           {"trades", trades}}};

    QJsonArray spells;
    for (const SpellDef& s : SPELLS)
        spells.append(QJsonObject{{"num", s.num},
                                  {"name", s.name},
                                  {"classReq", s.classReq},
                                  {"levelReq", s.levelReq},
                                  {"type", static_cast<int>(s.type)},
                                  {"data1", s.data1},
                                  {"data2", s.data2},
                                  {"data3", s.data3}});
    root["spells"] = spells;

    QJsonArray maps;
    // BuildMaps runs again here only for map numbers and names. Each file path is formed from the
    // map number, and the name is trimmed before conversion.
    for (const GeneratedMap& m : BuildMaps())
        maps.append(QJsonObject{{"num", m.num},
                                {"file", QString("maps/map%1.dat").arg(m.num)},
                                {"name", QString::fromStdString(m.record.Name.trimmed())}});
    root["maps"] = maps;
    return root;
}

} // namespace corvel::worldgen
