#pragma once

#include <QString>

// A consistent copy of a live database, taken by a process of its own.
namespace corvel::server {

// Copies the database at `source` to `target` with SQLite's online backup:
// the copy is one read transaction of the source, so a server writing to it
// meanwhile (WAL mode) is neither blocked nor seen half-way. The source is
// opened read-only and never created. The copy is written beside `target`
// under another name, checked, and only then renamed over it, so a failure
// leaves no partial file and an older backup of that name intact.
bool BackupDatabase(const QString& source, const QString& target, QString& error);

// Whether this process may open the live database: SQLite creates the -wal and
// -shm files beside a WAL database for whoever opens it first, and made by
// root they would lock the server's own user out. When refused, `error` says
// how to run `option` (such as "--backup FILE") as the owner instead.
bool RunByOwner(const QString& database, const QString& option, QString& error);

} // namespace corvel::server
