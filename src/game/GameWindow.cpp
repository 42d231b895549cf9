#include "game/GameWindow.h"

#include <QCloseEvent>

#include "shell/Captions.h"
#include "shell/Client.h"

namespace corvel {

GameWindow::GameWindow(Client& client) : client_(client) {
    setObjectName(QStringLiteral("frmCorvel"));
    setWindowTitle(kCaptionGame);
}

void GameWindow::Enter() { show(); }

void GameWindow::ReleaseDisplay() {}

void GameWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    client_.ExitProgram();
}

} // namespace corvel
