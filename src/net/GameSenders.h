#pragma once

#include <string_view>

namespace corvel {

class Client;

// Requests of the game. Each sends one message; nothing is sent while the
// connection is down. Texts are Windows-1252; a text holding a separator or
// terminator byte cannot travel and is not sent (the function returns false).

// Player state.
void SendPlayerMove(Client& client); // own Dir and Moving
void SendPlayerDir(Client& client);  // own Dir
void SendAttack(Client& client);

// Maps.
void SendNeedMap(Client& client, bool needed);
void SendRequestNewMap(Client& client); // own Dir
void SendMapGetItem(Client& client);

// Chat.
bool SendSayMsg(Client& client, std::string_view text);
bool SendBroadcastMsg(Client& client, std::string_view text);
bool SendEmoteMsg(Client& client, std::string_view text);
bool SendPlayerMsg(Client& client, std::string_view addressee, std::string_view text);
bool SendGlobalMsg(Client& client, std::string_view text);
bool SendAdminMsg(Client& client, std::string_view text);

} // namespace corvel
