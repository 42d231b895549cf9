/*
 * Tests the staff access rules and the staff commands sent over the wire. AccessRules exercises
 * the rule functions from Access.h directly: the level each request needs, who may act on whom,
 * which access changes are allowed, and how numbers are parsed. The Staff fixture runs one harness
 * with two clients. Before either client enters the game, it grants the first client's character
 * level 4 by calling GrantAccess on the data directory. Cases then send raw requests and read the
 * chat replies through Chat and Hears, and LogCapture collects the server's log text. The last
 * case calls GrantAccess directly against a harness's data directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

#include "server/rules/Access.h"
#include "server/storage/GrantAccess.h"
#include "tests/server/ServerHarness.h"

// The staff commands on the server: who may use them, what each does, and
// what every refusal looks like.
namespace corvel::server::testing {
namespace {

// Everything the server logs while a test runs.
class LogCapture {
public:
    // The handler is a lambda with no captures, so it can convert to the plain function pointer
    // that qInstallMessageHandler takes; it reaches this object's list through the static lines_
    // instead. Only one capture can be live at a time, because a second one would point lines_ at
    // its own list.
    LogCapture() {
        lines_ = &captured_;
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines_->append(text); });
    }
    ~LogCapture() {
        // The previous handler is put back before lines_ is cleared, so no message can arrive at
        // the lambda after its pointer is null.
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    // Returns a copy, so callers see the lines captured up to the moment of the call.
    QStringList lines() const { return captured_; }

private:
    static inline QStringList* lines_ = nullptr;
    QStringList captured_;
    QtMessageHandler previous_ = nullptr;
};

TEST(AccessRules, LevelsRequestsAndChanges) {
    const struct {
        StaffRequest request;
        int level;
    } required[] = {
        {StaffRequest::GlobalMessage, 1}, {StaffRequest::AdminMessage, 1}, {StaffRequest::Kick, 1},
        {StaffRequest::Location, 2},      {StaffRequest::WarpMeTo, 2},     {StaffRequest::WarpToMe, 2},
        {StaffRequest::WarpTo, 2},        {StaffRequest::SetSprite, 2},    {StaffRequest::MapReport, 2},
        {StaffRequest::MapRespawn, 2},    {StaffRequest::SetMotd, 2},      {StaffRequest::BanList, 2},
        {StaffRequest::Ban, 2},           {StaffRequest::SetAccess, 4},    {StaffRequest::BanDestroy, 4}};
    for (const auto& r : required) {
        EXPECT_EQ(RequiredLevel(r.request), r.level);
        // Each request is checked at its boundary: one level below the required level is refused,
        // the required level itself is allowed, and level 200 is allowed too.
        EXPECT_FALSE(MayUse(r.level - 1, r.request));
        EXPECT_TRUE(MayUse(r.level, r.request));
        EXPECT_TRUE(MayUse(200, r.request)) << "a level above 4 has every command";
    }
    // An actor at level 2 may act on a target at its own level or below, but not on one above it.
    EXPECT_TRUE(MayActOn(2, 2));
    EXPECT_TRUE(MayActOn(2, 0));
    EXPECT_FALSE(MayActOn(2, 3));

    const struct {
        int actor, target, level;
        bool allowed;
    } changes[] = {{4, 0, 4, true}, {4, 4, 0, true},  {4, 0, 5, false}, {4, 0, -1, false}, {5, 0, 5, false},
                   {3, 0, 3, true}, {3, 0, 4, false}, {3, 4, 0, false}, {4, 2, 2, true},   {4, 9, 1, false}};
    // AccessChangeProblem returns a reason only when the change is refused, so "no value" means
    // allowed.
    for (const auto& c : changes)
        EXPECT_EQ(!AccessChangeProblem(c.actor, c.target, c.level).has_value(), c.allowed)
            << c.actor << " " << c.target << " " << c.level;

    // ParseAccessLevel trims the surrounding spaces (" 3 " gives 3) and accepts only whole numbers
    // from 0 to 4. Out-of-range values, decimals, the empty string and trailing letters give no
    // value, which this loop turns into -1.
    for (const auto& [text, level] : std::vector<std::pair<std::string, int>>{{"0", 0},
                                                                              {"4", 4},
                                                                              {" 3 ", 3},
                                                                              {"5", -1},
                                                                              {"-1", -1},
                                                                              {"3.5", -1},
                                                                              {"x", -1},
                                                                              {"", -1},
                                                                              {"2a", -1}}) {
        const auto parsed = ParseAccessLevel(text);
        EXPECT_EQ(parsed ? *parsed : -1, level) << '"' << text << '"';
    }
    // WholeNumber trims spaces and accepts a leading minus sign. It rejects a leading plus, inner
    // spaces, letters, decimals, the empty string and the eleven-digit 99999999999.
    EXPECT_EQ(WholeNumber(" 12 "), 12);
    EXPECT_EQ(WholeNumber("-3"), -3);
    for (const char* bad : {"", "12abc", "1.5", "east", "99999999999", "+4", "1 2"})
        EXPECT_FALSE(WholeNumber(bad).has_value()) << bad;
}

// Ann (account Anna) is an administrator, given the rights from the command
// line before she enters; Ben (account Benno) is a plain player. Both stand on
// map 1 at the start point.
struct Staff : ::testing::Test {
    // Members are built in declaration order, so h must stay declared before a and b, whose
    // initialisers call h.port().
    ServerHarness h;
    RawClient a{h.port()};
    RawClient b{h.port()};
    // Filled from enterGame(); 0 means entry failed, which SetUp asserts against.
    int slotA = 0, slotB = 0;

    void SetUp() override {
        a.createAccount("Anna", "pw123456");
        a.login("Anna", "pw123456");
        a.createCharacter("Ann");
        b.createAccount("Benno", "pw123456");
        b.login("Benno", "pw123456");
        b.createCharacter("Ben");
        QString message;
        // The grant runs after the character exists, since GrantAccess fails for an unknown
        // character, and before enterGame, so Ann enters already at level 4. The name is passed in
        // lower case.
        ASSERT_TRUE(GrantAccess(h.dataDir(), QStringLiteral("ann"), 4, message)) << message.toStdString();
        slotA = a.enterGame();
        slotB = b.enterGame();
        ASSERT_NE(slotA, 0);
        ASSERT_NE(slotB, 0);
        a.drop();
        b.drop();
    }
    // The next chat line a client is told (any chat kind).
    static Fields Chat(RawClient& c, const std::string& kind = "playermsg") { return c.waitFor(kind); }
    // Waits for a chat line of that kind with that text, passing others by.
    static bool Hears(RawClient& c, const std::string& kind, const std::string& text) {
        // Reads lines of one kind until one carries the wanted text in field 1. An empty field
        // list ends the loop with false, and the size check keeps f[1] from being read on a
        // one-field line.
        for (Fields f = c.waitFor(kind); !f.empty(); f = c.waitFor(kind))
            if (f.size() > 1 && f[1] == text) return true;
        return false;
    }
};

TEST_F(Staff, APlainPlayerIsRefusedEveryStaffRequestAndNothingChanges) {
    LogCapture log;
    // Request names are sent in mixed case, one for every staff command in the AccessRules table,
    // each with plausible arguments.
    const std::vector<std::pair<std::string, Fields>> requests = {
        {"KICKPLAYER", {"Ann"}}, {"REQUESTLOCATION", {}},  {"WARPMETO", {"Ann"}},
        {"WARPTOME", {"Ann"}},   {"WARPTO", {"3"}},        {"SETSPRITE", {"4"}},
        {"mapreport", {}},       {"MAPRESPAWN", {}},       {"SETMOTD", {"Mine"}},
        {"BANLIST", {}},         {"BANPLAYER", {"Ann"}},   {"SETACCESS", {"Ben", "4"}},
        {"BANDESTROY", {}},      {"globalmsg", {"hello"}}, {"adminmsg", {"psst"}}};
    for (const auto& [name, fields] : requests) {
        SCOPED_TRACE(name);
        b.send(name, fields);
        const Fields refusal = Chat(b);
        // A refusal is a chat line of three fields: the kind, the refusal text and the light-red
        // colour.
        ASSERT_EQ(refusal.size(), 3u);
        EXPECT_EQ(refusal[1], kRefused);
        EXPECT_EQ(refusal[2], kLightRed);
    }
    ASSERT_TRUE(b.sync());
    // After sync, no checkformap arrives within 50 ms, so none of the three warp requests moved
    // Ben.
    EXPECT_FALSE(b.receives("checkformap", 50)) << "no warp happened";
    EXPECT_TRUE(a.connected());
    EXPECT_FALSE(a.receives("alertmsg", 50));
    EXPECT_FALSE(a.receives("globalmsg", 50));
    EXPECT_FALSE(a.receives("adminmsg", 50));
    // Ben is still a player, nobody is banned, no message of the day.
    b.send("SETACCESS", {"Ben", "4"});
    EXPECT_EQ(Chat(b).at(1), kRefused);
    a.send("BANLIST");
    EXPECT_EQ(Chat(a).at(1), "Nobody is banned.");

    // Each refusal is logged with who asked, never with what was asked for.
    const QStringList lines = log.lines();
    // The log names the request in lower case although KICKPLAYER was sent in upper case, and it
    // gives the asker's access level, here 0.
    EXPECT_TRUE(lines.contains(QStringLiteral("Refused kickplayer from \"Ben\" at access level 0")))
        << lines.join('\n').toStdString();
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("Mine"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("psst"))) << line.toStdString();
    }
}

TEST_F(Staff, KickThenBanAndTheBannedAccountCannotComeBackUntilTheListIsErased) {
    // The lower-case "ben" still finds Ben, so names are matched whatever their case.
    a.send("KICKPLAYER", {"ben"});
    EXPECT_EQ(b.waitFor("alertmsg").at(1), "You have been kicked by Ann.");
    ASSERT_TRUE(b.waitForDisconnect());
    EXPECT_TRUE(Hears(a, "globalmsg", "Ben has been kicked by Ann."));

    // A kick is no ban: Ben comes back.
    RawClient b2(h.port());
    // Logs in without creating the account again, because a kick leaves the account in place.
    b2.login("Benno", "pw123456");
    ASSERT_NE(b2.enterGame(), 0);
    a.send("BANPLAYER", {"Ben"});
    EXPECT_EQ(b2.waitFor("alertmsg").at(1), "You have been banned by Ann.");
    ASSERT_TRUE(b2.waitForDisconnect());
    EXPECT_TRUE(Hears(a, "globalmsg", "Ben has been banned by Ann."));

    RawClient b3(h.port());
    b3.send("login", {"Benno", "pw123456", "1", "0", "0"});
    EXPECT_EQ(b3.waitFor("alertmsg").at(1), "This account is banned from the game.");
    EXPECT_TRUE(b3.waitForDisconnect());
    // Deleting the account to make it afresh does not get round the ban.
    RawClient b4(h.port());
    // Deleting the account is refused with the ban message, so it cannot be removed and made
    // afresh.
    b4.send("delaccount", {"Benno", "pw123456"});
    EXPECT_EQ(b4.waitFor("alertmsg").at(1), "This account is banned from the game.");

    a.send("BANLIST");
    EXPECT_EQ(Chat(a).at(1), "Banned accounts:");
    // Each ban is listed as account (character), followed by who banned it.
    EXPECT_EQ(Chat(a).at(1), "Benno (Ben), banned by Ann");
    // The ban is stored: it holds after a restart.
    h.restart();
    RawClient b5(h.port());
    b5.send("login", {"Benno", "pw123456", "1", "0", "0"});
    EXPECT_EQ(b5.waitFor("alertmsg").at(1), "This account is banned from the game.");

    RawClient admin(h.port());
    admin.login("Anna", "pw123456");
    ASSERT_NE(admin.enterGame(), 0);
    // BANDESTROY needs level 4, which the AccessRules table requires and Ann holds.
    admin.send("BANDESTROY");
    EXPECT_EQ(Chat(admin).at(1), "The ban list has been erased.");
    RawClient b6(h.port());
    b6.login("Benno", "pw123456");
    EXPECT_NE(b6.enterGame(), 0);
}

TEST_F(Staff, KicksAndBansAreCheckedAndRefusedInLightRed) {
    // Each case is paired by index with the answer at the same place below, so the two lists must
    // keep the same length and order. Kicking someone unknown reports that the player is not
    // online, but banning someone unknown reports that there is no such character: a kick looks
    // among players online, a ban among stored characters. A name of spaces alone counts as no
    // name.
    const std::vector<std::pair<std::string, Fields>> cases = {
        {"KICKPLAYER", {"Nobody"}}, {"KICKPLAYER", {""}},   {"KICKPLAYER", {"Ann"}},
        {"BANPLAYER", {"Nobody"}},  {"BANPLAYER", {"Ann"}}, {"BANPLAYER", {"   "}}};
    const std::vector<std::string> answers = {
        "That player is not online.",          "Name a player.",           "You cannot kick yourself.",
        "There is no character of that name.", "You cannot ban yourself.", "Name a player."};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        a.send(cases[i].first, cases[i].second);
        const Fields answer = Chat(a);
        EXPECT_EQ(answer.at(1), answers[i]);
        EXPECT_EQ(answer.at(2), kLightRed);
    }
    // A character that is not in the game is banned all the same, by its account.
    RawClient c(h.port());
    c.createAccount("Cora", "pw123456");
    c.login("Cora", "pw123456");
    c.createCharacter("Cat");
    // Cat has a character but has never entered the game, and is still banned through its account.
    a.send("BANPLAYER", {"Cat"});
    EXPECT_TRUE(Hears(a, "globalmsg", "Cat has been banned by Ann."));
    RawClient c2(h.port());
    c2.send("login", {"Cora", "pw123456", "1", "0", "0"});
    EXPECT_EQ(c2.waitFor("alertmsg").at(1), "This account is banned from the game.");
}

TEST_F(Staff, WarpsMoveThePlayersAndCheckTheMapNumber) {
    a.send("WARPTO", {"3"});
    Fields check = a.waitFor("checkformap");
    // Field 1 of checkformap is the map number the client is asked to load.
    EXPECT_EQ(Num(check, 1), 3);
    a.send("needmap", {"yes"});
    ASSERT_FALSE(a.waitFor("mapdone").empty());

    // The report later shows maps numbered 1 to 1000, so 1001 and 0 are out of range; "east" and
    // the eleven-digit number are not accepted as whole numbers. Only 999, which is in range but
    // has no map, gets its own message.
    for (const auto& [field, answer] :
         std::vector<std::pair<std::string, std::string>>{{"1001", "Invalid map number."},
                                                          {"0", "Invalid map number."},
                                                          {"east", "Invalid map number."},
                                                          {"99999999999", "Invalid map number."},
                                                          {"999", "Map 999 does not exist."}}) {
        a.send("WARPTO", {field});
        EXPECT_EQ(Chat(a).at(1), answer) << field;
    }
    a.send("REQUESTLOCATION");
    EXPECT_EQ(Chat(a).at(1), "You are on map 3 (Cave) at 7, 6.");

    // Ben is fetched to the cave, beside Ann; then Ann goes away and back to him.
    const auto besideEachOther = [](const Fields& one, int x, int y) {
        // Field 4 of playerdata is the map and fields 5 and 6 are x and y. The two players are
        // beside each other when the sum of the x and y distances is exactly 1, which is true of a
        // neighbouring square and false of the same square.
        return std::abs(Num(one, 5) - x) + std::abs(Num(one, 6) - y) == 1;
    };
    // Pending lines are dropped first, so the next playerdata Ben reads is the one caused by the
    // warp.
    b.drop();
    a.send("WARPTOME", {"Ben"});
    const Fields benMoved = b.waitFor("playerdata");
    EXPECT_EQ(Num(benMoved, 1), slotB);
    EXPECT_EQ(Num(benMoved, 4), 3);
    EXPECT_TRUE(besideEachOther(benMoved, 7, 6)) << Num(benMoved, 5) << ", " << Num(benMoved, 6);
    check = b.waitFor("checkformap");
    EXPECT_EQ(Num(check, 1), 3);
    EXPECT_EQ(Chat(b).at(1), "Ann has warped you.");
    EXPECT_EQ(Chat(a).at(1), "Ben has been warped to you.");
    b.send("needmap", {"yes"});
    ASSERT_FALSE(b.waitFor("mapdone").empty());
    // Ann moves away to map 2 first, so the following WARPMETO really carries her back to map 3;
    // "BEN" in capitals still matches.
    a.send("WARPTO", {"2"});
    a.send("needmap", {"no"});
    ASSERT_FALSE(a.waitFor("mapdone").empty());
    a.drop();
    a.send("WARPMETO", {"BEN"});
    const Fields annMoved = a.waitFor("playerdata");
    EXPECT_EQ(Num(annMoved, 1), slotA);
    EXPECT_EQ(Num(annMoved, 4), 3);
    // Ann lands on a square next to Ben's position as reported in his own move.
    EXPECT_TRUE(besideEachOther(annMoved, Num(benMoved, 5), Num(benMoved, 6)));
    check = a.waitFor("checkformap");
    EXPECT_EQ(Num(check, 1), 3);
    EXPECT_EQ(Chat(a).at(1), "You warped to Ben.");
    a.send("needmap", {"no"});
    ASSERT_FALSE(a.waitFor("mapdone").empty());
    a.send("WARPMETO", {"Nobody"});
    EXPECT_EQ(Chat(a).at(1), "That player is not online.");
}

TEST_F(Staff, AccessLevelsAreSetWithinTheRulesAndKept) {
    a.send("SETACCESS", {"ben", "2"});
    const Fields data = b.waitFor("playerdata");
    EXPECT_EQ(Num(data, 1), slotB);
    // Field 8 of the playerdata that Ben receives holds the new level, 2.
    EXPECT_EQ(Num(data, 8), 2) << "Ben's name changes colour for everyone";
    EXPECT_EQ(Chat(b).at(1), "Your access level is now 2.");
    EXPECT_EQ(Chat(a).at(1), "Ben now has access level 2.");
    // Now a map maker, Ben may warp, but not set access.
    b.send("REQUESTLOCATION");
    EXPECT_EQ(Chat(b).at(1), "You are on map 1 (Town) at 7, 5."); // beside Ann, on the start point
    b.send("SETACCESS", {"Ben", "4"});
    EXPECT_EQ(Chat(b).at(1), kRefused);

    // A missing level, a word and both out-of-range numbers all get the range message; an unknown
    // name and an empty name each get their own answer. Every refusal is light red.
    for (const auto& [fields, answer] :
         std::vector<std::pair<Fields, std::string>>{{{"Ben", "5"}, "Access levels run from 0 to 4."},
                                                     {{"Ben", "-1"}, "Access levels run from 0 to 4."},
                                                     {{"Ben", "two"}, "Access levels run from 0 to 4."},
                                                     {{"Ben"}, "Access levels run from 0 to 4."},
                                                     {{"Nobody", "1"}, "There is no character of that name."},
                                                     {{"", "1"}, "Name a player."}}) {
        a.send("SETACCESS", fields);
        const Fields answerFields = Chat(a);
        EXPECT_EQ(answerFields.at(1), answer);
        EXPECT_EQ(answerFields.at(2), kLightRed);
    }
    // Stored: it holds when Ben comes back, and the next save of Ben does not undo it.
    b.close();
    // Waits up to 3000 ms until only Ann is in the game, so Ben's session has ended on the server
    // before he logs in again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.server().playersInGame() == 1; }, 3000));
    RawClient again(h.port());
    again.login("Benno", "pw123456");
    again.send("usechar", {"1"});
    // Field 1 of loginok is the slot Ben receives; lines about other players are skipped until the
    // playerdata for that slot arrives.
    const int slot = Num(again.waitFor("loginok"), 1);
    Fields own;
    do own = again.waitFor("playerdata");
    while (!own.empty() && Num(own, 1) != slot);
    EXPECT_EQ(Num(own, 8), 2);
}

TEST_F(Staff, MessageOfTheDayIsStoredAndShownAtEntry) {
    // Surrounding spaces are trimmed before the text is stored and echoed back.
    a.send("SETMOTD", {"  Welcome to Town!  "});
    EXPECT_EQ(Chat(a).at(1), "Message of the day set to: Welcome to Town!");
    a.send("SETMOTD", {"   "});
    EXPECT_EQ(Chat(a).at(1), "The message of the day needs a text.");
    // A text of 201 characters is refused as too long.
    a.send("SETMOTD", {std::string(201, 'x')});
    EXPECT_EQ(Chat(a).at(1), "Your message is too long.");
    // After the restart, a player entering still gets the message as a globalmsg, which shows it
    // was stored rather than held only in memory.
    h.restart();
    RawClient c(h.port());
    c.login("Benno", "pw123456");
    ASSERT_NE(c.enterGame(), 0);
    const Fields motd = c.waitFor("globalmsg");
    EXPECT_EQ(motd.at(1), "Message of the day: Welcome to Town!");
}

TEST_F(Staff, SpritesReportsRespawnsAndStaffChat) {
    a.send("SETSPRITE", {"5"});
    // Ben sees Ann's new sprite in field 3 of her playerdata, which is identified by her slot in
    // field 1.
    const Fields data = b.waitFor("playerdata");
    EXPECT_EQ(Num(data, 1), slotA);
    EXPECT_EQ(Num(data, 3), 5);
    EXPECT_EQ(Chat(a).at(1), "Your sprite is now 5.");
    // 256, -1 and a word all give the same range message.
    for (const char* bad : {"256", "-1", "x"}) {
        a.send("SETSPRITE", {bad});
        EXPECT_EQ(Chat(a).at(1), "Sprite numbers run from 0 to 255.") << bad;
    }

    a.send("mapreport");
    EXPECT_EQ(Chat(a).at(1), "Maps in use:");
    // Five maps are in use, so every number from 6 to 1000 is free.
    EXPECT_EQ(Chat(a).at(1), "1 Town, 2 Field, 3 Cave, 4 Arena, 5 Garden");
    EXPECT_EQ(Chat(a).at(1), "Free map numbers: 6-1000");

    // A respawn puts the map's items and NPCs back where they start, for everyone on the map.
    b.drop();
    a.send("MAPRESPAWN");
    const auto count = [&](const char* name) {
        const auto names = b.pendingNames();
        return std::count(names.begin(), names.end(), name);
    };
    // Waits up to 3000 ms until Ben has one spawnitem for each of the LIMIT_MAP_ITEMS item places
    // and five NPC lines, each either spawnnpc or npcdead, queued. Only after that are they read
    // and checked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return count("spawnitem") == LIMIT_MAP_ITEMS && count("spawnnpc") + count("npcdead") == 5; },
        3000));
    const Fields gold = b.waitFor("spawnitem");
    // The whole message is compared, field by field.
    EXPECT_EQ(gold, (Fields{"spawnitem", "1", "1", "25", "0", "2", "2"}));
    const Fields npc = b.waitFor("spawnnpc");
    EXPECT_EQ(Num(npc, 1), 1);
    EXPECT_EQ(Num(npc, 2), 1);
    EXPECT_EQ(Chat(a).at(1), "The map has been respawned.");

    a.send("globalmsg", {"Server restarts soon"});
    const Fields global = b.waitFor("globalmsg");
    EXPECT_EQ(global.at(1), "[Global] Ann: Server restarts soon");
    EXPECT_EQ(global.at(2), "14");
    a.send("adminmsg", {"only us"});
    EXPECT_EQ(a.waitFor("adminmsg").at(1), "[Staff] Ann: only us");
    // Ben waits 200 ms and receives no staff line.
    EXPECT_FALSE(b.receives("adminmsg", 200)) << "a plain player hears no staff talk";
}

TEST(GrantAccess, NeedsAnExistingDatabaseACharacterAndALevelInRange) {
    ServerHarness h;
    RawClient c(h.port());
    c.createAccount("Anna", "pw123456");
    c.login("Anna", "pw123456");
    c.createCharacter("Ann");
    QString message;
    QTemporaryDir empty;
    // An empty directory is refused without a database being created in it.
    EXPECT_FALSE(GrantAccess(empty.path(), QStringLiteral("Ann"), 4, message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("no database in"))) << message.toStdString();
    EXPECT_TRUE(QDir(empty.path()).isEmpty()) << "no database is made on the way";
    // A name containing quotes is looked up exactly as given and echoed back whole in the error.
    EXPECT_FALSE(GrantAccess(h.dataDir(), QStringLiteral("Nobody' OR '1'='1"), 4, message));
    EXPECT_EQ(message, QStringLiteral("there is no character named Nobody' OR '1'='1"));
    // Level 5 is refused, as it is for SETACCESS.
    EXPECT_FALSE(GrantAccess(h.dataDir(), QStringLiteral("Ann"), 5, message));
    // Given while Ann plays: her own saves do not undo it, and she has it when she comes back.
    ASSERT_NE(c.enterGame(), 0);
    // The name given as "ANN" matches in any case. The grant is made while Ann is in the game; the
    // server saves everything and she leaves, and the level must survive both.
    EXPECT_TRUE(GrantAccess(h.dataDir(), QStringLiteral("ANN"), 3, message));
    EXPECT_EQ(message, QStringLiteral("Ann now has access level 3; a running server applies it at once"));
    h.server().saveAll();
    c.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.server().playersInGame() == 0; }, 3000));
    RawClient again(h.port());
    again.login("Anna", "pw123456");
    again.send("usechar", {"1"});
    ASSERT_FALSE(again.waitFor("loginok").empty());
    EXPECT_EQ(Num(again.waitFor("playerdata"), 8), 3);
}

} // namespace
} // namespace corvel::server::testing
