/*
 * Checks the sample world generated under CORVEL_BIN_DIR against the rules the client and server
 * rely on. It covers sheet sizes and cover of the used tiles, sprites and item pictures; map
 * links, warps, doors and references; cross-references between definitions; playable MIDI tunes;
 * and byte-identical output over two runs of the generator. The fixture reads world.json for each
 * test, decodes every listed map file, and indexes items, npcs, shops and spells by their num
 * field. Each test skips when the variable is unset.
 */
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <optional>

#include "model/Codes.h"
#include "model/Limits.h"
#include "model/MapFile.h"

// Checks the sample world that the build generates beside the programs: the
// three sheets, the tunes, the maps and the definitions the server seeds from.
namespace {

using corvel::MapRecord;
using corvel::TileAttribute;

QString BinDir() {
    return qEnvironmentVariable("CORVEL_BIN_DIR");
}

// An unopenable file yields an empty object, which SetUp treats as fatal; a JSON parse error is
// reported as a failure.
QJsonObject World() {
    QFile f(BinDir() + "/world/world.json");
    if (!f.open(QIODevice::ReadOnly)) return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

std::map<int, QJsonObject> ByNum(const QJsonArray& list) {
    std::map<int, QJsonObject> out;
    // Entries sharing a num keep only the last one.
    for (const QJsonValue v : list) out[v.toObject()["num"].toInt()] = v.toObject();
    return out;
}

// Each map file is named by its entry's file field and keyed by its num. A file that fails to
// decode is still stored after its failure is reported.
std::map<int, MapRecord> Maps(const QJsonObject& world) {
    std::map<int, MapRecord> out;
    for (const QJsonValue v : world["maps"].toArray()) {
        const QJsonObject m = v.toObject();
        QFile f(BinDir() + "/world/" + m["file"].toString());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << m["file"].toString().toStdString();
        const QByteArray bytes = f.readAll();
        MapRecord record;
        EXPECT_TRUE(corvel::DecodeMap(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                static_cast<std::size_t>(bytes.size())),
                                      record))
            << m["file"].toString().toStdString() << " is " << bytes.size() << " bytes";
        out[m["num"].toInt()] = record;
    }
    return out;
}

// Coordinates outside the grid count as not walkable, so a warp or start point off the map fails.
bool Walkable(const MapRecord& m, int x, int y) {
    return corvel::TileGrid::contains(x, y) &&
           m.Tile.at(x, y).Type != static_cast<int>(TileAttribute::Blocked);
}

// Scans one 32-pixel cell, ignoring the alpha byte, and returns true at the first pixel that is
// not pure black.
bool CellHasPixels(const QImage& sheet, int left, int top) {
    for (int y = top; y < top + 32; ++y)
        for (int x = left; x < left + 32; ++x)
            if ((sheet.pixel(x, y) & 0xFFFFFFu) != 0) return true;
    return false;
}

class WorldgenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body as well.
        if (BinDir().isEmpty()) GTEST_SKIP() << "CORVEL_BIN_DIR is not set";
        world = World();
        ASSERT_FALSE(world.isEmpty());
        maps = Maps(world);
        items = ByNum(world["items"].toArray());
        npcs = ByNum(world["npcs"].toArray());
        shops = ByNum(world["shops"].toArray());
        spells = ByNum(world["spells"].toArray());
    }

    QJsonObject world;
    std::map<int, MapRecord> maps;
    std::map<int, QJsonObject> items, npcs, shops, spells;
};

