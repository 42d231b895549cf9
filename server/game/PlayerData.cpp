/*
 * Builds the "playerdata" message for a player in the game, and the same layout emptied for a slot
 * that was vacated.
 */
#include "server/game/PlayerData.h"

#include "net/wire/MessageBuilder.h"

namespace corvel::server {

std::string PlayerDataMessage(const Session& s) {
    const CharacterRow& c = *s.character;
    return MessageBuilder("playerdata")
        .number(s.slot)
        .text(c.name)
        .number(c.sprite)
        .number(c.map)
        .number(c.x)
        .number(c.y)
        .number(c.dir)
        .number(c.access)
        .number(s.flagged ? 1 : 0)
        .build();
}

// Has the same nine fields as PlayerDataMessage, so clients parse both alike; only the empty name
// marks the slot free.
std::string PlayerGoneMessage(int slot) {
    return MessageBuilder("playerdata")
        .number(slot)
        .text("")
        .number(0)
        .number(0)
        .number(0)
        .number(0)
        .number(0)
        .number(0)
        .number(0)
        .build();
}

} // namespace corvel::server
