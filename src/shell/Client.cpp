/*
 * Runs the client's start-up and owns the windows, each created on first access. The constructor
 * stores the folders and services. When the command line is exactly -debug, it also hooks the
 * dispatcher so each processed message name is echoed into a debug window made on first echo. Main
 * reads host, port and zoom cap from Data.ini, settles the maps and music folder names and resets
 * state. It then shows the status window while the hidden game window is built and the network is
 * set up, and finally shows the main menu.
 */
#include "shell/Client.h"

#include <QDir>
#include <QGuiApplication>

#include "game/GameWindow.h"
#include "game/ScreenLayout.h"
#include "net/TypedText.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/QtText.h"
#include "shell/DebugWindow.h"
#include "shell/FrontEnd.h"
#include "shell/SettingsSection.h"
#include "shell/SoundSettingsFile.h"
#include "shell/StatusWindow.h"
#include "windows/InGameWindows.h"

namespace corvel {

namespace {

// Blank text gives SERVER_PORT. Any number outside 1 to 65535, such as 0 or 70000, also falls back
// to SERVER_PORT.
quint16 PortSetting(const std::string& text) {
    if (TrimBlanks(text).empty()) return SERVER_PORT;
    const auto port = ReadNumber(text);
    return (port >= 1 && port <= 65535) ? static_cast<quint16>(port) : static_cast<quint16>(SERVER_PORT);
}
} // namespace

// An empty dataFolder falls back to the program folder. connection_ is built from dispatcher_,
// which is declared before it and so already exists. mapCache_ first uses the default folder name
// maps and is rebuilt in Main once the actual name is known.
Client::Client(QString programFolder, QStringList arguments, ClientServices services, QString dataFolder)
    : programFolder_(std::move(programFolder)),
      dataFolder_(dataFolder.isEmpty() ? programFolder_ : std::move(dataFolder)),
      arguments_(std::move(arguments)), services_(services), connection_(dispatcher_),
      mapCache_(QDir(programFolder_).filePath(mapsFolderName_).toStdString()) {
    // The program ends through ExitProgram alone, never because its last window closed.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    // The echo follows the whole command line: exactly "-debug", letter case counting.
    debugEcho_ = arguments_.join(QLatin1Char(' ')).trimmed() == QStringLiteral("-debug");
    if (debugEcho_) {
        dispatcher_.setEcho([this](std::string_view name) {
            if (!debugWindow_) debugWindow_ = std::make_unique<DebugWindow>();
            debugWindow_->echo(FromWire(name));
        });
    }
}

Client::~Client() = default;

QString Client::settingsPath() const {
    return QDir(programFolder_).filePath(QStringLiteral("Data.ini"));
}
QString Client::musicFolder() const {
    return QDir(programFolder_).filePath(musicFolderName_);
}

QStringList Client::musicSearchFolders() const {
    // The user's own pieces come before those supplied with the game.
    QStringList folders{musicFolder(), programFolder_, QDir(dataFolder_).filePath(QStringLiteral("music")),
                        QDir::currentPath()};
    // When two entries are the same path, for example when the current folder is the program
    // folder, only the earlier position is kept.
    folders.removeDuplicates();
    return folders;
}

void Client::Main() {
    const std::string path = settingsPath().toStdString();
    const QString host = FromWire(ReadIniValue(path, SETTINGS_SECTION, "IP"));
    const quint16 port = PortSetting(ReadIniValue(path, SETTINGS_SECTION, "Port"));

    // Any entry of these names, in any letter case, counts as present; its
    // actual name is used from then on.
    mapsFolderName_ = EnsureFolderPresent(programFolder_, QStringLiteral("maps"));
    musicFolderName_ = EnsureFolderPresent(programFolder_, QStringLiteral("music"));
    // Rebuilt because EnsureFolderPresent may return a name that differs from the constructor's
    // default.
    mapCache_ = MapCache(QDir(programFolder_).filePath(mapsFolderName_).toStdString());

    state_.ResetForStart();
    state_.Sound = LoadSoundSettings(path);

    statusWindow().show();
    ShowStatus(QStringLiteral("Initializing TCP settings..."));
    // Called for its side effect: the game window and its in-game hooks must exist before the zoom
    // cap and sound settings are applied to them.
    gameWindow(); // exists, hidden, from here on
    gameWindow().SetZoomCap(ZoomCapSetting(ReadIniValue(path, SETTINGS_SECTION, "MaxZoom")));
    gameWindow().sound().Apply(state_.Sound);
    // The network is set up before the main menu appears, so the menu's requests find the
    // connection ready.
    connection_.InitNetwork(host, port);

    frontEnd().showMainMenu();
    statusWindow().hide();
}

void Client::ShowStatus(const QString& text) {
    statusWindow().setStatus(text);
}

bool Client::ProgramFileExists(const QString& name) const {
    return corvel::ProgramFileExists(programFolder_, name);
}

void Client::EnterGameWindow() {
    gameWindow().show();
    statusWindow().hide();
    gameWindow().Enter();
}

void Client::ExitProgram() {
    // Checks the pointer instead of calling gameWindow(), so exiting never builds a game window
    // just to release it.
    if (gameWindow_) gameWindow_->ReleaseDisplay();
    services_.exit.Exit();
}

void Client::CloseNetwork() {
    connection_.Close();
    frontEnd().hideAccountAndCharacterWindows();
}

std::optional<std::string> Client::TypedTextForWire(const QString& text) {
    auto bytes = ToWireChecked(text);
    // The user is told here. The caller only checks the optional to decide whether to send.
    if (!bytes) dialogs().Inform(kUnsendableText);
    return bytes;
}

StatusWindow& Client::statusWindow() {
    // The status window's exit action goes through ExitProgram, like every other way out.
    if (!statusWindow_) statusWindow_ = std::make_unique<StatusWindow>([this] { ExitProgram(); });
    return *statusWindow_;
}

FrontEnd& Client::frontEnd() {
    if (!frontEnd_) frontEnd_ = std::make_unique<FrontEnd>(*this);
    return *frontEnd_;
}

GameWindow& Client::gameWindow() {
    if (!gameWindow_) {
        gameWindow_ = std::make_unique<GameWindow>(*this);
        // The hooks take a reference to the finished game window, so they can only be set after it
        // is constructed.
        gameWindow_->SetHooks(std::make_unique<InGameWindows>(*this, *gameWindow_));
    }
    return *gameWindow_;
}

} // namespace corvel
