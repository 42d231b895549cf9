/*
 * Turns each item, spell, trade, statistics and party request into one message: a fixed name, then
 * the caller's numbers or text in argument order, each appended through MessageBuilder and handed
 * to Outbox::Send. SendParty is the only sender that takes caller text, and the only one that
 * passes back whether Send took the message; the others discard that result.
 */
#include "net/ItemSenders.h"

#include "net/Outbox.h"

namespace corvel {

void SendUseItem(Outbox& out, int slot) {
    out.Send(MessageBuilder("USEITEM").number(slot));
}
void SendMapDropItem(Outbox& out, int slot, std::int32_t amount) {
    out.Send(MessageBuilder("MAPDROPITEM").number(slot).number(amount));
}
void SendSpells(Outbox& out) {
    out.Send(MessageBuilder("spells"));
}
void SendCast(Outbox& out, int spellSlot) {
    out.Send(MessageBuilder("cast").number(spellSlot));
}
void SendGetStats(Outbox& out) {
    out.Send(MessageBuilder("getstats"));
}
void SendUseStatPoint(Outbox& out, int stat) {
    out.Send(MessageBuilder("usestatpoint").number(stat));
}
void SendTrade(Outbox& out) {
    out.Send(MessageBuilder("trade"));
}
void SendTradeRequest(Outbox& out, int line) {
    out.Send(MessageBuilder("traderequest").number(line));
}
void SendFixItem(Outbox& out, int slot) {
    out.Send(MessageBuilder("fixitem").number(slot));
}
bool SendParty(Outbox& out, std::string_view name) {
    return out.Send(MessageBuilder("PARTY").text(name));
}
void SendJoinParty(Outbox& out) {
    out.Send(MessageBuilder("JOINPARTY"));
}
void SendLeaveParty(Outbox& out) {
    out.Send(MessageBuilder("LEAVEPARTY"));
}
// Column travels before row, in argument order.
void SendSearch(Outbox& out, int column, int row) {
    out.Send(MessageBuilder("search").number(column).number(row));
}

} // namespace corvel
