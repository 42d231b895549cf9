#include "server/storage/LiftBan.h"

#include "server/storage/GrantAccess.h"

namespace corvel::server {

bool LiftBan(const QString& dataDir, const QString& account, QString& message) {
    Database db;
    if (!OpenDataFolder(dataDir, db, message)) return false;
    const auto row = db.findAccount(account.trimmed().toStdString());
    if (!row) {
        message = QStringLiteral("there is no account named %1").arg(account);
        return false;
    }
    const QString name = QString::fromStdString(row->name);
    if (!db.unbanAccount(row->id)) {
        message = QStringLiteral("the account %1 is not banned").arg(name);
        return false;
    }
    message = QStringLiteral("the ban of the account %1 is lifted").arg(name);
    return true;
}

} // namespace corvel::server
