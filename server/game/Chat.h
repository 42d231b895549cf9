#pragma once

#include <string_view>

#include "server/game/ServerContext.h"

namespace corvel::server {

// Talking on the map, to everyone and to one player, and the requests whose
// answer is a line in the chat log: who is online, about a player, own stats.
class Chat : public Feature {
public:
    explicit Chat(ServerContext& ctx);

private:
    void onSay(Session& s, const MessageFields& f, std::string_view kind);
    void onPlayerMsg(Session& s, const MessageFields& f);
    void onWhosOnline(Session& s);
    void onPlayerInfo(Session& s, const MessageFields& f);
    void onGetStats(Session& s);

    ServerContext& ctx_;
};

} // namespace corvel::server
