/*
 * Drives the front-end windows the way a player would. It finds child widgets by object name,
 * fills in fields and clicks buttons, then runs the event loop until the expected window or game
 * state appears. PlayAs chains account creation, login, character creation and entering the game;
 * LogInAndPlay does only the last steps, for an existing account. Fatal failures in a helper stop
 * the caller through ASSERT_NO_FATAL_FAILURE. The sample-data helpers find the built programs
 * through the CORVEL_BIN_DIR environment variable.
 */
#include "tests/support/Play.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include "shell/FrontEnd.h"
#include "tests/support/ScriptedServer.h"

namespace corvel::test {

namespace {

// A widget that is not found records a non-fatal failure naming it and returns null.
template <typename T = QWidget> T* Control(QWidget& window, const char* name) {
    T* control = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

void LogIn(TestClient& t, const QString& account) {
    SubmitLogIn(t, account);
    // Login counts as done once the character list window is visible, allowing up to 15 seconds
    // for the server's answer.
    ASSERT_TRUE(WaitFor([&] { return t.client().frontEnd().chars().isVisible(); }, 15000));
}

void UseFirstSlot(TestClient& t) {
    Client& c = t.client();
    FrontEnd& fe = c.frontEnd();
    Control<QListWidget>(fe.chars(), "lstChars")->setCurrentRow(0);
    Control<QAbstractButton>(fe.chars(), "picUseChar")->click();
    // Entering the game is done only once the game is active and no map is still awaited, so the
    // player's map has arrived.
    ASSERT_TRUE(WaitFor([&] { return c.state().GameActive && !c.state().AwaitingMap; }, 15000));
}
} // namespace

void SubmitLogIn(TestClient& t, const QString& account) {
    FrontEnd& fe = t.client().frontEnd();
    Control<QAbstractButton>(fe.mainMenu(), "picLogin")->click();
    Control<QLineEdit>(fe.login(), "txtName")->setText(account);
    Control<QLineEdit>(fe.login(), "txtPassword")->setText(PlayPassword());
    Control<QAbstractButton>(fe.login(), "picConnect")->click();
}

QString PlayPassword() {
    return QStringLiteral("secret12");
}

QString BinDir() {
    return qEnvironmentVariable("CORVEL_BIN_DIR");
}

bool SampleWorldBuilt() {
    return !BinDir().isEmpty() && QFile::exists(QDir(BinDir()).filePath(QStringLiteral("world/world.json")));
}

void CopySampleData(const QString& to) {
    const QDir bin(BinDir());
    for (const char* name : {"tiles.bmp", "sprites.bmp", "items.bmp"})
        QFile::copy(bin.filePath(QLatin1String(name)), QDir(to).filePath(QLatin1String(name)));
    // The music folder is made before copying, since QFile::copy does not create missing folders.
    QDir().mkpath(QDir(to).filePath(QStringLiteral("music")));
    for (const QString& tune : QDir(bin.filePath(QStringLiteral("music"))).entryList(QDir::Files))
        QFile::copy(bin.filePath(QStringLiteral("music/") + tune),
                    QDir(to).filePath(QStringLiteral("music/") + tune));
}

void PlayAs(TestClient& t, const QString& account, const QString& character) {
    Client& c = t.client();
    FrontEnd& fe = c.frontEnd();
    Control<QAbstractButton>(fe.mainMenu(), "picNewAccount")->click();
    Control<QLineEdit>(fe.newAccount(), "txtName")->setText(account);
    Control<QLineEdit>(fe.newAccount(), "txtPassword")->setText(PlayPassword());
    Control<QAbstractButton>(fe.newAccount(), "picConnect")->click();
    // Account creation answers with an alert box; its recorded text must be the success message
    // before login is tried.
    ASSERT_TRUE(WaitFor([&] { return !t.dialogs.texts.isEmpty(); }, 15000));
    ASSERT_EQ(t.dialogs.texts.back(), QStringLiteral("Your account has been created!"));

    ASSERT_NO_FATAL_FAILURE(LogIn(t, account));
    // The first slot is selected before asking for a new character, so the character is made in
    // that slot and UseFirstSlot then picks it.
    Control<QListWidget>(fe.chars(), "lstChars")->setCurrentRow(0);
    Control<QAbstractButton>(fe.chars(), "picNewChar")->click();
    ASSERT_TRUE(WaitFor([&] { return fe.newChar().isVisible(); }));
    Control<QLineEdit>(fe.newChar(), "txtName")->setText(character);
    Control<QAbstractButton>(fe.newChar(), "picAddChar")->click();
    ASSERT_TRUE(WaitFor([&] { return fe.chars().isVisible(); }));
    ASSERT_NO_FATAL_FAILURE(UseFirstSlot(t));
}

void LogInAndPlay(TestClient& t, const QString& account) {
    ASSERT_NO_FATAL_FAILURE(LogIn(t, account));
    ASSERT_NO_FATAL_FAILURE(UseFirstSlot(t));
}

} // namespace corvel::test
