#include "net/AdminSenders.h"

#include "net/Outbox.h"

namespace corvel {

namespace {
void SendBare(Outbox& out, std::string_view name) {
    out.Send(MessageBuilder(name));
}
bool SendText1(Outbox& out, std::string_view name, std::string_view text) {
    return out.Send(MessageBuilder(name).text(text));
}
} // namespace

bool SendPlayerInfoRequest(Outbox& out, std::string_view name) {
    return SendText1(out, "playerinforequest", name);
}
void SendWhosOnline(Outbox& out) {
    SendBare(out, "WHOSONLINE");
}
bool SendKickPlayer(Outbox& out, std::string_view name) {
    return SendText1(out, "KICKPLAYER", name);
}
void SendRequestLocation(Outbox& out) {
    SendBare(out, "REQUESTLOCATION");
}
bool SendWarpMeTo(Outbox& out, std::string_view name) {
    return SendText1(out, "WARPMETO", name);
}
bool SendWarpToMe(Outbox& out, std::string_view name) {
    return SendText1(out, "WARPTOME", name);
}
void SendWarpTo(Outbox& out, std::int32_t map) {
    out.Send(MessageBuilder("WARPTO").number(map));
}
void SendSetSprite(Outbox& out, std::int32_t sprite) {
    out.Send(MessageBuilder("SETSPRITE").number(sprite));
}
void SendMapReport(Outbox& out) {
    SendBare(out, "mapreport");
}
void SendMapRespawn(Outbox& out) {
    SendBare(out, "MAPRESPAWN");
}
bool SendSetMotd(Outbox& out, std::string_view text) {
    return SendText1(out, "SETMOTD", text);
}
void SendBanList(Outbox& out) {
    SendBare(out, "BANLIST");
}
bool SendBanPlayer(Outbox& out, std::string_view name) {
    return SendText1(out, "BANPLAYER", name);
}
bool SendSetAccess(Outbox& out, std::string_view name, int level) {
    return out.Send(MessageBuilder("SETACCESS").text(name).number(level));
}
void SendBanDestroy(Outbox& out) {
    SendBare(out, "BANDESTROY");
}

} // namespace corvel
