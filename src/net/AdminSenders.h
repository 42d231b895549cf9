#pragma once

#include <cstdint>
#include <string_view>

namespace corvel {

class Outbox;

// Information requests and staff commands. Each sends one message with the
// values it is given; the server checks the sender's access level and answers
// with chat lines or the usual player and map messages. Nothing is sent while
// the connection is down. A text holding a byte the wire cannot carry is not
// sent (the function returns false).

bool SendPlayerInfoRequest(Outbox& out, std::string_view name);
void SendWhosOnline(Outbox& out);
bool SendKickPlayer(Outbox& out, std::string_view name);
void SendRequestLocation(Outbox& out);
bool SendWarpMeTo(Outbox& out, std::string_view name);
bool SendWarpToMe(Outbox& out, std::string_view name);
void SendWarpTo(Outbox& out, std::int32_t map);
void SendSetSprite(Outbox& out, std::int32_t sprite);
void SendMapReport(Outbox& out);
void SendMapRespawn(Outbox& out);
bool SendSetMotd(Outbox& out, std::string_view text);
void SendBanList(Outbox& out);
bool SendBanPlayer(Outbox& out, std::string_view name);
bool SendSetAccess(Outbox& out, std::string_view name, int level);
void SendBanDestroy(Outbox& out);

} // namespace corvel