TEST_F(WorldgenTest, SheetsHaveTheCellLayoutTheClientAddresses) {
    const QImage tiles(BinDir() + "/tiles.bmp"), sprites(BinDir() + "/sprites.bmp"),
        pics(BinDir() + "/items.bmp");
    ASSERT_FALSE(tiles.isNull());
    ASSERT_FALSE(sprites.isNull());
    ASSERT_FALSE(pics.isNull());
    EXPECT_EQ(tiles.width(), 224);
    EXPECT_EQ(sprites.width(), 384);
    EXPECT_EQ(pics.width(), 32);
    for (const QImage* sheet : {&tiles, &sprites, &pics}) {
        EXPECT_EQ(sheet->height() % 32, 0);
        EXPECT_GT(sheet->height(), 0);
    }

    // Every tile a map uses is on the sheet; ground tiles are drawn opaque, so a
    // pure black pixel in one would show as a hole.
    const int tileCount = 7 * tiles.height() / 32;
    QSet<int> grounds;
    for (const auto& [num, m] : maps)
        for (int i = 0; i < corvel::MAP_TILE_COUNT; ++i) {
            const corvel::TileRecord& t = m.Tile.byIndex(i);
            for (int layer : {static_cast<int>(t.Ground), static_cast<int>(t.Mask), static_cast<int>(t.Anim),
                              static_cast<int>(t.Fringe)}) {
                EXPECT_GE(layer, 0) << "map " << num;
                EXPECT_LT(layer, tileCount) << "map " << num;
            }
            grounds.insert(t.Ground);
        }
    for (int g : grounds) {
        // Tile g sits at column g % 7 and row g / 7; tile 16, for example, starts at pixel (64,
        // 64).
        const int left = (g % 7) * 32, top = (g / 7) * 32;
        int black = 0;
        for (int y = top; y < top + 32; ++y)
            for (int x = left; x < left + 32; ++x) black += (tiles.pixel(x, y) & 0xFFFFFFu) == 0;
        EXPECT_EQ(black, 0) << "ground tile " << g;
    }

    // Every character used has all four directions with three frames each.
    QSet<int> spriteRows;
    // Sprite rows come from both the class and the npc definitions, and each used row must exist
    // on the sheet.
    for (const QJsonValue c : world["classes"].toArray()) spriteRows.insert(c.toObject()["sprite"].toInt());
    for (const auto& [num, n] : npcs) spriteRows.insert(n["sprite"].toInt());
    EXPECT_GE(sprites.height() / 32, 8);
    for (int row : spriteRows) {
        ASSERT_LT(row, sprites.height() / 32) << "sprite " << row;
        // Twelve cells across a 384-pixel row are the four directions of three frames each, and
        // each must hold some drawing.
        for (int cell = 0; cell < 12; ++cell)
            EXPECT_TRUE(CellHasPixels(sprites, cell * 32, row * 32)) << row << "/" << cell;
    }
    for (const auto& [num, item] : items) {
        const int pic = item["pic"].toInt();
        ASSERT_LT(pic, pics.height() / 32) << "item " << num;
        // Item pictures form a single column, so only the row changes with the pic number.
        EXPECT_TRUE(CellHasPixels(pics, 0, pic * 32)) << "item " << num;
    }
}

