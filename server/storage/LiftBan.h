#pragma once

#include <QString>

#include "server/game/ServerOptions.h"

// Lifting the ban of an account from the command line, against the data folder: the way back
// for an operator whose own account was banned from the game.
namespace corvel::server {

// Lifts the ban of the account `account` in the account store of the world whose data folder is
// `dataDir` (its own database, or the shared store `options` name). On success `message` says
// what was done; otherwise it says why not (no such account, or it is not banned).
bool LiftBan(const QString& dataDir, const QString& account, QString& message,
             const ServerOptions& options = ServerOptions());

} // namespace corvel::server
