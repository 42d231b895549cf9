#pragma once

#include <QString>
#include <optional>

namespace corvel {

class Client;

// The front end's requests of the server.
enum MenuRequest : int {
    MENU_REQUEST_NEW_ACCOUNT = 0,
    MENU_REQUEST_DELETE_ACCOUNT = 1,
    MENU_REQUEST_LOGIN = 2,
    MENU_REQUEST_NEW_CHAR = 4,
    MENU_REQUEST_ADD_CHAR = 5,
    MENU_REQUEST_DEL_CHAR = 6,
    MENU_REQUEST_USE_CHAR = 7,
};

// The game's web site, named when the server cannot be reached.
inline const QString kGameWebSite = QStringLiteral("https://corvel.example.org");
inline const QString kServerDownText =
    QStringLiteral(
        "Sorry, the server seems to be down.  Please try to reconnect in a few minutes or visit ") +
    kGameWebSite;
inline const QString kConnectingText = QStringLiteral("Connecting to server...");

// What one request does besides sending: the window it hides (by object
// name), whether it opens the connection, and the status text once connected.
struct MenuRequestSteps {
    QString hiddenWindow;
    bool connects;
    QString statusText;
};
// nullopt for the codes that name no request (3, and anything outside 0..7).
std::optional<MenuRequestSteps> StepsOf(int state);

// Performs one request: status window, hide the calling window, connect when
// needed, send; a dead server brings the main menu and a message box back.
// Returns when the request has been sent or has failed; the answer comes later.
void RunMenuRequest(Client& client, int state);

} // namespace corvel
