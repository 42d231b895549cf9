/*
 * Drives the client's map messages against a ScriptedServer, so both the state changes and the
 * client's replies can be checked. SetUp connects the client to that server before any test feeds
 * messages. Feed hands a raw message to the client as if it had arrived, and LastReceived reads
 * what the client sent back. SampleMap and MapDataMessage build a record and the matching
 * "mapdata" message field by field, so a staged or cached map can be compared with what was sent.
 * FileBytes reads the map cache file directly to check what was or was not written.
 */
#include <QFile>

#include "model/MapFile.h"
#include "tests/game/GameFixture.h"

namespace corvel::test {
namespace {

// Map messages with a server on the other end, to see the answers.
class MapMessages : public GameFixture {
protected:
    // The order matters: the client is pointed at the server's port before it starts, and the test
    // waits until the server has seen the connection, so replies sent later have somewhere to go.
    void SetUp() override {
        WriteSheets();
        tc.pointAt(server.port());
        tc.start();
        state().OwnSlot = kOwn;
        ASSERT_TRUE(client().connection().OpenConnection());
        ASSERT_TRUE(WaitFor([&] { return server.hasClient(); }));
    }

    // The fields of the last message the server got, waiting for it to arrive.
    ScriptedServer::Fields LastReceived(std::size_t count) {
        // count is the total number of messages expected so far, not the number of new ones. A
        // timeout fails the check but still returns. An empty list yields empty fields instead of
        // calling back() on it.
        EXPECT_TRUE(WaitFor([&] { return server.received().size() >= count; }));
        return server.received().empty() ? ScriptedServer::Fields{} : server.received().back();
    }

    // Only a few fields and two tiles differ from a default record, one of them a negative Data3,
    // so a round trip that drops a sign or a tile shows up as an inequality.
    static MapRecord SampleMap(std::int32_t revision, std::uint8_t music = 0) {
        MapRecord m;
        m.Name.set("Harbour");
        m.Revision = revision;
        m.Moral = 1;
        m.Up = 2;
        m.Music = music;
        m.Tile.at(3, 4).Ground = 8;
        m.Tile.at(15, 11).Data3 = -7;
        m.Npc[5] = 9;
        return m;
    }

    // "mapdata" carrying a map record.
    static std::string MapDataMessage(long n, const MapRecord& m, std::string_view name) {
        // Field order: map number, name and the header values, then eight values per tile with
        // rows outer and columns inner, then each NPC number from 1 to LIMIT_MAP_NPCS.
        MessageBuilder b("mapdata");
        b.number(n).text(name).number(m.Revision).number(m.Moral).number(m.Up).number(m.Down).number(m.Left);
        b.number(m.Right).number(m.Music).number(m.BootMap).number(m.BootX).number(m.BootY).number(m.Shop);
        for (int y = 0; y < MAP_ROWS; ++y)
            for (int x = 0; x < MAP_COLUMNS; ++x) {
                const TileRecord& t = m.Tile.at(x, y);
                b.number(t.Ground).number(t.Mask).number(t.Anim).number(t.Fringe).number(t.Type);
                b.number(t.Data1).number(t.Data2).number(t.Data3);
            }
        for (long i = 1; i <= LIMIT_MAP_NPCS; ++i) b.number(m.Npc[i]);
        return b.build();
    }

