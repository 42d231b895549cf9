#pragma once

#include <QTemporaryDir>
#include <memory>

#include "model/Clock.h"
#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "shell/Client.h"

namespace corvel::test {

// A client in a fresh temporary program folder with scripted services.
// Write Data.ini (or not) before calling start().
class TestClient {
public:
    explicit TestClient(QStringList arguments = {});
    ~TestClient();

    // Writes Data.ini pointing at 127.0.0.1:port.
    void pointAt(quint16 port);
    void writeSettings(const QString& content);
    // Gives the client a data folder of its own (the sheets and supplied music
    // of an installed game) instead of reading them from its program folder.
    void useDataFolder(const QString& folder) { dataFolder_ = folder; }
    // Writes small graphics sheets, each filled with one colour of its own: 49 tiles,
    // sprites 0..3 and item pictures 0..7.
    void writeSheets();
    // Builds the client and runs Main().
    Client& start();

    Client& client() { return *client_; }
    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    ScriptedDialogService dialogs;
    RecordingExitService exit;
    ManualClock clock;

private:
    QTemporaryDir dir_;
    QStringList arguments_;
    QString dataFolder_;
    std::unique_ptr<Client> client_;
};

} // namespace corvel::test
