/*
 * Convenience senders built on send: an alert box, optionally followed by a disconnect once the
 * alert has gone out, and a coloured chat line.
 */
#include "server/game/ServerContext.h"

#include "net/wire/MessageBuilder.h"

namespace corvel::server {

void ServerContext::sendAlert(Session& s, std::string_view text, bool thenClose) {
    send(s, MessageBuilder("alertmsg").text(text).build());
    if (thenClose) disconnect(s);
}

void ServerContext::sendChat(Session& s, std::string_view kind, std::string_view text, int color) {
    send(s, MessageBuilder(kind).text(text).number(color).build());
}

} // namespace corvel::server
