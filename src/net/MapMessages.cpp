#include "net/MessageGroups.h"
#include "shell/Client.h"

namespace corvel {

void RegisterMapMessages(Client& /*client*/) {}

} // namespace corvel
