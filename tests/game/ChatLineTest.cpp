/*
 * Checks how the chat line handles typed keys. Each character goes through HandleChatKey, and
 * Enter turns the typed line into server messages, chat-log lines or counted actions, depending on
 * its prefix, its command word and the player's access level. The table test runs every row
 * against one client, resetting the access level and typed line and taking the log size and
 * counters before each row, so the rows stay independent. The other two tests cover which keys are
 * kept, backspace, and the length limit with its one-time notice.
 */
#include <QTest>

#include "game/ChatLine.h"
#include "game/ChatLog.h"
#include "model/Legibility.h"
#include "platform/Keyboard.h"
#include "tests/game/PlayFixture.h"

// The chat line: what each typed line sends, shows and leaves behind, for
// every chat kind and command at every access level.
namespace corvel::test {
namespace {

using ChatLine = PlayFixture;

// A chat-log line as text plus a palette colour number, which the table test turns into the colour
// expected on screen.
struct Shown {
    std::string text;
    int colour;
};

// One table case: the access level, the line typed, the exact messages sent, the log lines added,
// what stays typed after Enter (empty unless given), and how much the inventory and training
// counters must rise.
struct Row {
    int access;
    std::string line;
    std::vector<std::string> sent; // exact bytes of each message
    std::vector<Shown> shown;      // lines added to the chat log
    std::string left = "";         // the typed line afterwards
    int inventory = 0, training = 0;
};

const std::vector<Shown> kHelp = {
    {"Social Commands:", 5},
    {"'msghere = Broadcast Message", 5},
    {"-msghere = Emote Message", 5},
    {"!namehere msghere = Player Message", 5},
    {"Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, /trade, /party, /join, /leave", 5}};
const std::vector<Shown> kAdmin = {
    {"Social Commands:", 5},
    {"\"msghere = Global Admin Message", 5},
    {"=msghere = Private Admin Message", 5},
    {"Available Commands: /admin, /loc, /mapeditor, /warpmeto, /warptome, /warpto, /setsprite, /mapreport, "
     "/kick, /ban, /edititem, /respawn, /editnpc, /motd, /editshop, /ban, /editspell",
     5}};
const Shown kPrivateUsage = {"Usage: !playername msghere", 4};
const Shown kPartyUsage = {"Usage: /party playernamehere", 4};
const Shown kBadMap = {"Invalid map number.", 4};

// Plain speech sends the line exactly as typed, spaces included.
std::vector<std::string> Say(std::string_view line) {
    return {Wire({"saymsg", line})};
}

// In these rows the text after a command word or name keeps its leading space, so "/info Ann"
// sends " Ann" and "!Ann  hi" sends " hi". Lines of only spaces send nothing. Most command words
// ignore case, but /respawn, /motd and /edititem must be lower case or they become speech. /warpto
// accepts 1 to 1000 and sends 2 for 2.5. /setaccess reads a level that is not a number as 0 and
// sends the name before the level.
const std::vector<Row> kRows = {
    // The chat kinds, for everyone.
    {0, "'hello", {Wire({"broadcastmsg", "hello"})}, {}},
    {0, "'  hello ", {Wire({"broadcastmsg", "  hello "})}, {}},
    {0, "'   ", {}, {}},
    {0, "-waves", {Wire({"emotemsg", "waves"})}, {}},
    {0, "-", {}, {}},
    {0, "!Ann hi there", {Wire({"playermsg", "Ann", "hi there"})}, {}},
    {0, "!Ann  hi", {Wire({"playermsg", "Ann", " hi"})}, {}},
    {0, "!Ann", {}, {kPrivateUsage}},
    {0, "!Ann ", {}, {kPrivateUsage}},
    {0, "!", {}, {kPrivateUsage}},
    // Everyone's commands.
    {0, "/help", {}, kHelp},
    {0, "/HELP me", {}, kHelp},
    {0, "/info Ann", {Wire({"playerinforequest", " Ann"})}, {}},
    {0, "/info", {Wire({"playerinforequest", ""})}, {}},
    {0, "/who", {Wire({"WHOSONLINE"})}, {}},
    {0, "/fps", {}, {{"FPS: 0", 13}}},
    {0, "/FPS", {}, {{"FPS: 0", 13}}},
    {0, "/inv", {}, {}, "", 1, 0},
    {0, "/stats", {Wire({"getstats"})}, {}},
    {0, "/train", {}, {}, "", 0, 1},
    {0, "/trade", {Wire({"trade"})}, {}},
    {0, "/party", {}, {kPartyUsage}},
    {0, "/party ", {}, {kPartyUsage}},
    {0, "/party Ann", {Wire({"PARTY", "Ann"})}, {}},
    {0, "/join", {Wire({"JOINPARTY"})}, {}},
    {0, "/leave", {Wire({"LEAVEPARTY"})}, {}},
    // Staff commands are plain speech below their level.
    {0, "/kick Bob", Say("/kick Bob"), {}},
    {0, "/admin", Say("/admin"), {}},
    {0, "\"hello", Say("\"hello"), {}},
    {0, "=psst", Say("=psst"), {}},
    {1, "/loc", Say("/loc"), {}},
    {1, "/ban Bob", Say("/ban Bob"), {}},
    {2, "/edititem", Say("/edititem"), {}},
    {3, "/setaccess 3 Ann", Say("/setaccess 3 Ann"), {}},
    // Moderators.
    {1, "/admin", {}, kAdmin},
    {1, "/kick Bob", {Wire({"KICKPLAYER", "Bob"})}, {}},
    {1, "/KICK Bob", {Wire({"KICKPLAYER", "Bob"})}, {}},
    {1, "/kick  Bob", {Wire({"KICKPLAYER", " Bob"})}, {}},
    {1, "/kick", {}, {}},
    {1, "/kick ", {}, {}},
    {1, "\"hello all", {Wire({"globalmsg", "hello all"})}, {}},
    {1, "\"  ", {}, {}},
    {1, "=psst", {Wire({"adminmsg", "psst"})}, {}},
    {1, "= ", {}, {}},
    // Map makers.
    {2, "/loc", {Wire({"REQUESTLOCATION"})}, {}},
    {2, "/mapeditor", {Wire({"REQUESTEDITMAP"})}, {}},
    {2, "/warpmeto Ann", {Wire({"WARPMETO", "Ann"})}, {}},
    {2, "/warpmeto", {}, {}},
    {2, "/warptome Ann", {Wire({"WARPTOME", "Ann"})}, {}},
    {2, "/warptome ", {}, {}},
    {2, "/warpto 12", {Wire({"WARPTO", "12"})}, {}},
    {2, "/WarpTo 7", {Wire({"WARPTO", "7"})}, {}},
    {2, "/warpto 2.5", {Wire({"WARPTO", "2"})}, {}},
    {2, "/warpto 1000", {Wire({"WARPTO", "1000"})}, {}},
    {2, "/warpto 1001", {}, {kBadMap}},
    {2, "/warpto 0", {}, {kBadMap}},
    {2, "/warpto east", {}, {kBadMap}},
    {2, "/warpto 99999999999999999999", {}, {kBadMap}},
    {2, "/warpto", {}, {}},
    {2, "/setsprite 7", {Wire({"SETSPRITE", "7"})}, {}},
    {2, "/setsprite -3", {Wire({"SETSPRITE", "-3"})}, {}},
    {2, "/setsprite", {}, {}},
    {2, "/setsprite 99999999999", {}, {}},
    {2, "/mapreport", {Wire({"mapreport"})}, {}},
    {2, "/respawn", {Wire({"MAPRESPAWN"})}, {}},
    {2, "/Respawn", Say("/Respawn"), {}},
    {2, "/motd hi", {Wire({"SETMOTD", "hi"})}, {}},
    {2, "/motd  welcome back ", {Wire({"SETMOTD", " welcome back "})}, {}},
    {2, "/MOTD hi", Say("/MOTD hi"), {}},
    {2, "/motd    ", {}, {}},
    {2, "/motd", {}, {}},
    {2, "/banlist", {Wire({"BANLIST"})}, {}},
    {2, "/ban Bob", {Wire({"BANPLAYER", "Bob"})}, {}},
    {2, "/BAN Bob", {Wire({"BANPLAYER", "Bob"})}, {}},
    {2, "/ban", {}, {}, "/ban"},
    {2, "/ban ", {}, {}, "/ban "},
    // Content makers.
    {3, "/edititem", {Wire({"REQUESTEDITITEM"})}, {}},
    {3, "/editnpc", {Wire({"REQUESTEDITNPC"})}, {}},
    {3, "/editshop", {Wire({"REQUESTEDITSHOP"})}, {}},
    {3, "/editspell", {Wire({"REQUESTEDITSPELL"})}, {}},
    {3, "/EditItem", Say("/EditItem"), {}},
    {3, "/warpto 3", {Wire({"WARPTO", "3"})}, {}},
    // Administrators, and levels above.
    {4, "/setaccess 3 Ann", {Wire({"SETACCESS", "Ann", "3"})}, {}},
    {4, "/SetAccess 0 Ann Lee", {Wire({"SETACCESS", "Ann Lee", "0"})}, {}},
    {4, "/setaccess x Ann", {Wire({"SETACCESS", "Ann", "0"})}, {}},
    {4, "/setaccess 3", {}, {}},
    {4, "/setaccess 3 ", {}, {}},
    {4, "/destroybanlist", {Wire({"BANDESTROY"})}, {}},
    {5, "/destroybanlist", {Wire({"BANDESTROY"})}, {}},
    {5, "/kick Bob", {Wire({"KICKPLAYER", "Bob"})}, {}},
    // Anything else is speech, as typed; a blank line is nothing.
    {0, "hello there", Say("hello there"), {}},
    {0, " leading and trailing ", Say(" leading and trailing "), {}},
    {0, "/unknown command", Say("/unknown command"), {}},
    {4, "/nothing", Say("/nothing"), {}},
    {0, "   ", {}, {}},
    {0, "", {}, {}},
};

TEST_F(ChatLine, EveryRuleSendsShowsAndLeavesWhatItShould) {
    ChatLog& log = window().chatLog();
    for (const Row& row : kRows) {
        SCOPED_TRACE("access " + std::to_string(row.access) + ", line \"" + row.line + "\"");
        // The access level is set for every row, so a level-0 row is not affected by an earlier
        // staff row.
        own().Access = static_cast<std::uint8_t>(row.access);
        state().TypedLine.clear();
        const int linesBefore = log.LineCount();
        const int inventoryBefore = recorded->inventory;
        const int trainingBefore = recorded->training;
        // Characters go through the same key path as typing. The assert stops the row if any
        // character was refused, because the row would then be testing a different line.
        for (char c : row.line) HandleChatKey(client(), static_cast<unsigned char>(c));
        ASSERT_EQ(state().TypedLine, row.line);
        HandleChatKey(client(), KEY_ENTER);

        // Compared row by row, so each row is judged only on its own messages.
        EXPECT_EQ(Sent(), row.sent);
        std::vector<std::string> shownTexts;
        for (int i = linesBefore; i < log.LineCount(); ++i)
            shownTexts.push_back(log.LineText(i).toStdString());
        std::vector<std::string> expectedTexts;
        for (const Shown& s : row.shown) expectedTexts.push_back(s.text);
        EXPECT_EQ(shownTexts, expectedTexts);
        // Bounded by both the expected count and the lines actually added, so a missing line fails
        // the text check above rather than reading past the log.
        for (std::size_t i = 0; i < row.shown.size() && linesBefore + static_cast<int>(i) < log.LineCount();
             ++i) {
            // Each line must appear in its palette colour as LegibleOn adjusts it for the chat
            // background.
            const Rgb c = LegibleOn(PaletteColor(row.shown[i].colour), ChatLog::BACKGROUND);
            EXPECT_EQ(log.LineColour(linesBefore + static_cast<int>(i)), QColor(c.r, c.g, c.b)) << i;
        }
        // Only refused commands such as /ban without a name leave the line in place; every other
        // row clears it.
        EXPECT_EQ(state().TypedLine, row.left);
        EXPECT_EQ(recorded->inventory - inventoryBefore, row.inventory);
        EXPECT_EQ(recorded->training - trainingBefore, row.training);
    }
}

TEST_F(ChatLine, BackspaceAndCharactersOutsidePlainAsciiStayOut) {
    // Key 8 is backspace and removes the last character, so "ab", backspace and then "c" give
    // "ac".
    for (int c : {int{'a'}, int{'b'}, 8, int{'c'}}) HandleChatKey(client(), c);
    EXPECT_EQ(state().TypedLine, "ac");
    // Tab, newline, escape, DEL, codes above 126 and other control codes are all dropped.
    for (int c : {9, 10, 27, 127, 0xE9, 0x20AC, 31, 0}) HandleChatKey(client(), c);
    EXPECT_EQ(state().TypedLine, "ac");
    // Backspace on an empty line does nothing, so the extra presses are harmless.
    for (int i = 0; i < 5; ++i) HandleChatKey(client(), 8);
    EXPECT_EQ(state().TypedLine, "");
    HandleChatKey(client(), ' ');
    // Space and '~' are kept; 31 and 127, just outside them, were dropped above.
    HandleChatKey(client(), '~');
    EXPECT_EQ(state().TypedLine, " ~");
}

TEST_F(ChatLine, AFullLineRefusesMoreAndSaysSoOnce) {
    ChatLog& log = window().chatLog();
    for (int i = 0; i < TYPED_LINE_LENGTH; ++i) HandleChatKey(client(), 'a' + i % 26);
    // Exactly TYPED_LINE_LENGTH characters fit without setting the full flag or logging anything.
    EXPECT_EQ(state().TypedLine.size(), static_cast<std::size_t>(TYPED_LINE_LENGTH));
    EXPECT_FALSE(state().TypedLineFull);
    EXPECT_EQ(log.LineCount(), 0);

    // Keys past the limit are dropped. The first one sets the flag and logs kTypedLineFullNotice,
    // and the rest add nothing.
    for (int i = 0; i < 5; ++i) HandleChatKey(client(), 'z');
    EXPECT_EQ(state().TypedLine.size(), static_cast<std::size_t>(TYPED_LINE_LENGTH));
    EXPECT_TRUE(state().TypedLineFull);
    ASSERT_EQ(log.LineCount(), 1) << "told once, not for every key";
    EXPECT_EQ(log.LineText(0).toStdString(), kTypedLineFullNotice);

    // Room again after a backspace; full again, told again.
    HandleChatKey(client(), 8);
    EXPECT_FALSE(state().TypedLineFull);
    HandleChatKey(client(), 'y');
    HandleChatKey(client(), 'z');
    // 'y' took the freed place and 'z' was dropped, so the second notice is the log's second line.
    EXPECT_EQ(state().TypedLine.back(), 'y');
    EXPECT_EQ(log.LineCount(), 2);

    // The whole line travels: nothing is cut on the way.
    const std::string line = state().TypedLine;
    HandleChatKey(client(), KEY_ENTER);
    // The line goes out whole as speech, and Enter resets both the line and the full flag.
    EXPECT_EQ(Sent(), std::vector<std::string>{Wire({"saymsg", line})});
    EXPECT_FALSE(state().TypedLineFull);
    EXPECT_TRUE(state().TypedLine.empty());
}

} // namespace
} // namespace corvel::test
