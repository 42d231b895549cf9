#pragma once

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "game/GameLoop.h"
#include "tests/game/PlayFixture.h"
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

    static QStringList Lines(const QListWidget& list) {
        QStringList out;
        for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
        return out;
    }

    // Runs `body` with the modal window named `name` once it is open, inside
    // its own loop; the body closes it. Gives up after five seconds.
    void WhenModal(const char* name, std::function<void(QDialog&)> body) {
        auto* poll = new QTimer;
        poll->setInterval(5);
        auto started = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [poll, name = QString::fromLatin1(name), body, started] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal && modal->objectName() == name) {
                poll->stop();
                poll->deleteLater();
                QPointer<QDialog> open = modal;
                body(*modal);
                // A body that failed half-way must not leave the test waiting on the window.
                if (open && open->isVisible()) open->reject();
            } else if (++*started > 1000) {
                poll->stop();
                poll->deleteLater();
                ADD_FAILURE() << "no modal window " << name.toStdString();
            }
        });
        poll->start();
    }
};

} // namespace corvel::test