TEST_F(WorldgenTest, MapsAreJoinedBothWaysAndWarpsLandOnOpenGround) {
    ASSERT_GE(maps.size(), 4u);
    for (const auto& [num, m] : maps) {
        SCOPED_TRACE("map " + std::to_string(num));
        EXPECT_EQ(m.Revision, 1);
        EXPECT_FALSE(m.Name.blank());
        // The boot map must exist, and its boot point must be walkable there.
        ASSERT_TRUE(maps.count(m.BootMap));
        EXPECT_TRUE(Walkable(maps.at(m.BootMap), m.BootX, m.BootY));
        // An edge leads to a map whose opposite edge leads back.
        const struct {
            int to;
            int back;
        } edges[] = {{m.Up, maps.count(m.Up) ? maps.at(m.Up).Down : -1},
                     {m.Down, maps.count(m.Down) ? maps.at(m.Down).Up : -1},
                     {m.Left, maps.count(m.Left) ? maps.at(m.Left).Right : -1},
                     {m.Right, maps.count(m.Right) ? maps.at(m.Right).Left : -1}};
        for (const auto& e : edges)
            if (e.to != 0) {
                EXPECT_EQ(e.back, num) << "edge to " << e.to;
            }
        for (int y = 0; y < corvel::MAP_ROWS; ++y)
            for (int x = 0; x < corvel::MAP_COLUMNS; ++x) {
                const corvel::TileRecord& t = m.Tile.at(x, y);
                switch (static_cast<TileAttribute>(t.Type)) {
                case TileAttribute::Warp:
                    // For a warp, Data1 is the target map and Data2, Data3 its x and y, which must
                    // be open ground there.
                    ASSERT_TRUE(maps.count(t.Data1)) << x << "," << y;
                    EXPECT_TRUE(Walkable(maps.at(t.Data1), t.Data2, t.Data3)) << x << "," << y;
                    break;
                case TileAttribute::Item:
                    EXPECT_TRUE(items.count(t.Data1)) << x << "," << y;
                    // An item tile needs a known item in Data1 and a positive Data2.
                    EXPECT_GT(t.Data2, 0) << x << "," << y;
                    break;
                case TileAttribute::Key:
                    ASSERT_TRUE(items.count(t.Data1)) << x << "," << y;
                    EXPECT_EQ(items.at(t.Data1)["type"].toInt(), static_cast<int>(corvel::ItemType::Key));
                    EXPECT_GT(t.Mask, 0) << "a door shows its closed leaf on the mask layer";
                    break;
                case TileAttribute::KeyOpen:
                    // A KeyOpen tile points with Data1, Data2 to a tile of the same map, which
                    // must be a Key tile.
                    ASSERT_TRUE(corvel::TileGrid::contains(t.Data1, t.Data2));
                    EXPECT_EQ(m.Tile.at(t.Data1, t.Data2).Type, static_cast<int>(TileAttribute::Key));
                    break;
                default:
                    break;
                }
            }
        // NPC slots run from 1 to LIMIT_MAP_NPCS, and 0 marks an empty slot.
        for (int slot = 1; slot <= corvel::LIMIT_MAP_NPCS; ++slot)
            if (m.Npc[slot] != 0) {
                EXPECT_TRUE(npcs.count(m.Npc[slot])) << "slot " << slot;
            }
        if (m.Shop != 0) {
            EXPECT_TRUE(shops.count(m.Shop));
        }
        if (m.Music != 0) {
            // Tune n is looked for as music/musicN.mid beside the programs.
            EXPECT_TRUE(QFile::exists(BinDir() + QString("/music/music%1.mid").arg(m.Music)));
        }
    }

    // The world offers each kind of tile the game knows, and a safe town with a shop.
    QSet<int> kinds;
    bool safeShop = false;
    for (const auto& [num, m] : maps) {
        for (int i = 0; i < corvel::MAP_TILE_COUNT; ++i) kinds.insert(m.Tile.byIndex(i).Type);
        safeShop = safeShop || (m.Shop != 0 && m.Moral == static_cast<int>(corvel::MapMoral::SafeZone));
    }
    // Attribute values 0 through 6 must each appear on at least one tile somewhere in the world.
    for (int kind = 0; kind <= 6; ++kind) {
        EXPECT_TRUE(kinds.contains(kind)) << "attribute " << kind;
    }
    EXPECT_TRUE(safeShop);
}

