#pragma once

#include <QString>

// Giving a character an access level from the command line, against the data
// folder: how the first administrator of a new server is made. There is no
// built-in account or password.
namespace corvel::server {

// Sets the access level (0 to 4) of the character `name` in the database of
// `dataDir`. The database must exist already (the server has run once). On
// success `message` says what was done; otherwise it says why not.
bool GrantAccess(const QString& dataDir, const QString& name, int level, QString& message);

} // namespace corvel::server