    QByteArray FileBytes(long n) {
        QFile f(QString::fromStdString(client().mapCache().FilePath(n).string()));
        // A missing or unreadable file gives an empty array, so before/after comparisons still
        // work when no file exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ScriptedServer server;
};

TEST_F(MapMessages, CheckForMapLoadsAMatchingCachedRevisionAndAnswersNo) {
    // The cached file holds revision 9 and the request below asks for map 4 at revision 9, so the
    // client can use its own copy.
    ASSERT_TRUE(client().mapCache().Write(4, SampleMap(9)));
    state().Players[2].Name.set("Ann");
    state().Players[2].Map = 4;
    state().Players[kOwn].Map = 4;
    state().DoorState.set(3, 4, 1);

    Feed(NumMsg("checkformap", {4, 9}));
    EXPECT_EQ(LastReceived(1), (ScriptedServer::Fields{"needmap", "no"}));
    EXPECT_EQ(state().StagedMap, SampleMap(9));
    EXPECT_EQ(state().CurrentMap, MapRecord{}) << "the current map changes only at mapdone";
    EXPECT_EQ(state().Players[2].Map, 0) << "others vanish until announced again";
    EXPECT_EQ(state().Players[kOwn].Map, 4);
    // The map change clears door states: the door set open at (3, 4) reads 0 afterwards.
    EXPECT_EQ(state().DoorState.get(3, 4), 0);
}

TEST_F(MapMessages, CheckForMapWithAnotherRevisionOrNoFileAnswersYesAndLeavesTheFile) {
    ASSERT_TRUE(client().mapCache().Write(4, SampleMap(10)));
    // Taken before the request, so the check below shows that a revision mismatch (10 cached, 9
    // asked for) leaves the cached file byte for byte as it was.
    const QByteArray before = FileBytes(4);
    Feed(NumMsg("checkformap", {4, 9}));
    EXPECT_EQ(LastReceived(1), (ScriptedServer::Fields{"needmap", "yes"}));
    EXPECT_EQ(FileBytes(4), before);
    EXPECT_EQ(state().StagedMap, MapRecord{});

    Feed(NumMsg("checkformap", {5, 0})); // nothing cached
    EXPECT_EQ(LastReceived(2), (ScriptedServer::Fields{"needmap", "yes"}));

    // A short (damaged) file counts as absent.
    QFile f(QString::fromStdString(client().mapCache().FilePath(6).string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 100 zero bytes are shorter than a full map file, so the client must treat this file like no
    // file.
    f.write(QByteArray(100, '\0'));
    f.close();
    Feed(NumMsg("checkformap", {6, 0}));
    EXPECT_EQ(LastReceived(3), (ScriptedServer::Fields{"needmap", "yes"}));

    // A map number that can name no file gets no answer at all.
    Feed(NumMsg("checkformap", {1001, 0}));
    Feed(NumMsg("checkformap", {0, 0}));
    // Gives the client time to send any answer; the count staying at 3 shows neither request was
    // answered.
    Pump(50);
    EXPECT_EQ(server.received().size(), 3u);
}

TEST_F(MapMessages, MapDataStagesWritesTheCacheAndClosesTheEditor) {
    state().MapEditing = true;
    QWidget* editorPanel = window().findChild<QWidget*>(QStringLiteral("picMapEditor"));
    editorPanel->show();
    QWidget warp;
    warp.setObjectName(QStringLiteral("frmMapWarp"));
    warp.show();

    const MapRecord m = SampleMap(3);
    Feed(MapDataMessage(3, m, "A name of thirty characters!!!"));
    MapRecord expected = m;
    // The name is cut to its first 20 characters: "A name of thirty characters!!!" becomes "A name
    // of thirty cha".
    expected.Name.set("A name of thirty cha");
    EXPECT_EQ(state().StagedMap, expected);
    EXPECT_EQ(state().CurrentMap, MapRecord{});
    const QByteArray file = FileBytes(3);
    // ASSERT rather than EXPECT, because the next check reads four bytes from offset 20 of this
    // file.
    ASSERT_EQ(file.size(), 2924);
    EXPECT_EQ(file.mid(20, 4), QByteArray("\x03\x00\x00\x00", 4));
    EXPECT_FALSE(state().MapEditing);
    EXPECT_FALSE(editorPanel->isVisible());
    EXPECT_FALSE(warp.isVisible());

    // One tile field short: nothing staged, nothing written.
    std::string cut = MapDataMessage(3, SampleMap(77), "Other");
    // The message ends with the last NPC value, a separator and the terminator. Searching back
    // from size-3 finds the separator before that value. The cut keeps everything up to that
    // separator and appends the terminator, which drops the final value.
    const std::size_t lastSeparator = cut.rfind('\0', cut.size() - 3);
    cut = cut.substr(0, lastSeparator + 1) + '\xED';
    Feed(cut);
    // The staged map and the cache file must still hold the first, accepted message.
    EXPECT_EQ(state().StagedMap, expected);
    EXPECT_EQ(FileBytes(3), file);
    // A value wider than its field (the last NPC number, a byte): the same.
    std::string wide = MapDataMessage(3, SampleMap(78), "Wide");
    ASSERT_EQ(wide.substr(wide.size() - 3), std::string("9\0\xED", 3));
    // Replaces the final NPC value 9 with 300, which fits in no byte, and keeps the separator and
    // terminator after it.
    wide.replace(wide.size() - 3, 1, "300");
    Feed(wide);
    EXPECT_EQ(state().StagedMap, expected);
}

TEST_F(MapMessages, MapDoneMakesAllThreeStagedTablesCurrent) {
    ClientState& s = state();
    s.StagedMap = SampleMap(5);
    MessageBuilder items("mapitemdata");
    for (int slot = 1; slot <= LIMIT_MAP_ITEMS; ++slot)
        items.number(slot).number(slot * 2).number(1).number(slot % 16).number(3);
    Feed(items.build());
    MessageBuilder npcs("mapnpcdata");
    for (int slot = 1; slot <= LIMIT_MAP_NPCS; ++slot)
        npcs.number(slot + 10).number(slot).number(slot + 1).number(slot % 4);
    // Set before mapnpcdata, so the later check shows that the message writes only its four fields
    // per slot and leaves the rest of the staged record alone.
    s.StagedMapNpcs[2].AttackPose = 1; // not one of the four fields
    Feed(npcs.build());
    EXPECT_EQ(s.StagedMapItems[20], (MapItemRecord{20, 40, 1, 4, 3}));
    EXPECT_EQ(s.StagedMapNpcs[2].Num, 12);
    EXPECT_EQ(s.StagedMapNpcs[2].AttackPose, 1);
    EXPECT_EQ(s.MapItems[1].Num, 0) << "staging only";
    ASSERT_TRUE(s.AwaitingMap);

    // mapdone copies the staged map, items and NPCs into the current tables and ends the wait for
    // the map.
    Feed(Msg({"mapdone"}));
    EXPECT_EQ(s.CurrentMap, SampleMap(5));
    EXPECT_EQ(s.MapItems, s.StagedMapItems);
    EXPECT_EQ(s.MapNpcs, s.StagedMapNpcs);
    EXPECT_FALSE(s.AwaitingMap);
}

TEST_F(MapMessages, ObjectsOnTheMap) {
    ClientState& s = state();
    // Fixes the clock, so the tick that npcattack stores can be compared with 5000.
    tc.clock.set(5000);
    Feed(NumMsg("spawnitem", {3, 7, 100, 5, 15, 11}));
    EXPECT_EQ(s.MapItems[3], (MapItemRecord{7, 100, 5, 15, 11}));
    // An item number of 0 empties the slot.
    Feed(NumMsg("spawnitem", {3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.MapItems[3].Num, 0);

    Feed(NumMsg("spawnnpc", {2, 9, 4, 5, 1}));
    EXPECT_EQ(s.MapNpcs[2].Num, 9);
    // The NPC steps to y 6 facing down (1) from the row above. It starts drawn one tile (32) up,
    // and the offset counts toward 0.
    Feed(NumMsg("npcmove", {2, 4, 6, 1, 1}));
    EXPECT_EQ(s.MapNpcs[2].Y, 6);
    EXPECT_EQ(s.MapNpcs[2].YOffset, -32);
    EXPECT_EQ(s.MapNpcs[2].Moving, 1);
    // A turn also ends any step in progress: the offset and the moving flag go back to 0.
    Feed(NumMsg("npcdir", {2, 3}));
    EXPECT_EQ(s.MapNpcs[2].Dir, 3);
    EXPECT_EQ(s.MapNpcs[2].YOffset, 0);
    EXPECT_EQ(s.MapNpcs[2].Moving, 0);

    Feed(NumMsg("npcattack", {2}));
    EXPECT_EQ(s.MapNpcs[2].AttackPose, 1);
    EXPECT_EQ(s.MapNpcs[2].AttackTick, 5000);
    // npcdead clears the slot's number and position but not its attack pose or tick.
    Feed(NumMsg("npcdead", {2}));
    EXPECT_EQ(s.MapNpcs[2].Num, 0);
    EXPECT_EQ(s.MapNpcs[2].X, 0);
    EXPECT_EQ(s.MapNpcs[2].AttackPose, 1) << "the pose ends when drawing says so";
    EXPECT_EQ(s.MapNpcs[2].AttackTick, 5000);

    Feed(NumMsg("mapkey", {3, 4, 1}));
    EXPECT_NE(s.DoorState.get(3, 4), 0);
    Feed(NumMsg("mapkey", {3, 4, 0}));
    EXPECT_EQ(s.DoorState.get(3, 4), 0);
}

TEST_F(MapMessages, ObjectMessagesOutOfRangeAreIgnoredWhole) {
    ClientState& s = state();
    // Copies taken before the bad messages. Each message is out of range in one field or is short
    // of a field, and none may change a slot, staged or current.
    const auto items = s.MapItems;
    const auto npcs = s.MapNpcs;
    const std::string bad[] = {
        NumMsg("spawnitem", {0, 7, 1, 1, 1, 1}),
        NumMsg("spawnitem", {21, 7, 1, 1, 1, 1}),
        NumMsg("spawnitem", {1, 256, 1, 1, 1, 1}),
        NumMsg("spawnitem", {1, 7, 1, 1, 16, 1}),
        NumMsg("spawnitem", {1, 7, 1, 1, 1}),
        NumMsg("spawnnpc", {6, 1, 1, 1, 1}),
        NumMsg("spawnnpc", {1, 1, 1, 1, 4}),
        NumMsg("npcmove", {1, 1, 12, 1, 1}),
        NumMsg("npcmove", {1, 1, 1, 7, 1}),
        NumMsg("npcdir", {1, 4}),
        NumMsg("npcattack", {0}),
        NumMsg("npcdead", {6}),
        NumMsg("mapkey", {16, 0, 1}),
        NumMsg("mapkey", {0, -1, 1}),
        NumMsg("mapkey", {0, 0}),
        Msg({"mapitemdata", "1"}),
        Msg({"mapnpcdata", "1", "2"}),
        Msg({"spawnnpc"}),
    };
    for (const std::string& m : bad) Feed(m);
    EXPECT_EQ(s.MapItems, items);
    EXPECT_EQ(s.MapNpcs, npcs);
    EXPECT_EQ(s.StagedMapItems, items);
    EXPECT_EQ(s.StagedMapNpcs, npcs);
    // Every door cell must still be closed, since each bad mapkey names a cell outside the map or
    // lacks its state field.
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x) EXPECT_EQ(s.DoorState.get(x, y), 0);
}

} // namespace
} // namespace corvel::test
