#include "platform/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace corvel {

Keyboard::Keyboard() {
    if (auto* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        if (auto* gui = qobject_cast<QGuiApplication*>(app)) {
            connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive) ForgetAll();
            });
        }
    }
}

Keyboard::~Keyboard() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool Keyboard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The same key event travels up through every parent widget; only the
        // state change matters, so seeing it twice is harmless.
        const auto* key = static_cast<QKeyEvent*>(event);
        NotePress(key->key());
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat sends release and press pairs while the key stays down.
        if (!key->isAutoRepeat()) NoteRelease(key->key());
        break;
    }
    case QEvent::ApplicationDeactivate:
        ForgetAll();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvel
