#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace corvel::test {

// Modal windows run their own event loop inside the call that opens them, so
// a test can only reach them from there. This runs `body` with the modal
// window named `name` once it is open; the body closes it (and a window the
// body left open is closed for it); the body runs once the window is active,
// so keys and focus work in it. Fails the test when no such window opens
// within five seconds.
void WhenModal(const char* name, std::function<void(QDialog&)> body);

// Watches for the next modal window while it lives; stops watching when it goes.
class ModalWatch {
public:
    explicit ModalWatch(QTimer* timer) : timer_(timer) {}
    ModalWatch(ModalWatch&&) = default;
    ~ModalWatch() { delete timer_.data(); }

private:
    QPointer<QTimer> timer_;
};

// Runs `act` on the next modal window once it shows, whatever its name, from
// inside its own loop (whatever opened it is still waiting for it to close).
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

} // namespace corvel::test
