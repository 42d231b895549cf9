#pragma once

#include <QString>

#include <memory>

#include "server/game/ServerOptions.h"
#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/PostgresAccountStore.h"

namespace corvel::server {

// Where the settings say a PostgreSQL account store is, with its password read from
// postgresql_password_file; false, with a message naming the key at fault, when it cannot be.
bool PostgresAddressOf(const ServerOptions& options, PostgresAddress& address, QString& error);

// Opens the account store the settings name for the world whose database is `db`. On failure
// `error` names the settings key to look at; the password never appears in it.
std::unique_ptr<AccountStore> OpenAccountStore(const ServerOptions& options, Database& db, QString& error);

// With a shared store: removes from the world's database the accounts deleted on any world,
// with their characters. Does nothing while the store cannot be reached.
void DropDeletedAccounts(Database& db, AccountStore& store);

// Copies the accounts and bans of the world in `dataDir` into the empty PostgreSQL account store
// the settings name, keeping their ids, all in one transaction; refuses a store holding accounts.
bool MoveAccountsToPostgresql(const ServerOptions& options, QString& message);

} // namespace corvel::server
