#pragma once

namespace corvel {

class Client;

// Staff requests to edit. The server answers with the matching editor message
// when the access level allows it, and with nothing (or a chat line) otherwise.

void SendRequestEditMap(Client& client);
void SendRequestEditItem(Client& client);
void SendRequestEditNpc(Client& client);
void SendRequestEditShop(Client& client);
void SendRequestEditSpell(Client& client);

// The definition a staff member picked in the index, asked for by its number.
void SendEditItem(Client& client, long number);
void SendEditNpc(Client& client, long number);
void SendEditShop(Client& client, long number);
void SendEditSpell(Client& client, long number);

// A finished definition, read whole from the client's table entry of that
// number (the editor stores its controls there first). Nothing is sent for a
// number outside the table.
void SendSaveItem(Client& client, long number);
void SendSaveNpc(Client& client, long number);
void SendSaveShop(Client& client, long number);
void SendSaveSpell(Client& client, long number);

// The edited map: the own player's map number and the whole current map, in one piece.
void SendMapData(Client& client);

} // namespace corvel
