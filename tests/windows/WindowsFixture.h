/*
 * Extends PlayFixture with the real in-game windows installed as the main window's hooks. SetUp
 * enters the game, stops the game loop so that tests feed messages and run passes themselves, and
 * shows and activates the window so that key events reach it.
 */
#pragma once

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "game/GameLoop.h"
#include "tests/game/PlayFixture.h"
#include "tests/support/Modal.h"
#include "windows/InGameWindows.h"

namespace corvel::test {

// A client in the game with its real in-game windows; passes run by hand.
class WindowsFixture : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        window().SetHooks(std::make_unique<InGameWindows>(client(), window()));
        recorded = nullptr;
        Feed(Msg({"ingame"}));
        window().loop().Stop();
        window().show();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        // Drains the messages sent while entering the game, so a test's first Sent() sees only its
        // own.
        Sent();
    }

    template <typename T = QWidget> T* Find(QWidget& in, const char* name) {
        return in.findChild<T*>(QLatin1String(name));
    }
    template <typename T = QWidget> T* InGame(const char* name) { return Find<T>(window(), name); }

    void DefineItem(long n, const char* name, ItemType type) {
        state().Items[n].Name.set(name);
        state().Items[n].Type = static_cast<std::uint8_t>(type);
    }

    // Collects the text of every row in order, for comparison with a QStringList.
    static QStringList Lines(const QListWidget& list) {
        QStringList out;
        for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
        return out;
    }
};

} // namespace corvel::test
