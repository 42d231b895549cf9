#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/game/ServerContext.h"
#include "server/rules/Access.h"

namespace corvel::server {

// The staff's commands: messages to everyone and to the staff, kicking and
// banning, warps, sprites, map reports and respawns, the message of the day
// and access levels. Every request is checked against the sender's access
// level; a refusal is a light-red chat line and a log entry.
class Staff : public Feature {
public:
    explicit Staff(ServerContext& ctx);

    // Shows the message of the day to a player entering the game.
    void playerEntered(Session& s) override;

private:
    // A player named by a request: online, or only stored.
    struct Target {
        Session* online = nullptr;
        CharacterRow row;
    };

    // Applies access levels the operator changed from outside while the server runs.
    void applyChangedLevels();
    void onGlobalMessage(Session& s, const MessageFields& f);
    void onAdminMessage(Session& s, const MessageFields& f);
    void onKick(Session& s, const MessageFields& f);
    void onLocation(Session& s);
    void onWarpMeTo(Session& s, const MessageFields& f);
    void onWarpToMe(Session& s, const MessageFields& f);
    void onWarpTo(Session& s, const MessageFields& f);
    void onSetSprite(Session& s, const MessageFields& f);
    void onMapReport(Session& s);
    void onMapRespawn(Session& s);
    void onSetMotd(Session& s, const MessageFields& f);
    void onBanList(Session& s);
    void onBan(Session& s, const MessageFields& f);
    void onSetAccess(Session& s, const MessageFields& f);
    void onBanDestroy(Session& s);

    // Registers a staff request: it reaches `handler` only from a sender whose
    // level allows it; anyone else is refused.
    void staff(const char* request, When when, StaffRequest kind,
               std::function<void(Session&, const MessageFields&)> handler);
    void refuse(Session& s, std::string_view why);
    // The player online under that name; refuses and gives nullptr when there is none.
    Session* onlinePlayer(Session& s, std::string_view name);
    // The character of that name, online or stored; refuses when there is none.
    std::optional<Target> anyPlayer(Session& s, std::string_view name);

    ServerContext& ctx_;
};

} // namespace corvel::server
