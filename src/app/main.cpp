#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>

#include "game/GameWindow.h"
#include "handlers/MessageGroups.h"
#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "platform/ProgramFolder.h"
#include "platform/QtClock.h"
#include "shell/Client.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Lets the desktop match the windows with the menu entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("corvel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("corvel")));
    const corvel::ClientFolders folders =
        corvel::LocateClientFolders(QStringLiteral(CORVEL_RELATIVE_DATA_DIR));
    QString error;
    if (!corvel::PrepareProgramFolder(folders, error)) {
        std::fprintf(stderr, "corvel: %s\n", qPrintable(error));
        return 1;
    }
    corvel::QtDialogService dialogs;
    corvel::QtClock clock;
    // The client releases its display before it asks the service to end the process.
    corvel::ProcessExitService exitService;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    auto client = std::make_unique<corvel::Client>(
        folders.program, arguments, corvel::ClientServices{dialogs, exitService, clock}, folders.data);
    corvel::RegisterAllMessages(*client);
    client->Main();
    // The soundfont is read while the player logs in, not when the first map arrives.
    client->gameWindow().sound().Preload();
    return QApplication::exec();
}
