/*
 * Handles the "usestatpoint" request. Field 1 picks one of four statistics, and that statistic
 * rises by one while one point is spent. The client then gets its new "playerstats" and a chat
 * line, and the character is saved. A missing code or an unknown code is dropped silently. A
 * refusal answers with a light-red line and changes nothing.
 */
#include "server/game/Training.h"

#include "model/Codes.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"

namespace corvel::server {

namespace {
// Statistics are stored in a byte on the client.
constexpr int kHighestStat = 255;
} // namespace

Training::Training(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("usestatpoint", When::InGame,
           [this](Session& s, const MessageFields& f) { onUseStatPoint(s, f); });
}

void Training::onUseStatPoint(Session& s, const MessageFields& f) {
    CharacterRow& c = *s.character;
    const auto code = f.numberAs<std::uint8_t>(1);
    // The bound is the caption table's size, so the same code indexes both the pointer array and
    // the captions.
    if (!code || *code >= TRAINABLE_STAT_CAPTIONS.size()) return;
    int* const stats[] = {&c.str, &c.def, &c.magi, &c.speed}; // in the order of the stat codes
    int& stat = *stats[*code];
    std::string name = TRAINABLE_STAT_CAPTIONS[*code];
    // Points are checked before the cap, so a player with no points hears about points even when
    // the statistic is already at 255.
    if (c.points <= 0)
        return ctx_.sendChat(s, "playermsg", "You have no statistic points to spend.", kRefusalColor);
    if (stat >= kHighestStat)
        return ctx_.sendChat(s, "playermsg", "Your " + name + " cannot rise any higher.", kRefusalColor);
    ++stat;
    --c.points;
    ctx_.send(
        s, MessageBuilder("playerstats").number(c.str).number(c.def).number(c.speed).number(c.magi).build());
    ctx_.sendChat(s, "playermsg",
                  "Your " + name + " rises to " + std::to_string(stat) +
                      ". Statistic points left: " + std::to_string(c.points) + ".",
                  kInfoColor);
    // Each spent point is saved at once, so it persists even if the player disconnects right
    // after.
    ctx_.saveCharacter(c);
}

} // namespace corvel::server
