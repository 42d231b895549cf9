#include "net/MessageGroups.h"
#include "shell/Client.h"

namespace corvel {

void RegisterChatMessages(Client& /*client*/) {}

} // namespace corvel