TEST_F(WorldgenTest, DefinitionsReferToThingsThatExist) {
    const QJsonObject start = world["start"].toObject();
    ASSERT_TRUE(maps.count(start["map"].toInt()));
    // The start point must be a walkable tile on a known map.
    EXPECT_TRUE(Walkable(maps.at(start["map"].toInt()), start["x"].toInt(), start["y"].toInt()));

    const QJsonArray classes = world["classes"].toArray();
    EXPECT_GE(classes.size(), 3);
    for (const QJsonValue v : classes) {
        const QJsonObject c = v.toObject();
        EXPECT_FALSE(c["name"].toString().isEmpty());
        for (const char* stat : {"str", "def", "speed", "magi"}) {
            // Class stats are capped at 255, and every class needs positive hp.
            EXPECT_LE(c[stat].toInt(), 255);
        }
        EXPECT_GT(c["hp"].toInt(), 0);
    }
    for (const auto& [num, item] : items) {
        // Item nums lie in 1..LIMIT_ITEMS, names fit NAME_LENGTH and types in 0..13. A spell item
        // names its spell through data1.
        EXPECT_TRUE(num >= 1 && num <= corvel::LIMIT_ITEMS);
        EXPECT_LE(item["name"].toString().size(), corvel::NAME_LENGTH);
        EXPECT_TRUE(item["type"].toInt() >= 0 && item["type"].toInt() <= 13);
        if (item["type"].toInt() == static_cast<int>(corvel::ItemType::Spell)) {
            EXPECT_TRUE(spells.count(item["data1"].toInt())) << "item " << num;
        }
    }
    for (const auto& [num, npc] : npcs) {
        EXPECT_LE(npc["name"].toString().size(), corvel::NAME_LENGTH);
        EXPECT_TRUE(npc["behavior"].toInt() >= 0 && npc["behavior"].toInt() <= 4);
        if (npc["dropNum"].toInt() != 0) {
            // A non-zero dropNum must name a known item; 0 means the npc drops nothing.
            EXPECT_TRUE(items.count(npc["dropNum"].toInt())) << "npc " << num;
        }
    }
    ASSERT_FALSE(shops.empty());
    for (const auto& [num, shop] : shops) {
        const QJsonArray trades = shop["trades"].toArray();
        EXPECT_LE(trades.size(), corvel::LIMIT_TRADES);
        for (const QJsonValue v : trades) {
            EXPECT_TRUE(items.count(v.toObject()["giveItem"].toInt()));
            EXPECT_TRUE(items.count(v.toObject()["getItem"].toInt()));
        }
    }
    for (const auto& [num, spell] : spells) {
        // classReq may not exceed the number of classes.
        EXPECT_LE(spell["classReq"].toInt(), classes.size());
        EXPECT_TRUE(spell["type"].toInt() >= 0 && spell["type"].toInt() <= 6);
        if (spell["type"].toInt() == static_cast<int>(corvel::SpellType::GiveItem)) {
            EXPECT_TRUE(items.count(spell["data1"].toInt())) << "spell " << num;
        }
    }
}

// Reads a standard MIDI file far enough to prove that a player can: chunk
// lengths, variable-length deltas, running-status-free events, end of track,
// and every note that starts also stops.
struct MidiSummary {
    // format stays -1 and ok false when the header is rejected. unbalanced counts the keys whose
    // note-on and note-off counts differ.
    int format = -1, tracks = 0, notes = 0, unbalanced = 0;
    bool ok = false;
};

