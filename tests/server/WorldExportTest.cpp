// The world kept in files: written out of a live database, read back by a
// second server, and a world folder that does not parse refused by name.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ServerHarness.h"
#include "model/MapFile.h"
#include "server/storage/Database.h"
#include "server/storage/WorldExport.h"
#include "server/world/WorldFile.h"

namespace corvel::server::testing {
namespace {

// When CORVEL_BIN_DIR is unset this is empty, and every path built from it becomes relative to the
// working directory.
QString BinDir() {
    return qEnvironmentVariable("CORVEL_BIN_DIR");
}

// The path of the database file inside a server's data folder; ExportWorld reads the world from
// this file.
QString Database(const QString& dataDir) {
    return QDir(dataDir).filePath(QString::fromLatin1(DATABASE_FILE));
}

// Every file below a folder, by its path inside it, with its bytes.
std::map<QString, QByteArray> FilesIn(const QString& folder) {
    std::map<QString, QByteArray> files;
    // Hidden files are listed too, so a stray dot-file in an export would make two folders compare
    // unequal.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        // Keys are relative to the folder, so two exports written to different places compare
        // equal; the ordered map lets one EXPECT_EQ compare names and bytes of the whole set.
        files[QDir(folder).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

QList<QByteArray> Lines(const QByteArray& text) {
    // A trailing newline yields a final empty entry; both exports get one, so their line counts
    // still match.
    return text.split('\n');
}

// A server seeded from `world` in a data folder of its own.
std::unique_ptr<GameServer> Seeded(const QString& world, const QString& data) {
    ServerOptions options;
    options.dataDir = data;
    options.worldDir = world;
    options.hashCost = HashCost::Minimal();
    auto server = std::make_unique<GameServer>(options);
    QString error;
    // A failed start is only recorded; the server is still returned, and the test fails later at
    // its own checks.
    EXPECT_TRUE(server->start(error)) << error.toStdString();
    return server;
}

// The sample world is seeded into server A, exported by the separate program, seeded into server
// B, and exported again in-process; the two exports must match byte for byte.
TEST(WorldExport, TheSampleWorldGoesThroughASecondServerByteForByte) {
    const QString sample = QDir(BinDir()).filePath(QStringLiteral("world"));
    if (!QFile::exists(QDir(sample).filePath(QStringLiteral("world.json"))))
        GTEST_SKIP() << "no sample world beside the programs";
    QTemporaryDir dataA, dataB, out;
    const QString first = out.filePath(QStringLiteral("first")),
                  second = out.filePath(QStringLiteral("second"));

    // Exported while the first server runs, through the program as an operator runs it.
    const auto a = Seeded(sample, dataA.path());
    QProcess exporting;
    exporting.start(QDir(BinDir()).filePath(QStringLiteral("corvel-server")),
                    {"--data", dataA.path(), "--export-world", first});
    // The exporter gets at most 20 seconds; its standard error explains a non-zero exit.
    ASSERT_TRUE(exporting.waitForFinished(20000));
    ASSERT_EQ(exporting.exitCode(), 0) << exporting.readAllStandardError().toStdString();

    const auto b = Seeded(first, dataB.path());
    QString error;
    // The second export comes from B's database, so equal folders show that seeding and exporting
    // lose nothing between them.
    ASSERT_TRUE(ExportWorld(Database(dataB.path()), second, error)) << error.toStdString();

    const auto once = FilesIn(first), twice = FilesIn(second);
    EXPECT_EQ(once, twice);
    ASSERT_TRUE(once.count(QStringLiteral("world.json")));
    // Besides world.json there is exactly one file per map, so the export writes nothing else.
    EXPECT_EQ(once.size(), 1 + a->world().maps.size()) << "world.json and one file per map";
    EXPECT_EQ(b->world().maps, a->world().maps) << "the second server plays the same maps";
    EXPECT_EQ(b->world().items, a->world().items);
    EXPECT_EQ(b->world().shops, a->world().shops);
    // Without this check the comparison below could pass with both messages empty.
    EXPECT_FALSE(a->database().messageOfTheDay().empty()) << "the sample world brings its message of the day";
    EXPECT_EQ(b->database().messageOfTheDay(), a->database().messageOfTheDay());
}

TEST(WorldExport, TheMessageOfTheDayStaffSetGoesWithTheWorld) {
    ServerHarness h;
    // A non-ASCII byte, double quotes and a backslash must all survive being written to world.json
    // and read back.
    const std::string motd = "Caf\xe9 \"Oak\" at noon\\ mind the slimes"; // Windows-1252, quoted
    ASSERT_TRUE(h.server().database().setMessageOfTheDay(motd));
    QTemporaryDir out, data, again;
    const QString folder = out.filePath(QStringLiteral("world"));
    QString error;
    ASSERT_TRUE(ExportWorld(Database(h.dataDir()), folder, error)) << error.toStdString();
    const auto seeded = Seeded(folder, data.path());
    EXPECT_EQ(seeded->database().messageOfTheDay(), motd);

    // One set on the server seeded later is its own: seeding again does not undo it.
    ASSERT_TRUE(seeded->database().setMessageOfTheDay("Welcome back"));
    const auto source = ReadWorldFolder(folder, error);
    ASSERT_TRUE(source.has_value()) << error.toStdString();
    // The folder still carries the exported text, so the unchanged message below comes from
    // seedWorld keeping the one already set, not from an empty source.
    EXPECT_EQ(source->motd, motd);
    ASSERT_TRUE(seeded->database().seedWorld(*source));
    EXPECT_EQ(seeded->database().messageOfTheDay(), "Welcome back");
}

TEST(WorldExport, AnEditIsOneChangedLineAndAnExportNeverOverwrites) {
    ServerHarness h;
    QTemporaryDir out;
    const QString before = out.filePath(QStringLiteral("before")),
                  after = out.filePath(QStringLiteral("after"));
    QString error;
    ASSERT_TRUE(ExportWorld(Database(h.dataDir()), before, error)) << error.toStdString();

    // A copy of item 3 is renamed and saved through the database, not through the world held in
    // memory.
    ItemRecord key = h.server().world().items[3];
    key.Name.set("Iron Key");
    ASSERT_TRUE(h.server().database().saveDefinition(ItemSource(3, key)));
    MapRecord map = *h.server().world().map(2);
    map.Tile.at(4, 4).Ground = 9;
    // The test treats a return of 0 from saveMap as failure.
    ASSERT_NE(h.server().database().saveMap(2, map), 0);
    ASSERT_TRUE(ExportWorld(Database(h.dataDir()), after, error)) << error.toStdString();

    const auto was = FilesIn(before), is = FilesIn(after);
    const QList<QByteArray> old = Lines(was.at(QStringLiteral("world.json")));
    const QList<QByteArray> now = Lines(is.at(QStringLiteral("world.json")));
    // Equal line counts plus a single changed line show that world.json holds one line per item,
    // so renaming one item alters only that line; the expected line fixes the indent, the key
    // order and the trailing comma.
    ASSERT_EQ(old.size(), now.size());
    std::vector<QByteArray> changed;
    for (qsizetype i = 0; i < old.size(); ++i)
        if (old[i] != now[i]) changed.push_back(now[i]);
    EXPECT_EQ(
        changed,
        std::vector<QByteArray>{
            R"(    {"num": 3, "name": "Iron Key", "pic": 7, "type": 11, "data1": 0, "data2": 0, "data3": 0},)"});
    // Every file of the first export is compared with the same path in the second: only map 2 and
    // world.json may differ, and at() fails the test if a file has vanished.
    for (const auto& [file, bytes] : was) {
        const bool edited = file == QStringLiteral("maps/map2.dat") || file == QStringLiteral("world.json");
        EXPECT_EQ(bytes == is.at(file), !edited) << file.toStdString();
    }

    // A folder holding anything is refused and left as it was; an empty one is filled.
    QFile note(QDir(before).filePath(QStringLiteral("NOTES")));
    // An empty NOTES file is enough to make the folder non-empty.
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    EXPECT_FALSE(ExportWorld(Database(h.dataDir()), before, error));
    EXPECT_EQ(error, before + QStringLiteral(" exists and is not empty: name a new or an empty folder"));
    // One more file than before, with world.json unchanged, shows the refused export wrote
    // nothing.
    EXPECT_EQ(FilesIn(before).size(), was.size() + 1);
    EXPECT_EQ(FilesIn(before).at(QStringLiteral("world.json")), was.at(QStringLiteral("world.json")));
    const QString empty = out.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // An existing but empty folder is accepted, and since the database has not changed, its
    // contents equal the `after` export.
    EXPECT_TRUE(ExportWorld(Database(h.dataDir()), empty, error)) << error.toStdString();
    EXPECT_EQ(FilesIn(empty), is);
}

// A world folder whose world.json holds `definitions` (a fragment of the object).
struct BrokenWorld {
    // The temporary folder holding the broken world; it is removed when the object goes away.
    QTemporaryDir dir;
    explicit BrokenWorld(const QByteArray& definitions,
                         qsizetype mapBytes = static_cast<qsizetype>(MAP_FILE_SIZE)) {
        QDir(dir.path()).mkpath(QStringLiteral("maps"));
        QFile map(QDir(dir.path()).filePath(QStringLiteral("maps/map1.dat")));
        EXPECT_TRUE(map.open(QIODevice::WriteOnly));
        map.write(QByteArray(mapBytes, '\0'));
        QFile json(QDir(dir.path()).filePath(QStringLiteral("world.json")));
        EXPECT_TRUE(json.open(QIODevice::WriteOnly));
        // `definitions` goes between the opening brace and the maps list, so a non-empty fragment
        // must end with a comma.
        json.write("{" + definitions + R"("maps": [{"num": 1, "file": "maps/map1.dat"}]})");
    }
    QString read() {
        QString error;
        EXPECT_FALSE(ReadWorldFolder(dir.path(), error).has_value());
        // The error must begin with world.json's full path; cutting that prefix leaves only the
        // part each case compares.
        return error.mid(QDir(dir.path()).filePath(QStringLiteral("world.json")).size());
    }
};

TEST(WorldFolder, WhatDoesNotParseIsRefusedNamingTheFileAndTheEntry) {
    // Entries are counted from 1, a named entry's name appears trimmed in parentheses (" Goblin "
    // gives Goblin), and only one fault is reported: the Ogre is refused for speed, not magi; 2.5
    // is not whole and 3000000000 exceeds the 32-bit range.
    const struct {
        QByteArray definitions;
        const char* refusal;
    } cases[] = {
        {R"("items": [{"num": 1, "name": "Gold"}, {"num": 2, "pic": "seven"}],)",
         ": items entry 2: pic must be a whole number from -32768 to 32767"},
        {R"("items": [{"num": 1}, {"num": 1}],)", ": items entry 2: number 1 is defined twice"},
        {R"("npcs": [{"num": 256}],)", ": npcs entry 1: num must be a whole number from 1 to 255"},
        {R"("npcs": [{"num": 4, "str": 2.5}],)", ": npcs entry 1: str must be a whole number from 0 to 255"},
        {R"("npcs": [{"num": 1, "name": "Bat"}, {"num": 4, "name": "Slime", "def": 300}],)",
         ": npcs entry 2 (Slime): def must be a whole number from 0 to 255"},
        {R"("npcs": [{"num": 9, "name": " Goblin ", "range": -1}],)",
         ": npcs entry 1 (Goblin): range must be a whole number from 0 to 255"},
        {R"("npcs": [{"num": 9, "name": "Ogre", "speed": 256, "magi": "high"}],)",
         ": npcs entry 1 (Ogre): speed must be a whole number from 0 to 255"},
        {R"("spells": [7],)", ": spells entry 1: num must be a whole number from 1 to 255"},
        {R"("shops": [{"num": 1, "name": "A shop with a name far too long"}],)",
         ": shops entry 1: name may hold at most 20 characters"},
        {R"("shops": [{"num": 1, "trades": [{"giveItem": 1, "giveValue": 3000000000}]}],)",
         ": shops entry 1: offer 1: giveValue must be a whole number from -2147483648 to 2147483647"},
        {R"("classes": [{"name": 3}],)", ": classes entry 1: name must be a text"},
        {R"("start": [1, 2],)", ": start: not an object"},
        {R"("items": {"num": 1},)", ": items: not a list"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so no fault carries into the next.
        BrokenWorld world(c.definitions);
        EXPECT_EQ(world.read(), QString::fromLatin1(c.refusal)) << c.definitions.toStdString();
    }

    // The map is one byte short; the expected text names the map by its full path and assumes
    // MAP_FILE_SIZE is 2924.
    BrokenWorld shortMap("", static_cast<qsizetype>(MAP_FILE_SIZE) - 1);
    EXPECT_EQ(shortMap.read(), QStringLiteral(": maps entry 1: %1 is not a map file of 2924 bytes")
                                   .arg(QDir(shortMap.dir.path()).filePath(QStringLiteral("maps/map1.dat"))));
    BrokenWorld unparsed(R"("items": [}],)");
    const QString unparsedSaid = unparsed.read();
    // Only the start is compared, because the byte offset is whatever the JSON parser reports.
    EXPECT_TRUE(unparsedSaid.startsWith(QStringLiteral(" does not parse at byte ")))
        << unparsedSaid.toStdString();
    BrokenWorld sound("");
    QString error;
    // With no definitions, only the maps list and a full-size map remain, and this folder reads;
    // so the refusals above come from the definitions, not from how BrokenWorld builds folders.
    EXPECT_TRUE(ReadWorldFolder(sound.dir.path(), error).has_value()) << error.toStdString();
}

TEST(WorldFolder, AServerWhoseWorldDoesNotParseDoesNotStart) {
    const struct {
        QByteArray definitions;
        const char* refusal;
    } cases[] = {
        {R"("items": [{"num": 3, "type": -1}],)",
         "world.json: items entry 1: type must be a whole number from 0 to 255"},
        {R"("npcs": [{"num": 2, "name": "Slime", "str": 2, "range": 999}],)",
         "world.json: npcs entry 1 (Slime): range must be a whole number from 0 to 255"},
    };
    for (const auto& c : cases) {
        BrokenWorld world(c.definitions);
        QTemporaryDir data;
        QProcess server;
        server.start(QDir(BinDir()).filePath(QStringLiteral("corvel-server")),
                     {"--data", data.path(), "--world", world.dir.path()});
        ASSERT_TRUE(server.waitForFinished(20000));
        // Exit code 1 means the server refused to start because of the world.
        EXPECT_EQ(server.exitCode(), 1);
        const QString said = QString::fromUtf8(server.readAllStandardError());
        EXPECT_TRUE(said.contains(QLatin1String(c.refusal))) << said.toStdString();
    }
}

} // namespace
} // namespace corvel::server::testing
