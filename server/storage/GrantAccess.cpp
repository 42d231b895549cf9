/*
 * Operator commands that work on an existing data folder's database. OpenDataFolder finds the
 * database file and opens it, turning each failure into a readable message. GrantAccess checks the
 * level, finds the character by name, then stores the new level with setCharacterAccess.
 */
#include "server/storage/GrantAccess.h"

#include <QDir>
#include <QFileInfo>

#include "server/rules/Access.h"
#include "server/storage/Database.h"

namespace corvel::server {

bool OpenDataFolder(const QString& dataDir, Database& db, QString& message) {
    const QString path = QDir(dataDir).filePath(QString::fromLatin1(DATABASE_FILE));
    // The file is checked before open() because open() creates a missing file and its tables.
    if (!QFileInfo(path).isFile()) {
        message = QStringLiteral("no database in %1 (start the server once with this data folder first)")
                      .arg(QDir::toNativeSeparators(dataDir));
        return false;
    }
    std::string error;
    if (!db.open(path.toStdString(), error)) {
        message = QStringLiteral("cannot open %1: %2").arg(path, QString::fromStdString(error));
        return false;
    }
    return true;
}

bool GrantAccess(const QString& dataDir, const QString& name, int level, QString& message) {
    // The range is checked before any file is opened, so a bad level leaves the database
    // untouched.
    if (level < 0 || level > HIGHEST_ACCESS_LEVEL) {
        message = QStringLiteral("access levels run from 0 to %1").arg(HIGHEST_ACCESS_LEVEL);
        return false;
    }
    Database db;
    if (!OpenDataFolder(dataDir, db, message)) return false;
    const auto character = db.findCharacter(name.toStdString());
    if (!character) {
        message = QStringLiteral("there is no character named %1").arg(name);
        return false;
    }
    if (!db.setCharacterAccess(character->id, level)) {
        message = QStringLiteral("the access level of %1 could not be stored").arg(name);
        return false;
    }
    // The reply uses the stored name, which can differ in letter case from the typed one, since
    // the lookup ignores case.
    message = QStringLiteral("%1 now has access level %2; a running server applies it at once")
                  .arg(QString::fromStdString(character->name))
                  .arg(level);
    return true;
}

} // namespace corvel::server
