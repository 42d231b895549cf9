/*
 * Turns one typed chat line into a server message or request, a window action, or a local chat
 * notice. RunChatLine walks a fixed table of rules in order and skips those above the player's
 * access level. The first rule whose word matches the start of the line gets the line, and its
 * handler reads its argument from a fixed 1-based position through Line. A handler may set the
 * outcome to Keep; otherwise the line is cleared. A line no rule takes is sent as plain speech
 * when it holds any non-blank text.
 */
#include "game/ChatCommands.h"

#include <array>

#include "game/GameLoop.h"
#include "game/GameWindow.h"
#include "model/FixedText.h"
#include "model/NumberReader.h"
#include "net/AdminSenders.h"
#include "net/EditorSenders.h"
#include "net/GameSenders.h"
#include "net/ItemSenders.h"
#include "shell/Client.h"

namespace corvel {

namespace {

constexpr long kHelpColour = static_cast<long>(ColorCode::Magenta);
constexpr long kUsageColour = static_cast<long>(ColorCode::Red);
constexpr long kFpsColour = static_cast<long>(ColorCode::LightMagenta);

// The typed line with 1-based positions, as the commands count them.
class Line {
public:
    explicit Line(std::string_view text) : text_(text) {}
    std::size_t length() const { return text_.size(); }
    // The line from a position on (empty beyond its end).
    std::string_view from(std::size_t position) const {
        // Position 0 wraps to a huge value through unsigned subtraction, so it also yields empty;
        // for example, on "/who" from(5) is empty.
        return position - 1 < text_.size() ? text_.substr(position - 1) : std::string_view();
    }
    // Returns '\0' for any position outside the line, so callers need no bounds check.
    char at(std::size_t position) const { return position - 1 < text_.size() ? text_[position - 1] : '\0'; }
    std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

bool HasText(std::string_view text) {
    // TrimBlanks decides what counts as blank, so a line of blanks alone counts as empty.
    return !TrimBlanks(text).empty();
}

void Say(Client& client, std::string_view text, long colour) {
    client.gameWindow().AddChatLine(text, colour);
}

// ---- The chat kinds ----------------------------------------------------------

void Broadcast(Client& c, const Line& l, LineOutcome&) {
    // Position 2 skips the marker character; "'" alone or "' " sends nothing.
    if (HasText(l.from(2))) SendBroadcastMsg(c, l.from(2));
}
void Emote(Client& c, const Line& l, LineOutcome&) {
    if (HasText(l.from(2))) SendEmoteMsg(c, l.from(2));
}
void PrivateMessage(Client& c, const Line& l, LineOutcome&) {
    const std::string_view rest = l.from(2);
    const std::size_t blank = rest.find(' ');
    // 1-based position of the first blank, or one past the end.
    const std::size_t i = blank == std::string_view::npos ? rest.size() + 1 : blank + 1;
    // "!Ann" (size 3) and "!Ann " (size 4) both fall short of i + 1 = 5 and show the usage.
    if (rest.size() < i + 1) {
        Say(c, "Usage: !playername msghere", kUsageColour);
        return;
    }
    SendPlayerMsg(c, rest.substr(0, i - 1), rest.substr(i));
}
void GlobalMessage(Client& c, const Line& l, LineOutcome&) {
    if (HasText(l.from(2))) SendGlobalMsg(c, l.from(2));
}
void AdminMessage(Client& c, const Line& l, LineOutcome&) {
    if (HasText(l.from(2))) SendAdminMsg(c, l.from(2));
}

// ---- Everyone ----------------------------------------------------------------

void Help(Client& c, const Line&, LineOutcome&) {
    for (std::string_view text : {"Social Commands:", "'msghere = Broadcast Message",
                                  "-msghere = Emote Message", "!namehere msghere = Player Message",
                                  "Available Commands: /help, /info, /who, /fps, /inv, /stats, /train, "
                                  "/trade, /party, /join, /leave"})
        Say(c, text, kHelpColour);
}
void Info(Client& c, const Line& l, LineOutcome&) {
    // Everything from position 6, the character right after "/info", goes unchanged, even when it
    // is empty.
    SendPlayerInfoRequest(c, l.from(6));
}
void Who(Client& c, const Line&, LineOutcome&) {
    SendWhosOnline(c);
}
void Fps(Client& c, const Line&, LineOutcome&) {
    Say(c, "FPS: " + NumberText(c.gameWindow().loop().GameFps()), kFpsColour);
}
void Inventory(Client& c, const Line&, LineOutcome&) {
    c.gameWindow().ShowInventory();
}
void Stats(Client& c, const Line&, LineOutcome&) {
    SendGetStats(c);
}
void Train(Client& c, const Line&, LineOutcome&) {
    c.gameWindow().ShowTraining();
}
void Trade(Client& c, const Line&, LineOutcome&) {
    SendTrade(c);
}
void Party(Client& c, const Line& l, LineOutcome&) {
    // "/party " is 7 characters, so at least one character must follow it.
    if (l.length() < 8)
        Say(c, "Usage: /party playernamehere", kUsageColour);
    else
        SendParty(c, l.from(8));
}
void Join(Client& c, const Line&, LineOutcome&) {
    SendJoinParty(c);
}
void Leave(Client& c, const Line&, LineOutcome&) {
    SendLeaveParty(c);
}

// ---- Moderators --------------------------------------------------------------

void Admin(Client& c, const Line&, LineOutcome&) {
    for (std::string_view text :
         {"Social Commands:", "\"msghere = Global Admin Message", "=msghere = Private Admin Message",
          "Available Commands: /admin, /loc, /mapeditor, /warpmeto, /warptome, /warpto, /setsprite, "
          "/mapreport, /kick, /ban, /edititem, /respawn, /editnpc, /motd, /editshop, /ban, /editspell"})
        Say(c, text, kHelpColour);
}
void Kick(Client& c, const Line& l, LineOutcome&) {
    // "/kick " fills positions 1..6; the name starts at 7.
    if (l.length() > 6) SendKickPlayer(c, l.from(7));
}

// ---- Map makers --------------------------------------------------------------

void Location(Client& c, const Line&, LineOutcome&) {
    SendRequestLocation(c);
}
void MapEditor(Client& c, const Line&, LineOutcome&) {
    SendRequestEditMap(c);
}
void WarpMeTo(Client& c, const Line& l, LineOutcome&) {
    // "/warpmeto " fills 10 positions; the name starts at 11, and the same holds for "/warptome"
    // below.
    if (l.length() > 10) SendWarpMeTo(c, l.from(11));
}
void WarpToMe(Client& c, const Line& l, LineOutcome&) {
    if (l.length() > 10) SendWarpToMe(c, l.from(11));
}
void WarpTo(Client& c, const Line& l, LineOutcome&) {
    if (l.length() <= 8) return;
    const std::int64_t map = ReadNumber(l.from(9));
    // Any value outside 1..LIMIT_MAPS, including what ReadNumber gives for no number, is refused
    // locally.
    if (map >= 1 && map <= LIMIT_MAPS)
        SendWarpTo(c, static_cast<std::int32_t>(map));
    else
        Say(c, "Invalid map number.", kUsageColour);
}
void SetSprite(Client& c, const Line& l, LineOutcome&) {
    // "/setsprite " is 11 characters; the number starts at 12.
    if (l.length() <= 11) return;
    // No range of its own: the server judges the sprite. A number beyond 32 bits is no sprite at all.
    if (auto sprite = ReadNumberAs<std::int32_t>(l.from(12))) SendSetSprite(c, *sprite);
}
void MapReport(Client& c, const Line&, LineOutcome&) {
    SendMapReport(c);
}
void Respawn(Client& c, const Line&, LineOutcome&) {
    SendMapRespawn(c);
}
void Motd(Client& c, const Line& l, LineOutcome&) {
    // "/motd " is 6 characters; a message of blanks alone is not sent.
    if (l.length() > 6 && HasText(l.from(7))) SendSetMotd(c, l.from(7));
}
void BanList(Client& c, const Line&, LineOutcome&) {
    SendBanList(c);
}
// "/ban" and "/ban " are kept; "/ban Ann" has length 8 and sends "Ann" from position 6.
void Ban(Client& c, const Line& l, LineOutcome& outcome) {
    // Too short to name anyone: the line stays for the player to finish.
    if (l.length() < 6)
        outcome = LineOutcome::Keep;
    else
        SendBanPlayer(c, l.from(6));
}

// ---- Content makers ----------------------------------------------------------

void EditItem(Client& c, const Line&, LineOutcome&) {
    SendRequestEditItem(c);
}
void EditNpc(Client& c, const Line&, LineOutcome&) {
    SendRequestEditNpc(c);
}
void EditShop(Client& c, const Line&, LineOutcome&) {
    SendRequestEditShop(c);
}
void EditSpell(Client& c, const Line&, LineOutcome&) {
    SendRequestEditSpell(c);
}

// ---- Administrators ----------------------------------------------------------

void SetAccess(Client& c, const Line& l, LineOutcome&) {
    // "/setaccess 3 Ann": the level is one digit at position 12, the name starts at 14.
    if (l.length() < 14) return;
    const char digit = l.at(12);
    // Any non-digit at position 12 sends level 0.
    const int level = digit >= '0' && digit <= '9' ? digit - '0' : 0;
    SendSetAccess(c, l.from(14), level);
}
void DestroyBanList(Client& c, const Line&, LineOutcome&) {
    SendBanDestroy(c);
}

// ---- The table ---------------------------------------------------------------

enum class Case { Lower, Exact };

struct Rule {
    // Word prefixes match, so "/information" also runs /info.
    std::string_view word; // compared with as many characters at the start of the line
    Case compare;
    // Compared with the player's Access field; rules above it are skipped as if absent.
    int access; // lowest access level that has the rule
    void (*run)(Client&, const Line&, LineOutcome&);
};

// In the order they are tried.
constexpr std::array kRules = {
    Rule{"'", Case::Exact, 0, Broadcast},
    Rule{"-", Case::Exact, 0, Emote},
    Rule{"!", Case::Exact, 0, PrivateMessage},

    Rule{"/help", Case::Lower, 0, Help},
    Rule{"/info", Case::Lower, 0, Info},
    Rule{"/who", Case::Lower, 0, Who},
    Rule{"/fps", Case::Lower, 0, Fps},
    Rule{"/inv", Case::Lower, 0, Inventory},
    Rule{"/stats", Case::Lower, 0, Stats},
    Rule{"/train", Case::Lower, 0, Train},
    Rule{"/trade", Case::Lower, 0, Trade},
    Rule{"/party", Case::Lower, 0, Party},
    Rule{"/join", Case::Lower, 0, Join},
    Rule{"/leave", Case::Lower, 0, Leave},

    Rule{"/admin", Case::Lower, 1, Admin},
    Rule{"/kick", Case::Lower, 1, Kick},
    Rule{"\"", Case::Exact, 1, GlobalMessage},
    Rule{"=", Case::Exact, 1, AdminMessage},

    Rule{"/loc", Case::Lower, 2, Location},
    Rule{"/mapeditor", Case::Lower, 2, MapEditor},
    Rule{"/warpmeto", Case::Lower, 2, WarpMeTo},
    Rule{"/warptome", Case::Lower, 2, WarpToMe},
    Rule{"/warpto", Case::Lower, 2, WarpTo},
    Rule{"/setsprite", Case::Lower, 2, SetSprite},
    Rule{"/mapreport", Case::Lower, 2, MapReport},
    Rule{"/respawn", Case::Exact, 2, Respawn},
    Rule{"/motd", Case::Exact, 2, Motd},
    Rule{"/banlist", Case::Exact, 2, BanList},
    Rule{"/ban", Case::Lower, 2, Ban},

    Rule{"/edititem", Case::Exact, 3, EditItem},
    Rule{"/editnpc", Case::Exact, 3, EditNpc},
    Rule{"/editshop", Case::Exact, 3, EditShop},
    Rule{"/editspell", Case::Exact, 3, EditSpell},

    Rule{"/setaccess", Case::Lower, 4, SetAccess},
    Rule{"/destroybanlist", Case::Lower, 4, DestroyBanList},
};

char Lower(char c) {
    // Lowers only ASCII A..Z; Windows-1252 letters above 127 pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Because words match as prefixes, a longer word that shares a start must come earlier in the
// table: /warpmeto and /warptome before /warpto, /banlist before /ban.
bool Matches(const Rule& rule, std::string_view line) {
    if (line.size() < rule.word.size()) return false;
    for (std::size_t i = 0; i < rule.word.size(); ++i) {
        // Only the line is lowered, so every Lower word is written in lower case; an Exact word
        // such as "/respawn" does not match "/Respawn", which falls through to speech.
        const char c = rule.compare == Case::Lower ? Lower(line[i]) : line[i];
        if (c != rule.word[i]) return false;
    }
    return true;
}

} // namespace

LineOutcome RunChatLine(Client& client, std::string_view text) {
    const PlayerRecord* own = client.state().Own();
    // Without an own player record the line runs with access 0.
    const int access = own ? own->Access : 0;
    const Line line(text);
    // Starts as Clear; only a handler can change it to Keep.
    LineOutcome outcome = LineOutcome::Clear;
    for (const Rule& rule : kRules) {
        // For example, "/kick Ann" from an access-0 player matches no rule and is sent as speech.
        if (access < rule.access || !Matches(rule, text)) continue;
        rule.run(client, line, outcome);
        // The first match ends the search even when its handler sent nothing, as "/warpto" with no
        // number does.
        return outcome;
    }
    if (HasText(text)) SendSayMsg(client, text);
    return outcome;
}

} // namespace corvel
