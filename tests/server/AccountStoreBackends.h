#pragma once

// The kinds of account store the storage suite runs against, each a fresh, empty store.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"
#include "server/storage/PostgresAccountStore.h"
#include "server/storage/SqliteAccountStore.h"

namespace corvel::server::testing {

// A world's database file and the account store in it, as one object.
struct OwnedDatabase {
    Database db;
};
class OwnedSqliteStore : private OwnedDatabase, public SqliteAccountStore {
public:
    OwnedSqliteStore() : SqliteAccountStore(OwnedDatabase::db) {}
    bool open(const std::string& path, std::string& error) { return db.open(path, error); }
};

// Every world opens the same file, as processes would.
class SqliteBackend {
public:
    bool start() { return dir_.isValid(); }
    std::string problem() const { return problem_; }
    std::unique_ptr<AccountStore> open() {
        auto store = std::make_unique<OwnedSqliteStore>();
        if (!store->open(dir_.filePath(QStringLiteral("corvel.db")).toStdString(), problem_)) return nullptr;
        return store;
    }

private:
    QTemporaryDir dir_;
    std::string problem_;
};

// A PostgreSQL server that scripts/test-postgresql starts for the suite, named by
// CORVEL_TEST_PG_HOST (its socket folder), _PORT, _DATABASE and _USER; each test begins with
// an empty schema. Without one the cases are skipped, unless CORVEL_TEST_PG_REQUIRED is set,
// as it is where the server was started on purpose: then they fail.
class PostgresBackend {
public:
    bool start();
    std::string problem() const { return problem_; }
    std::unique_ptr<AccountStore> open();
    static bool Required() { return !qEnvironmentVariableIsEmpty("CORVEL_TEST_PG_REQUIRED"); }
    static bool Configured() { return !qEnvironmentVariableIsEmpty("CORVEL_TEST_PG_HOST"); }
    static PostgresAddress Address();

private:
    std::string problem_;
};

using StoreBackends = ::testing::Types<SqliteBackend, PostgresBackend>;

struct BackendNames {
    template <typename T> static std::string GetName(int) {
        if constexpr (std::is_same_v<T, SqliteBackend>) return "SQLite";
        return "PostgreSQL";
    }
};

} // namespace corvel::server::testing
