#pragma once

#include <QString>

#include "server/storage/Database.h"

// Giving a character an access level from the command line, against the data
// folder: how the first administrator of a new server is made. There is no
// built-in account or password.
namespace corvel::server {

// Opens the database of a data folder for an operator's command. It must exist already (the
// server has run once): a mistyped folder never becomes an empty server. On failure `message`
// says why.
bool OpenDataFolder(const QString& dataDir, Database& db, QString& message);

// Sets the access level (0 to 4) of the character `name` in the database of
// `dataDir`. A server running on that folder applies it at once. On success
// `message` says what was done; otherwise it says why not.
bool GrantAccess(const QString& dataDir, const QString& name, int level, QString& message);

} // namespace corvel::server
