/*
 * Sends staff commands and information requests, each as a single message carrying at most a name,
 * a text or a number. Message names go out with exactly the case written here, which differs from
 * command to command. Texts are passed on untrimmed, unlike in the account requests.
 */
#include "net/AdminSenders.h"

#include "net/Outbox.h"

namespace corvel {

bool SendPlayerInfoRequest(Outbox& out, std::string_view name) {
    return SendWithText(out, "playerinforequest", name);
}
void SendWhosOnline(Outbox& out) {
    SendBare(out, "WHOSONLINE");
}
bool SendKickPlayer(Outbox& out, std::string_view name) {
    return SendWithText(out, "KICKPLAYER", name);
}
void SendRequestLocation(Outbox& out) {
    SendBare(out, "REQUESTLOCATION");
}
bool SendWarpMeTo(Outbox& out, std::string_view name) {
    return SendWithText(out, "WARPMETO", name);
}
bool SendWarpToMe(Outbox& out, std::string_view name) {
    return SendWithText(out, "WARPTOME", name);
}
// The map number is not range-checked here.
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
    return SendWithText(out, "SETMOTD", text);
}
void SendBanList(Outbox& out) {
    SendBare(out, "BANLIST");
}
bool SendBanPlayer(Outbox& out, std::string_view name) {
    return SendWithText(out, "BANPLAYER", name);
}
// The name goes first, then the level, both in one message; returns false when the name cannot
// travel.
bool SendSetAccess(Outbox& out, std::string_view name, int level) {
    return out.Send(MessageBuilder("SETACCESS").text(name).number(level));
}
void SendBanDestroy(Outbox& out) {
    SendBare(out, "BANDESTROY");
}

} // namespace corvel
