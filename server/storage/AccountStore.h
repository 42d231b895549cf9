#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where accounts live: their names, password hashes and bans, who is in the game, and the
// count of wrong passwords per account name. One world keeps them in its own database file;
// several worlds share one store, so an account is the same, and in the game once, in all of them.
namespace corvel::server {

struct AccountRow {
    std::int64_t id = 0;
    std::string name;
    std::string passwordHash;
};

// A banned account, with the character it was banned by name and who banned it.
struct BanRow {
    std::int64_t accountId = 0;
    std::string account;
    std::string character;
    std::string bannedBy;
};

// Wrong passwords given for one account name, and when the last one came (milliseconds of the
// wall clock).
struct LoginFailures {
    int failures = 0;
    std::int64_t lastMs = 0;
};

enum class LoginClaim {
    Claimed,       // the account is now in the game here
    HeldElsewhere, // in the game on this world or another one
    Unreachable,   // the store did not answer
};

// How long a world's claim on its logins lasts without being renewed, and how often a living
// world renews it: a world that dies frees its accounts within LOGIN_LEASE_MS.
inline constexpr std::int64_t LOGIN_LEASE_MS = 15'000;
inline constexpr std::int64_t LOGIN_RENEW_MS = 5'000;

class AccountStore {
public:
    virtual ~AccountStore() = default;

    // Whether the last call failed because the store could not be reached or did not answer;
    // its answer (nothing found, nothing done) then means nothing.
    virtual bool unreachable() const = 0;

    // Accounts. Names compare without regard to letter case; ids are never given out twice.
    virtual std::optional<AccountRow> findAccount(std::string_view name) = 0;
    // False when the name is taken (or the write failed).
    virtual bool createAccount(std::string_view name, std::string_view passwordHash) = 0;
    // Removes the account with its ban, its login and, where the store holds them, its characters.
    virtual bool deleteAccount(std::int64_t id) = 0;
    // Which of `ids` still belong to an account.
    virtual std::vector<std::int64_t> existingAccounts(const std::vector<std::int64_t>& ids) = 0;

    // Bans, by account.
    virtual bool banAccount(std::int64_t accountId, std::string_view character,
                            std::string_view bannedBy) = 0;
    virtual bool accountBanned(std::int64_t accountId) = 0;
    // Lifts the ban of an account; false when it was not banned (or the write failed).
    virtual bool unbanAccount(std::int64_t accountId) = 0;
    virtual std::vector<BanRow> bans() = 0;
    virtual bool clearBans() = 0;

    // Who is in the game. A world joins under its name (taking over what a world of that name
    // held before, as that one has stopped) and renews its lease every LOGIN_RENEW_MS; the
    // logins of a world whose lease has run out are free. Times are milliseconds of the wall clock.
    virtual bool joinWorlds(std::string_view world, std::int64_t nowMs) = 0;
    virtual bool renewLease(std::int64_t nowMs) = 0;
    // Frees every login of this world, as it stops.
    virtual void leaveWorlds() = 0;
    virtual LoginClaim claimLogin(std::int64_t accountId, std::int64_t nowMs) = 0;
    virtual void releaseLogin(std::int64_t accountId) = 0;
    // Whether the account is in the game on any living world, this one included.
    virtual bool loggedIn(std::int64_t accountId, std::int64_t nowMs) = 0;

    // Wrong passwords by (case-folded) account name, counted across every world. A failure after
    // `forgetMs` without one starts the count afresh.
    virtual LoginFailures loginFailures(std::string_view nameKey) = 0;
    virtual void recordLoginFailure(std::string_view nameKey, std::int64_t nowMs, std::int64_t forgetMs) = 0;
    virtual void clearLoginFailures(std::string_view nameKey) = 0;
    // Drops the names whose failures are forgotten, so guessed names cannot fill the store.
    virtual void forgetLoginFailures(std::int64_t nowMs, std::int64_t forgetMs) = 0;

    // Password checks running for an account name on every living world. Counts one for this
    // world and answers true unless `most` run already (then counts nothing).
    virtual bool startPasswordCheck(std::string_view nameKey, int most, std::int64_t nowMs) = 0;
    virtual void endPasswordCheck(std::string_view nameKey) = 0;
};

// A name for a world's lease no other lease has had.
std::string NewLeaseName();

} // namespace corvel::server
