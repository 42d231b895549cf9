#include "net/AdminSenders.h"

#include "shell/Client.h"

namespace corvel {

namespace {
void SendBare(Client& client, std::string_view name) {
    client.Send(MessageBuilder(name));
}
bool SendText1(Client& client, std::string_view name, std::string_view text) {
    return client.Send(MessageBuilder(name).text(text));
}
} // namespace

bool SendPlayerInfoRequest(Client& client, std::string_view name) {
    return SendText1(client, "playerinforequest", name);
}
void SendWhosOnline(Client& client) {
    SendBare(client, "WHOSONLINE");
}
bool SendKickPlayer(Client& client, std::string_view name) {
    return SendText1(client, "KICKPLAYER", name);
}
void SendRequestLocation(Client& client) {
    SendBare(client, "REQUESTLOCATION");
}
bool SendWarpMeTo(Client& client, std::string_view name) {
    return SendText1(client, "WARPMETO", name);
}
bool SendWarpToMe(Client& client, std::string_view name) {
    return SendText1(client, "WARPTOME", name);
}
void SendWarpTo(Client& client, std::int32_t map) {
    client.Send(MessageBuilder("WARPTO").number(map));
}
void SendSetSprite(Client& client, std::int32_t sprite) {
    client.Send(MessageBuilder("SETSPRITE").number(sprite));
}
void SendMapReport(Client& client) {
    SendBare(client, "mapreport");
}
void SendMapRespawn(Client& client) {
    SendBare(client, "MAPRESPAWN");
}
bool SendSetMotd(Client& client, std::string_view text) {
    return SendText1(client, "SETMOTD", text);
}
void SendBanList(Client& client) {
    SendBare(client, "BANLIST");
}
bool SendBanPlayer(Client& client, std::string_view name) {
    return SendText1(client, "BANPLAYER", name);
}
bool SendSetAccess(Client& client, std::string_view name, int level) {
    return client.Send(MessageBuilder("SETACCESS").text(name).number(level));
}
void SendBanDestroy(Client& client) {
    SendBare(client, "BANDESTROY");
}

} // namespace corvel
