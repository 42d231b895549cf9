/*
 * Exercises the client's startup and shell behaviour through TestClient. It covers the folders and
 * settings file made or left alone at start, hand-edited Data.ini reads and writes, and how the
 * status, debug and game windows lead to the exit service. It also covers alert messages, the
 * debug echo switch, the check on typed text before it goes on the wire, and where the
 * connection's host and port come from. Each test builds a fresh client in its own temporary
 * folder. Messages are fed either straight into the connection's receive path or through a
 * ScriptedServer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "game/GameWindow.h"
#include "platform/IniFile.h"
#include "shell/DebugWindow.h"
#include "shell/FrontEnd.h"
#include "shell/StatusWindow.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestClient.h"

namespace corvel::test {

// With no Data.ini the client still starts: it creates the maps and music folders but no settings
// file, shows only the main menu, and waits for a map without an open socket.
TEST(Startup, StartsWithoutSettingsAndCreatesNoSettingsFile) {
    TestClient t;
    Client& c = t.start();
    EXPECT_FALSE(QFile::exists(t.path("Data.ini")));
    EXPECT_TRUE(QFileInfo(t.path("maps")).isDir());
    EXPECT_TRUE(QFileInfo(t.path("music")).isDir());
    EXPECT_TRUE(c.frontEnd().mainMenu().isVisible());
    EXPECT_FALSE(c.statusWindow().isVisible());
    // The status text is already set even though the window is hidden.
    EXPECT_EQ(c.statusWindow().status(), "Initializing TCP settings...");
    EXPECT_FALSE(c.gameWindow().isVisible());
    EXPECT_TRUE(c.state().AwaitingMap);
    EXPECT_FALSE(c.SocketConnected());
}

// An existing MAPS folder satisfies the folder check, so no lower-case maps folder is added. A
// plain file named music is left as a file rather than replaced by a folder.
TEST(Startup, FolderPresenceIgnoresLetterCaseAndCountsFiles) {
    TestClient t;
    QDir(t.folder()).mkdir("MAPS");
    QFile music(t.path("music"));
    ASSERT_TRUE(music.open(QIODevice::WriteOnly));
    music.close();
    t.start();
    const auto entries = QDir(t.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(entries.contains("MAPS"));
    EXPECT_FALSE(entries.contains("maps"));
    EXPECT_TRUE(QFileInfo(t.path("music")).isFile());
    // The cache uses the folder that is there.
    MapRecord m;
    m.Revision = 3;
    // Map 2 written through the cache lands in the existing MAPS folder, and ProgramFileExists
    // accepts the backslash-separated relative path to it.
    ASSERT_TRUE(t.client().mapCache().Write(2, m));
    EXPECT_TRUE(t.client().ProgramFileExists("MAPS\\map2.dat"));
}

TEST(Startup, ProgramFileExistsWantsAnOrdinaryFile) {
    TestClient t;
    Client& c = t.start();
    QFile f(t.path("tiles.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(c.ProgramFileExists("tiles.bmp"));
    // A folder with the given name does not count as a file.
    EXPECT_FALSE(c.ProgramFileExists("maps"));
    EXPECT_FALSE(c.ProgramFileExists("missing.bmp"));
}

// Section and key names match regardless of letter case, and spaces around the equals sign are
// dropped. Comments, other sections and unrelated keys survive writes. Writing a key twice
// replaces its line instead of adding another.
TEST(Settings, ReadAndWriteKeepHandWrittenContent) {
    TestClient t;
    const std::string path = t.path("Data.ini").toStdString();
    // Reading from a file that does not exist yet gives the empty string.
    EXPECT_EQ(ReadIniValue(path, "Settings", "IP"), "");
    t.writeSettings(
        "; written by hand\r\n[Other]\r\nIP=elsewhere\r\n\r\n[settings]\r\nip = 10.0.0.1\r\nColour=Blue\r\n");
    EXPECT_EQ(ReadIniValue(path, "Settings", "IP"), "10.0.0.1");
    EXPECT_EQ(ReadIniValue(path, "Settings", "LastAccount"), "");
    ASSERT_TRUE(WriteIniValue(path, "Settings", "LastAccount", "Bob"));
    ASSERT_TRUE(WriteIniValue(path, "Settings", "LastAccount", "Ann"));
    EXPECT_EQ(ReadIniValue(path, "Settings", "LastAccount"), "Ann");
    EXPECT_EQ(ReadIniValue(path, "Other", "IP"), "elsewhere");
    EXPECT_EQ(ReadIniValue(path, "Settings", "Colour"), "Blue");
    QFile f(t.path("Data.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.startsWith("; written by hand\r\n"));
    // Two writes of the same key still leave exactly one line for it.
    EXPECT_EQ(text.count("LastAccount"), 1);
}

TEST(Settings, FirstWriteCreatesTheFile) {
    TestClient t;
    const std::string path = t.path("Data.ini").toStdString();
    // With no file present the write creates it, holding only the written key.
    ASSERT_TRUE(WriteIniValue(path, "Settings", "LastAccount", "Bob"));
    EXPECT_EQ(ReadIniValue(path, "Settings", "LastAccount"), "Bob");
    EXPECT_EQ(ReadIniValue(path, "Settings", "IP"), "");
}

namespace {
// Passes bytes straight into the connection's receive path as if they had come from the server,
// with no socket involved.
void Feed(Client& c, const std::string& bytes) {
    c.connection().ReceiveData(bytes.data(), bytes.size());
}
} // namespace

// Any other key only changes the caption; Esc calls the exit service exactly once.
TEST(StatusWindow, KeysChangeTheCaptionAndEscEndsTheProgram) {
    TestClient t;
    Client& c = t.start();
    StatusWindow& w = c.statusWindow();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Corvel Online");
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_EQ(w.windowTitle(), "Corvel: Duskmoor");
    EXPECT_EQ(t.exit.calls, 0);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(t.exit.calls, 1);
}

// Closing the last window shown must not end the event loop behind the exit
// path's back: the program ends through ExitProgram or not at all.
TEST(StatusWindow, ClosingTheOnlyWindowEndsTheProgramThroughItsExitAlone) {
    // With -debug the client makes a debug window on the first message it receives, which the Feed
    // below triggers.
    TestClient t({"-debug"});
    Client& c = t.start();
    c.frontEnd().mainMenu().hide();
    // The debug window may be the only one showing: closing it only hides it.
    Feed(c, Msg({"x"}));
    ASSERT_NE(c.debugWindow(), nullptr);
    QElapsedTimer running;
    running.start();
    // The timers close the debug window, then show and close the status window, all while the
    // application loop runs. If any close ended the loop, exec would return long before the quit
    // at 400 ms and the elapsed check would fail.
    QTimer::singleShot(20, c.debugWindow(), &QWidget::close);
    QTimer::singleShot(60, &c.statusWindow(), &QWidget::show);
    QTimer::singleShot(100, &c.statusWindow(), &QWidget::close);
    // The application's own loop, as the program runs it: only that one ends on a last closed window.
    QTimer::singleShot(400, qApp, &QCoreApplication::quit);
    QApplication::exec();
    // 380 leaves slack below the 400 ms quit timer for timer jitter.
    EXPECT_GE(running.elapsed(), 380) << "the event loop ended when a last window closed";
    EXPECT_FALSE(c.debugWindow()->isVisible());
    EXPECT_FALSE(c.statusWindow().isVisible());
    EXPECT_EQ(t.exit.calls, 1) << "closing the status window is the same as Esc in it";
}

TEST(GameWindow, ClosingItEndsTheProgram) {
    TestClient t;
    Client& c = t.start();
    // The window is shown first so that close acts on a visible window, and the close must reach
    // the exit service once.
    c.gameWindow().show();
    c.gameWindow().close();
    EXPECT_EQ(t.exit.calls, 1);
}

TEST(AlertMessage, ShowsTheMainMenuAndTheText) {
    TestClient t;
    Client& c = t.start();
    c.frontEnd().mainMenu().hide();
    c.statusWindow().show();
    // Both temporaries from Msg hold the same bytes and live until the end of the call, so the
    // pointer stays valid for it.
    c.connection().ReceiveData(Msg({"ALERTMSG", "Account created."}).data(),
                               Msg({"ALERTMSG", "Account created."}).size());
    // An alert hides the status window, brings the main menu back, and hands its text to the
    // dialog service, which records it.
    EXPECT_FALSE(c.statusWindow().isVisible());
    EXPECT_TRUE(c.frontEnd().mainMenu().isVisible());
    EXPECT_EQ(t.dialogs.texts, QStringList{"Account created."});
    // A field in Windows-1252 reaches the box as the same characters.
    const std::string accented = Msg({"alertmsg", "Caf\xE9"});
    c.connection().ReceiveData(accented.data(), accented.size());
    EXPECT_EQ(t.dialogs.texts.last(), QString::fromUtf8("Caf\xC3\xA9"));
    // Without a text the box is empty rather than a crash.
    const std::string bare = Msg({"alertmsg"});
    c.connection().ReceiveData(bare.data(), bare.size());
    // The lower-case name is handled like ALERTMSG, so message names match regardless of letter
    // case.
    EXPECT_EQ(t.dialogs.texts.last(), "");
}

// Only the single argument -debug, in exactly that case, turns the echo on. Every received message
// name, known or not, becomes one line in the debug window, whose caption matches the status
// window's.
TEST(DebugEcho, EchoesEveryNameOnlyForExactlyDebug) {
    TestClient t({"-debug"});
    Client& c = t.start();
    Feed(c, Msg({"NoSuchMessage", "1"}) + Msg({"alertmsg", "x"}));
    ASSERT_NE(c.debugWindow(), nullptr);
    EXPECT_TRUE(c.debugWindow()->isVisible());
    EXPECT_EQ(c.debugWindow()->windowTitle(), "Corvel: Duskmoor");
    EXPECT_EQ(c.debugWindow()->textBox().toPlainText(),
              "((( Processed Packet NoSuchMessage )))\n((( Processed Packet alertmsg )))\n");
    // A closed window comes back with the next message.
    c.debugWindow()->close();
    Feed(c, Msg({"x"}));
    EXPECT_TRUE(c.debugWindow()->isVisible());
    // Empty messages echo nothing.
    const QString before = c.debugWindow()->textBox().toPlainText();
    // Two terminators in a row are two empty messages, and neither adds a line.
    Feed(c, std::string(2, MESSAGE_TERMINATOR));
    EXPECT_EQ(c.debugWindow()->textBox().toPlainText(), before);

    // Upper case, an extra argument or no argument at all leaves the debug window unmade, so
    // debugWindow() stays null.
    for (const QStringList& args : {QStringList{"-DEBUG"}, QStringList{"-debug", "x"}, QStringList{}}) {
        TestClient other(args);
        Client& o = other.start();
        Feed(o, Msg({"x"}));
        EXPECT_EQ(o.debugWindow(), nullptr) << args.join(' ').toStdString();
    }
}

// TypedTextForWire returns the text as single-byte wire text. It returns nothing, after showing
// kUnsendableText in a dialog, when a character has no byte in that encoding, becomes the
// terminator byte, or is NUL. Three refusals therefore give three dialogs and the accepted texts
// none.
TEST(TypedText, TextTheWireCannotCarryIsRefusedWithABox) {
    TestClient t;
    Client& c = t.start();
    EXPECT_EQ(c.TypedTextForWire("Bob"), std::optional<std::string>("Bob"));
    EXPECT_EQ(c.TypedTextForWire(QString::fromUtf8("Ren\xC3\xA9")), std::optional<std::string>("Ren\xE9"));
    EXPECT_FALSE(c.TypedTextForWire(QString::fromUtf8("Mar\xC3\xAD"
                                                      "a"))
                     .has_value()); // í is the terminator byte
    EXPECT_FALSE(c.TypedTextForWire(QString::fromUtf8("\xE4\xB8\xAD")).has_value()); // no Windows-1252 byte
    EXPECT_FALSE(c.TypedTextForWire(QString(QChar(0))).has_value());
    EXPECT_EQ(t.dialogs.texts.size(), 3);
    EXPECT_EQ(t.dialogs.texts.first(), kUnsendableText);
}

// An empty IP value leaves no host to connect to, so OpenConnection fails at once.
TEST(Startup, EmptyHostMeansNoConnection) {
    TestClient t;
    t.writeSettings("[Settings]\r\nIP=\r\n");
    Client& c = t.start();
    EXPECT_FALSE(c.connection().OpenConnection());
}

// pointAt writes IP and Port into Data.ini before start, so reaching the server's system-chosen
// port proves the port is read from the settings.
TEST(Startup, PortComesFromTheSettings) {
    ScriptedServer server;
    TestClient t;
    t.pointAt(server.port());
    Client& c = t.start();
    ASSERT_TRUE(c.connection().OpenConnection());
    // The server accepts asynchronously, so the test runs the event loop until it sees the client.
    EXPECT_TRUE(WaitFor([&] { return server.hasClient(); }));
    c.CloseNetwork();
    EXPECT_FALSE(c.SocketConnected());
}

} // namespace corvel::test
