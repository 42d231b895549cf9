#include "game/GameWindow.h"
#include "handlers/FieldReading.h"
#include "handlers/MessageGroups.h"
#include "shell/Client.h"

// Chat lines and the weather and time notices.
namespace corvel {

namespace {

using F = const MessageFields&;

// A line without a usable colour is still shown, in white: losing a line would be worse.
constexpr long kDefaultChatColour = static_cast<long>(ColorCode::White);

void OnChatLine(Client& client, F f) {
    if (!fields::Present(f, 1)) return;
    long colour = kDefaultChatColour;
    if (auto c = fields::InRange<long>(f, 2, 0, COLOR_COUNT - 1)) colour = *c;
    client.gameWindow().AddChatLine(f[1], colour);
}

} // namespace

void RegisterChatMessages(Client& client) {
    Dispatcher& d = client.dispatcher();
    Client* c = &client;
    for (const char* name : {"saymsg", "broadcastmsg", "globalmsg", "playermsg", "mapmsg", "adminmsg"})
        d.on(name, [c](F f) { OnChatLine(*c, f); });
    d.on("weather", [c](F f) {
        if (auto v = fields::Value<std::int32_t>(f, 1)) c->state().WeatherCode = *v;
    });
    d.on("time", [c](F f) {
        if (auto v = fields::Value<std::int32_t>(f, 1)) c->state().TimeCode = *v;
    });
}

} // namespace corvel
