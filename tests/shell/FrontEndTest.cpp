/*
 * Drives the client's account and character windows end to end through their named controls. The
 * client faces either no server, via an unused port, or a ScriptedServer that answers each request
 * with a canned message. Each test starts a TestClient, clicks and types into widgets found by
 * object name, and runs the event loop with WaitFor or Pump. It then checks which windows are
 * visible, which dialog texts were shown, what the server received and what was saved in Data.ini.
 * Session bundles a server, its answers and a started client, and some tests feed raw wire bytes
 * straight into the connection.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "net/wire/MessageBuilder.h"
#include "platform/IniFile.h"
#include "shell/FrontEnd.h"
#include "shell/MenuFlow.h"
#include "shell/MenuFlowChecks.h"
#include "shell/StatusWindow.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestClient.h"

namespace corvel::test {
using Fields = ScriptedServer::Fields;

namespace {

// EXPECT_NE records a missing control as a failure naming it but does not stop the test, and the
// pointer is returned as found.
template <typename T = QWidget> T* Control(QWidget& window, const char* name) {
    T* w = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// click() emits the button's clicked signal just as a mouse press would, so the window's handler
// runs at once.
void Click(QWidget& window, const char* name) {
    Control<QAbstractButton>(window, name)->click();
}
// setText replaces the box's text without key events, so Return handlers only run when a test
// sends the key itself.
void Type(QWidget& window, const char* name, const QString& text) {
    Control<QLineEdit>(window, name)->setText(text);
}
QString Text(QWidget& window, const char* name) {
    return Control<QLineEdit>(window, name)->text();
}

// The three slots take three fields each after the message name: the middle one holds Bob, a level
// 5 Warrior, and the empty ones show as free slots.
std::string AllChars() {
    return Msg({"allchars", "", "", "", "Bob", "Warrior", "5", "", "", ""});
}

// After the highest class index, 1 here for two classes, each class is a name and seven values in
// the order of the new-character labels; the Mage's -3 checks a negative value.
std::string Classes() {
    return Msg({"newcharclasses", "1", "Warrior", "30", "5", "20", "8", "6", "4", "1", "Mage", "-3", "40",
                "10", "2", "3", "5", "9"});
}

// The next widget Tab moves to (labels and pictures take no focus).
QWidget* NextTabStop(QWidget* from) {
    // If no other widget takes Tab focus the walk comes round to from and returns it.
    QWidget* w = from->nextInFocusChain();
    while (w != from && !(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
    return w;
}

// Port 0 lets the system pick a free port; the probe stops listening when it is destroyed, so
// nothing answers there afterward.
quint16 UnusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A client pointed at a scripted server that answers like a game server.
struct Session {
    ScriptedServer server;
    TestClient t;
    Client* c = nullptr;

    Session() {
        // Requests not named here, such as delchar, get no answer, so tests see them only in
        // received(); login and addchar both get the same character list.
        server.onMessage = [this](const Fields& f) {
            const std::string& name = f[0];
            if (name == "newaccount") server.send(Msg({"alertmsg", "Your account has been created!"}));
            if (name == "login") server.send(AllChars());
            if (name == "getclasses") server.send(Classes());
            if (name == "addchar") server.send(AllChars());
            if (name == "usechar") server.send(Msg({"loginok", "5"}));
        };
        t.pointAt(server.port());
        c = &t.start();
    }
    // The front end belongs to the client that the constructor started.
    FrontEnd& fe() { return c->frontEnd(); }

    // ASSERT_TRUE in a void helper returns only from the helper, so a caller keeps running after
    // this wait fails.
    void loginToCharacterList() {
        Click(fe().mainMenu(), "picLogin");
        Type(fe().login(), "txtName", "Alice");
        Type(fe().login(), "txtPassword", "secret");
        Click(fe().login(), "picConnect");
        ASSERT_TRUE(WaitFor([&] { return fe().chars().isVisible(); }));
    }
};

} // namespace

// Leading and trailing blanks in the name are kept here to show that the box keeps them while the
// saved account is trimmed.
TEST(FrontEnd, LoginWithNoServerEndsOnTheMainMenuWithTheServerDownText) {
    TestClient t;
    t.pointAt(UnusedPort());
    Client& c = t.start();
    FrontEnd& fe = c.frontEnd();
    Click(fe.mainMenu(), "picLogin");
    AccountWindow& login = fe.login();
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(fe.mainMenu().isVisible());
    Type(login, "txtName", "  Bob  ");
    Type(login, "txtPassword", "secret");

    // While the connection is awaited the status window is in front and still
    // answers keys: any key sets the game's caption, Esc ends the program.
    QString statusDuringWait;
    bool loginHiddenDuringWait = false;
    QString captionAfterKey;
    // The checks run from a timer because the Return below does not come back until the connection
    // attempt ends, as the elapsed time shows; the timer fires during that wait.
    QTimer::singleShot(300, [&] {
        statusDuringWait = c.statusWindow().status();
        loginHiddenDuringWait = !login.isVisible() && c.statusWindow().isVisible();
        QTest::keyClick(&c.statusWindow(), Qt::Key_A);
        captionAfterKey = c.statusWindow().windowTitle();
        // Esc counts one exit call, yet the attempt still runs out and the client returns to the
        // main menu.
        QTest::keyClick(&c.statusWindow(), Qt::Key_Escape);
    });
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(Control(login, "txtPassword"), Qt::Key_Return);
    const qint64 waited = timer.elapsed();

    EXPECT_EQ(statusDuringWait, kConnectingText);
    EXPECT_TRUE(loginHiddenDuringWait);
    EXPECT_EQ(captionAfterKey, "Corvel: Duskmoor");
    EXPECT_EQ(t.exit.calls, 1);
    EXPECT_GE(waited, 2500); // one attempt that waits out its time, no retry
    EXPECT_TRUE(fe.mainMenu().isVisible());
    EXPECT_FALSE(c.statusWindow().isVisible());
    ASSERT_FALSE(t.dialogs.texts.isEmpty());
    EXPECT_EQ(t.dialogs.texts.last(), kServerDownText);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(Text(login, "txtName"), "  Bob  ");
    EXPECT_EQ(Text(login, "txtPassword"), "secret");
    // The saved account is the trimmed name, while the boxes keep exactly what was typed.
    EXPECT_EQ(ReadIniValue(t.path("Data.ini").toStdString(), "Settings", "LastAccount"), "Bob");

    // Reopened, the login window shows what was typed, not the saved value.
    Click(fe.mainMenu(), "picLogin");
    EXPECT_EQ(Text(login, "txtName"), "  Bob  ");
}

// The LastAccount value in the settings file fills the name box when the login window first opens.
TEST(FrontEnd, LoginWindowStartsWithTheSavedAccount) {
    TestClient t;
    t.writeSettings("[Settings]\r\nIP=127.0.0.1\r\nLastAccount=Carla\r\n");
    Client& c = t.start();
    Click(c.frontEnd().mainMenu(), "picLogin");
    EXPECT_EQ(Text(c.frontEnd().login(), "txtName"), "Carla");
    EXPECT_EQ(c.frontEnd().login().windowTitle(), "Corvel: Duskmoor");
}

// Esc is the window's own way back, as its Cancel button or closing it; on the
// main menu, where closing ends the program, a stray Esc does nothing.
TEST(FrontEnd, EscClosesEachWindowAsItsCancelDoes) {
    TestClient t;
    Client& c = t.start();
    FrontEnd& fe = c.frontEnd();
    // Each case holds a lambda so the window is reached through fe again at each use.
    const struct {
        const char* button;
        std::function<QWidget&()> window;
    } cases[] = {{"picNewAccount", [&]() -> QWidget& { return fe.newAccount(); }},
                 {"picLogin", [&]() -> QWidget& { return fe.login(); }},
                 {"picCredits", [&]() -> QWidget& { return fe.credits(); }}};
    for (const auto& w : cases) {
        SCOPED_TRACE(w.button);
        Click(fe.mainMenu(), w.button);
        ASSERT_TRUE(w.window().isVisible());
        QTest::keyClick(&w.window(), Qt::Key_Escape);
        EXPECT_FALSE(w.window().isVisible());
        EXPECT_TRUE(fe.mainMenu().isVisible());
    }
    // Typing while the window is hidden checks that Esc and reopening leave the text in place.
    Type(fe.newAccount(), "txtName", "Kept");
    Click(fe.mainMenu(), "picNewAccount");
    // The key goes to the box, not the window, so the window must see Esc raised from a child.
    QTest::keyClick(Control(fe.newAccount(), "txtName"), Qt::Key_Escape);
    EXPECT_TRUE(fe.mainMenu().isVisible()) << "Esc in a box reaches the window";
    EXPECT_EQ(Text(fe.newAccount(), "txtName"), "Kept") << "and what was typed stays for next time";
    QTest::keyClick(&fe.mainMenu(), Qt::Key_Escape);
    EXPECT_TRUE(fe.mainMenu().isVisible());
    EXPECT_EQ(t.exit.calls, 0);
}

TEST(FrontEnd, FullPassThroughAccountAndCharacterWindows) {
    Session s;
    FrontEnd& fe = s.fe();

    // New account; the server's alert brings the main menu.
    Click(fe.mainMenu(), "picNewAccount");
    // The blanks around the name are dropped before sending, as the received "Alice" shows.
    Type(fe.newAccount(), "txtName", " Alice ");
    Type(fe.newAccount(), "txtPassword", "secret12");
    Click(fe.newAccount(), "picConnect");
    ASSERT_TRUE(WaitFor([&] { return !s.t.dialogs.texts.isEmpty(); }));
    EXPECT_EQ(s.t.dialogs.texts, QStringList{"Your account has been created!"});
    EXPECT_TRUE(fe.mainMenu().isVisible());
    EXPECT_FALSE(fe.newAccount().isVisible());
    EXPECT_FALSE(s.c->statusWindow().isVisible());
    EXPECT_EQ(s.server.received().at(0), (Fields{"newaccount", "Alice", "secret12"}));

    // Login on the same connection; the character list shows three rows.
    s.loginToCharacterList();
    // One accepted connection means the login reused the connection opened for the new account.
    EXPECT_EQ(s.server.connectionsAccepted(), 1);
    EXPECT_EQ(s.server.received().at(1), (Fields{"login", "Alice", "secret", "1", "0", "0"}));
    QListWidget* list = Control<QListWidget>(fe.chars(), "lstChars");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Free Character Slot");
    EXPECT_EQ(list->item(1)->text(), "Bob a level 5 Warrior");
    EXPECT_EQ(list->item(2)->text(), "Free Character Slot");
    // The first row is selected when the list is filled.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_FALSE(s.c->statusWindow().isVisible());

    // New character in the second slot.
    list->setCurrentRow(1);
    Click(fe.chars(), "picNewChar");
    ASSERT_TRUE(WaitFor([&] { return fe.newChar().isVisible(); }));
    EXPECT_FALSE(fe.chars().isVisible());
    NewCharWindow& nc = fe.newChar();
    QComboBox* classes = Control<QComboBox>(nc, "cmbClass");
    ASSERT_EQ(classes->count(), 2);
    EXPECT_EQ(classes->itemText(0), "Warrior");
    EXPECT_EQ(classes->itemText(1), "Mage");
    EXPECT_EQ(classes->currentIndex(), 0);
    auto labels = [&] {
        QStringList l;
        for (const char* n : {"lblHP", "lblMP", "lblSP", "lblSTR", "lblDEF", "lblSPEED", "lblMAGI"})
            l << Control<QLabel>(nc, n)->text();
        return l;
    };
    // Values of zero or more carry a leading blank and negative ones none, as the Mage's -3 shows
    // after the switch.
    EXPECT_EQ(labels(), (QStringList{" 30", " 5", " 20", " 8", " 6", " 4", " 1"}));
    classes->setCurrentIndex(1);
    EXPECT_EQ(labels(), (QStringList{"-3", " 40", " 10", " 2", " 3", " 5", " 9"}));

    Type(nc, "txtName", " Robin ");
    Control<QRadioButton>(nc, "optFemale")->click();
    Click(nc, "picAddChar");
    ASSERT_TRUE(WaitFor([&] { return s.server.received().size() >= 4; }));
    // getclasses was sent when picNewChar was clicked, before the window opened.
    EXPECT_EQ(s.server.received().at(2), (Fields{"getclasses"}));
    EXPECT_EQ(s.server.received().at(3), (Fields{"addchar", "Robin", "1", "1", "2"}));
    ASSERT_TRUE(WaitFor([&] { return fe.chars().isVisible(); }));
    EXPECT_FALSE(nc.isVisible());

    // Use the first row; "loginok" leaves the status window waiting for the game.
    Click(fe.chars(), "picUseChar");
    // OwnSlot becomes 5 from the loginok answer to usechar.
    ASSERT_TRUE(WaitFor([&] { return s.c->state().OwnSlot == 5; }));
    EXPECT_EQ(s.server.received().back(), (Fields{"usechar", "1"}));
    EXPECT_TRUE(s.c->statusWindow().isVisible());
    EXPECT_EQ(s.c->statusWindow().status(), "Receiving game data...");
    EXPECT_FALSE(fe.chars().isVisible());
    EXPECT_EQ(s.server.connectionsAccepted(), 1);
    // The one dialog is the account-created alert from the start of the test.
    EXPECT_EQ(s.t.dialogs.texts.size(), 1); // no server-down message on the way
}

// Cancel closes the socket and brings back the login window with its boxes intact, so the next
// Connect must open a second connection and log in again.
TEST(FrontEnd, CancelInTheCharacterListClosesTheConnectionAndTheNextLoginConnectsAnew) {
    Session s;
    s.loginToCharacterList();
    Click(s.fe().chars(), "picCancel");
    EXPECT_FALSE(s.c->SocketConnected());
    EXPECT_TRUE(s.fe().login().isVisible());
    EXPECT_FALSE(s.fe().chars().isVisible());
    EXPECT_EQ(Text(s.fe().login(), "txtPassword"), "secret");

    Click(s.fe().login(), "picConnect");
    ASSERT_TRUE(WaitFor([&] { return s.fe().chars().isVisible(); }));
    EXPECT_EQ(s.server.connectionsAccepted(), 2);
    EXPECT_EQ(s.server.receivedNames(), (std::vector<std::string>{"login", "login"}));
}

TEST(FrontEnd, DeleteCharacterAsksFirstAndSendsTheSelectedSlot) {
    Session s;
    s.loginToCharacterList();
    CharsWindow& chars = s.fe().chars();
    Control<QListWidget>(chars, "lstChars")->setCurrentRow(2);

    // answers sets what the question dialog returns; false keeps the list and sends nothing, and
    // Pump gives any stray send time to arrive.
    s.t.dialogs.answers = {false};
    Click(chars, "picDelChar");
    EXPECT_EQ(s.t.dialogs.texts.last(), kDeleteCharacterQuestion);
    EXPECT_TRUE(chars.isVisible());
    Pump(50);
    EXPECT_EQ(s.server.receivedNames(), (std::vector<std::string>{"login"}));

    // With true the list hides, the status window shows the deletion text, and delchar carries row
    // 2 plus one.
    s.t.dialogs.answers = {true};
    Click(chars, "picDelChar");
    EXPECT_FALSE(chars.isVisible());
    EXPECT_EQ(s.c->statusWindow().status(), "Connected, sending character deletion request...");
    ASSERT_TRUE(WaitFor([&] { return s.server.received().size() == 2; }));
    EXPECT_EQ(s.server.received().back(), (Fields{"delchar", "3"}));
}

// State 4 does not connect, so with the connection lost the request goes nowhere: the client
// reports the server down and returns to the main menu without a new connection.
TEST(FrontEnd, NewCharacterRequestOnALostConnectionSendsNothingAndReportsTheServerDown) {
    Session s;
    s.loginToCharacterList();
    s.server.disconnectClient();
    ASSERT_TRUE(WaitFor([&] { return !s.c->SocketConnected(); }));
    // Counted after the loss so any reconnect made by picNewChar would show as a difference.
    const int accepted = s.server.connectionsAccepted();

    Click(s.fe().chars(), "picNewChar");
    EXPECT_EQ(s.c->statusWindow().status(), "Connected, getting available classes...");
    EXPECT_EQ(s.t.dialogs.texts.last(), kServerDownText);
    EXPECT_TRUE(s.fe().mainMenu().isVisible());
    EXPECT_FALSE(s.fe().chars().isVisible());
    EXPECT_EQ(s.server.connectionsAccepted(), accepted); // state 4 never connects
}

TEST(FrontEnd, NewCharacterWindowKeepsTheChosenSexAndRefusesHighAsciiNames) {
    Session s;
    s.loginToCharacterList();
    Click(s.fe().chars(), "picNewChar");
    ASSERT_TRUE(WaitFor([&] { return s.fe().newChar().isVisible(); }));
    NewCharWindow& nc = s.fe().newChar();
    // Male is checked the first time; after Cancel and reopening the female choice is still
    // checked, so the window keeps its state between openings.
    EXPECT_TRUE(Control<QRadioButton>(nc, "optMale")->isChecked());
    Control<QRadioButton>(nc, "optFemale")->click();
    Click(nc, "picCancel");
    EXPECT_TRUE(s.fe().chars().isVisible());
    Click(s.fe().chars(), "picNewChar");
    ASSERT_TRUE(WaitFor([&] { return nc.isVisible(); }));
    EXPECT_TRUE(Control<QRadioButton>(nc, "optFemale")->isChecked());

    const std::size_t before = s.server.received().size();
    // A blank name is refused without closing the window; the high-ascii name that follows brings
    // the dialog and empties the box.
    Type(nc, "txtName", "   ");
    Click(nc, "picAddChar");
    EXPECT_TRUE(nc.isVisible());
    Type(nc, "txtName", QString::fromUtf8("Zo\u00eb"));
    Click(nc, "picAddChar");
    EXPECT_EQ(s.t.dialogs.texts.last(), kHighAsciiText);
    EXPECT_EQ(Text(nc, "txtName"), "");
    EXPECT_TRUE(nc.isVisible());
    Pump(50);
    // Neither refusal sent anything to the server.
    EXPECT_EQ(s.server.received().size(), before);
}

// Only the new-account and new-character windows check name characters; every window still refuses
// what the wire cannot carry, and all of this happens before any connection is made.
TEST(FrontEnd, AccountNamesAreCheckedBeforeAnythingIsSent) {
    Session s;
    FrontEnd& fe = s.fe();
    Click(fe.mainMenu(), "picNewAccount");
    AccountWindow& na = fe.newAccount();

    // Blanks only, or an empty password: nothing at all.
    Type(na, "txtName", "    ");
    Type(na, "txtPassword", "pw");
    Click(na, "picConnect");
    Type(na, "txtName", "Al");
    Type(na, "txtPassword", "  ");
    QTest::keyClick(Control(na, "txtPassword"), Qt::Key_Return);
    EXPECT_TRUE(na.isVisible());
    EXPECT_TRUE(s.t.dialogs.texts.isEmpty());

    // A high-ascii name: the box, the name emptied, the window stays.
    Type(na, "txtName", QString::fromUtf8("J\u00f6rg"));
    Type(na, "txtPassword", "pw");
    Click(na, "picConnect");
    EXPECT_EQ(s.t.dialogs.texts, QStringList{kHighAsciiText});
    EXPECT_EQ(Text(na, "txtName"), "");
    EXPECT_TRUE(na.isVisible());

    // A password shorter than the rule under its box says: told before anything is sent, nothing lost.
    EXPECT_EQ(Control<QLabel>(na, "lblPasswordRule")->text(), kPasswordRuleText);
    Type(na, "txtName", "Jorg");
    // The short password is refused with its own text while both boxes keep their contents for
    // correction.
    Type(na, "txtPassword", "short");
    Click(na, "picConnect");
    EXPECT_EQ(s.t.dialogs.texts.last(), kShortPasswordText);
    EXPECT_EQ(Text(na, "txtName"), "Jorg");
    EXPECT_EQ(Text(na, "txtPassword"), "short");
    EXPECT_TRUE(na.isVisible());

    // A password the wire cannot carry ("\u00ed" is the terminator byte).
    Type(na, "txtPassword", QString::fromUtf8("p\u00edwordly"));
    Click(na, "picConnect");
    EXPECT_EQ(s.t.dialogs.texts.last(), kUnsendableText);
    EXPECT_EQ(Text(na, "txtPassword"), QString::fromUtf8("p\u00edwordly"));
    EXPECT_TRUE(na.isVisible());

    // The login and delete windows do not test characters, but the wire still
    // has to carry them; the saved account is not touched by a refused login.
    Click(na, "picCancel");
    Click(fe.mainMenu(), "picLogin");
    // This character has no Windows-1252 byte, so the login is refused as unsendable before
    // LastAccount is written.
    Type(fe.login(), "txtName", QString::fromUtf8("\u4e2d"));
    Type(fe.login(), "txtPassword", "pw");
    Click(fe.login(), "picConnect");
    EXPECT_EQ(s.t.dialogs.texts.last(), kUnsendableText);
    EXPECT_TRUE(fe.login().isVisible());
    EXPECT_EQ(ReadIniValue(s.t.path("Data.ini").toStdString(), "Settings", "LastAccount"), "");

    // None of the refused attempts opened a connection.
    Pump(50);
    EXPECT_EQ(s.server.connectionsAccepted(), 0);
    EXPECT_TRUE(s.server.received().empty());

    // Windows-1252 letters are fine for login: sent as their bytes.
    Type(fe.login(), "txtName", QString::fromUtf8("J\u00e9r\u00f4me"));
    Click(fe.login(), "picConnect");
    ASSERT_TRUE(WaitFor([&] { return !s.server.received().empty(); }));
    // Each letter arrives as one byte, not as a multi-byte UTF-8 sequence.
    EXPECT_EQ(s.server.received().at(0).at(1), "J\xE9r\xF4me");
}

TEST(FrontEnd, MainMenuButtonsAndConfirmations) {
    TestClient t;
    Client& c = t.start();
    FrontEnd& fe = c.frontEnd();
    MainMenuWindow& menu = fe.mainMenu();
    EXPECT_EQ(menu.windowTitle(), "Corvel: Duskmoor");

    // With the question answered false the main menu stays and the delete window does not open.
    t.dialogs.answers = {false};
    Click(menu, "picDeleteAccount");
    EXPECT_EQ(t.dialogs.texts.last(), kDeleteAccountQuestion);
    EXPECT_TRUE(menu.isVisible());
    t.dialogs.answers = {true};
    Click(menu, "picDeleteAccount");
    EXPECT_TRUE(fe.deleteAccount().isVisible());
    EXPECT_FALSE(menu.isVisible());
    // Enter in the delete window's password box does nothing.
    Type(fe.deleteAccount(), "txtName", "Al");
    Type(fe.deleteAccount(), "txtPassword", "pw");
    QTest::keyClick(Control(fe.deleteAccount(), "txtPassword"), Qt::Key_Return);
    EXPECT_TRUE(fe.deleteAccount().isVisible());
    Click(fe.deleteAccount(), "picCancel");
    EXPECT_TRUE(menu.isVisible());
    // Cancel hides the delete window but keeps the typed name.
    EXPECT_EQ(Text(fe.deleteAccount(), "txtName"), "Al");

    Click(menu, "picCredits");
    EXPECT_TRUE(fe.credits().isVisible());
    // The close mark is a real button: the keyboard reaches and presses it.
    QWidget* close = Control(fe.credits(), "lbX");
    EXPECT_EQ(close->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(close->accessibleName().isEmpty());
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(fe.credits().isVisible());

    // Return on the focused Quit button counts one exit call.
    QTest::keyClick(Control(menu, "picQuit"), Qt::Key_Return);
    EXPECT_EQ(t.exit.calls, 1);
}

// For each window the listed controls must take Tab focus, carry the given accessible name, and
// follow one another in Tab order as listed.
TEST(FrontEnd, EveryControlHasANameAPersonUnderstandsAndTabFollowsTheLayout) {
    TestClient t;
    Client& c = t.start();
    FrontEnd& fe = c.frontEnd();
    struct Case {
        QWidget* window;
        std::vector<std::pair<const char*, const char*>> order; // control, accessible name
    };
    const Case cases[] = {
        {&fe.mainMenu(),
         {{"picNewAccount", "New Account"},
          {"picLogin", "Login"},
          {"picDeleteAccount", "Delete Account"},
          {"picCredits", "Credits"},
          {"picQuit", "Quit"}}},
        {&fe.newAccount(),
         {{"txtName", "Name"},
          {"txtPassword", "Password"},
          {"picConnect", "Connect"},
          {"picCancel", "Cancel"}}},
        {&fe.login(),
         {{"txtName", "Name"},
          {"txtPassword", "Password"},
          {"picConnect", "Connect"},
          {"picCancel", "Cancel"}}},
        {&fe.chars(),
         {{"lstChars", "Character slots"},
          {"picUseChar", "Use Character"},
          {"picNewChar", "New Character"},
          {"picDelChar", "Delete Character"},
          {"picCancel", "Cancel"}}},
        {&fe.newChar(),
         {{"txtName", "Name"},
          {"cmbClass", "Class"},
          {"optMale", ""},
          {"optFemale", ""},
          {"picAddChar", "Add Character"},
          {"picCancel", "Cancel"}}},
    };
    for (const Case& k : cases) {
        const std::string window = k.window->objectName().toStdString();
        QWidget* previous = nullptr;
        for (const auto& [name, accessible] : k.order) {
            QWidget* w = Control(*k.window, name);
            ASSERT_NE(w, nullptr);
            EXPECT_NE(w->focusPolicy() & Qt::TabFocus, 0) << window << " " << name;
            // An empty accessible name in the table skips the name check, as for the two radio
            // buttons, while their focus and order are still checked.
            if (*accessible) {
                EXPECT_EQ(w->accessibleName(), accessible) << window << " " << name;
            }
            if (previous) {
                EXPECT_EQ(NextTabStop(previous), w) << window << " " << name;
            }
            previous = w;
        }
    }
}

TEST(FrontEnd, AnswersWithBadFieldsChangeNothingTheyCannotRead) {
    TestClient t;
    Client& c = t.start();
    FrontEnd& fe = c.frontEnd();
    // The bytes go straight into the connection's receive path as if read from the socket, so no
    // server is needed.
    auto deliver = [&](const std::string& bytes) { c.connection().ReceiveData(bytes.data(), bytes.size()); };

    // A slot outside the player table: ignored whole.
    for (const char* slot : {"0", "71", "abc", "-3"}) deliver(Msg({"loginok", slot}));
    // All four values are refused, so OwnSlot keeps its starting 0 and no status window opens.
    EXPECT_EQ(c.state().OwnSlot, 0);
    EXPECT_FALSE(c.statusWindow().isVisible());

    // A class list whose highest index does not fit: the window does not open.
    deliver(Msg({"newcharclasses", "300", "Warrior", "30", "5", "20", "8", "6", "4", "1"}));
    EXPECT_FALSE(fe.newChar().isVisible());
    EXPECT_EQ(c.state().Classes.size(), 0u);

    // Fields that run out: the list stops at the last complete class.
    deliver(Msg({"newcharclasses", "2", "Warrior", "30", "5", "20", "8", "6", "4", "1", "Mage", "12"}));
    EXPECT_TRUE(fe.newChar().isVisible());
    EXPECT_EQ(Control<QComboBox>(fe.newChar(), "cmbClass")->count(), 1);
    EXPECT_EQ(c.state().HighestClass, 0);

    // The silent refresh shows and hides nothing.
    fe.newChar().hide();
    // classesdata replaces the stored classes, here 2, without touching the window or its class
    // box.
    deliver(Msg({"classesdata", "1", "A", "1", "1", "1", "1", "1", "1", "1", "B", "2", "2", "2", "2", "2",
                 "2", "2"}));
    EXPECT_EQ(c.state().Classes.size(), 2u);
    EXPECT_FALSE(fe.newChar().isVisible());
    EXPECT_EQ(Control<QComboBox>(fe.newChar(), "cmbClass")->count(), 1);

    // A bare "allchars" still gives three free rows, the first selected.
    deliver(Msg({"allchars"}));
    QListWidget* list = Control<QListWidget>(fe.chars(), "lstChars");
    ASSERT_EQ(list->count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->item(i)->text(), "Free Character Slot");
    EXPECT_EQ(list->currentRow(), 0);
}

} // namespace corvel::test
