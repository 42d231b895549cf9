/*
 * Opens the account store a world uses and keeps the local account rows in step with it.
 * OpenAccountStore builds either a SqliteAccountStore over the world's Database or a
 * PostgresAccountStore. It takes the address from PostgresAddressOf. It refuses a data folder that
 * still holds accounts of its own. MoveAccountsToPostgresql clears that state: it imports the
 * file's accounts and bans into PostgreSQL, then marks the file as moved. DropDeletedAccounts
 * removes local account rows whose ids the store no longer has.
 */
#include "server/storage/OpenAccountStore.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "server/storage/GrantAccess.h"
#include "server/storage/SqliteAccountStore.h"

namespace corvel::server {

namespace {

// Names the connection settings, without the password, for error messages.
QString Where(const ServerOptions& o) {
    return QStringLiteral("postgresql_host = %1, postgresql_port = %2, postgresql_database = %3, "
                          "postgresql_user = %4")
        .arg(o.postgresqlHost)
        .arg(o.postgresqlPort)
        .arg(o.postgresqlDatabase, o.postgresqlUser);
}

} // namespace

// The password stays empty unless a password file is named. A file that is missing, not a regular
// file, wrongly owned or unreadable makes this return false, with `error` set.
bool PostgresAddressOf(const ServerOptions& options, PostgresAddress& address, QString& error) {
    address.host = options.postgresqlHost.toStdString();
    address.port = options.postgresqlPort;
    address.database = options.postgresqlDatabase.toStdString();
    address.user = options.postgresqlUser.toStdString();
    address.password.clear();
    if (options.postgresqlPasswordFile.isEmpty()) return true;
    const QString path = options.postgresqlPasswordFile;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = QStringLiteral("postgresql_password_file: %1 is not a file").arg(path);
        return false;
    }
    // The password opens every world's accounts: a file others may read gives it away.
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = QStringLiteral("postgresql_password_file: %1 must belong to this user and be readable by "
                               "it alone (chmod 600)")
                    .arg(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("postgresql_password_file: cannot read %1").arg(path);
        return false;
    }
    // Only the first line is read, at most 4096 bytes. Trailing CR and LF are removed, so
    // "secret\r\n" yields "secret".
    QByteArray line = file.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    address.password = line.toStdString();
    return true;
}

// On failure this returns nullptr with `error` set.
std::unique_ptr<AccountStore> OpenAccountStore(const ServerOptions& options, Database& db, QString& error) {
    if (options.accountStore == ServerOptions::AccountStoreKind::Sqlite)
        return std::make_unique<SqliteAccountStore>(db);
    PostgresAddress address;
    if (!PostgresAddressOf(options, address, error)) return nullptr;
    auto store = std::make_unique<PostgresAccountStore>();
    std::string why;
    if (!store->open(address, why)) {
        error = QStringLiteral("account_store = postgresql: cannot use the account store at %1: %2")
                    .arg(Where(options), QString::fromStdString(why));
        return nullptr;
    }
    // Accounts made here before would meet other accounts under the same ids.
    if (db.hasOwnAccounts()) {
        error =
            QStringLiteral("account_store = postgresql: this world's data folder has accounts of its own; "
                           "move them with --move-accounts-to-postgresql (into an empty store) or start "
                           "this world with an empty data folder");
        return nullptr;
    }
    return store;
}

// The ids are sent in batches of 500, so 1200 ids make batches 0–499, 500–999 and 1000–1199.
// binary_search relies on existingAccounts returning ids in ascending order.
void DropDeletedAccounts(Database& db, AccountStore& store) {
    const std::vector<std::int64_t> here = db.accountIds();
    constexpr std::size_t kBatch = 500;
    for (std::size_t i = 0; i < here.size(); i += kBatch) {
        const std::vector<std::int64_t> batch(
            here.begin() + static_cast<std::ptrdiff_t>(i),
            here.begin() + static_cast<std::ptrdiff_t>(std::min(here.size(), i + kBatch)));
        const std::vector<std::int64_t> kept = store.existingAccounts(batch);
        // The loop stops when the store cannot be reached. An outage then empties no `kept` list,
        // which would otherwise delete every account in the batch.
        if (store.unreachable()) return;
        for (std::int64_t id : batch)
            if (!std::binary_search(kept.begin(), kept.end(), id)) db.deleteAccount(id);
    }
}

bool MoveAccountsToPostgresql(const ServerOptions& options, QString& message) {
    Database db;
    if (!OpenDataFolder(options.dataDir, db, message)) return false;
    PostgresAddress address;
    if (!PostgresAddressOf(options, address, message)) return false;
    PostgresAccountStore store;
    std::string why;
    if (!store.open(address, why)) {
        message = QStringLiteral("cannot use the account store at %1: %2")
                      .arg(Where(options), QString::fromStdString(why));
        return false;
    }
    const std::vector<AccountRow> accounts = db.allAccounts();
    const std::vector<BanRow> bans = db.bans();
    // The highest id ever used here, deleted accounts included, goes along with the accounts and
    // bans.
    if (!store.importAccounts(accounts, bans, db.highestAccountId(), why)) {
        message = QString::fromStdString(why);
        return false;
    }
    // If marking fails, the copy has still been made. The folder still counts as having its own
    // accounts, so OpenAccountStore keeps refusing it.
    if (!db.markAccountsMoved()) {
        message = QStringLiteral("the accounts were copied, but the data folder could not note it");
        return false;
    }
    message = QStringLiteral("%1 accounts and %2 bans copied to the account store at %3; set account_store = "
                             "postgresql for this world and the others")
                  .arg(accounts.size())
                  .arg(bans.size())
                  .arg(Where(options));
    return true;
}

} // namespace corvel::server
