/*
 * Handles chat and the requests answered by chat lines, all of them in-game only. Any text a
 * player sends is first put through ChatProblem, and a refusal goes back to the sender alone in
 * the refusal colour. Speech and emotes reach the sender's map, while broadcasts reach the whole
 * game. A private message gives the receiver and the sender each their own line. The who, player
 * info and stats requests build their lines from the sessions in the game and the world's class
 * records.
 */
#include "server/game/Chat.h"

#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/Fighting.h"
#include "server/rules/ChatText.h"
#include "server/rules/Experience.h"
#include "server/rules/Vitals.h"

namespace corvel::server {

Chat::Chat(ServerContext& ctx) : ctx_(ctx) {
    // One handler serves all three kinds. The captured kind points at a string literal, so it
    // stays valid for the life of the lambda, and onSay picks the wording and the audience from
    // it.
    for (const char* kind : {"saymsg", "broadcastmsg", "emotemsg"})
        ctx.on(kind, When::InGame, [this, kind](Session& s, const MessageFields& f) { onSay(s, f, kind); });
    ctx.on("playermsg", When::InGame, [this](Session& s, const MessageFields& f) { onPlayerMsg(s, f); });
    ctx.on("whosonline", When::InGame, [this](Session& s, const MessageFields&) { onWhosOnline(s); });
    ctx.on("playerinforequest", When::InGame,
           [this](Session& s, const MessageFields& f) { onPlayerInfo(s, f); });
    ctx.on("getstats", When::InGame, [this](Session& s, const MessageFields&) { onGetStats(s); });
}

void Chat::onSay(Session& s, const MessageFields& f, std::string_view kind) {
    const std::string_view text = f[1];
    // Empty text is dropped without any reply.
    if (text.empty()) return;
    if (const char* problem = ChatProblem(text)) return ctx_.sendChat(s, "playermsg", problem, kRefusalColor);
    const std::string& name = s.character->name;
    // An emote also goes out as "saymsg". Only the wording ("Name waves" rather than "Name:
    // hello") and the colour differ. Any kind that is neither say nor emote is treated as a
    // broadcast.
    if (kind == "saymsg") {
        const std::string m =
            MessageBuilder("saymsg").text(name + ": " + std::string(text)).number(kSayColor).build();
        ctx_.sendToMap(s.character->map, m);
    } else if (kind == "emotemsg") {
        const std::string m =
            MessageBuilder("saymsg").text(name + " " + std::string(text)).number(kEmoteColor).build();
        ctx_.sendToMap(s.character->map, m);
    } else {
        const std::string m = MessageBuilder("broadcastmsg")
                                  .text(name + " broadcasts: " + std::string(text))
                                  .number(kBroadcastColor)
                                  .build();
        ctx_.sendToGame(m);
    }
}

void Chat::onPlayerMsg(Session& s, const MessageFields& f) {
    const std::string_view to = f[1];
    const std::string_view text = f[2];
    if (text.empty()) return;
    if (const char* problem = ChatProblem(text)) return ctx_.sendChat(s, "playermsg", problem, kRefusalColor);
    // The target is looked up by the name in field 1.
    Session* other = ctx_.findPlayer(to);
    if (!other) return ctx_.sendChat(s, "playermsg", "That player is not online.", kRefusalColor);
    // The check compares sessions, so a player naming itself is refused before any line is sent.
    if (other == &s)
        return ctx_.sendChat(s, "playermsg", "You cannot send a message to yourself.", kRefusalColor);
    ctx_.sendChat(*other, "playermsg", s.character->name + " tells you, \"" + std::string(text) + "\"",
                  kPrivateColor);
    ctx_.sendChat(s, "playermsg", "You tell " + other->character->name + ", \"" + std::string(text) + "\"",
                  kPrivateColor);
}

void Chat::onWhosOnline(Session& s) {
    std::string names;
    int count = 0;
    for (const Session* p : ctx_.players()) {
        if (!p || p == &s) continue;
        // Only the first name gets no separator. Players A, B and C give "A, B, C", and the asker
        // is left out of the list.
        names += (count++ ? ", " : "") + p->character->name;
    }
    if (count == 0) return ctx_.sendChat(s, "playermsg", "There are no other players online.", kInfoColor);
    // With one player: "There is 1 other player online: A." With two: "There are 2 other players
    // online: A, B."
    ctx_.sendChat(s, "playermsg",
                  "There " +
                      std::string(count == 1 ? "is 1 other player"
                                             : "are " + std::to_string(count) + " other players") +
                      " online: " + names + ".",
                  kInfoColor);
}

void Chat::onPlayerInfo(Session& s, const MessageFields& f) {
    const Session* other = ctx_.findPlayer(f[1]);
    if (!other) return ctx_.sendChat(s, "playermsg", "That player is not online.", kRefusalColor);
    const CharacterRow& c = *other->character;
    const ClassRecord* cls = ctx_.world().classRecord(c.classIndex);
    // When the class index matches no record, the player is described as an "adventurer".
    std::string line = c.name + " is a level " + std::to_string(c.level) + " " +
                       (cls ? cls->Name.trimmed() : std::string("adventurer")) + ".";
    // Staff see where the player is and which account it belongs to.
    if (s.character->access >= static_cast<int>(AccessLevel::Moderator))
        line += " Account: " + other->accountName + ", map " + std::to_string(c.map) + " at " +
                std::to_string(c.x) + ", " + std::to_string(c.y) + ".";
    // The line goes only to the asker.
    ctx_.sendChat(s, "playermsg", line, kInfoColor);
}

void Chat::onGetStats(Session& s) {
    const CharacterRow& c = *s.character;
    // Maxima are worked out from the class and level in the same way as on entering the game.
    const Vitals max = MaxVitals(ctx_.world().classRecord(c.classIndex), c.level);
    ctx_.sendChat(s, "playermsg", "Stats for " + c.name + ", level " + std::to_string(c.level) + ":",
                  kInfoColor);
    ctx_.sendChat(s, "playermsg",
                  "HP: " + std::to_string(c.hp) + "/" + std::to_string(max.hp) +
                      "  MP: " + std::to_string(c.mp) + "/" + std::to_string(max.mp) +
                      "  SP: " + std::to_string(c.sp) + "/" + std::to_string(max.sp),
                  kInfoColor);
    // What is worn adds to strength (the weapon) and defense (the rest).
    const Fighter worn = PlayerFighter(ctx_.world(), c);
    // Only a positive bonus is shown: 5 gives " (+5)", and 0 or less adds nothing.
    auto bonus = [](int extra) { return extra > 0 ? " (+" + std::to_string(extra) + ")" : std::string(); };
    ctx_.sendChat(s, "playermsg",
                  "Strength: " + std::to_string(c.str) + bonus(worn.weapon) +
                      "  Defense: " + std::to_string(c.def) + bonus(worn.armour) +
                      "  Speed: " + std::to_string(c.speed) + "  Magic: " + std::to_string(c.magi),
                  kInfoColor);
    // The level's own line says how far the next one is, so experience means something.
    const std::string toNext = c.level >= MAX_LEVEL
                                   ? std::string(" (the highest level)")
                                   : " (" + std::to_string(ExperienceToNextLevel(c.level, c.exp)) +
                                         " more for level " + std::to_string(c.level + 1) + ")";
    // At MAX_LEVEL, ExperienceToNextLevel is not called at all.
    ctx_.sendChat(s, "playermsg",
                  "Level: " + std::to_string(c.level) + "  Experience: " + std::to_string(c.exp) + toNext +
                      "  Stat points: " + std::to_string(c.points),
                  kInfoColor);
}

} // namespace corvel::server
