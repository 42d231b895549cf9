#include "net/MessageGroups.h"
#include "shell/Client.h"

namespace corvel {

void RegisterAccountMessages(Client& /*client*/) {}

} // namespace corvel
