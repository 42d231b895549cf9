/*
 * Handles party invitations, joining and leaving through three in-game messages. A party is just a
 * number in each Session's party field, with 0 meaning none, and PartyMembers finds members by
 * that number. An invitation stores the inviter's id and party number at that moment on the
 * invited session. A new number is taken from nextParty_ only when someone joins a partyless
 * inviter. A party left with one member is disbanded, and playerLeaving takes a departing player
 * out and drops its pending invitation.
 */
#include "server/game/Parties.h"

#include "net/wire/MessageBuilder.h"
#include "server/game/ChatColors.h"
#include "server/game/PartyState.h"
#include "server/rules/Parties.h"

namespace corvel::server {

namespace {
// Light blue is hard to read on the dark chat log; light cyan stands out.
constexpr int kPartyColor = static_cast<int>(ColorCode::LightCyan);

// Linear scan of the players; null when the inviter is gone or no longer in game.
Session* InGameById(ServerContext& ctx, std::uint64_t id) {
    for (Session* p : ctx.players())
        if (p && p->id == id && p->inGame()) return p;
    return nullptr;
}
} // namespace

Parties::Parties(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("party", When::InGame, [this](Session& s, const MessageFields& f) { onInvite(s, f); });
    ctx.on("joinparty", When::InGame, [this](Session& s, const MessageFields&) { onJoin(s); });
    ctx.on("leaveparty", When::InGame, [this](Session& s, const MessageFields&) { onLeave(s); });
}

void Parties::onInvite(Session& s, const MessageFields& f) {
    auto refuse = [&](const std::string& text) { ctx_.sendChat(s, "playermsg", text, kRefusalColor); };
    Session* other = ctx_.findPlayer(f[1]);
    if (!other || !other->inGame()) return refuse("That player is not online.");
    if (other == &s) return refuse("You cannot invite yourself.");
    const std::string& name = other->character->name;
    // The invited player must be partyless. E.g. both at party 7 gives "already in your party";
    // any other nonzero number gives "already in a party".
    if (other->party != 0) {
        return refuse(other->party == s.party ? name + " is already in your party."
                                              : name + " is already in a party.");
    }
    if (PartyMembers(ctx_, s.party).size() >= static_cast<std::size_t>(MAX_PARTY_SIZE))
        return refuse("Your party is full.");
    // A new invitation overwrites an earlier one, so only the latest can be accepted.
    other->partyInvite = s.id;
    other->partyInvitedTo = s.party;
    ctx_.sendChat(s, "playermsg", "You have invited " + name + " to join your party.", kPartyColor);
    ctx_.sendChat(*other, "playermsg",
                  s.character->name +
                      " invites you to join a party. Type /join to join or /leave to decline.",
                  kPartyColor);
}

void Parties::onJoin(Session& s) {
    auto refuse = [&](const std::string& text) { ctx_.sendChat(s, "playermsg", text, kRefusalColor); };
    if (s.party != 0) return refuse("You are already in a party.");
    if (s.partyInvite == 0) return refuse("You have not been invited to a party.");
    Session* host = InGameById(ctx_, s.partyInvite);
    const std::uint64_t invitedTo = s.partyInvitedTo;
    // Cleared before the checks below, so a refused join still uses up the invitation.
    s.partyInvite = 0;
    s.partyInvitedTo = 0;
    // The invitation is for the party the inviter was in when sending it: one that inviter
    // has left, or formed since, is another party.
    if (!host || host->party != invitedTo) return refuse("That invitation is no longer open.");
    // A partyless inviter gets a fresh number now; e.g. with nextParty_ at 3, the party is 3 and
    // nextParty_ moves to 4.
    if (host->party == 0) host->party = nextParty_++;
    // Checked again at joining, since others may have joined since the invitation; the joiner is
    // not counted yet.
    if (PartyMembers(ctx_, host->party).size() >= static_cast<std::size_t>(MAX_PARTY_SIZE))
        return refuse("That party is full.");
    s.party = host->party;
    // The list includes the joiner, who gets a different line from the rest.
    for (Session* m : PartyMembers(ctx_, s.party)) {
        ctx_.sendChat(*m, "playermsg",
                      m == &s ? "You have joined " + host->character->name + "'s party."
                              : s.character->name + " has joined the party.",
                      kPartyColor);
    }
}

void Parties::onLeave(Session& s) {
    if (s.party != 0) {
        leave(s);
        return ctx_.sendChat(s, "playermsg", "You have left the party.", kPartyColor);
    }
    // Declining tells the inviter only if the inviter is still in game.
    if (s.partyInvite != 0) {
        Session* host = InGameById(ctx_, s.partyInvite);
        s.partyInvite = 0;
        s.partyInvitedTo = 0;
        if (host)
            ctx_.sendChat(*host, "playermsg", s.character->name + " has declined your invitation.",
                          kPartyColor);
        return ctx_.sendChat(s, "playermsg", "You have declined the invitation.", kPartyColor);
    }
    ctx_.sendChat(s, "playermsg", "You are not in a party.", kRefusalColor);
}

void Parties::leave(Session& s) {
    const std::uint64_t party = s.party;
    // Clearing s.party first keeps the leaver out of the member list, so the leaver does not get
    // its own "has left" line. E.g. three members, one leaves: two remain. Two members, one
    // leaves: rest has one, who is disbanded.
    s.party = 0;
    const std::vector<Session*> rest = PartyMembers(ctx_, party);
    for (Session* m : rest)
        ctx_.sendChat(*m, "playermsg", s.character->name + " has left the party.", kPartyColor);
    if (rest.size() == 1) {
        rest.front()->party = 0;
        ctx_.sendChat(*rest.front(), "playermsg", "The party has been disbanded.", kPartyColor);
    }
}

// Called as a session goes. It leaves a party only when in game, and always drops the invitation
// it held. Invitations it sent stay on other sessions, and onJoin refuses them once InGameById no
// longer finds it in game.
void Parties::playerLeaving(Session& s) {
    if (s.inGame() && s.party != 0) leave(s);
    s.partyInvite = 0;
    s.partyInvitedTo = 0;
}

} // namespace corvel::server
