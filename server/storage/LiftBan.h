#pragma once

#include <QString>

// Lifting the ban of an account from the command line, against the data folder: the way back
// for an operator whose own account was banned from the game.
namespace corvel::server {

// Lifts the ban of the account `account` in the database of `dataDir`. On success `message`
// says what was done; otherwise it says why not (no such account, or it is not banned).
bool LiftBan(const QString& dataDir, const QString& account, QString& message);

} // namespace corvel::server
