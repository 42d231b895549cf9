/*
 * Runs a live server harness with three raw clients whose characters hold access levels 3, 2 and
 * 0, granted through GrantAccess once each character exists. The fixture brings everyone into the
 * game and then discards their pending messages, so each test sees only the answers to its own
 * requests. Tests check the light-red refusal text and the broadcasts that follow a save, such as
 * updateitem, updatenpc and checkformap. They read the stored result through the server's world,
 * often across a harness restart.
 */
#include <gtest/gtest.h>

#include "net/wire/MapFields.h"
#include "net/wire/MessageBuilder.h"
#include "server/rules/Access.h"
#include "server/storage/GrantAccess.h"
#include "tests/server/ServerHarness.h"

// Staff editing on the server: who may edit, what is checked, what everyone
// in the game is told, and what outlives a restart.
namespace corvel::server::testing {
namespace {

// Maps need level 2 and item, NPC, shop and spell definitions need level 3, so the map maker below
// may edit maps but nothing else.
TEST(EditRules, EachRequestNeedsItsLevel) {
    EXPECT_EQ(RequiredLevel(StaffRequest::EditMap), 2);
    EXPECT_EQ(RequiredLevel(StaffRequest::EditDefinitions), 3);
}

// Cora (account Coral) is a content maker, Mia (account Miami) a map maker,
// Ben (account Benno) a plain player; all stand on map 1.
struct Editing : ::testing::Test {
    ServerHarness h;
    RawClient c{h.port()};
    RawClient m{h.port()};
    RawClient b{h.port()};

    // GrantAccess is given the character's name, so it can only run after createCharacter; a
    // failed grant aborts SetUp through the ASSERT inside the loop.
    void SetUp() override {
        const struct {
            RawClient& client;
            const char* account;
            const char* name;
            int access;
        } people[] = {{c, "Coral", "Cora", 3}, {m, "Miami", "Mia", 2}, {b, "Benno", "Ben", 0}};
        for (const auto& p : people) {
            p.client.createAccount(p.account, "pw123456");
            p.client.login(p.account, "pw123456");
            p.client.createCharacter(p.name);
            QString message;
            if (p.access > 0) {
                ASSERT_TRUE(GrantAccess(h.dataDir(), QString::fromLatin1(p.name), p.access, message))
                    << message.toStdString();
            }
        }
        // Entering the game and then dropping what arrived leaves every client with an empty
        // queue, so the next waitFor or Said matches only what the test itself provokes.
        for (RawClient* r : {&c, &m, &b}) ASSERT_NE(r->enterGame(), 0);
        for (RawClient* r : {&c, &m, &b}) r->drop();
    }
    // The tests read a playermsg as its kind, then the text at index 1 and the colour at index 2.
    static Fields Said(RawClient& r) { return r.waitFor("playermsg"); }
    static void SendBuilt(RawClient& r, const MessageBuilder& message) {
        r.sendRaw(QByteArray::fromStdString(message.build()));
    }
    // A map is sent whole: its number, then the fields AppendMapFields writes, built as one raw
    // message rather than a plain field list.
    static MessageBuilder MapData(int num, const MapRecord& map) {
        MessageBuilder msg("MAPDATA");
        msg.number(num);
        AppendMapFields(msg, map);
        return msg;
    }
};

TEST_F(Editing, EveryEditorRequestWithoutTheLevelIsRefusedInLightRed) {
    const std::vector<std::pair<RawClient*, std::string>> refused = {
        {&b, "REQUESTEDITMAP"},   {&b, "REQUESTEDITITEM"}, {&b, "REQUESTEDITNPC"}, {&b, "REQUESTEDITSHOP"},
        {&b, "REQUESTEDITSPELL"}, {&b, "EDITITEM"},        {&b, "EDITSPELL"},      {&b, "SAVEITEM"},
        {&b, "SAVENPC"},          {&b, "SAVESHOP"},        {&b, "SAVESPELL"},      {&b, "MAPDATA"},
        {&m, "REQUESTEDITITEM"},  {&m, "EDITNPC"},         {&m, "SAVEITEM"}};
    for (const auto& [who, request] : refused) {
        SCOPED_TRACE(request);
        // The same seven fields go with every request; the level check must answer before the
        // fields are read, whatever layout the request itself expects.
        who->send(request, {"1", "Stolen", "0", "0", "0", "0", "0"});
        const Fields f = Said(*who);
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[1], kRefused);
        EXPECT_EQ(f[2], kLightRed);
    }
    // Once Ben's queue is settled, item 1 still carries its stored name and the content maker
    // heard no updateitem, so no refused save reached anyone.
    ASSERT_TRUE(b.sync());
    EXPECT_EQ(h.server().world().items[1].Name.trimmed(), "Gold");
    EXPECT_FALSE(c.receives("updateitem", 50));

