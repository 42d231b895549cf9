#include "shell/FrontEnd.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "shell/Captions.h"
#include "shell/Client.h"

namespace corvel {

FrontEnd::FrontEnd(Client& client) : client_(client) {}
FrontEnd::~FrontEnd() = default;

QWidget& FrontEnd::mainMenu() {
    if (!mainMenu_) {
        mainMenu_ = std::make_unique<QWidget>();
        mainMenu_->setObjectName(QStringLiteral("frmMainMenu"));
        mainMenu_->setWindowTitle(kCaptionGame);
        auto* layout = new QVBoxLayout(mainMenu_.get());
        auto* quit = new QPushButton(QStringLiteral("Quit"), mainMenu_.get());
        quit->setObjectName(QStringLiteral("picQuit"));
        QObject::connect(quit, &QPushButton::clicked, [this] { client_.ExitProgram(); });
        layout->addWidget(quit);
    }
    return *mainMenu_;
}

void FrontEnd::showMainMenu() { mainMenu().show(); }

void FrontEnd::hideAccountAndCharacterWindows() {}

} // namespace corvel
