/*
 * Checks the game window: its named controls and initially hidden panels, and chat messages
 * landing in the ChatLog with palette colours and Windows-1252 text. It also covers weather and
 * time being stored without chat lines, the chat log following the outer window size, and the quit
 * button and closing both reaching the exit hook. Most tests feed messages through GameFixture's
 * receive path. The sender test instead starts its own TestClient against a ScriptedServer and
 * compares the exact field lists that arrive.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "game/ChatLog.h"
#include "net/GameSenders.h"
#include "tests/game/GameFixture.h"

namespace corvel::test {
namespace {

using GameWindowTest = GameFixture;

// Converts PaletteColor's Rgb into a QColor so it can be compared with ChatLog::LineColour.
QColor Palette(int code) {
    const Rgb c = PaletteColor(code);
    return QColor(c.r, c.g, c.b);
}

TEST_F(GameWindowTest, HasEveryControlByName) {
    for (const char* name :
         {"picScreen", "txtChat", "picGUI", "picInventory", "picSpells", "picStats", "picTrain", "picTrade",
          "picQuit", "lblName", "lblHP", "lblMP", "lblSP", "picInv", "picPlayerSpells", "picMapEditor"})
        EXPECT_NE(window().findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(window().objectName(), QStringLiteral("frmCorvel"));
    EXPECT_EQ(window().findChild<QLabel*>(QStringLiteral("lblName"))->text(),
              QStringLiteral("Corvel Online"));
    // The inventory, spell and map editor panels start hidden.
    for (const char* hidden : {"picInv", "picPlayerSpells", "picMapEditor"})
        EXPECT_TRUE(window().findChild<QWidget*>(QString::fromLatin1(hidden))->isHidden()) << hidden;
}

TEST_F(GameWindowTest, ChatLinesAppearInOrderInTheirColoursAndTheLogFollows) {
    window().show();
    Feed(Msg({"saymsg", "Hello", "12"}));
    // Leading blanks and markup come through literally, so the log neither trims nor renders rich
    // text.
    Feed(Msg({"adminmsg", "  Spaced <b>not bold</b>", "15"}));
    // An empty text field still adds a line, unlike a message with no text field at all.
    Feed(Msg({"mapmsg", "", "13"}));
    ChatLog& log = window().chatLog();
    ASSERT_EQ(log.LineCount(), 3);
    EXPECT_EQ(log.LineText(0), QStringLiteral("Hello"));
    EXPECT_EQ(log.LineText(1), QStringLiteral("  Spaced <b>not bold</b>"));
    EXPECT_EQ(log.LineText(2), QString());
    EXPECT_EQ(log.LineColour(0), Palette(12));
    EXPECT_EQ(log.LineColour(1), Palette(15));
    EXPECT_EQ(log.LineColour(2), Palette(13));

    // Enough lines to scroll: the view stays on the newest.
    for (int i = 0; i < 200; ++i)
        Feed(Msg({"globalmsg", "line " + std::to_string(i), std::to_string(i % 16)}));
    // The 200 extra lines push the scroll maximum above zero. The value sitting at the maximum
    // shows the view followed the newest line.
    QScrollBar* bar = log.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(log.LineText(log.LineCount() - 1), QStringLiteral("line 199"));
}

TEST_F(GameWindowTest, ChatLinesWithABadColourShowWhiteAndWithoutTextNothing) {
    ChatLog& log = window().chatLog();
    // Colour 16 lies outside the palette codes 0–15 and falls back to white, code 15. A missing
    // colour field does the same.
    Feed(Msg({"playermsg", "odd", "16"}));
    Feed(Msg({"broadcastmsg", "none"}));
    // No text field means no line, which is why only two lines are counted.
    Feed(Msg({"saymsg"}));
    ASSERT_EQ(log.LineCount(), 2);
    EXPECT_EQ(log.LineColour(0), Palette(15));
    EXPECT_EQ(log.LineColour(1), Palette(15));
    // Windows-1252 text arrives intact.
    Feed(Msg({"saymsg", "caf\xE9 \x80", "2"}));
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this tells
    // the two decodings apart.
    EXPECT_EQ(log.LineText(2), QStringLiteral("caf\u00e9 \u20ac"));
}

TEST_F(GameWindowTest, WeatherAndTimeAreKept) {
    Feed(NumMsg("weather", {3}));
    Feed(NumMsg("time", {2}));
    EXPECT_EQ(state().WeatherCode, 3);
    EXPECT_EQ(state().TimeCode, 2);
    // Weather and time only update state and add nothing to the chat log.
    EXPECT_EQ(window().chatLog().LineCount(), 0);
}

TEST_F(GameWindowTest, ChatLogFollowsTheWindowSizeAndNeverTakesTheFocus) {
    window().show();
    ChatLog& log = window().chatLog();
    // Sizes are of the outer window, frame included.
    const auto resizeOuter = [&](int w, int h) {
        const QSize frame = window().frameGeometry().size() - window().size();
        window().resize(w - frame.width(), h - frame.height());
    };
    resizeOuter(700, 600);
    // The log takes the outer width less 8 and the outer height less CHAT_TOP and 32. For example,
    // 700×600 gives 692 × (568 − CHAT_TOP).
    EXPECT_EQ(log.size(), QSize(692, 600 - GameWindow::CHAT_TOP - 32));
    resizeOuter(900, 700);
    EXPECT_EQ(log.size(), QSize(892, 700 - GameWindow::CHAT_TOP - 32));
    // Minimised, the window's size means nothing: the log keeps its size.
    window().setWindowState(Qt::WindowMinimized);
    log.resize(300, 100);
    // With the log resized by hand while minimised, an unchanged size shows LayoutChatLog skipped
    // the layout.
    window().LayoutChatLog();
    EXPECT_EQ(log.size(), QSize(300, 100));
    window().showNormal();

    EXPECT_EQ(log.focusPolicy(), Qt::NoFocus);
    // With Qt::NoFocus, setFocus is refused, so typing keeps going to the game.
    log.setFocus();
    EXPECT_FALSE(log.hasFocus());
}

TEST_F(GameWindowTest, QuitAndClosingEndTheProgram) {
    window().show();
    auto* quit = window().findChild<QAbstractButton*>(QStringLiteral("picQuit"));
    ASSERT_NE(quit, nullptr);
    QTest::mouseClick(quit, Qt::LeftButton);
    EXPECT_EQ(tc.exit.calls, 1);
    window().close();
    // Clicking picQuit and closing the window each call the exit hook once, giving counts of 1 and
    // then 2.
    EXPECT_EQ(tc.exit.calls, 2);
}

// The senders' fields, as a server receives them.
TEST_F(GameWindowTest, SendersCarryTheirFields) {
    // Senders need an open connection, so this test uses its own client connected to a scripted
    // server instead of the fixture's fed one.
    ScriptedServer server;
    TestClient other;
    other.pointAt(server.port());
    Client& c = other.start();
    ASSERT_TRUE(c.connection().OpenConnection());
    c.state().OwnSlot = 2;
    // Dir 3 and Moving 2 reappear as the fields of playermove, playerdir and requestnewmap.
    c.state().Players[2].Dir = 3;
    c.state().Players[2].Moving = 2;
    SendPlayerMove(c);
    SendPlayerDir(c);
    SendAttack(c);
    SendNeedMap(c, true);
    SendRequestNewMap(c);
    SendMapGetItem(c);
    SendSayMsg(c, "hi there");
    SendBroadcastMsg(c, "b");
    SendEmoteMsg(c, "e");
    SendPlayerMsg(c, "Ann", "hi");
    SendGlobalMsg(c, "g");
    SendAdminMsg(c, "a");
    // The embedded NUL is refused with false and nothing is sent, so no entry appears for it in
    // the expected list.
    EXPECT_FALSE(SendSayMsg(c, std::string("bad\0text", 8))) << "a separator cannot travel";
    using Fields = ScriptedServer::Fields;
    const std::vector<Fields> expected = {
        {"playermove", "3", "2"},   {"playerdir", "3"},     {"attack"},
        {"needmap", "yes"},         {"requestnewmap", "3"}, {"mapgetitem"},
        {"saymsg", "hi there"},     {"broadcastmsg", "b"},  {"emotemsg", "e"},
        {"playermsg", "Ann", "hi"}, {"globalmsg", "g"},     {"adminmsg", "a"}};
    ASSERT_TRUE(WaitFor([&] { return server.received().size() >= expected.size(); }));
    // Waiting a little longer lets any extra message arrive, so the exact comparison also catches
    // surplus sends.
    Pump(50);
    EXPECT_EQ(server.received(), expected);
}

} // namespace
} // namespace corvel::test
