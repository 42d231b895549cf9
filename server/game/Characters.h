#pragma once

#include <cstdint>
#include <string>

#include "server/game/ServerContext.h"

namespace corvel::server {

// The character list of an account: classes offered, creating and deleting
// characters, and entering the game with one.
class Characters : public Feature {
public:
    explicit Characters(ServerContext& ctx);
    void playerLeaving(Session& s) override;

private:
    void onGetClasses(Session& s);
    void onAddChar(Session& s, const MessageFields& f);
    void onDelChar(Session& s, const MessageFields& f);
    void onUseChar(Session& s, const MessageFields& f);
    void enterGame(Session& s, int slot);

    ServerContext& ctx_;
};

// "allchars": name, class and level of the account's characters, slot by slot.
std::string CharacterListMessage(ServerContext& ctx, std::int64_t accountId);

} // namespace corvel::server
