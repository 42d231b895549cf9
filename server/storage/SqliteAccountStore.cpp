/*
 * Implements the lease, login, failure-counting and password-check calls of the SQLite account
 * store on db_, with Statement for each SQL text. Calls with several steps open a
 * Database::Transaction and reach t.commit() only when every earlier step ran, through &&
 * short-circuiting. Logins and password checks belong to the world's lease through the lease_
 * column, so joinWorlds must come first. Dropping lapsed leases before claiming lets accounts held
 * by worlds that stopped renewing be claimed again.
 */
#include "server/storage/SqliteAccountStore.h"

#include <sqlite3.h>

namespace corvel::server {

// One statement is reset and rebound for each id. Results keep the input order, and an id given
// twice appears twice.
std::vector<std::int64_t> SqliteAccountStore::existingAccounts(const std::vector<std::int64_t>& ids) {
    std::vector<std::int64_t> out;
    Statement s(db_.handle(), "SELECT 1 FROM accounts WHERE id = ?1");
    for (std::int64_t id : ids) {
        s.reset();
        s.bind(1, id);
        if (s.step()) out.push_back(id);
    }
    return out;
}

// Runs a statement whose only parameter is ?1.
bool SqliteAccountStore::run(const char* sql, std::int64_t number) {
    Statement s(db_.handle(), sql);
    s.bind(1, number);
    return s.run();
}

bool SqliteAccountStore::dropLapsedLeases(std::int64_t nowMs) {
    return run("DELETE FROM world_leases WHERE alive_until <= ?1", nowMs);
}

bool SqliteAccountStore::joinWorlds(std::string_view world, std::int64_t nowMs) {
    Database::Transaction t(db_);
    Statement old(db_.handle(), "DELETE FROM world_leases WHERE world = ?1");
    old.bind(1, world);
    lease_ = NewLeaseName();
    world_ = std::string(world);
    Statement s(db_.handle(), "INSERT INTO world_leases(lease, world, alive_until) VALUES (?1, ?2, ?3)");
    s.bind(1, lease_).bind(2, world).bind(3, nowMs + LOGIN_LEASE_MS);
    // The earlier lease of this world is deleted first, then every lapsed lease, then the new one
    // is inserted. The first failure skips the rest and the commit.
    return old.run() && dropLapsedLeases(nowMs) && s.run() && t.commit();
}

bool SqliteAccountStore::renewLease(std::int64_t nowMs) {
    if (lease_.empty()) return false;
    Database::Transaction t(db_);
    // A lease that ran out while this world could not renew it is taken afresh; its logins
    // went with it, and whoever claimed one since keeps it.
    Statement s(db_.handle(), "INSERT INTO world_leases(lease, world, alive_until) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT(lease) DO UPDATE SET alive_until = excluded.alive_until");
    // The lease lives until nowMs + LOGIN_LEASE_MS; with nowMs 1000 it runs to 1000 +
    // LOGIN_LEASE_MS.
    s.bind(1, lease_).bind(2, world_).bind(3, nowMs + LOGIN_LEASE_MS);
    // Lapsed leases are dropped before the upsert, so this world's own lease can go, with its
    // logins, if it lapsed before this renewal.
    return dropLapsedLeases(nowMs) && s.run() && t.commit();
}

void SqliteAccountStore::leaveWorlds() {
    if (lease_.empty()) return;
    Statement s(db_.handle(), "DELETE FROM world_leases WHERE lease = ?1");
    s.bind(1, lease_);
    s.run();
    lease_.clear();
}

LoginClaim SqliteAccountStore::claimLogin(std::int64_t accountId, std::int64_t nowMs) {
    if (lease_.empty()) return LoginClaim::HeldElsewhere;
    Database::Transaction t(db_);
    // Every failure here, even one caused by the database itself, is reported as HeldElsewhere.
    if (!dropLapsedLeases(nowMs)) return LoginClaim::HeldElsewhere;
    Statement s(db_.handle(), "INSERT INTO logins(account_id, lease) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
    s.bind(1, accountId).bind(2, lease_);
    // sqlite3_changes counts rows changed by the last statement. It is 0 when ON CONFLICT skipped
    // the insert because another live lease already holds the account.
    if (!s.run() || sqlite3_changes(db_.handle()) != 1 || !t.commit()) return LoginClaim::HeldElsewhere;
    return LoginClaim::Claimed;
}

void SqliteAccountStore::releaseLogin(std::int64_t accountId) {
    Statement s(db_.handle(), "DELETE FROM logins WHERE account_id = ?1 AND lease = ?2");
    s.bind(1, accountId).bind(2, lease_);
    s.run();
}

bool SqliteAccountStore::loggedIn(std::int64_t accountId, std::int64_t nowMs) {
    // Only a login whose lease is still alive at nowMs counts.
    Statement s(db_.handle(), "SELECT 1 FROM logins l JOIN world_leases w ON w.lease = l.lease "
                              "WHERE l.account_id = ?1 AND w.alive_until > ?2");
    s.bind(1, accountId).bind(2, nowMs);
    return s.step();
}

LoginFailures SqliteAccountStore::loginFailures(std::string_view nameKey) {
    Statement s(db_.handle(), "SELECT failures, last_ms FROM login_failures WHERE name_key = ?1");
    s.bind(1, nameKey);
    // No row gives the default LoginFailures.
    if (!s.step()) return {};
    return LoginFailures{static_cast<int>(s.integer(0)), s.integer(1)};
}

void SqliteAccountStore::recordLoginFailure(std::string_view nameKey, std::int64_t nowMs,
                                            std::int64_t forgetMs) {
    // A failure at least forgetMs after the last one restarts the count at 1. Otherwise the count
    // goes up by one, and last_ms becomes nowMs either way.
    Statement s(db_.handle(),
                "INSERT INTO login_failures(name_key, failures, last_ms) VALUES (?1, 1, ?2) "
                "ON CONFLICT(name_key) DO UPDATE SET failures = CASE WHEN ?2 - last_ms >= ?3 THEN 1 "
                "ELSE failures + 1 END, last_ms = ?2");
    s.bind(1, nameKey).bind(2, nowMs).bind(3, forgetMs);
    s.run();
}

void SqliteAccountStore::clearLoginFailures(std::string_view nameKey) {
    Statement s(db_.handle(), "DELETE FROM login_failures WHERE name_key = ?1");
    s.bind(1, nameKey);
    s.run();
}

void SqliteAccountStore::forgetLoginFailures(std::int64_t nowMs, std::int64_t forgetMs) {
    // For example, with nowMs 500000 and forgetMs 60000, counts last touched at or before 440000
    // are deleted.
    run("DELETE FROM login_failures WHERE last_ms <= ?1", nowMs - forgetMs);
}

bool SqliteAccountStore::startPasswordCheck(std::string_view nameKey, int most, std::int64_t nowMs) {
    if (lease_.empty()) return false;
    Database::Transaction t(db_);
    Statement count(db_.handle(), "SELECT COALESCE(SUM(c.running), 0) FROM password_checks c "
                                  "JOIN world_leases w ON w.lease = c.lease "
                                  "WHERE c.name_key = ?1 AND w.alive_until > ?2");
    count.bind(1, nameKey).bind(2, nowMs);
    // Only checks on live leases are counted. With most 3 and three running, the start is refused.
    if (!count.step() || count.integer(0) >= most) return false;
    Statement add(db_.handle(), "INSERT INTO password_checks(name_key, lease, running) VALUES (?1, ?2, 1) "
                                "ON CONFLICT(name_key, lease) DO UPDATE SET running = running + 1");
    add.bind(1, nameKey).bind(2, lease_);
    return add.run() && t.commit();
}

void SqliteAccountStore::endPasswordCheck(std::string_view nameKey) {
    Database::Transaction t(db_);
    Statement s(db_.handle(),
                "UPDATE password_checks SET running = running - 1 WHERE name_key = ?1 AND lease = ?2");
    s.bind(1, nameKey).bind(2, lease_);
    // Clears rows that have reached zero for every name and lease, not only this one, in the same
    // transaction as the decrement.
    Statement gone(db_.handle(), "DELETE FROM password_checks WHERE running <= 0");
    if (s.run() && gone.run()) t.commit();
}

} // namespace corvel::server
