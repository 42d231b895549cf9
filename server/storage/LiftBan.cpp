/*
 * Lifts an account's ban for an operator. It opens the data folder, gets the account store the
 * options choose, finds the account by its trimmed name, and unbans it by id.
 */
#include "server/storage/LiftBan.h"

#include "server/storage/GrantAccess.h"
#include "server/storage/OpenAccountStore.h"

namespace corvel::server {

bool LiftBan(const QString& dataDir, const QString& account, QString& message, const ServerOptions& options) {
    Database db;
    if (!OpenDataFolder(dataDir, db, message)) return false;
    const std::unique_ptr<AccountStore> store = OpenAccountStore(options, db, message);
    if (!store) return false;
    const auto row = store->findAccount(account.trimmed().toStdString());
    if (!row) {
        // An absent row can also mean the store could not be reached, so unreachable() chooses the
        // message.
        message = store->unreachable() ? QStringLiteral("the account store cannot be reached")
                                       : QStringLiteral("there is no account named %1").arg(account);
        return false;
    }
    // The stored spelling of the name is used in the replies.
    const QString name = QString::fromStdString(row->name);
    if (!store->unbanAccount(row->id)) {
        message = QStringLiteral("the account %1 is not banned").arg(name);
        return false;
    }
    message = QStringLiteral("the ban of the account %1 is lifted").arg(name);
    return true;
}

} // namespace corvel::server
