#pragma once

#include <QString>

// Files only the server's own user may read: the database holds password hashes.
namespace corvel::server {

// Creates the folder if needed and makes it 0700.
bool MakePrivateFolder(const QString& folder);
// Creates the database file empty if needed and makes it and its -wal and -shm
// companions 0600. SQLite gives the companions it creates later the database
// file's mode, so they stay private too.
bool MakePrivateDatabaseFiles(const QString& databasePath);

} // namespace corvel::server
