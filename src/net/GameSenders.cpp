#include "net/GameSenders.h"

#include "shell/Client.h"

namespace corvel {

namespace {
// The own player's facing; 0 before the login answer named a slot.
int OwnDir(const Client& client) {
    const PlayerRecord* own = client.state().Own();
    return own ? own->Dir : 0;
}

bool SendText1(Client& client, std::string_view name, std::string_view text) {
    return client.Send(MessageBuilder(name).text(text));
}
} // namespace

void SendPlayerMove(Client& client) {
    const PlayerRecord* own = client.state().Own();
    client.Send(MessageBuilder("playermove").number(OwnDir(client)).number(own ? own->Moving : 0));
}

void SendPlayerDir(Client& client) {
    client.Send(MessageBuilder("playerdir").number(OwnDir(client)));
}

void SendAttack(Client& client) {
    client.Send(MessageBuilder("attack"));
}

void SendNeedMap(Client& client, bool needed) {
    client.Send(MessageBuilder("needmap").text(needed ? "yes" : "no"));
}

void SendRequestNewMap(Client& client) {
    client.Send(MessageBuilder("requestnewmap").number(OwnDir(client)));
}

void SendMapGetItem(Client& client) {
    client.Send(MessageBuilder("mapgetitem"));
}

bool SendSayMsg(Client& client, std::string_view text) {
    return SendText1(client, "saymsg", text);
}
bool SendBroadcastMsg(Client& client, std::string_view text) {
    return SendText1(client, "broadcastmsg", text);
}
bool SendEmoteMsg(Client& client, std::string_view text) {
    return SendText1(client, "emotemsg", text);
}
bool SendGlobalMsg(Client& client, std::string_view text) {
    return SendText1(client, "globalmsg", text);
}
bool SendAdminMsg(Client& client, std::string_view text) {
    return SendText1(client, "adminmsg", text);
}

bool SendPlayerMsg(Client& client, std::string_view addressee, std::string_view text) {
    return client.Send(MessageBuilder("playermsg").text(addressee).text(text));
}

} // namespace corvel
