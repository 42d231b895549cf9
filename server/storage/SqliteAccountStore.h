#pragma once

#include "server/storage/AccountStore.h"
#include "server/storage/Database.h"

namespace corvel::server {

// The accounts of a single world, in its own database file beside its characters (which go
// with a deleted account). Writes join the transaction of the request that makes them.
class SqliteAccountStore : public AccountStore {
public:
    explicit SqliteAccountStore(Database& db) : db_(db) {}

    bool unreachable() const override { return false; }

    std::optional<AccountRow> findAccount(std::string_view name) override { return db_.findAccount(name); }
    bool createAccount(std::string_view name, std::string_view passwordHash) override {
        return db_.createAccount(name, passwordHash);
    }
    bool deleteAccount(std::int64_t id) override { return db_.deleteAccount(id); }
    std::vector<std::int64_t> existingAccounts(const std::vector<std::int64_t>& ids) override;

    bool banAccount(std::int64_t accountId, std::string_view character, std::string_view bannedBy) override {
        return db_.banAccount(accountId, character, bannedBy);
    }
    bool accountBanned(std::int64_t accountId) override { return db_.accountBanned(accountId); }
    bool unbanAccount(std::int64_t accountId) override { return db_.unbanAccount(accountId); }
    std::vector<BanRow> bans() override { return db_.bans(); }
    bool clearBans() override { return db_.clearBans(); }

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
    // Drops the leases that have run out, with the logins and checks they held.
    bool dropLapsedLeases(std::int64_t nowMs);
    bool run(const char* sql, std::int64_t number);

    Database& db_;
    std::string lease_; // this world's lease, once it has joined
    std::string world_;
};

} // namespace corvel::server
