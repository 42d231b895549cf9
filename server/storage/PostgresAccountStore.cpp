/*
 * Keeps accounts, bans, world leases, logins, login-failure counts and running password checks in
 * PostgreSQL through one libpq connection. open connects and creates the schema. Every later call
 * goes through query, which first lets connected() try a throttled reconnect, then records in
 * unreachable_ whether the connection was lost. Calls with several steps wrap them in begin/commit
 * and roll back on the first failure. A world must call joinWorlds before claimLogin, renewLease
 * or startPasswordCheck, because logins and password checks are tied to the world's lease row and
 * vanish with it by cascade.
 */
#include "server/storage/PostgresAccountStore.h"

#include <libpq-fe.h>

#include <array>

#include "model/Clock.h"

namespace corvel::server {

namespace {

// A lost connection is tried again at most this often, so a store that is down costs the game
// loop one short wait now and then, not one per request.
constexpr std::int64_t kRetryMs = 5000;

// The transaction-scoped advisory lock on a fixed key makes worlds that open the store at the same
// moment create the tables one after another. It holds until the COMMIT that open appends. The
// unique index on lower(name) makes names unique regardless of case. Deleting an account cascades
// to its ban and login, and deleting a lease cascades to its logins and password checks.
const char* const kPostgresSchema = R"sql(
SELECT pg_advisory_xact_lock(7406221);
CREATE TABLE IF NOT EXISTS accounts(
  id BIGSERIAL PRIMARY KEY,
  name TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  created BIGINT NOT NULL DEFAULT extract(epoch FROM now())::BIGINT);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_name ON accounts(lower(name));
CREATE TABLE IF NOT EXISTS bans(
  account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  character_name TEXT NOT NULL,
  banned_by TEXT NOT NULL,
  banned_at TIMESTAMPTZ NOT NULL DEFAULT clock_timestamp());
CREATE TABLE IF NOT EXISTS world_leases(
  lease TEXT PRIMARY KEY, world TEXT NOT NULL, alive_until BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS logins(
  account_id BIGINT PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  lease TEXT NOT NULL REFERENCES world_leases(lease) ON DELETE CASCADE);
CREATE TABLE IF NOT EXISTS login_failures(
  name_key TEXT PRIMARY KEY, failures INTEGER NOT NULL, last_ms BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS password_checks(
  name_key TEXT NOT NULL,
  lease TEXT NOT NULL REFERENCES world_leases(lease) ON DELETE CASCADE,
  running INTEGER NOT NULL,
  PRIMARY KEY (name_key, lease));
)sql";

// Every parameter goes to libpq as text, so numbers are formatted here and cast by the SQL where
// needed.
std::string Number(std::int64_t n) {
    return std::to_string(n);
}

} // namespace

// Owns one PGresult and frees it with PQclear. A default-made Result stands for a failed or
// skipped statement: ok() is false, and rows() and affected() are 0. Callers may therefore test
// rows() alone.
class PostgresAccountStore::Result {
public:
    explicit Result(PGresult* r = nullptr) : r_(r, &PQclear) {}
    bool ok() const {
        const auto status = r_ ? PQresultStatus(r_.get()) : PGRES_FATAL_ERROR;
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    int rows() const { return ok() ? PQntuples(r_.get()) : 0; }
    // Callers must stay within rows(); the length comes from PQgetlength rather than from a search
    // for NUL.
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(r_.get(), row, column),
                           static_cast<std::size_t>(PQgetlength(r_.get(), row, column)));
    }
    std::int64_t integer(int row, int column) const { return std::stoll(text(row, column)); }
    // PQcmdTuples gives the row count of INSERT, UPDATE or DELETE as text, or an empty text for
    // other commands, which atol reads as 0.
    long affected() const { return ok() ? std::atol(PQcmdTuples(r_.get())) : 0; }

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> r_;
};

PostgresAccountStore::PostgresAccountStore() = default;

PostgresAccountStore::~PostgresAccountStore() {
    if (conn_) PQfinish(conn_);
}

bool PostgresAccountStore::open(const PostgresAddress& address, std::string& error) {
    // PQconnectdbParams takes every value as text, so the port must live in a string that outlasts
    // the call.
    const std::string port = std::to_string(address.port);
    // A store that stops answering must not hold the game loop long: connecting, and a write
    // nobody acknowledges, give up after a few seconds.
    const std::array<const char*, 10> keys = {"host",
                                              "port",
                                              "dbname",
                                              "user",
                                              "password",
                                              "connect_timeout",
                                              "tcp_user_timeout",
                                              "keepalives_idle",
                                              "application_name",
                                              nullptr};
    // Paired index by index with keys, and both are ended by nullptr. The timeouts are 3 s to
    // connect, 5000 ms for unacknowledged TCP data and keepalive probes after 5 idle seconds. The
    // final 0 keeps dbname from being read as a connection string.
    const std::array<const char*, 10> values = {address.host.c_str(),
                                                port.c_str(),
                                                address.database.c_str(),
                                                address.user.c_str(),
                                                address.password.c_str(),
                                                "3",
                                                "5000",
                                                "5",
                                                "corvel-server",
                                                nullptr};
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // libpq ends its messages with a newline, which is trimmed so the text fits in one log
        // line.
        error = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    // Discards server notices, such as the "already exists, skipping" that each CREATE ... IF NOT
    // EXISTS emits on every start after the first.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    // One statement string may hold several statements only without parameters.
    Result made(PQexec(conn_, (std::string("BEGIN;") + kPostgresSchema + "COMMIT;").c_str()));
    if (!made.ok()) {
        error = PQerrorMessage(conn_);
        while (!error.empty() && error.back() == '\n') error.pop_back();
        // Leaves the connection outside the failed transaction, so later statements are not
        // refused as part of an aborted block.
        PQclear(PQexec(conn_, "ROLLBACK"));
        return false;
    }
    return true;
}

// Returns true at once while the link is up. Once it is down, PQreset is tried at most once per
// kRetryMs, and the first try happens immediately. For example, with a try at 10000 ms, a call at
// 12000 returns false without trying, and one at 15000 tries again. PQreset can block for up to
// connect_timeout.
bool PostgresAccountStore::connected() {
    if (!conn_) return false;
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    const std::int64_t now = SteadyMs();
    if (lastTryMs_ != 0 && now - lastTryMs_ < kRetryMs) return false;
    lastTryMs_ = now;
    PQreset(conn_);
    return PQstatus(conn_) == CONNECTION_OK;
}

PostgresAccountStore::Result PostgresAccountStore::query(const char* sql,
                                                         std::initializer_list<std::string> params) {
    // No statement runs here, so the call counts as unreachable rather than refused.
    if (!connected()) {
        unreachable_ = true;
        return Result();
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    // The pointers stay valid because params outlives the PQexecParams call.
    for (const std::string& p : params) values.push_back(p.c_str());
    Result r(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0));
    // A statement refused on a live connection, such as a constraint failure, clears unreachable_.
    // Only a failure that left the link down sets it.
    unreachable_ = !r.ok() && PQstatus(conn_) != CONNECTION_OK;
    return r;
}

bool PostgresAccountStore::command(const char* sql, std::initializer_list<std::string> params) {
    return query(sql, params).ok();
}

bool PostgresAccountStore::begin() {
    return command("BEGIN");
}

bool PostgresAccountStore::commit() {
    // A failed COMMIT is rolled back too, so the connection is never left inside a transaction.
    if (command("COMMIT")) return true;
    rollBack();
    return false;
}

void PostgresAccountStore::rollBack() {
    // Skipped when the link is down; the server drops the open transaction with the session. Runs
    // through PQexec directly, so unreachable_ keeps its value.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) PQclear(PQexec(conn_, "ROLLBACK"));
}

bool PostgresAccountStore::empty() {
    const Result r = query("SELECT 1 FROM accounts LIMIT 1");
    // A failed query gives false, so a store that cannot be read is never taken for an empty one.
    return r.ok() && r.rows() == 0;
}

std::optional<AccountRow> PostgresAccountStore::findAccount(std::string_view name) {
    const Result r = query("SELECT id, name, password_hash FROM accounts WHERE lower(name) = lower($1)",
                           {std::string(name)});
    // rows() is 0 both when no name matches and when the query failed.
    if (r.rows() != 1) return std::nullopt;
    return AccountRow{r.integer(0, 0), r.text(0, 1), r.text(0, 2)};
}

bool PostgresAccountStore::createAccount(std::string_view name, std::string_view passwordHash) {
    // A name taken in any letter case meets the unique index, and ON CONFLICT turns that into zero
    // affected rows and false instead of an error.
    return query("INSERT INTO accounts(name, password_hash) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                 {std::string(name), std::string(passwordHash)})
               .affected() == 1;
}

bool PostgresAccountStore::importAccounts(const std::vector<AccountRow>& accounts,
                                          const std::vector<BanRow>& bans, std::int64_t highestId,
                                          std::string& error) {
    if (!begin()) {
        error = "the account store does not answer";
        return false;
    }
    const auto fail = [&](std::string why) {
        rollBack();
        error = std::move(why);
        return false;
    };
    // EXCLUSIVE mode blocks other sessions' inserts until this transaction ends but still lets
    // them read. No account can then appear between the emptiness check and the copy.
    if (!command("LOCK TABLE accounts IN EXCLUSIVE MODE")) return fail("the account store cannot be locked");
    const Result any = query("SELECT 1 FROM accounts LIMIT 1");
    if (!any.ok()) return fail("the account store cannot be read");
    if (any.rows() != 0)
        return fail("the account store already holds accounts; accounts move only into an empty one");
    // Ids are given explicitly, which bypasses the id sequence; the setval below moves the
    // sequence past them.
    for (const AccountRow& a : accounts)
        if (!command("INSERT INTO accounts(id, name, password_hash) VALUES ($1, $2, $3)",
                     {Number(a.id), a.name, a.passwordHash}))
            return fail("the account " + a.name + " could not be copied");
    for (const BanRow& b : bans)
        if (!command("INSERT INTO bans(account_id, character_name, banned_by) VALUES ($1, $2, $3)",
                     {Number(b.accountId), b.character, b.bannedBy}))
            return fail("the ban of " + b.account + " could not be copied");
    // Sets the sequence to the largest of highestId, the biggest copied id and 1, and the next
    // account gets one more. For example, with highestId 40 and copied ids up to 37, the next id
    // is 41, so the ids of accounts deleted before the move are not given out again.
    if (!command("SELECT setval(pg_get_serial_sequence('accounts', 'id'), "
                 "GREATEST($1::BIGINT, (SELECT COALESCE(MAX(id), 0) FROM accounts), 1))",
                 {Number(highestId)}))
        return fail("the account ids could not be carried on");
    // commit has already rolled back on failure.
    if (!commit()) {
        error = "the account store did not take the copy";
        return false;
    }
    return true;
}

bool PostgresAccountStore::deleteAccount(std::int64_t id) {
    // The cascade in the schema also removes the account's ban and login row. An id that does not
    // exist gives false.
    return query("DELETE FROM accounts WHERE id = $1", {Number(id)}).affected() == 1;
}

std::vector<std::int64_t> PostgresAccountStore::existingAccounts(const std::vector<std::int64_t>& ids) {
    std::string list = "{";
    // Builds an array literal such as {3,7,12}, passed as one text parameter. An empty ids gives
    // {}, which matches nothing. Ids come back sorted and only once each.
    for (std::size_t i = 0; i < ids.size(); ++i) list += (i ? "," : "") + Number(ids[i]);
    list += "}";
    const Result r = query("SELECT id FROM accounts WHERE id = ANY($1::BIGINT[]) ORDER BY id", {list});
    std::vector<std::int64_t> out;
    for (int i = 0; i < r.rows(); ++i) out.push_back(r.integer(i, 0));
    return out;
}

bool PostgresAccountStore::banAccount(std::int64_t accountId, std::string_view character,
                                      std::string_view bannedBy) {
    // Banning again replaces the character and the banner, and banned_at takes the column default
    // again, so the ban dates from now.
    return command("INSERT INTO bans(account_id, character_name, banned_by) VALUES ($1, $2, $3) "
                   "ON CONFLICT (account_id) DO UPDATE SET character_name = excluded.character_name, "
                   "banned_by = excluded.banned_by, banned_at = excluded.banned_at",
                   {Number(accountId), std::string(character), std::string(bannedBy)});
}

bool PostgresAccountStore::accountBanned(std::int64_t accountId) {
    // A failed query reads as not banned.
    return query("SELECT 1 FROM bans WHERE account_id = $1", {Number(accountId)}).rows() == 1;
}

bool PostgresAccountStore::unbanAccount(std::int64_t accountId) {
    return query("DELETE FROM bans WHERE account_id = $1", {Number(accountId)}).affected() == 1;
}

std::vector<BanRow> PostgresAccountStore::bans() {
    // Oldest ban first, with ties ordered by account name. The list is empty when the query fails.
    const Result r = query("SELECT b.account_id, a.name, b.character_name, b.banned_by FROM bans b "
                           "JOIN accounts a ON a.id = b.account_id ORDER BY b.banned_at, a.name");
    std::vector<BanRow> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back(BanRow{r.integer(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3)});
    return out;
}

bool PostgresAccountStore::clearBans() {
    return command("DELETE FROM bans");
}

bool PostgresAccountStore::joinWorlds(std::string_view world, std::int64_t nowMs) {
    // Each join takes a fresh lease name and keeps it even if the transaction below fails. A later
    // renewLease then inserts that lease through its upsert.
    lease_ = NewLeaseName();
    world_ = std::string(world);
    if (!begin()) return false;
    // Removes an earlier lease of the same world, and every lapsed lease, before adding this one.
    // The cascade takes their logins with them. The new lease lives until nowMs + LOGIN_LEASE_MS.
    if (command("DELETE FROM world_leases WHERE world = $1 OR alive_until <= $2", {world_, Number(nowMs)}) &&
        command("INSERT INTO world_leases(lease, world, alive_until) VALUES ($1, $2, $3)",
                {lease_, world_, Number(nowMs + LOGIN_LEASE_MS)}))
        return commit();
    rollBack();
    return false;
}

bool PostgresAccountStore::renewLease(std::int64_t nowMs) {
    if (lease_.empty()) return false;
    if (!begin()) return false;
    // Lapsed leases of other worlds are removed, but not this world's own. If it renews late, and
    // no other world has removed its lease in between, its logins survive.
    if (command("DELETE FROM world_leases WHERE alive_until <= $1 AND lease <> $2",
                {Number(nowMs), lease_}) &&
        command("INSERT INTO world_leases(lease, world, alive_until) VALUES ($1, $2, $3) "
                "ON CONFLICT (lease) DO UPDATE SET alive_until = excluded.alive_until",
                {lease_, world_, Number(nowMs + LOGIN_LEASE_MS)}))
        return commit();
    rollBack();
    return false;
}

void PostgresAccountStore::leaveWorlds() {
    if (lease_.empty()) return;
    // The cascade ends this world's logins and password checks. lease_ is cleared even if the
    // delete failed; that row then lapses on its own.
    command("DELETE FROM world_leases WHERE lease = $1", {lease_});
    lease_.clear();
}

LoginClaim PostgresAccountStore::claimLogin(std::int64_t accountId, std::int64_t nowMs) {
    if (lease_.empty()) return LoginClaim::HeldElsewhere;
    if (!begin()) return LoginClaim::Unreachable;
    // A lease that has run out holds nothing; two claims at once meet at the key of logins,
    // where the second waits for the first and then finds the account taken.
    const bool dropped = command("DELETE FROM world_leases WHERE alive_until <= $1", {Number(nowMs)});
    const Result r =
        dropped ? query("INSERT INTO logins(account_id, lease) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                        {Number(accountId), lease_})
                : Result();
    if (!r.ok()) {
        const bool lost = unreachable_;
        rollBack();
        unreachable_ = lost;
        // A failed statement means Unreachable when the link was lost. Otherwise it is reported as
        // HeldElsewhere.
        return lost ? LoginClaim::Unreachable : LoginClaim::HeldElsewhere;
    }
    // Zero rows means the primary key on account_id already holds a login from a live lease, this
    // world's own included.
    if (r.affected() != 1) {
        rollBack();
        return LoginClaim::HeldElsewhere;
    }
    if (!commit()) return unreachable_ ? LoginClaim::Unreachable : LoginClaim::HeldElsewhere;
    return LoginClaim::Claimed;
}

void PostgresAccountStore::releaseLogin(std::int64_t accountId) {
    // Matches only this world's lease, so a login another world claimed since is left alone. With
    // no lease, nothing matches.
    command("DELETE FROM logins WHERE account_id = $1 AND lease = $2", {Number(accountId), lease_});
}

bool PostgresAccountStore::loggedIn(std::int64_t accountId, std::int64_t nowMs) {
    // A login counts only while its lease is alive at nowMs, so a lapsed lease not yet deleted no
    // longer holds anyone.
    return query("SELECT 1 FROM logins l JOIN world_leases w ON w.lease = l.lease "
                 "WHERE l.account_id = $1 AND w.alive_until > $2",
                 {Number(accountId), Number(nowMs)})
               .rows() == 1;
}

LoginFailures PostgresAccountStore::loginFailures(std::string_view nameKey) {
    const Result r =
        query("SELECT failures, last_ms FROM login_failures WHERE name_key = $1", {std::string(nameKey)});
    // No row, or a failed query, gives the default LoginFailures.
    if (r.rows() != 1) return {};
    return LoginFailures{static_cast<int>(r.integer(0, 0)), r.integer(0, 1)};
}

void PostgresAccountStore::recordLoginFailure(std::string_view nameKey, std::int64_t nowMs,
                                              std::int64_t forgetMs) {
    // The count restarts at 1 when the last failure is at least forgetMs old. For example, with
    // forgetMs 60000 and the last failure at 100000, a failure at 170000 sets 1, while one at
    // 130000 adds one.
    command("INSERT INTO login_failures AS f(name_key, failures, last_ms) VALUES ($1, 1, $2) "
            "ON CONFLICT (name_key) DO UPDATE SET failures = CASE WHEN $2 - f.last_ms >= $3 THEN 1 "
            "ELSE f.failures + 1 END, last_ms = $2",
            {std::string(nameKey), Number(nowMs), Number(forgetMs)});
}

void PostgresAccountStore::clearLoginFailures(std::string_view nameKey) {
    command("DELETE FROM login_failures WHERE name_key = $1", {std::string(nameKey)});
}

void PostgresAccountStore::forgetLoginFailures(std::int64_t nowMs, std::int64_t forgetMs) {
    // For example, with nowMs 500000 and forgetMs 60000, rows whose last failure is at or before
    // 440000 go.
    command("DELETE FROM login_failures WHERE last_ms <= $1", {Number(nowMs - forgetMs)});
}

bool PostgresAccountStore::startPasswordCheck(std::string_view nameKey, int most, std::int64_t nowMs) {
    // Without a lease, no check can be recorded, so none may start.
    if (lease_.empty() || !begin()) return false;
    const std::string key(nameKey);
    // Worlds counting the same name at once take turns, so together they never pass `most`.
    const Result count =
        command("SELECT pg_advisory_xact_lock(hashtext($1))", {key})
            ? query("SELECT COALESCE(SUM(c.running), 0) FROM password_checks c JOIN world_leases w "
                    "ON w.lease = c.lease WHERE c.name_key = $1 AND w.alive_until > $2",
                    {key, Number(nowMs)})
            : Result();
    // A failed count leaves rows() at 0 and refuses the start just like a full one.
    if (count.rows() != 1 || count.integer(0, 0) >= most) {
        const bool lost = unreachable_;
        rollBack();
        unreachable_ = lost;
        return false;
    }
    // Adds one to this world's own row for the name. Each successful start needs one
    // endPasswordCheck.
    if (command("INSERT INTO password_checks AS c(name_key, lease, running) VALUES ($1, $2, 1) "
                "ON CONFLICT (name_key, lease) DO UPDATE SET running = c.running + 1",
                {key, lease_}))
        return commit();
    const bool lost = unreachable_;
    rollBack();
    unreachable_ = lost;
    return false;
}

void PostgresAccountStore::endPasswordCheck(std::string_view nameKey) {
    const std::string key(nameKey);
    if (!begin()) return;
    // Decrements this world's row, then drops every row of this name, on any lease, that has
    // reached zero. Both steps commit together or neither does.
    if (command("UPDATE password_checks SET running = running - 1 WHERE name_key = $1 AND lease = $2",
                {key, lease_}) &&
        command("DELETE FROM password_checks WHERE name_key = $1 AND running <= 0", {key}))
        commit();
    else
        rollBack();
}

} // namespace corvel::server