MidiSummary ReadMidi(const QByteArray& b) {
    MidiSummary s;
    // Bytes are read as unsigned, so values of 0x80 and above do not turn negative.
    auto u8 = [&b](qsizetype i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
    // Reads four bytes as one big-endian 32-bit value.
    auto u32 = [&](qsizetype i) { return (u8(i) << 24) | (u8(i + 1) << 16) | (u8(i + 2) << 8) | u8(i + 3); };
    // The header chunk must be named MThd with length 6. Bytes 8 and 9 hold the format, and bytes
    // 10 and 11 the declared track count.
    if (b.size() < 14 || !b.startsWith("MThd") || u32(4) != 6) return s;
    s.format = static_cast<int>((u8(8) << 8) | u8(9));
    const unsigned declared = (u8(10) << 8) | u8(11);
    qsizetype pos = 14;
    while (pos + 8 <= b.size()) {
        if (b.mid(pos, 4) != "MTrk") return s;
        // A chunk ends after its 8-byte header plus the length stored in it; a chunk running past
        // the file rejects the file.
        const qsizetype end = pos + 8 + u32(pos + 4);
        if (end > b.size()) return s;
        pos += 8;
        std::map<int, int> open;
        bool ended = false;
        while (pos < end && !ended) {
            // Skips up to four bytes with the top bit set, then the final delta byte; the delta's
            // value is not needed.
            for (int k = 0; k < 4 && (u8(pos) & 0x80); ++k) ++pos; // delta time
            ++pos;
            const unsigned status = u8(pos++);
            // A meta event has a type, a one-byte length and that many data bytes; type 0x2F ends
            // the track.
            if (status == 0xFF) {
                const unsigned type = u8(pos++);
                const unsigned len = u8(pos++);
                ended = type == 0x2F;
                pos += len;
            } else if ((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80) {
                // Notes are keyed by channel and pitch together; channel 2, key 60 gives (2 << 8)
                // | 60 = 572.
                const int key = static_cast<int>(((status & 0x0F) << 8) | u8(pos));
                // A note-on with velocity 0 counts as a note-off.
                const bool on = (status & 0xF0) == 0x90 && u8(pos + 1) > 0;
                on ? (++open[key], ++s.notes) : --open[key];
                pos += 2;
            } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
                pos += 1;
            } else if (status >= 0x80 && status < 0xF0) {
                pos += 2;
            } else {
                // System events other than meta, or a data byte where a status byte should be,
                // reject the file, so running status is refused.
                return s;
            }
        }
        // A track must reach its end-of-track event exactly at its chunk's end.
        if (!ended || pos != end) return s;
        for (const auto& [key, count] : open) s.unbalanced += count != 0;
        ++s.tracks;
    }
    // The file is good only when the chunks fill it exactly and their count matches the header's.
    s.ok = pos == b.size() && static_cast<unsigned>(s.tracks) == declared;
    return s;
}

TEST_F(WorldgenTest, TunesAreStandardMidiFiles) {
    QSet<int> used;
    for (const auto& [num, m] : maps)
        if (m.Music != 0) used.insert(m.Music);
    // At least three different tunes must be used across the maps.
    EXPECT_GE(used.size(), 3);
    for (int n : used) {
        QFile f(BinDir() + QString("/music/music%1.mid").arg(n));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << n;
        const MidiSummary s = ReadMidi(f.readAll());
        EXPECT_TRUE(s.ok) << "music" << n;
        EXPECT_TRUE(s.format == 0 || s.format == 1);
        // Over 50 notes, so each tune is more than a few bars.
        EXPECT_GT(s.notes, 50);
        EXPECT_EQ(s.unbalanced, 0);
    }
}

// Runs the generator twice into fresh folders and compares every file byte for byte, then renders
// a map preview and refuses a bad map number.
TEST(WorldgenRun, OutputIsTheSameOnEveryRun) {
    if (BinDir().isEmpty()) GTEST_SKIP() << "CORVEL_BIN_DIR is not set";
    const QString tool = BinDir() + "/corvel-worldgen";
    QTemporaryDir a, b;
    ASSERT_TRUE(a.isValid() && b.isValid());
    for (const QString& dir : {a.path(), b.path()}) {
        QProcess p;
        p.start(tool, {dir});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    int files = 0;
    QDirIterator it(a.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The matching file in b is found by replacing a's folder prefix in the path.
        QFile fa(path), fb(b.path() + path.mid(a.path().size()));
        ASSERT_TRUE(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(fa.readAll(), fb.readAll()) << path.toStdString();
        ++files;
    }
    // At least the three sheets, three tunes, four maps and the world description checked above.
    EXPECT_GE(files, 3 + 3 + 4 + 1);

    // A preview of a map is the view's size; a bad map number is refused.
    const QString png = a.path() + "/preview.png";
    QProcess p;
    p.start(tool, {"--preview", a.path(), "1", png});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QImage(png).size(), QSize(512, 384));
    // Map 1001 is not in the world, so the tool must exit with a non-zero code.
    p.start(tool, {"--preview", a.path(), "1001", png});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
}

} // namespace
