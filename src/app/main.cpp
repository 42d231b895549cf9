#include <QApplication>
#include <memory>

#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "platform/ProgramFolder.h"
#include "platform/QtClock.h"
#include "shell/Client.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    corvel::QtDialogService dialogs;
    corvel::QtClock clock;
    // The client releases its display before it asks the service to end the process.
    corvel::ProcessExitService exitService;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    auto client = std::make_unique<corvel::Client>(corvel::ExecutableFolder(), arguments,
                                                   corvel::ClientServices{dialogs, exitService, clock});
    client->Main();
    return QApplication::exec();
}
