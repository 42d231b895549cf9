#include "tests/support/Modal.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace corvel::test {

void WhenModal(const char* name, std::function<void(QDialog&)> body) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    auto started = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, name = QString::fromLatin1(name), body, started] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Keys and focus only work in it once the window system has made it active.
        if (modal && modal->objectName() == name && modal->isActiveWindow()) {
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

} // namespace corvel::test
