/*
 * Renders one generated map to a PNG by stacking 32x32 cells from the tile, sprite and item
 * sheets. RunPreview loads the sheets, the map and world.json from the output directory, builds
 * item and NPC lookups, then draws layers in a fixed order so later ones cover earlier ones:
 * ground, animation or mask, items, characters, fringe, and optional attribute marks. Every layer
 * goes through Copy, which clips to both images and can skip black key pixels. NPC positions come
 * from a hash of slot and map number, so a map always gets the same layout.
 */
#include "tools/Preview.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cstdio>

#include "model/Codes.h"
#include "model/MapFile.h"
#include "tools/Pixels.h"
#include "tools/World.h"

namespace corvel::worldgen {

namespace {

void Copy(QImage& dst, int dx, int dy, const QImage& src, int sx, int sy, bool keyed) {
    for (int y = 0; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) {
            // Pixels past the source sheet's edge are skipped, so a cell read at the sheet border
            // is drawn partially.
            if (sx + x >= src.width() || sy + y >= src.height()) continue;
            const QRgb p = src.pixel(sx + x, sy + y);
            // Only the RGB bits are compared, so black with any alpha counts as the transparent
            // key.
            if (keyed && (p & 0xFFFFFFu) == 0) continue;
            if (dx + x < 0 || dy + y < 0 || dx + x >= dst.width() || dy + y >= dst.height()) continue;
            // Alpha is forced opaque because the view is an RGB32 image.
            dst.setPixel(dx + x, dy + y, p | 0xFF000000u);
        }
}

void CopyTile(QImage& dst, int x, int y, const QImage& tiles, int n, bool keyed) {
    // The tile sheet is 7 tiles wide: tile n sits at column n % 7, row n / 7; e.g. n = 16 reads
    // column 2, row 2.
    Copy(dst, x * CELL, y * CELL, tiles, (n % 7) * CELL, (n / 7) * CELL, keyed);
}

QJsonObject ReadJson(const QString& path) {
    QFile f(path);
    // A missing or unparsable file yields an empty object, so items, NPCs and the start point then
    // read as empty arrays or zero.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

int Fail(const char* what, const QString& path) {
    std::fprintf(stderr, "corvel-worldgen: %s %s\n", what, path.toLocal8Bit().constData());
    // Returns 1 so RunPreview can hand it straight back as the exit code.
    return 1;
}

} // namespace

int RunPreview(const QString& outDir, int mapNum, const QString& pngPath, bool phase, bool attrs) {
    const QImage tiles(outDir + "/tiles.bmp"), sprites(outDir + "/sprites.bmp"), items(outDir + "/items.bmp");
    if (tiles.isNull() || sprites.isNull() || items.isNull()) return Fail("missing sheets in", outDir);
    const MapCache cache((outDir + "/world/maps").toStdString());
    const auto map = cache.Read(mapNum);
    if (!map) return Fail("cannot read map in", outDir + "/world/maps");
    const QJsonObject world = ReadJson(outDir + "/world/world.json");

    QHash<int, int> itemPic, npcSprite;
    // Maps item numbers to their row in the item sheet and NPC numbers to their row in the sprite
    // sheet.
    for (const QJsonValue v : world["items"].toArray())
        itemPic[v.toObject()["num"].toInt()] = v.toObject()["pic"].toInt();
    for (const QJsonValue v : world["npcs"].toArray())
        npcSprite[v.toObject()["num"].toInt()] = v.toObject()["sprite"].toInt();

    QImage view(MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT, QImage::Format_RGB32);
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            const TileRecord& t = map->Tile.at(x, y);
            // Ground is copied without keying so every view pixel gets a value; all later layers
            // are keyed.
            CopyTile(view, x, y, tiles, t.Ground, false);
            // With phase set, a tile's animation replaces its mask; a tile without animation still
            // shows its mask.
            if (phase && t.Anim > 0)
                CopyTile(view, x, y, tiles, t.Anim, true);
            else if (t.Mask > 0)
                CopyTile(view, x, y, tiles, t.Mask, true);
        }
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            const TileRecord& t = map->Tile.at(x, y);
            // Only tiles with the Item attribute whose Data1 names a known item get a picture,
            // taken from column 0 of the item sheet.
            if (t.Type == static_cast<int>(TileAttribute::Item) && itemPic.contains(t.Data1))
                Copy(view, x * CELL, y * CELL, items, 0, itemPic[t.Data1] * CELL, true);
        }
    // Characters where the server might put them: the map's NPCs on free tiles, and a
    // player at the start point.
    QSet<int> taken;
    // Tries up to 500 hashed positions, seeded by the slot, for a tile with no attribute, mask or
    // fringe that no other character holds; on failure the NPC is skipped.
    auto freeTile = [&](int seed, int& fx, int& fy) {
        for (int k = 0; k < 500; ++k) {
            fx = static_cast<int>(Hash(k, mapNum, seed) % MAP_COLUMNS);
            fy = static_cast<int>(Hash(mapNum, k, seed) % MAP_ROWS);
            const TileRecord& t = map->Tile.at(fx, fy);
            if (t.Type == 0 && t.Mask == 0 && t.Fringe == 0 && !taken.contains(fx + MAP_COLUMNS * fy)) {
                taken.insert(fx + MAP_COLUMNS * fy);
                return true;
            }
        }
        return false;
    };
    // NPC slots are read from 1 through LIMIT_MAP_NPCS inclusive; an empty slot or an NPC missing
    // from world.json is skipped.
    for (int slot = 1; slot <= LIMIT_MAP_NPCS; ++slot) {
        const int npc = map->Npc[slot];
        int x = 0, y = 0;
        if (npc == 0 || !npcSprite.contains(npc) || !freeTile(slot, x, y)) continue;
        // Drawn 4 pixels higher so the figure overlaps the tile above. slot % 4 picks a facing,
        // and times 3 its first frame column; e.g. slot 5 gives facing 1 at column 3.
        Copy(view, x * CELL, y * CELL - 4, sprites, (static_cast<int>(slot % 4) * 3) * CELL,
             npcSprite[npc] * CELL, true);
    }
    const QJsonObject start = world["start"].toObject();
    // The player uses column 3 (facing 1, frame 0) of sprite row 1, drawn only on the start map.
    if (start["map"].toInt() == mapNum)
        Copy(view, start["x"].toInt() * CELL, start["y"].toInt() * CELL - 4, sprites, 3 * CELL, 1 * CELL,
             true);
    // Fringe comes after the characters so it covers them.
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            const TileRecord& t = map->Tile.at(x, y);
            if (t.Fringe > 0) CopyTile(view, x, y, tiles, t.Fringe, true);
        }
    if (attrs) {
        // Indexed by attribute type; entry 0 is unused and types outside 1..6 get no mark.
        static constexpr QRgb marks[] = {0,          0xFFFF3030, 0xFF3060FF, 0xFFFFFFFF,
                                         0xFF909090, 0xFFFFE030, 0xFF30E060};
        for (int y = 0; y < MAP_ROWS; ++y)
            for (int x = 0; x < MAP_COLUMNS; ++x) {
                const int type = map->Tile.at(x, y).Type;
                if (type <= 0 || type > 6) continue;
                // A 6x6 square inset 2 pixels from the tile's top-left corner.
                for (int j = 0; j < 6; ++j)
                    for (int i = 0; i < 6; ++i)
                        view.setPixel(x * CELL + 2 + i, y * CELL + 2 + j, marks[type]);
            }
    }
    // A failed write is reported and gives exit code 1.
    if (!view.save(pngPath, "PNG")) return Fail("cannot write", pngPath);
    return 0;
}

} // namespace corvel::worldgen
