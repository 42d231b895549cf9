/*
 * Declares one registration function for each message group. RegisterAllMessages calls them in
 * turn on the same client, so each group's handlers land in that client's dispatcher.
 */
#pragma once

namespace corvel {

class Client;

// Each message group registers its handlers with the client's dispatcher.
void RegisterAlertMessage(Client& client);
void RegisterAccountMessages(Client& client);
void RegisterPlayerMessages(Client& client);
void RegisterMapMessages(Client& client);
void RegisterChatMessages(Client& client);
void RegisterEditorMessages(Client& client);
void RegisterItemMessages(Client& client);
void RegisterSoundCues(Client& client);

// The calls run in the listed order; RegisterSoundCues comes last and installs the dispatcher's
// watch rather than named handlers.
inline void RegisterAllMessages(Client& client) {
    RegisterAlertMessage(client);
    RegisterAccountMessages(client);
    RegisterPlayerMessages(client);
    RegisterMapMessages(client);
    RegisterChatMessages(client);
    RegisterEditorMessages(client);
    RegisterItemMessages(client);
    RegisterSoundCues(client);
}

} // namespace corvel
