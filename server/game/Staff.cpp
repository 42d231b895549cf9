/*
 * Registers the staff requests through staff(), which checks the character's stored access level
 * against each request's kind before calling the handler. A refused request is logged and answered
 * with one refusal text. The handlers cover staff chat, kicks, account-wide bans, warps, the
 * player's own sprite, a map report, map respawns, the message of the day and access levels.
 * Players are named in the requests: onlinePlayer finds only players online, while anyPlayer also
 * finds characters in storage. A once-a-second timer reloads levels changed outside the server,
 * and playerEntered greets each entering player with the message of the day.
 */
#include "server/game/Staff.h"

#include <QString>

#include <algorithm>

#include "model/FixedText.h"
#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/Log.h"
#include "server/game/MapObjects.h"
#include "server/game/PlayerData.h"
#include "server/game/PlayerState.h"
#include "server/rules/ChatText.h"

namespace corvel::server {

namespace {

// Sprite numbers run from 0 to this value.
constexpr int kHighestSprite = 255;
// Map numbers on one line of the map report.
constexpr int kMapsPerLine = 8;

const std::string& NameOf(const Session& s) {
    // Assumes the session has a character; it is only used in handlers that run for players in the
    // game.
    return s.character->name;
}

// Where a player stands, as staff read it.
std::string Place(const World& world, int map, int x, int y) {
    // A map number with no record prints without a name, for example "map 7 at 2, 5".
    const MapRecord* m = world.map(map);
    return "map " + std::to_string(map) + (m ? " (" + m->Name.trimmed() + ")" : std::string()) + " at " +
           std::to_string(x) + ", " + std::to_string(y);
}

// "1-4, 9, 12-1000": the numbers of a sorted list, runs joined.
std::string Runs(const std::vector<int>& numbers) {
    std::string out;
    for (std::size_t i = 0; i < numbers.size();) {
        // j moves forward while the next number is one higher. For {1,2,3,4,9,12}: i=0 gives
        // "1-4", i=4 gives "9", i=5 gives "12". The list must be sorted; a repeated number breaks
        // a run into two entries.
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(numbers[i]);
        if (j > i) out += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return out;
}

} // namespace

// Each request gives its name, when it may be used, and the StaffRequest kind that MayUse checks.
Staff::Staff(ServerContext& ctx) : ctx_(ctx) {
    using F = const MessageFields&;
    staff("globalmsg", When::InGame, StaffRequest::GlobalMessage,
          [this](Session& s, F f) { onGlobalMessage(s, f); });
    staff("adminmsg", When::InGame, StaffRequest::AdminMessage,
          [this](Session& s, F f) { onAdminMessage(s, f); });
    staff("kickplayer", When::InGame, StaffRequest::Kick, [this](Session& s, F f) { onKick(s, f); });
    staff("requestlocation", When::InGame, StaffRequest::Location, [this](Session& s, F) { onLocation(s); });
    staff("warpmeto", When::OnMap, StaffRequest::WarpMeTo, [this](Session& s, F f) { onWarpMeTo(s, f); });
    staff("warptome", When::OnMap, StaffRequest::WarpToMe, [this](Session& s, F f) { onWarpToMe(s, f); });
    staff("warpto", When::OnMap, StaffRequest::WarpTo, [this](Session& s, F f) { onWarpTo(s, f); });
    staff("setsprite", When::InGame, StaffRequest::SetSprite, [this](Session& s, F f) { onSetSprite(s, f); });
    staff("mapreport", When::InGame, StaffRequest::MapReport, [this](Session& s, F) { onMapReport(s); });
    staff("maprespawn", When::OnMap, StaffRequest::MapRespawn, [this](Session& s, F) { onMapRespawn(s); });
    staff("setmotd", When::InGame, StaffRequest::SetMotd, [this](Session& s, F f) { onSetMotd(s, f); });
    staff("banlist", When::InGame, StaffRequest::BanList, [this](Session& s, F) { onBanList(s); });
    staff("banplayer", When::InGame, StaffRequest::Ban, [this](Session& s, F f) { onBan(s, f); });
    staff("setaccess", When::InGame, StaffRequest::SetAccess, [this](Session& s, F f) { onSetAccess(s, f); });
    staff("bandestroy", When::InGame, StaffRequest::BanDestroy, [this](Session& s, F) { onBanDestroy(s); });
    // The operator may change a level from the command line while the server runs.
    ctx.every(1000, [this] { applyChangedLevels(); });
}

// Does nothing unless storage reports a change from elsewhere; then every in-game player's level
// is read again through StoredAccess.
void Staff::applyChangedLevels() {
    if (!ctx_.storage().changedElsewhere()) return;
    for (Session* p : ctx_.players())
        if (p && p->inGame()) StoredAccess(ctx_, *p);
}

void Staff::staff(const char* request, When when, StaffRequest kind,
                  std::function<void(Session&, const MessageFields&)> handler) {
    // The request name is kept as a pointer; every caller above passes a string literal. The
    // handler is moved into the closure.
    ctx_.on(request, when,
            [this, request, kind, handler = std::move(handler)](Session& s, const MessageFields& f) {
                // The stored level: the operator may have changed it a moment ago.
                if (MayUse(StoredAccess(ctx_, s), kind)) return handler(s, f);
                // Who asked and for what; never what the request carried.
                qCInfo(lcGame) << "Refused" << request << "from" << Q(NameOf(s)) << "at access level"
                               << s.character->access;
                // Every refused request gets the same text, whatever the request was.
                refuse(s, "You are not allowed to do that.");
            });
}

void Staff::refuse(Session& s, std::string_view why) {
    ctx_.sendChat(s, "playermsg", why, kRefusalColor);
}

Session* Staff::onlinePlayer(Session& s, std::string_view name) {
    // Blanks are trimmed first, so a name made only of blanks asks for a name instead of
    // searching.
    name = TrimBlanks(name);
    if (name.empty()) {
        refuse(s, "Name a player.");
        return nullptr;
    }
    Session* target = ctx_.findPlayer(name);
    if (!target) refuse(s, "That player is not online.");
    return target;
}

std::optional<Staff::Target> Staff::anyPlayer(Session& s, std::string_view name) {
    name = TrimBlanks(name);
    if (name.empty()) {
        refuse(s, "Name a player.");
        return std::nullopt;
    }
    // An online player's level is read again first, so the rank checks in the callers compare
    // against the stored level.
    if (Session* online = ctx_.findPlayer(name)) {
        StoredAccess(ctx_, *online);
        return Target{online, *online->character};
    }
    // An offline character comes from storage, and its Target has no session.
    if (auto row = ctx_.storage().findCharacter(name)) return Target{nullptr, *row};
    refuse(s, "There is no character of that name.");
    return std::nullopt;
}

void Staff::playerEntered(Session& s) {
    const std::string motd = ctx_.storage().messageOfTheDay();
    // An empty message of the day sends nothing.
    if (!motd.empty()) ctx_.sendChat(s, "globalmsg", "Message of the day: " + motd, kInfoColor);
}

// ---- Staff chat --------------------------------------------------------------

void Staff::onGlobalMessage(Session& s, const MessageFields& f) {
    const std::string_view text = f[1];
    // Blank messages are dropped without a reply; any other text is sent as typed, untrimmed.
    if (TrimBlanks(text).empty()) return;
    if (const char* problem = ChatProblem(text)) return refuse(s, problem);
    ctx_.sendToGame(MessageBuilder("globalmsg")
                        .text("[Global] " + NameOf(s) + ": " + std::string(text))
                        .number(kGlobalColor)
                        .build());
}

void Staff::onAdminMessage(Session& s, const MessageFields& f) {
    const std::string_view text = f[1];
    if (TrimBlanks(text).empty()) return;
    if (const char* problem = ChatProblem(text)) return refuse(s, problem);
    // Reaches only staff who pass the level that the request itself needs, measured by
    // RequiredLevel.
    ctx_.sendToStaff(MessageBuilder("adminmsg")
                         .text("[Staff] " + NameOf(s) + ": " + std::string(text))
                         .number(kStaffColor)
                         .build(),
                     RequiredLevel(StaffRequest::AdminMessage));
}

// ---- Kicks and bans ----------------------------------------------------------

void Staff::onKick(Session& s, const MessageFields& f) {
    Session* target = onlinePlayer(s, f[1]);
    if (!target) return;
    if (target == &s) return refuse(s, "You cannot kick yourself.");
    // MayActOn gets the actor's level first and the target's level second.
    if (!MayActOn(s.character->access, target->character->access))
        return refuse(s, "You cannot kick someone above you.");
    const std::string name = NameOf(*target);
    qCInfo(lcGame) << "Kick:" << Q(name) << "by" << Q(NameOf(s));
    // The kicked player is passed to sendToGame and gets the alert below.
    ctx_.sendToGame(MessageBuilder("globalmsg")
                        .text(name + " has been kicked by " + NameOf(s) + ".")
                        .number(kNoticeColor)
                        .build(),
                    target);
    ctx_.sendAlert(*target, "You have been kicked by " + NameOf(s) + ".", true);
}

void Staff::onBan(Session& s, const MessageFields& f) {
    auto target = anyPlayer(s, f[1]);
    if (!target) return;
    // Compares accounts, so no character of one's own account can be banned.
    if (target->row.accountId == s.character->accountId) return refuse(s, "You cannot ban yourself.");
    // A ban shuts out the whole account: it is measured by the account's highest character,
    // not by the one named.
    const int rank = std::max(target->row.access, ctx_.storage().highestAccess(target->row.accountId));
    // For example, a named character at level 0 on an account whose highest character is at level
    // 3 gives a rank of max(0, 3) = 3.
    if (!MayActOn(s.character->access, rank)) return refuse(s, "You cannot ban someone above you.");
    // When the ban cannot be stored, nothing is logged or announced.
    if (!ctx_.accountStore().banAccount(target->row.accountId, target->row.name, NameOf(s)))
        return refuse(s, "The ban could not be stored.");
    qCInfo(lcGame) << "Ban:" << Q(target->row.name) << "by" << Q(NameOf(s));
    ctx_.sendToGame(MessageBuilder("globalmsg")
                        .text(target->row.name + " has been banned by " + NameOf(s) + ".")
                        .number(kNoticeColor)
                        .build(),
                    target->online);
    // An offline target only gets the announcement; there is no session to alert.
    if (target->online) ctx_.sendAlert(*target->online, "You have been banned by " + NameOf(s) + ".", true);
}

void Staff::onBanList(Session& s) {
    const std::vector<BanRow> bans = ctx_.accountStore().bans();
    // An empty list gives one line; otherwise a heading line and one line per ban.
    if (bans.empty()) return ctx_.sendChat(s, "playermsg", "Nobody is banned.", kInfoColor);
    ctx_.sendChat(s, "playermsg", "Banned accounts:", kInfoColor);
    for (const BanRow& b : bans)
        ctx_.sendChat(s, "playermsg", b.account + " (" + b.character + "), banned by " + b.bannedBy,
                      kInfoColor);
}

void Staff::onBanDestroy(Session& s) {
    // Logged only when the list was really erased.
    if (!ctx_.accountStore().clearBans()) return refuse(s, "The ban list could not be erased.");
    qCInfo(lcGame) << "Ban list erased by" << Q(NameOf(s));
    ctx_.sendChat(s, "playermsg", "The ban list has been erased.", kInfoColor);
}

// ---- Where players are -------------------------------------------------------

void Staff::onLocation(Session& s) {
    const CharacterRow& c = *s.character;
    ctx_.sendChat(s, "playermsg", "You are on " + Place(ctx_.world(), c.map, c.x, c.y) + ".", kInfoColor);
}

void Staff::onWarpMeTo(Session& s, const MessageFields& f) {
    Session* target = onlinePlayer(s, f[1]);
    if (!target) return;
    // Unlike pulling a player over, going to one needs no rank check.
    if (target == &s) return refuse(s, "You cannot warp to yourself.");
    const CharacterRow& t = *target->character;
    qCInfo(lcGame) << "Warp:" << Q(NameOf(s)) << "to" << Q(t.name);
    // Beside the player, not on the same cell.
    const Cell cell = ctx_.openCellNear(&s, t.map, t.x, t.y);
    ctx_.changeMap(s, t.map, cell.x, cell.y);
    ctx_.sendChat(s, "playermsg", "You warped to " + t.name + ".", kInfoColor);
}

void Staff::onWarpToMe(Session& s, const MessageFields& f) {
    Session* target = onlinePlayer(s, f[1]);
    if (!target) return;
    if (target == &s) return refuse(s, "You cannot warp yourself to yourself.");
    if (!MayActOn(s.character->access, target->character->access))
        return refuse(s, "You cannot warp someone above you.");
    const CharacterRow& c = *s.character;
    qCInfo(lcGame) << "Warp:" << Q(NameOf(*target)) << "to" << Q(c.name);
    // The target is the player being moved, so the open cell is sought on the target's behalf near
    // the staff member.
    const Cell cell = ctx_.openCellNear(target, c.map, c.x, c.y);
    ctx_.changeMap(*target, c.map, cell.x, cell.y);
    ctx_.sendChat(*target, "playermsg", c.name + " has warped you.", kInfoColor);
    ctx_.sendChat(s, "playermsg", NameOf(*target) + " has been warped to you.", kInfoColor);
}

void Staff::onWarpTo(Session& s, const MessageFields& f) {
    const auto map = WholeNumber(f[1]);
    // Numbers outside 1..LIMIT_MAPS are refused before the world is asked about the map.
    if (!map || *map < 1 || *map > LIMIT_MAPS) return refuse(s, "Invalid map number.");
    if (!ctx_.world().map(*map)) return refuse(s, "Map " + std::to_string(*map) + " does not exist.");
    CharacterRow& c = *s.character;
    qCInfo(lcGame) << "Warp:" << Q(c.name) << "to map" << *map;
    // The same cell on the other map, or the nearest one a player may stand on.
    const Cell cell = ctx_.openCellNear(&s, *map, c.x, c.y);
    ctx_.changeMap(s, *map, cell.x, cell.y);
}

// ---- The own sprite ----------------------------------------------------------

void Staff::onSetSprite(Session& s, const MessageFields& f) {
    const auto sprite = WholeNumber(f[1]);
    // A missing or non-numeric field and a number outside 0..kHighestSprite all get the range
    // message.
    if (!sprite || *sprite < 0 || *sprite > kHighestSprite)
        return refuse(s, "Sprite numbers run from 0 to " + std::to_string(kHighestSprite) + ".");
    CharacterRow& c = *s.character;
    c.sprite = *sprite;
    // Everyone on the map, the player too, gets the new player data with the sprite.
    ctx_.sendToMap(c.map, PlayerDataMessage(s));
    ctx_.sendChat(s, "playermsg", "Your sprite is now " + std::to_string(*sprite) + ".", kInfoColor);
}

// ---- Maps --------------------------------------------------------------------

void Staff::onMapReport(Session& s) {
    const World& world = ctx_.world();
    std::vector<int> free;
    std::string line;
    int onLine = 0;
    ctx_.sendChat(s, "playermsg", "Maps in use:", kInfoColor);
    // Numbers without a map record go to the free list. Used maps are listed as "n Name", eight
    // per line: with 20 used maps the lines hold 8, 8 and then 4 maps.
    for (int n = 1; n <= LIMIT_MAPS; ++n) {
        const MapRecord* m = world.map(n);
        if (!m) {
            free.push_back(n);
            continue;
        }
        line += (onLine ? ", " : "") + std::to_string(n) + " " + m->Name.trimmed();
        if (++onLine == kMapsPerLine) {
            ctx_.sendChat(s, "playermsg", line, kInfoColor);
            line.clear();
            onLine = 0;
        }
    }
    // Sends the last, partly filled line.
    if (onLine) ctx_.sendChat(s, "playermsg", line, kInfoColor);
    // The free numbers were gathered in rising order, which is what Runs needs.
    ctx_.sendChat(s, "playermsg", "Free map numbers: " + (free.empty() ? std::string("none") : Runs(free)),
                  kInfoColor);
}

void Staff::onMapRespawn(Session& s) {
    const int map = s.character->map;
    // Respawns the map the staff member stands on.
    RespawnMap(ctx_, map);
    qCInfo(lcGame) << "Map" << map << "respawned by" << Q(NameOf(s));
    ctx_.sendChat(s, "playermsg", "The map has been respawned.", kInfoColor);
}

// ---- The message of the day --------------------------------------------------

void Staff::onSetMotd(Session& s, const MessageFields& f) {
    // The trimmed text is what gets checked and stored.
    const std::string text(TrimBlanks(f[1]));
    if (text.empty()) return refuse(s, "The message of the day needs a text.");
    if (const char* problem = ChatProblem(text)) return refuse(s, problem);
    if (!ctx_.storage().setMessageOfTheDay(text))
        return refuse(s, "The message of the day could not be stored.");
    qCInfo(lcGame) << "Message of the day set by" << Q(NameOf(s));
    ctx_.sendChat(s, "playermsg", "Message of the day set to: " + text, kInfoColor);
}

// ---- Access levels -----------------------------------------------------------

void Staff::onSetAccess(Session& s, const MessageFields& f) {
    // The level is checked before the name is looked up, so a bad level never reaches storage.
    const auto level = ParseAccessLevel(f[2]);
    if (!level) return refuse(s, "Access levels run from 0 to 4.");
    auto target = anyPlayer(s, f[1]);
    if (!target) return;
    // AccessChangeProblem gets the actor's level, the target's current level and the new level, in
    // that order.
    if (auto problem = AccessChangeProblem(s.character->access, target->row.access, *level))
        return refuse(s, *problem);
    // Stored on the one character, by its id, not on the account; the online copy is changed only
    // when storing succeeds.
    if (!ctx_.storage().setCharacterAccess(target->row.id, *level))
        return refuse(s, "The access level could not be stored.");
    qCInfo(lcGame) << "Access:" << Q(target->row.name) << "now" << *level << "by" << Q(NameOf(s));
    const std::string levelText = std::to_string(*level);
    if (Session* online = target->online) {
        // Updated at once, so the online player's copy matches the stored value without waiting
        // for the timer.
        online->character->access = *level;
        // Everyone on the map sees the name in its new colour.
        ctx_.sendToMap(online->character->map, PlayerDataMessage(*online));
        ctx_.sendChat(*online, "playermsg", "Your access level is now " + levelText + ".", kInfoColor);
    }
    // A staff member who changes their own level gets only the "Your access level" message.
    if (target->online != &s)
        ctx_.sendChat(s, "playermsg", target->row.name + " now has access level " + levelText + ".",
                      kInfoColor);
}

} // namespace corvel::server
