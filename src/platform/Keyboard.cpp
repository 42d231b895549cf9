#include "platform/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace corvel {

int VirtualKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return KEY_BACKSPACE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KEY_ENTER;
    case Qt::Key_Shift:
        return KEY_SHIFT;
    case Qt::Key_Control:
        return KEY_CONTROL;
    case Qt::Key_Left:
        return KEY_LEFT;
    case Qt::Key_Up:
        return KEY_UP;
    case Qt::Key_Right:
        return KEY_RIGHT;
    case Qt::Key_Down:
        return KEY_DOWN;
    default:
        return 0;
    }
}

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
