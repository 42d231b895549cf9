#include "net/MessageGroups.h"
#include "shell/Client.h"

namespace corvel {

void RegisterPlayerMessages(Client& /*client*/) {}

} // namespace corvel
