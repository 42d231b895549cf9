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

} // namespace corvel
