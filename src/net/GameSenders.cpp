/*
 * Sends the player's in-game requests: movement and facing read from the own player record, map
 * requests, and chat lines. Before the login answer names a slot there is no own record, and the
 * numeric fields fall back to 0.
 */
#include "net/GameSenders.h"

#include "net/Outbox.h"

namespace corvel {

namespace {
// The own player's facing; 0 before the login answer named a slot.
int OwnDir(const Outbox& out) {
    const PlayerRecord* own = out.state().Own();
    return own ? own->Dir : 0;
}
} // namespace

void SendPlayerMove(Outbox& out) {
    const PlayerRecord* own = out.state().Own();
    // Two fields, facing then Moving; both are 0 when there is no own player.
    out.Send(MessageBuilder("playermove").number(OwnDir(out)).number(own ? own->Moving : 0));
}

void SendPlayerDir(Outbox& out) {
    out.Send(MessageBuilder("playerdir").number(OwnDir(out)));
}

void SendAttack(Outbox& out) {
    out.Send(MessageBuilder("attack"));
}

void SendNeedMap(Outbox& out, bool needed) {
    // The flag travels as the text "yes" or "no", not as a number.
    out.Send(MessageBuilder("needmap").text(needed ? "yes" : "no"));
}

void SendRequestNewMap(Outbox& out) {
    out.Send(MessageBuilder("requestnewmap").number(OwnDir(out)));
}

void SendMapGetItem(Outbox& out) {
    out.Send(MessageBuilder("mapgetitem"));
}

bool SendSayMsg(Outbox& out, std::string_view text) {
    return SendWithText(out, "saymsg", text);
}
bool SendBroadcastMsg(Outbox& out, std::string_view text) {
    return SendWithText(out, "broadcastmsg", text);
}
bool SendEmoteMsg(Outbox& out, std::string_view text) {
    return SendWithText(out, "emotemsg", text);
}
bool SendGlobalMsg(Outbox& out, std::string_view text) {
    return SendWithText(out, "globalmsg", text);
}
bool SendAdminMsg(Outbox& out, std::string_view text) {
    return SendWithText(out, "adminmsg", text);
}

bool SendPlayerMsg(Outbox& out, std::string_view addressee, std::string_view text) {
    // The addressee goes first, then the text; returns false when either field cannot travel.
    return out.Send(MessageBuilder("playermsg").text(addressee).text(text));
}

} // namespace corvel