    // These two calls confirm that level 2 opens the map editor and level 3 opens the spell
    // editor.
    m.send("REQUESTEDITMAP");
    EXPECT_FALSE(m.waitFor("editmap").empty()) << "a map maker may edit the map";
    c.send("REQUESTEDITSPELL");
    EXPECT_FALSE(c.waitFor("spelleditor").empty());
}

TEST_F(Editing, AContentMakersItemAndNpcReachEveryoneAndOutliveARestart) {
    c.send("REQUESTEDITITEM");
    EXPECT_FALSE(c.waitFor("itemeditor").empty());
    c.send("EDITITEM", {"3"});
    EXPECT_EQ(c.waitFor("edititem"), (Fields{"edititem", "3", "Key", "7", "11", "0", "0", "0"}));

    c.send("SAVEITEM", {"3", "Iron Key", "9", "11", "0", "0", "0"});
    // The save is broadcast to every player, the saver included, with fewer fields than the
    // edititem answer carries.
    EXPECT_EQ(b.waitFor("updateitem"), (Fields{"updateitem", "3", "Iron Key", "9", "11"}));
    EXPECT_EQ(c.waitFor("updateitem"), (Fields{"updateitem", "3", "Iron Key", "9", "11"}));
    EXPECT_EQ(Said(c).at(1), "Item 3 saved.");

    c.send("SAVENPC", {"1", "Rat", "Squeak", "7", "10", "0", "3", "2", "1", "5", "1", "1", "1", "0"});
    EXPECT_EQ(b.waitFor("updatenpc"), (Fields{"updatenpc", "1", "Rat", "7"}));

    h.restart();
    RawClient again(h.port());
    again.login("Benno", "pw123456");
    again.send("usechar", {"1"});
    // Using a character sends an updateitem for each item, so the loop skips the others until item
    // 3 comes.
    for (Fields f = again.waitFor("updateitem"); !f.empty(); f = again.waitFor("updateitem")) {
        if (f[1] != "3") continue;
        EXPECT_EQ(f, (Fields{"updateitem", "3", "Iron Key", "9", "11"}));
        break;
    }
    // The NPC is read straight from the restarted server's world, which shows it was stored and
    // not only broadcast.
    EXPECT_EQ(h.server().world().npcs[1].Sprite, 7);
    EXPECT_EQ(h.server().world().npcs[1].AttackSay.trimmed(), "Squeak");
}

TEST_F(Editing, ARefusedDefinitionIsStoredNowhereAndItsSenderGetsTheStoredOneBack) {
    const Fields storedKey{"edititem", "3", "Key", "7", "11", "0", "0", "0"};
    const struct {
        std::string request;
        Fields fields;
        std::string said;
        Fields back; // the stored definition, so the sender's copy holds nothing unsaved
    } cases[] = {
        {"SAVEITEM",
         {"3", "Iron Key", "300", "11", "0", "0", "0"},
         "Item 3 was not saved: the picture must be from 0 to 255.",
         storedKey},
        {"SAVEITEM",
         {"3", "Iron Key", "9", "11", "0", "0"},
         "Item 3 was not saved: a field is missing or too wide.",
         storedKey},
        {"SAVEITEM",
         {"3", std::string(21, 'k'), "9", "11", "0", "0", "0"},
         "Item 3 was not saved: the name may hold at most 20 characters.",
         storedKey},
        {"SAVEITEM",
         {"3", "", "9", "11", "0", "0", "0"},
         "Item 3 was not saved: the name is empty.",
         storedKey},
        {"SAVEITEM", {"0", "Nothing", "9", "11", "0", "0", "0"}, "There is no item of that number.", {}},
        {"EDITSHOP", {"256"}, "There is no shop of that number.", {}},
        {"SAVESPELL",
         {"1", "Heal", "3", "1", "0", "10", "0", "0"},
         "Spell 1 was not saved: the class must be from 0 to 2.",
         {"editspell"}},
        {"SAVESHOP",
         {"1", " ", "Hello", "Bye", "0"},
         "Shop 1 was not saved: a field is missing or too wide.",
         {"editshop"}},
        {"SAVENPC",
         {"1", "Rat", "Squeak", "5", "-10", "0", "3", "2", "1", "5", "1", "1", "1", "0"},
         "NPC 1 was not saved: the spawn time cannot be negative.",
         {"editnpc"}},
        {"SAVENPC",
         {"1", "   ", "Squeak", "5", "10", "0", "3", "2", "1", "5", "1", "1", "1", "0"},
         "NPC 1 was not saved: the name is empty.",
         {"editnpc"}},
    };
    // When back holds several fields, the whole answer must match; when it holds one kind, only
    // the number is checked; when it is empty, as for item 0 or shop 256, no answer is awaited.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.request + " " + k.said);
        c.send(k.request, k.fields);
        const Fields f = Said(c);
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[1], k.said);
        EXPECT_EQ(f[2], kLightRed);
        if (k.back.size() > 1) {
            EXPECT_EQ(c.waitFor(k.back[0]), k.back);
        } else if (k.back.size() == 1) {
            EXPECT_EQ(c.waitFor(k.back[0]).at(1), "1");
        }
    }
    ASSERT_TRUE(c.sync());
    // No pending message may begin with "edit", so each refusal sent back exactly one copy of the
    // stored definition.
    for (const Fields& f : c.pending()) EXPECT_NE(f.at(0).substr(0, 4), "edit") << "one answer per refusal";
    ASSERT_TRUE(b.sync());
    EXPECT_FALSE(b.receives("updateitem", 50));
    EXPECT_FALSE(b.receives("updatespell", 0));
    // The stored item name and NPC spawn time are unchanged after all ten refusals.
    EXPECT_EQ(h.server().world().items[3].Name.trimmed(), "Key");
    EXPECT_EQ(h.server().world().npcs[1].SpawnSecs, 10);

    // A map maker has no right to save an item: told so, and given what everyone holds of it.
    m.send("SAVEITEM", {"3", "Stolen Key", "9", "11", "0", "0", "0"});
    // Unlike Ben's refusals, a map maker's refused item save is followed by the item as everyone
    // holds it.
    EXPECT_EQ(Said(m).at(1), kRefused);
    EXPECT_EQ(m.waitFor("updateitem"), (Fields{"updateitem", "3", "Key", "7", "11"}));
}

