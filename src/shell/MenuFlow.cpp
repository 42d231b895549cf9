/*
 * Runs each front-end request to the server in three parts. StepsOf says whether a request code
 * opens the connection and which status text to show. CallingWindow picks the window whose input
 * the request carries, and SendRequest reads that window and calls the matching sender.
 * RunMenuRequest ties these together around the status window, and it falls back to the main menu
 * with a message whenever the socket is down at the end.
 */
#include "shell/MenuFlow.h"

#include "net/AccountSenders.h"
#include "shell/AccountWindow.h"
#include "shell/CharsWindow.h"
#include "shell/Client.h"
#include "shell/FrontEnd.h"
#include "shell/NewCharWindow.h"
#include "shell/StatusWindow.h"

namespace corvel {

// Only the new-character request (code 4) leaves connects false: it opens no connection and sends
// over whatever connection is already there.
std::optional<MenuRequestSteps> StepsOf(int state) {
    switch (state) {
    case MENU_REQUEST_NEW_ACCOUNT:
        return MenuRequestSteps{QStringLiteral("frmNewAccount"), true,
                                QStringLiteral("Connected, sending new account information...")};
    case MENU_REQUEST_DELETE_ACCOUNT:
        return MenuRequestSteps{QStringLiteral("frmDeleteAccount"), true,
                                QStringLiteral("Connected, sending account deletion request ...")};
    case MENU_REQUEST_LOGIN:
        return MenuRequestSteps{QStringLiteral("frmLogin"), true,
                                QStringLiteral("Connected, sending login information...")};
    case MENU_REQUEST_NEW_CHAR:
        return MenuRequestSteps{QStringLiteral("frmChars"), false,
                                QStringLiteral("Connected, getting available classes...")};
    case MENU_REQUEST_ADD_CHAR:
        return MenuRequestSteps{QStringLiteral("frmNewChar"), true,
                                QStringLiteral("Connected, sending character addition data...")};
    case MENU_REQUEST_DEL_CHAR:
        return MenuRequestSteps{QStringLiteral("frmChars"), true,
                                QStringLiteral("Connected, sending character deletion request...")};
    case MENU_REQUEST_USE_CHAR:
        return MenuRequestSteps{QStringLiteral("frmChars"), true,
                                QStringLiteral("Connected, sending char data...")};
    default:
        return std::nullopt;
    }
}

namespace {

// Codes 4, 6 and 7 fall to the default and return the characters window, which matches the
// frmChars name that StepsOf gives them.
QWidget& CallingWindow(FrontEnd& fe, int state) {
    switch (state) {
    case MENU_REQUEST_NEW_ACCOUNT:
        return fe.newAccount();
    case MENU_REQUEST_DELETE_ACCOUNT:
        return fe.deleteAccount();
    case MENU_REQUEST_LOGIN:
        return fe.login();
    case MENU_REQUEST_ADD_CHAR:
        return fe.newChar();
    default:
        return fe.chars();
    }
}

// Reads the calling window and sends. False when a typed text cannot travel
// (the user has been told; nothing was sent).
bool SendRequest(Client& client, int state) {
    FrontEnd& fe = client.frontEnd();
    // The name is converted before the password, and the sender runs only when both pass, so a
    // refused name never reaches the password conversion.
    auto account = [&](AccountWindow& w, auto send) {
        const auto name = client.TypedTextForWire(w.name());
        if (!name) return false;
        const auto password = client.TypedTextForWire(w.password());
        if (!password) return false;
        return send(client, *name, *password);
    };
    switch (state) {
    case MENU_REQUEST_NEW_ACCOUNT:
        return account(fe.newAccount(), SendNewAccount);
    case MENU_REQUEST_DELETE_ACCOUNT:
        return account(fe.deleteAccount(), SendDelAccount);
    case MENU_REQUEST_LOGIN:
        return account(fe.login(), SendLogin);
    case MENU_REQUEST_NEW_CHAR:
        return SendGetClasses(client);
    case MENU_REQUEST_ADD_CHAR: {
        NewCharWindow& w = fe.newChar();
        const auto name = client.TypedTextForWire(w.name());
        if (!name) return false;
        // The new character goes into the slot selected in the characters window; the
        // new-character window supplies only the name, sex and class.
        return SendAddChar(client, *name, w.sex(), w.classIndex(), fe.chars().selectedSlot());
    }
    case MENU_REQUEST_DEL_CHAR:
        return SendDelChar(client, fe.chars().selectedSlot());
    case MENU_REQUEST_USE_CHAR:
        return SendUseChar(client, fe.chars().selectedSlot());
    // Codes that name no request count as sent; RunMenuRequest calls SendRequest only for codes
    // that StepsOf knows.
    default:
        return true;
    }
}

} // namespace

void RunMenuRequest(Client& client, int state) {
    FrontEnd& fe = client.frontEnd();
    const auto steps = StepsOf(state);
    if (steps) {
        fe.showWindow(client.statusWindow());
        client.ShowStatus(kConnectingText);
        QWidget& caller = CallingWindow(fe, state);
        caller.hide();
        // The condition short-circuits: a request that does not connect skips OpenConnection
        // entirely. A failed open skips sending and drops to the socket check below, which brings
        // back the main menu with the server-down message.
        if (!steps->connects || client.connection().OpenConnection()) {
            client.ShowStatus(steps->statusText);
            if (!SendRequest(client, state)) {
                // Nothing went out, so no answer will come: back to where the user was.
                fe.showWindow(caller);
                client.statusWindow().hide();
                return;
            }
        }
    }
    // This line is reached after a send, after a failed open and for codes StepsOf does not know.
    // A live socket means an answer will come, so the windows stay as they are.
    if (client.SocketConnected()) return;
    fe.showMainMenu();
    client.statusWindow().hide();
    client.dialogs().Inform(kServerDownText);
}

} // namespace corvel
