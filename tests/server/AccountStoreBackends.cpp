/*
 * Connects the storage suite's PostgreSQL backend to the server named by the CORVEL_TEST_PG_*
 * environment variables. start() drops and recreates the public schema so each test begins on an
 * empty store. open() returns a PostgresAccountStore on that same address. Both leave any error
 * text in problem_ for the fixture to print.
 */
#include "AccountStoreBackends.h"

#include <libpq-fe.h>

namespace corvel::server::testing {

PostgresAddress PostgresBackend::Address() {
    PostgresAddress a;
    a.host = qEnvironmentVariable("CORVEL_TEST_PG_HOST").toStdString();
    // An unset or non-numeric port reads as 0, and the database name falls back to postgres.
    a.port = qEnvironmentVariableIntValue("CORVEL_TEST_PG_PORT");
    a.database = qEnvironmentVariable("CORVEL_TEST_PG_DATABASE", QStringLiteral("postgres")).toStdString();
    a.user = qEnvironmentVariable("CORVEL_TEST_PG_USER").toStdString();
    return a;
}

bool PostgresBackend::start() {
    if (!Configured()) {
        problem_ = "CORVEL_TEST_PG_HOST is not set, yet this run needs a PostgreSQL server";
        return false;
    }
    const PostgresAddress a = Address();
    const std::string port = std::to_string(a.port);
    // Both arrays end in nullptr so PQconnectdbParams can find their end; the 0 passed after them
    // keeps dbname from being read as a full connection string.
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {a.host.c_str(), port.c_str(), a.database.c_str(), a.user.c_str(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        // A do-nothing notice processor keeps the notices the CASCADE drop sends out of the test
        // output.
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(conn, "DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public;");
        ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
    }
    // PQerrorMessage covers both a failed connection and a failed schema reset, and the connection
    // is closed in either case.
    if (!ok) problem_ = PQerrorMessage(conn);
    PQfinish(conn);
    return ok;
}

std::unique_ptr<AccountStore> PostgresBackend::open() {
    auto store = std::make_unique<PostgresAccountStore>();
    if (!store->open(Address(), problem_)) return nullptr;
    return store;
}

} // namespace corvel::server::testing