TEST_F(Editing, AnEditedMapGetsTheNextRevisionAndEveryoneOnItReceivesIt) {
    // The stored revision goes up by one whatever revision the client sent: a map stored at 3
    // becomes 4 even though 12345 was sent.
    const std::int32_t before = h.server().world().map(1)->Revision;
    MapRecord map = FixtureMap(1);
    map.Name.set("New Town");
    map.Revision = 12345; // the revision sent is not the one stored
    map.Tile.at(12, 9) = TileRecord{4, 0, 0, 0, 2, 3, 1, 1};
    SendBuilt(m, MapData(1, map));

    // Ben stands on map 1, so he is asked whether he needs the map, with its number and new
    // revision. Answering yes brings mapdata and then mapdone.
    const Fields check = b.waitFor("checkformap");
    ASSERT_EQ(check.size(), 3u);
    EXPECT_EQ(check[1], "1");
    EXPECT_EQ(Num(check, 2), before + 1);
    b.send("needmap", {"yes"});
    const Fields data = b.waitFor("mapdata");
    ASSERT_GT(data.size(), 14u);
    EXPECT_EQ(data[2], "New Town");
    EXPECT_EQ(Num(data, 3), before + 1);
    EXPECT_FALSE(b.waitFor("mapdone").empty());
    EXPECT_EQ(Said(m).at(1), "Map 1 saved as revision " + std::to_string(before + 1) + ".");
    // The tile's sixth value arrives in the stored map as Data1.
    EXPECT_EQ(h.server().world().map(1)->Tile.at(12, 9).Data1, 3);

    h.restart();
    EXPECT_EQ(h.server().world().map(1)->Name.trimmed(), "New Town");
    EXPECT_EQ(h.server().world().map(1)->Revision, before + 1);
}

TEST_F(Editing, AMapWithAFieldOutOfRangeOrForAnotherMapIsRefusedAndTheStoredMapStays) {
    const MapRecord stored = *h.server().world().map(1);
    MapRecord map = FixtureMap(1);
    map.Tile.at(3, 4) = TileRecord{0, 0, 0, 0, 2, 0, 0, 0}; // a warp never set up: map 0
    SendBuilt(m, MapData(1, map));
    EXPECT_EQ(Said(m).at(1), "Map 1 was not saved: the map of the warp at 3, 4 must be from 1 to 1000.");

    // The number 2 is refused because the map maker stands on map 1.
    SendBuilt(m, MapData(2, FixtureMap(1)));
    EXPECT_EQ(Said(m).at(1), "The map was not saved: it is not the map you stand on.");

    m.send("MAPDATA", {"1", "Short"});
    EXPECT_EQ(Said(m).at(1), "Map 1 was not saved: a field is missing or too wide.");

    // Ben got no checkformap, and the whole stored map still equals the copy taken at the start.
    ASSERT_TRUE(b.sync());
    EXPECT_FALSE(b.receives("checkformap", 50));
    EXPECT_EQ(*h.server().world().map(1), stored);
}

TEST_F(Editing, AMapSentBetweenMapsIsRefusedAloud) {
    // Between maps: its map just changed under it, and "needmap" not yet sent.
    MapRecord map = FixtureMap(1);
    map.Name.set("New Town");
    // The first save puts the sender among those sent checkformap; until it answers with needmap,
    // it counts as between maps.
    SendBuilt(m, MapData(1, map));
    // Everyone on the map, the sender too, is sent the new map and waits for it.
    EXPECT_FALSE(m.waitFor("checkformap").empty());
    EXPECT_TRUE(Said(m).at(1).starts_with("Map 1 saved as revision "));
    map.Name.set("Newer Town");
    SendBuilt(m, MapData(1, map));
    // The second save is refused, so the stored name stays the one from the first save.
    EXPECT_EQ(Said(m).at(1), "The map was not saved: you are between maps.");
    EXPECT_EQ(h.server().world().map(1)->Name.trimmed(), "New Town");
}

} // namespace
} // namespace corvel::server::testing
