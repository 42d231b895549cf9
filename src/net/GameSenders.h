#pragma once

#include <string_view>

namespace corvel {

class Outbox;

// Requests of the game. Each sends one message; nothing is sent while the
// connection is down. Texts are Windows-1252; a text holding a separator or
// terminator byte cannot travel and is not sent (the function returns false).

// Player state.
void SendPlayerMove(Outbox& out); // own Dir and Moving
void SendPlayerDir(Outbox& out);  // own Dir
void SendAttack(Outbox& out);

// Maps.
void SendNeedMap(Outbox& out, bool needed);
void SendRequestNewMap(Outbox& out); // own Dir
void SendMapGetItem(Outbox& out);

// Chat.
bool SendSayMsg(Outbox& out, std::string_view text);
bool SendBroadcastMsg(Outbox& out, std::string_view text);
bool SendEmoteMsg(Outbox& out, std::string_view text);
bool SendPlayerMsg(Outbox& out, std::string_view addressee, std::string_view text);
bool SendGlobalMsg(Outbox& out, std::string_view text);
bool SendAdminMsg(Outbox& out, std::string_view text);

} // namespace corvel
