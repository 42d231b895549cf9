#pragma once

#include <cstdint>
#include <string_view>

namespace corvel {

class Client;

// Information requests and staff commands. Each sends one message with the
// values it is given; the server checks the sender's access level and answers
// with chat lines or the usual player and map messages. Nothing is sent while
// the connection is down. A text holding a byte the wire cannot carry is not
// sent (the function returns false).

bool SendPlayerInfoRequest(Client& client, std::string_view name);
void SendWhosOnline(Client& client);
bool SendKickPlayer(Client& client, std::string_view name);
void SendRequestLocation(Client& client);
bool SendWarpMeTo(Client& client, std::string_view name);
bool SendWarpToMe(Client& client, std::string_view name);
void SendWarpTo(Client& client, std::int32_t map);
void SendSetSprite(Client& client, std::int32_t sprite);
void SendMapReport(Client& client);
void SendMapRespawn(Client& client);
bool SendSetMotd(Client& client, std::string_view text);
void SendBanList(Client& client);
bool SendBanPlayer(Client& client, std::string_view name);
bool SendSetAccess(Client& client, std::string_view name, int level);
void SendBanDestroy(Client& client);

} // namespace corvel
