#pragma once

#include <memory>
#include <string>

#include "server/storage/AccountStore.h"

struct pg_conn;

namespace corvel::server {

// Where to find a PostgreSQL account store. The password comes from a file of its own, never
// from the settings file, so neither that file nor a log line can give it away.
struct PostgresAddress {
    std::string host; // a name, an address, or the folder of a Unix socket
    int port = 5432;
    std::string database;
    std::string user;
    std::string password;
};

// The accounts of several worlds, in one PostgreSQL database. Each call is one transaction of
// its own: a world's request that fails later does not take back what it did here, and nothing
// half-written stays when a call fails. A lost connection is tried again, at most once a second
// while it stays lost; the calls made meanwhile fail with unreachable() set.
class PostgresAccountStore : public AccountStore {
public:
    PostgresAccountStore();
    ~PostgresAccountStore() override;
    PostgresAccountStore(const PostgresAccountStore&) = delete;
    PostgresAccountStore& operator=(const PostgresAccountStore&) = delete;

    // Connects and makes the tables when they are missing; on failure `error` tells why,
    // without the password.
    bool open(const PostgresAddress& address, std::string& error);
    // Whether the store holds no account yet (false when it cannot tell).
    bool empty();

    bool unreachable() const override { return unreachable_; }

    std::optional<AccountRow> findAccount(std::string_view name) override;
    bool createAccount(std::string_view name, std::string_view passwordHash) override;
    bool deleteAccount(std::int64_t id) override;
    std::vector<std::int64_t> existingAccounts(const std::vector<std::int64_t>& ids) override;
    // Copies one world's accounts and bans into this store, keeping their ids, with no id up to
    // `highestId` given out again; all or nothing, and only into a store without accounts.
    bool importAccounts(const std::vector<AccountRow>& accounts, const std::vector<BanRow>& bans,
                        std::int64_t highestId, std::string& error);

    bool banAccount(std::int64_t accountId, std::string_view character, std::string_view bannedBy) override;
    bool accountBanned(std::int64_t accountId) override;
    bool unbanAccount(std::int64_t accountId) override;
    std::vector<BanRow> bans() override;
    bool clearBans() override;

    bool joinWorlds(std::string_view world, std::int64_t nowMs) override;
    bool renewLease(std::int64_t nowMs) override;
    void leaveWorlds() override;
    LoginClaim claimLogin(std::int64_t accountId, std::int64_t nowMs) override;
    void releaseLogin(std::int64_t accountId) override;
    bool loggedIn(std::int64_t accountId, std::int64_t nowMs) override;

    LoginFailures loginFailures(std::string_view nameKey) override;
    void recordLoginFailure(std::string_view nameKey, std::int64_t nowMs, std::int64_t forgetMs) override;
    void clearLoginFailures(std::string_view nameKey) override;
    void forgetLoginFailures(std::int64_t nowMs, std::int64_t forgetMs) override;

    bool startPasswordCheck(std::string_view nameKey, int most, std::int64_t nowMs) override;
    void endPasswordCheck(std::string_view nameKey) override;

private:
    class Result;
    // Runs one statement with text parameters; the result is empty when it failed.
    Result query(const char* sql, std::initializer_list<std::string> params = {});
    bool command(const char* sql, std::initializer_list<std::string> params = {});
    bool begin();
    bool commit();
    void rollBack();
    bool connected();

    pg_conn* conn_ = nullptr;
    std::string conninfo_;
    std::int64_t lastTryMs_ = 0;
    bool unreachable_ = false;
    std::string lease_;
    std::string world_;
};

} // namespace corvel::server
