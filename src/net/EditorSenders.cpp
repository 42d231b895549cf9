#include "net/EditorSenders.h"

#include "shell/Client.h"

namespace corvel {

void SendRequestEditMap(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITMAP"));
}
void SendRequestEditItem(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITITEM"));
}
void SendRequestEditNpc(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITNPC"));
}
void SendRequestEditShop(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITSHOP"));
}
void SendRequestEditSpell(Client& client) {
    client.Send(MessageBuilder("REQUESTEDITSPELL"));
}

} // namespace corvel
