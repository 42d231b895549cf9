#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "model/ClientState.h"
#include "model/Clock.h"
#include "model/MapFile.h"
#include "net/Connection.h"
#include "net/Outbox.h"
#include "net/wire/Dispatcher.h"
#include "platform/DialogService.h"
#include "platform/ExitService.h"

namespace corvel {

class StatusWindow;
class DebugWindow;
class FrontEnd;
class GameWindow;

// The services the client uses from outside; tests pass scripted ones.
struct ClientServices {
    DialogService& dialogs;
    ExitService& exit;
    Clock& clock;
};

// The application object: owns the one ClientState, the connection, the
// dispatcher and the windows. Nothing of the client lives outside it. The
// message handlers are registered from above (RegisterAllMessages), since
// they reach every window.
class Client final : public Outbox {
public:
    // programFolder holds Data.ini, "maps" and "music"; dataFolder the sheets
    // and the supplied music (empty: the program folder holds them too);
    // arguments are the command-line arguments after the program name.
    Client(QString programFolder, QStringList arguments, ClientServices services, QString dataFolder = {});
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Start-up: settings, folders, state, status window, network, main menu.
    void Main();
    void ShowStatus(const QString& text);
    bool ProgramFileExists(const QString& name) const;
    void EnterGameWindow();
    // Ends the program through the exit service. Callers return right after it.
    void ExitProgram();
    // Closes the connection and hides the account and character windows.
    void CloseNetwork();

    bool SocketConnected() const { return connection_.SocketConnected(); }
    // Sends a built message; false when a field cannot travel (nothing is sent).
    bool Send(const MessageBuilder& message) override { return connection_.Send(message); }
    // Text typed by the user, ready for the wire; when it cannot travel, the
    // user is told so and nullopt comes back.
    std::optional<std::string> TypedTextForWire(const QString& text);

    ClientState& state() { return state_; }
    const ClientState& state() const override { return state_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    Connection& connection() { return connection_; }
    DialogService& dialogs() { return services_.dialogs; }
    Clock& clock() { return services_.clock; }
    const MapCache& mapCache() const { return mapCache_; }

    StatusWindow& statusWindow();
    FrontEnd& frontEnd();
    GameWindow& gameWindow();
    DebugWindow* debugWindow() { return debugWindow_.get(); }

    const QString& programFolder() const { return programFolder_; }
    const QString& dataFolder() const { return dataFolder_; }
    QString settingsPath() const;
    QString musicFolder() const;
    // Where a piece of music is looked for, in order.
    QStringList musicSearchFolders() const;
    bool debugEcho() const { return debugEcho_; }

private:
    QString programFolder_;
    QString dataFolder_;
    QStringList arguments_;
    ClientServices services_;
    bool debugEcho_ = false;
    QString mapsFolderName_ = QStringLiteral("maps");
    QString musicFolderName_ = QStringLiteral("music");

    ClientState state_;
    Dispatcher dispatcher_;
    Connection connection_;
    MapCache mapCache_;

    std::unique_ptr<StatusWindow> statusWindow_;
    std::unique_ptr<DebugWindow> debugWindow_;
    std::unique_ptr<FrontEnd> frontEnd_;
    std::unique_ptr<GameWindow> gameWindow_;
};

// The text shown when typed text cannot be sent.
inline const QString kUnsendableText =
    QStringLiteral("That text holds a character that cannot be sent to the server, please reenter it.");

} // namespace corvel
