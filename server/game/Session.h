#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "net/wire/MessageFields.h"
#include "net/wire/ReceiveBuffer.h"
#include "server/rules/Combat.h"
#include "server/rules/Drops.h"
#include "server/rules/RateLimiter.h"
#include "server/rules/Steps.h"
#include "server/storage/Database.h"

class QTcpSocket;

namespace corvel::server {

// One client connection and what the server knows about it.
struct Session {
    Session(std::uint64_t id_, QTcpSocket* socket_, double burst, double perSecond)
        : id(id_), socket(socket_), rate(burst, perSecond) {}

    std::uint64_t id;
    QTcpSocket* socket;  // null once the session is closing
    std::string address; // the peer's address, empty for a connection without one
    ReceiveBuffer buffer;
    std::string outbox; // sent in this turn of the event loop, written at its end
    MessageFields fields;
    RateLimiter rate;
    bool closing = false;
    bool dropping = false; // sends no more; closed on the next turn of the event loop
    bool passwordJobRunning = false;
    int failedLogins = 0;
    int accountsCreated = 0;
    std::int64_t lastActivityMs = 0;

    // Logged in: the account.
    std::int64_t accountId = 0;
    std::string accountName;

    // In the game: the character and its player slot.
    int slot = 0;
    std::optional<CharacterRow> character;
    // Its party (0 for none; a party's id is its own, never reused) and its last invitation:
    // the session that sent it and the party it was for (0: the inviter had none yet).
    std::uint64_t party = 0;
    std::uint64_t partyInvite = 0;
    std::uint64_t partyInvitedTo = 0;
    // From when each spell slot may be cast again (server clock).
    std::array<std::int64_t, LIMIT_PLAYER_SPELLS> spellReadyMs{};
    // Between maps: moved to another map (or into the game, or back to life) and waiting for
    // the client's "needmap". Such a player cannot act, and blows and spells pass it by only
    // for a short grace (see sparedAt).
    bool mapPending = false;
    std::int64_t mapPendingSinceMs = 0;
    // A "checkformap" went out and its "needmap" has not come back: only then is one taken.
    bool mapCheckSent = false;
    bool entered = false; // "ingame" sent
    StepPacer pacer;
    // The last attack or cast: both share one pace.
    std::int64_t lastActionMs = -1;
    RateLimiter pickups{PICKUP_BURST, PICKUP_PER_SECOND};
    // The mark of a player who hit another player: guards fight it, clients
    // draw its name in red. Cleared by death or once the time has passed.
    bool flagged = false;
    std::int64_t flaggedUntilMs = 0;

    bool loggedIn() const { return accountId != 0; }
    bool inGame() const { return slot != 0 && character.has_value(); }
    // Whether blows, spells and NPCs pass the player by at `nowMs`: between maps, for no
    // longer than the grace, and not right after an attack or cast of its own, so changing
    // maps again and again never makes a fighter untouchable.
    bool sparedAt(std::int64_t nowMs, std::int64_t graceMs) const {
        return mapPending && nowMs - mapPendingSinceMs < graceMs &&
               (lastActionMs < 0 || nowMs - lastActionMs >= graceMs);
    }
};

} // namespace corvel::server
