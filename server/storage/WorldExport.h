#pragma once

#include <QString>

// The world of a live database written out as a world folder.
namespace corvel::server {

// Writes the start point, the class, item, NPC, shop and spell definitions
// and the maps of the database at `database` (as staff edited them) into
// `folder`, in the form the server seeds a new world from. The database is
// opened read-only and read in one read transaction, so a server playing on it
// meanwhile is neither blocked nor seen half-way. `folder` must not exist or
// be empty: a folder holding anything is refused, never overwritten. The files
// are written beside it and moved into place at once, so a failure leaves no
// half-written world.
bool ExportWorld(const QString& database, const QString& folder, QString& error);

} // namespace corvel::server
