#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "editor/Editors.h"
#include "tests/game/PlayFixture.h"

namespace corvel::test {

// Watches for the next modal window while it lives; stops watching when it goes.
class ModalWatch {
public:
    explicit ModalWatch(QTimer* timer) : timer_(timer) {}
    ModalWatch(ModalWatch&&) = default;
    ~ModalWatch() { delete timer_.data(); }

private:
    QPointer<QTimer> timer_;
};

// Runs `act` on the next modal window once it shows, from inside its own loop
// (the handler that opened it is still waiting for it to close).
[[nodiscard]] inline ModalWatch OnNextModal(std::function<void(QDialog&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
    return ModalWatch(timer);
}

// A client in the game (see PlayFixture) with the editors at hand.
class EditorFixture : public PlayFixture {
protected:
    Editors& editors() { return window().editors(); }

    template <typename T> T* Find(QWidget* in, const char* name) {
        return in->findChild<T*>(QString::fromLatin1(name));
    }
};

} // namespace corvel::test
