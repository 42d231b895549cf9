#pragma once

namespace corvel {

class Outbox;

// Staff requests to edit. The server answers with the matching editor message
// when the access level allows it, and with nothing (or a chat line) otherwise.

void SendRequestEditMap(Outbox& out);
void SendRequestEditItem(Outbox& out);
void SendRequestEditNpc(Outbox& out);
void SendRequestEditShop(Outbox& out);
void SendRequestEditSpell(Outbox& out);

// The definition a staff member picked in the index, asked for by its number.
void SendEditItem(Outbox& out, long number);
void SendEditNpc(Outbox& out, long number);
void SendEditShop(Outbox& out, long number);
void SendEditSpell(Outbox& out, long number);

// A finished definition, read whole from the client's table entry of that
// number (the editor stores its controls there first). Nothing is sent for a
// number outside the table.
void SendSaveItem(Outbox& out, long number);
void SendSaveNpc(Outbox& out, long number);
void SendSaveShop(Outbox& out, long number);
void SendSaveSpell(Outbox& out, long number);

// The edited map: the own player's map number and the whole current map, in one piece.
void SendMapData(Outbox& out);

} // namespace corvel
