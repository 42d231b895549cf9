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

} // namespace corvel::server
