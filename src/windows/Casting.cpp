/*
 * Decides on the client whether a cast may go ahead and, if it may, sets the own player's cast
 * pose and timers before sending the cast.
 */
#include "windows/Casting.h"

#include "game/GameActions.h"
#include "game/GameWindow.h"
#include "model/Codes.h"
#include "net/ItemSenders.h"
#include "shell/Client.h"

namespace corvel {

namespace {
constexpr long kNoticeColour = static_cast<long>(ColorCode::LightRed);
} // namespace

CastCheck CheckCast(const PlayerRecord& own, long slot, std::int64_t nowMs) {
    // A slot the spell list does not find, or one holding 0, counts as empty.
    const std::uint8_t* spell = own.Spell.find(slot);
    if (!spell || *spell == 0) return CastCheck::NoSpell;
    // The bound is inclusive: with AttackTick 5000, a cast at exactly 5000 plus the interval is
    // still too soon.
    if (nowMs <= own.AttackTick + ATTACK_INTERVAL_MS) return CastCheck::TooSoon;
    if (own.Moving != 0) return CastCheck::Walking;
    return CastCheck::Allowed;
}

void CastSpell(Client& client, long slot) {
    PlayerRecord* own = client.state().Own();
    if (!own) return;
    const std::int64_t now = client.clock().NowMs();
    switch (CheckCast(*own, slot, now)) {
    case CastCheck::NoSpell:
        client.gameWindow().AddChatLine("No spell here.", kNoticeColour);
        return;
    case CastCheck::TooSoon:
        // A cast that comes too soon gets no chat line, unlike the other refusals.
        return;
    case CastCheck::Walking:
        client.gameWindow().AddChatLine("Cannot cast while walking!", kNoticeColour);
        return;
    case CastCheck::Allowed:
        break;
    }
    // The timers are set before sending: the send lets messages in, and the
    // cast has been made whatever they say.
    own->AttackPose = 1;
    own->AttackTick = now;
    own->CastLock = 1;
    SendCast(client, static_cast<int>(slot));
}

} // namespace corvel
