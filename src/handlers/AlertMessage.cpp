/*
 * On "alertmsg", hides the status window, returns to the main menu and shows field 1 of the
 * message in an information dialog.
 */
#include "handlers/MessageGroups.h"
#include "platform/QtText.h"
#include "shell/Client.h"
#include "shell/FrontEnd.h"
#include "shell/StatusWindow.h"

namespace corvel {

void RegisterAlertMessage(Client& client) {
    client.dispatcher().on("alertmsg", [&client](const MessageFields& f) {
        client.statusWindow().hide();
        client.frontEnd().showMainMenu();
        client.dialogs().Inform(FromWire(f[1]));
    });
}

} // namespace corvel
